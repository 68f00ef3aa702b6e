// The SWR chart: grid, band sweep, plot commands and click readout, driven
// through the window's boxes and buttons.
#include <QCheckBox>
#include <QRadioButton>
#include <QStatusBar>
#include <cmath>

#include "chart/bandlabel.h"
#include "chart/chartbox.h"
#include "testutil.h"

using namespace testutil;

namespace {

// Every test dereferences this lookup without a check, so each one depends on the window holding a
// varnok::ChartBox named "Picture1"; findChild returns null otherwise.
varnok::ChartBox *Chart(VARNOK &w) {
    return w.findChild<varnok::ChartBox *>("Picture1");
}

// Pixel columns [from, to) of the chart where `color` appears.
int CountColor(const QImage &image, QColor color, int fromX, int toX) {
    // The count is of pixels, not columns: every row is scanned over [max(0, fromX), min(width,
    // toX)). A range past the image is cut to it, so toX 10000 scans to the last column, and 0
    // means no pixel of that colour lies in those columns.
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = std::max(0, fromX); x < std::min(image.width(), toX); ++x)
            if (image.pixelColor(x, y) == color) ++n;
    return n;
}

// Maps a chart x to a pixel column through ToPixel, with y held at 0 and the result rounded to the
// nearest pixel; PixelY does the same for a chart y.
int PixelX(VARNOK &w, double x) {
    return qRound(Chart(w)->ToPixel(x, 0).x());
}
int PixelY(VARNOK &w, double y) {
    return qRound(Chart(w)->ToPixel(0, y).y());
}

// Band b's label is kBandLabels[b - 1], with bands 1 to 10 in order; Label36 is not among them.
const char *const kBandLabels[] = {"Label35", "Label37", "Label38", "Label39", "Label40",
                                   "Label41", "Label42", "Label43", "Label44", "Label45"};

// The match is on lowercased substrings of every line edit and label, so "NaN", "-Inf" and
// "Infinity" all count as a non-number on screen.
bool ShowsNonNumber(VARNOK &w) {
    for (QLineEdit *box : w.findChildren<QLineEdit *>()) {
        const QString t = box->text().toLower();
        if (t.contains("nan") || t.contains("inf")) return true;
    }
    for (QLabel *label : w.findChildren<QLabel *>()) {
        const QString t = label->text().toLower();
        if (t.contains("nan") || t.contains("inf")) return true;
    }
    return false;
}

} // namespace

// Qt Test calls each private slot as a test function, calling init before each one and cleanup
// after it, once per data row for the _data-driven tests.
class ChartTest : public QObject {
    Q_OBJECT

  private slots:
    // Each test function and data row gets a Folder of its own, which cleanup destroys before the
    // next one starts.
    void init() { folder_ = std::make_unique<Folder>(); }
    void cleanup() { folder_.reset(); }

    // The design texts of the window: 7 to 7.4 MHz, 503+j1233 to 987+j1656
    // ohms, 404.9 ohms, 36 ft, VF .91, .152 dB/100 ft at 30 MHz, 50 ohm source.
    void sweepOfTheDesignBand_data() {
        QTest::addColumn<int>("i");
        QTest::addColumn<double>("frq");
        QTest::addColumn<double>("lamda");
        QTest::addColumn<double>("zinR");
        QTest::addColumn<double>("zinX");
        QTest::addColumn<double>("swr");
        // The eleven points run 0.04 MHz apart from 7 MHz, so point 4 lies at 7 + 4·0.04 = 7.16
        // MHz and point 10 at 7.4 MHz.
        QTest::newRow("point 0, 7 MHz") << 0 << 7.0 << 0.281528 << 44.3 << -32.0 << 2.0;
        QTest::newRow("point 4, 7.16 MHz") << 4 << 7.16 << 0.287963 << 45.3 << 3.1 << 1.1;
        QTest::newRow("point 5, 7.2 MHz") << 5 << 7.2 << 0.289571 << 45.2 << 11.1 << 1.3;
        QTest::newRow("point 10, 7.4 MHz") << 10 << 7.4 << 0.297615 << 44.0 << 47.6 << 2.7;
    }
    void sweepOfTheDesignBand() {
        QFETCH(int, i);
        QFETCH(double, frq);
        QFETCH(double, lamda);
        QFETCH(double, zinR);
        QFETCH(double, zinX);
        QFETCH(double, swr);
        VARNOK w;
        Press(&w, "Command1");
        const varnok::Global &g = w.Project();
        QCOMPARE(g.PtFrq[i], frq);
        // Lamda is checked against a tolerance because the expected figure has only six decimals;
        // on failure the actual value is printed.
        QVERIFY2(std::fabs(g.PtLamda[i] - lamda) < 5e-7, qPrintable(QString::number(g.PtLamda[i])));
        // QCOMPARE's fuzzy double comparison needs the stored impedance and SWR to equal these
        // one-decimal figures, not merely round to them.
        QCOMPARE(g.PtZinR[i], zinR);
        QCOMPARE(g.PtZinX[i], zinX);
        QCOMPARE(g.PtSWR[i], swr);
        // The boxes keep the figures of the end frequency.
        QCOMPARE(Text(&w, "ZX01"), QString("-0.67"));
        QCOMPARE(Text(&w, "SWROUT"), QString("9.6"));
        // An empty status line means the design band gives no "No result" reason.
        QCOMPARE(w.StatusText(), QString());
    }

    // In the default full-width layout only the first, middle and last labels get captions; the
    // middle one shows the midpoint (7 + 7.4) / 2 = 7.2 and is left-aligned.
    void fullWidthLabels() {
        VARNOK w;
        Press(&w, "Command1");
        QCOMPARE(Caption(&w, "Label35"), QString(" 7"));
        QCOMPARE(Caption(&w, "Label41"), QString(" 7.2"));
        QVERIFY(w.findChild<QLabel *>("Label41")->alignment() & Qt::AlignLeft);
        // The expected captions keep their exact leading spaces, so any change to the number
        // formatting or padding shows up here.
        QCOMPARE(Caption(&w, "Label45"), QString("      7.4"));
        for (const char *name :
             {"Label37", "Label38", "Label39", "Label40", "Label42", "Label43", "Label44"})
            QCOMPARE(Caption(&w, name), QString());
    }

    void fullWidthMiddleLabelBelowOne() {
        VARNOK w;
        Type(&w, "FRQ", ".5");
        Type(&w, "FRQEND", "1");
        Press(&w, "Command1");
        // The midpoint of .5 and 1 is .75, and it is shown without a leading zero.
        QCOMPARE(Caption(&w, "Label41"), QString(" .75"));
    }

    void sideBySideLabels_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("label");
        // Start and end are joined into one 11-character caption when they fit: "7" and "7.4" take
        // 4 characters, so 7 spaces fill the gap. When together they reach 11 or more characters
        // (6 + 5 or 6 + 6), a single space joins them, giving 12 or 13 characters.
        QTest::newRow("padded to 11") << "7"
                                      << "7.4"
                                      << "7       7.4";
        QTest::newRow("exactly 11 together") << "18.068"
                                             << "18.16"
                                             << "18.068 18.16";
        QTest::newRow("longer than 11") << "18.068"
                                        << "18.168"
                                        << "18.068 18.168";
    }
    void sideBySideLabels() {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, label);
        VARNOK w;
        Type(&w, "FRQ", start);
        Type(&w, "FRQEND", end);
        Type(&w, "BAND", "3");
        // Typing into BAND changes which band's entries the boxes show, so the band's start and
        // end must be typed again after the switch.
        Type(&w, "FRQ", start); // band 3's entries are what the boxes show now
        Type(&w, "FRQEND", end);
        Type(&w, "LDR", "50");
        Type(&w, "LDX", "0");
        Type(&w, "LDREND", "50");
        Type(&w, "LDXEND", "0");
        // PLOT is called directly with band 3, so its combined caption lands in Label38, band 3's
        // label; Label41 is then centred, where full-width plotting left-aligns it.
        w.PLOT(3);
        QCOMPARE(Caption(&w, "Label38"), label);
        QVERIFY(w.findChild<QLabel *>("Label41")->alignment() & Qt::AlignHCenter);
    }

    void gridAtStartAndAfterClear() {
        VARNOK w;
        // The untouched grid is kept as the reference that Command2 must restore pixel for pixel.
        const QImage start = Chart(w)->Image();
        const QColor black = Chart(w)->Foreground();
        // Horizontal lines at SWR 2, 10 and 30, vertical line at x = 5.
        for (double y : {11.9897, 4.9999, 0.2286}) {
            const int row = PixelY(w, y);
            QCOMPARE(CountColor(start.copy(0, row, start.width(), 1), black, 0, start.width()),
                     start.width());
        }
        // The vertical line at x = 5 must be foreground-coloured in every row of the image.
        const int column = PixelX(w, 5);
        QCOMPARE(CountColor(start.copy(column, 0, 1, start.height()), black, 0, 1), start.height());
        // A row between SWR 2 and 3 holds only the ten vertical lines.
        const int between = PixelY(w, 11);
        QCOMPARE(CountColor(start.copy(0, between, start.width(), 1), black, 0, start.width()), 10);

        Press(&w, "Command1");
        QVERIFY(Chart(w)->Image() != start);
        Press(&w, "Command2");
        // Clearing restores the grid exactly but leaves the band labels in place, as the next
        // check shows.
        QCOMPARE(Chart(w)->Image(), start);
        QCOMPARE(Caption(&w, "Label35"), QString(" 7")); // labels stay
    }

    // In side-by-side plotting band b takes the chart's tenth from x = b − 1 to x = b, so band 2's
    // curve must stay within [1, 2] and band 5's within [4, 5]. The + 1 on each right bound takes
    // in the pixel on the boundary itself, and every other stretch of the image must hold no red.
    void sideBySideCurveLandsInItsTenth() {
        VARNOK w;
        EnterBand(&w, "2", "3.5", "4", "30", "-20", "80", "40");
        EnterBand(&w, "5", "14", "14.35", "60", "10", "40", "-30");
        Type(&w, "BAND", "7");
        Type(&w, "COLOR", "12");
        // Colour index 12 draws as pure red (255, 0, 0), which the pixel counts below look for.
        Press(&w, "Command3");
        const QImage image = Chart(w)->Image();
        const QColor red(255, 0, 0);
        QVERIFY(CountColor(image, red, PixelX(w, 1), PixelX(w, 2) + 1) > 0);
        QVERIFY(CountColor(image, red, PixelX(w, 4), PixelX(w, 5) + 1) > 0);
        QCOMPARE(CountColor(image, red, 0, PixelX(w, 1)), 0);
        QCOMPARE(CountColor(image, red, PixelX(w, 2) + 1, PixelX(w, 4)), 0);
        QCOMPARE(CountColor(image, red, PixelX(w, 5) + 1, image.width()), 0);
        // Only the labels of bands 2 and 5, and the boxes are back on band 7.
        for (int b = 1; b <= 10; ++b)
            QCOMPARE(Caption(&w, kBandLabels[b - 1]).isEmpty(), b != 2 && b != 5);
        // After drawing all bands the boxes go back to the band that was selected, band 7, which
        // has no entries, so FRQ is empty.
        QCOMPARE(Text(&w, "BAND"), QString("7"));
        QCOMPARE(Text(&w, "FRQ"), QString()); // band 7 has no entries
    }

    void colorAfterCommands_data() {
        QTest::addColumn<bool>("fullWidth");
        QTest::addColumn<bool>("allBands");
        QTest::addColumn<bool>("index");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        // With Check1 ticked COLOR changes after the plot; without it the colour stays as it was.
        // The single-band rows step by two and wrap past 14: 1 to 3, 13 to 0, 14 to 1.
        QTest::newRow("single, index, 1 -> 3") << true << false << true << "1"
                                               << "3";
        QTest::newRow("single, index, 13 -> 0") << true << false << true << "13"
                                                << "0";
        QTest::newRow("single, index, 14 -> 1") << true << false << true << "14"
                                                << "1";
        QTest::newRow("single, no index") << true << false << false << "5"
                                          << "5";
        QTest::newRow("all side by side, index") << false << true << true << "3"
                                                 << "4";
        QTest::newRow("all side by side, no index") << false << true << false << "3"
                                                    << "3";
        QTest::newRow("all full width, two bands, index") << true << true << true << "1"
                                                          << "4";
    }
    void colorAfterCommands() {
        QFETCH(bool, fullWidth);
        QFETCH(bool, allBands);
        QFETCH(bool, index);
        QFETCH(QString, before);
        QFETCH(QString, after);
        VARNOK w;
        EnterBand(&w, "2", "3.5", "4");
        EnterBand(&w, "5", "14", "14.35");
        Type(&w, "COLOR", before);
        w.findChild<QCheckBox *>("Check1")->setChecked(index);
        // Option1 selects full width and Option2 side by side, as the row names pair them.
        w.findChild<QRadioButton *>(fullWidth ? "Option1" : "Option2")->setChecked(true);
        // Command3 plots all bands and Command1 plots only the shown band.
        Press(&w, allBands ? "Command3" : "Command1");
        QCOMPARE(Text(&w, "COLOR"), after);
    }

    void singleBandDrawsInItsColourAndLeavesTheBandsAlone() {
        VARNOK w;
        EnterBand(&w, "3", "21", "21.45", "70", "5", "20", "9");
        Type(&w, "FRQ", "21"); // edits of the shown band go to band 3
        // The whole project is copied before the plot so that every band's entries can be compared
        // with it afterwards.
        const varnok::Global before = w.Project();
        Type(&w, "COLOR", "14");
        w.findChild<QCheckBox *>("Check1")->setChecked(true);
        Press(&w, "Command1");
        QVERIFY(w.findChild<QRadioButton *>("Option1")->isChecked());
        // Colour 14 draws as (255, 255, 0); a toX of 10000 is cut to the image width, so the whole
        // image is searched.
        QVERIFY(CountColor(Chart(w)->Image(), QColor(255, 255, 0), 0, 10000) > 0);
        for (int b = 1; b <= 10; ++b) {
            // A single-band plot must leave the stored entries of bands 1 to 10 unchanged.
            QCOMPARE(w.Project().BandFrq[b], before.BandFrq[b]);
            QCOMPARE(w.Project().BandLdXEnd[b], before.BandLdXEnd[b]);
        }
        // Slot 0 holds what FRQ shows, here the 21 typed into it.
        QCOMPARE(w.Project().BandFrq[0], varnok::StateValue::Number(21));
    }

    void singleBandWithEmptyStart() {
        VARNOK w;
        Press(&w, "Command1"); // fills labels
        const QImage drawn = Chart(w)->Image();
        // Side-by-side is selected before the empty start, to show that the failed plot switches
        // back to Option1.
        w.findChild<QRadioButton *>("Option2")->setChecked(true);
        Type(&w, "FRQ", "");
        Type(&w, "COLOR", "4");
        w.findChild<QCheckBox *>("Check1")->setChecked(true);
        Press(&w, "Command1");
        for (const char *name : kBandLabels)
            QCOMPARE(Caption(&w, name), QString());
        QVERIFY(w.findChild<QRadioButton *>("Option1")->isChecked());
        QCOMPARE(Text(&w, "COLOR"), QString("4"));
        // With no start frequency nothing is drawn: the earlier curve stays, every band label is
        // emptied and COLOR does not change even though Check1 is ticked.
        QCOMPARE(Chart(w)->Image(), drawn);
    }

    void clickFullWidth_data() {
        QTest::addColumn<float>("x");
        QTest::addColumn<QString>("frq");
        // The rows fit rounding the click's chart x to the nearest point: 0.49 gives point 0, 0.5
        // gives point 1 (7.04 MHz) and 9.99 gives point 10.
        QTest::newRow("0.49 reads point 0") << 0.49f << "7";
        QTest::newRow("0.5 reads point 1") << 0.5f << "7.04";
        QTest::newRow("9.99 reads point 10") << 9.99f << "7.4";
    }
    void clickFullWidth() {
        QFETCH(float, x);
        QFETCH(QString, frq);
        VARNOK w;
        Press(&w, "Command1");
        // The last two arguments are the click's chart x and y, in the same units as ToPixel.
        w.Picture1_MouseDown(1, 0, x, 7.5f);
        QCOMPARE(Text(&w, "FRQ1"), frq);
    }

    void clickReadsThePointBack() {
        VARNOK w;
        Press(&w, "Command1");
        w.Picture1_MouseDown(1, 0, 0.2f, 3.0f);
        QCOMPARE(Text(&w, "FRQ1"), QString("7"));
        // The click loads point 0's figures into the readout: the lamda of 0.281528 is shown to
        // three decimals, and the impedance and SWR match row "point 0" of the sweep.
        QCOMPARE(Text(&w, "LAMDA"), QString("0.282"));
        // ZX01 and SWROUT now hold point 0's values (-0.69 and 9.4) in place of the end-frequency
        // values (-0.67 and 9.6) that the plot left.
        QCOMPARE(Text(&w, "ZX01"), QString("-0.69"));
        QCOMPARE(Text(&w, "ZINR"), QString("44.3"));
        QCOMPARE(Text(&w, "ZINX"), QString("-32"));
        QCOMPARE(Text(&w, "SWRIN"), QString("2"));
        QCOMPARE(Text(&w, "LDRF"), QString("503"));
        QCOMPARE(Text(&w, "LDXF"), QString("1233"));
        QCOMPARE(Text(&w, "SWROUT"), QString("9.4"));
    }

    // A curve above the chart's top (SWR 30.2) lies flat on the top border;
    // each such run gets a small upward arrow, 9 pixels wide at its foot
    // (row 5), at the run's middle, and a click there says "off the scale".
    // On no length the load is what the transmitter sees: R from 50 to 5000
    // ohms on 50 is SWR 1 + 9.9·i at point i, off the scale from point 3.
    void offScaleMark() {
        VARNOK w;
        // The load resistance steps by (5000 − 50) / 10 = 495 ohms per point, so point 3 gives SWR
        // 1 + 29.7 = 30.7, above the top, and point 10 gives SWR 100.
        EnterBand(&w, "1", "7", "7.3", "50", "0", "5000", "0");
        EnterLine(&w, "50", "0", ".66", "0", "30");
        Type(&w, "LNZ", "50");
        Type(&w, "COLOR", "12");
        Press(&w, "Command1");
        const QImage image = Chart(w)->Image();
        const QColor red(255, 0, 0);
        // The arrow's foot lies five pixel rows below the row of chart y 0.
        const int foot = PixelY(w, 0) + 5;
        const auto redInRow = [&](int y, int fromX, int toX) {
            int n = 0;
            for (int x = std::max(0, fromX); x < std::min(image.width(), toX); ++x)
                if (image.pixelColor(x, y) == red) ++n;
            return n;
        };
        // The flat run covers points 3 to 10, so its middle lies at (3 + 10) / 2 = 6.5.
        const int mid = PixelX(w, 6.5);
        // From mid − 4 up to mid + 5 (exclusive) is 9 columns centred on mid, and every one of
        // them must be red in the foot row.
        QCOMPARE(redInRow(foot, mid - 4, mid + 5), 9);
        // Along the rest of the flat run (where the curve climbs to it, it
        // crosses that row too).
        QCOMPARE(redInRow(foot, PixelX(w, 3.5), mid - 4) + redInRow(foot, mid + 5, image.width()), 0);

        // A click at 9.9 rounds to point 10, whose SWR of 100 is shown in full with the off-scale
        // note.
        w.Picture1_MouseDown(1, 0, 9.9f, 3.0f);
        QCOMPARE(Text(&w, "SWRIN"), QString("100"));
        QVERIFY2(w.StatusText().contains("SWR 100 is off the scale"), qPrintable(w.StatusText()));

        // Within the scale (up to SWR 10): no arrow.
        Press(&w, "Command2");
        // A load of 500 ohms on 50 gives at most 1 + 0.9·10 = 10, which is below the top, so no
        // point lies flat there.
        Type(&w, "LDREND", "500");
        Press(&w, "Command1");
        const QImage inScale = Chart(w)->Image();
        // Any red pixel from the top row down to the foot row would be part of an arrow.
        int n = 0;
        for (int x = 0; x < inScale.width(); ++x)
            for (int y = 0; y <= foot; ++y)
                if (inScale.pixelColor(x, y) == red) ++n;
        QCOMPARE(n, 0);
    }

    // A new plot empties the readout of an earlier click, which belonged to
    // the plot before; a box typed into since keeps what was typed.
    void newPlotEmptiesTheClickReadout() {
        VARNOK w;
        Press(&w, "Command1");
        w.Picture1_MouseDown(1, 0, 0.2f, 3.0f);
        QCOMPARE(Text(&w, "FRQ1"), QString("7"));
        QVERIFY(!Text(&w, "VOLT").isEmpty());
        // LDRF and Z0 are typed after the click; LDRF is left out of the list that must be emptied
        // because it now holds typed text.
        Type(&w, "LDRF", "75");
        Type(&w, "Z0", "450");
        // Command3 starts a new plot, which must empty the readout boxes of the earlier click.
        Press(&w, "Command3");
        for (const char *box : {"FRQ1", "LAMDA", "ZINR", "ZINX", "SWRIN", "LDXF", "PWLOSS", "Pout",
                                "VOLT", "AMPS"})
            QVERIFY2(Text(&w, box).isEmpty(), box);
        QCOMPARE(Text(&w, "LDRF"), QString("75"));
    }

    void clickSideBySide_data() {
        QTest::addColumn<float>("x");
        QTest::addColumn<QString>("frq");
        // Band 4 spans x 3 to 4 and its points lie (10.15 − 10.1) / 10 = 0.005 MHz apart. The rows
        // fit rounding (x − 3)·10: 3.04 gives point 0, 3.06 gives point 1 (10.105) and 3.96 gives
        // point 10 (10.15).
        QTest::newRow("3.96: band 4, point 10") << 3.96f << "10.15";
        QTest::newRow("3.04: band 4, point 0") << 3.04f << "10.1";
        QTest::newRow("3.06: band 4, point 1") << 3.06f << "10.105";
    }
    void clickSideBySide() {
        QFETCH(float, x);
        QFETCH(QString, frq);
        VARNOK w;
        EnterBand(&w, "4", "10.1", "10.15");
        Type(&w, "BAND", "1");
        w.Picture1_MouseDown(1, 0, x, 7.5f);
        // The click selects the band under it, so BAND and FRQ switch from band 1 to band 4's
        // entries.
        QCOMPARE(Text(&w, "BAND"), QString("4"));
        QCOMPARE(Text(&w, "FRQ"), QString("10.1"));
        QCOMPARE(Text(&w, "FRQ1"), frq);
    }

    void clickOnAnEmptyBand() {
        VARNOK w;
        Press(&w, "Command1");
        w.Picture1_MouseDown(1, 0, 0.2f, 3.0f);
        // Switching to side by side makes x 6.5 fall in band 7's tenth.
        w.findChild<QRadioButton *>("Option2")->setChecked(true);
        QStringList before;
        for (const char *name : {"FRQ1", "LAMDA", "ZX01", "ZINR", "ZINX", "SWRIN", "LDRF", "LDXF",
                                 "SWROUT", "PWLOSS", "Pout", "VOLT", "AMPS"})
            before << Text(&w, name);
        // Band 7 has no entries, so the click selects it but has no point to read.
        w.Picture1_MouseDown(1, 0, 6.5f, 3.0f);
        QCOMPARE(Text(&w, "BAND"), QString("7"));
        QCOMPARE(Text(&w, "FRQ"), QString());
        QStringList after;
        for (const char *name : {"FRQ1", "LAMDA", "ZX01", "ZINR", "ZINX", "SWRIN", "LDRF", "LDXF",
                                 "SWROUT", "PWLOSS", "Pout", "VOLT", "AMPS"})
            after << Text(&w, name);
        // Every readout box must keep exactly what the earlier click put there.
        QCOMPARE(after, before);
    }

    // Figures without a value: the program goes on, no box or label shows
    // anything but numbers, and the status line says why.
    void undefinedPoints_data() {
        QTest::addColumn<QStringList>("entries"); // box, text, box, text, ...
        QTest::addColumn<bool>("drawn");          // some segment between defined points
        // Each row types its box and text pairs in order before plotting; drawn is true only where
        // some pair of neighbouring points both have results.
        QTest::newRow("negative band") << QStringList{"FRQ", "-7", "FRQEND", "-7.4"} << false;
        // From −1 to 1 MHz in steps of 0.2 the points at 0.2 to 1 MHz still have results, so
        // segments between them are drawn.
        QTest::newRow("band through 0 MHz")
            << QStringList{"FRQ", "-1", "FRQEND", "1", "FRLOSS", "1"} << true;
        QTest::newRow("zero load on a zero source")
            << QStringList{"LNZ", "0", "LENGTH", "0", "LDR",    "0",
                           "LDX", "0", "LDREND", "0", "LDXEND", "0"}
            << false;
        QTest::newRow("huge loss") << QStringList{"LOSS", "1e300"} << false;
        QTest::newRow("huge frequency") << QStringList{"FRQEND", "1e308"} << false;
        // A 400-digit number lies far beyond the largest double.
        QTest::newRow("400 nines") << QStringList{"LDREND", QString(400, '9')} << false;
    }
    void undefinedPoints() {
        QFETCH(QStringList, entries);
        QFETCH(bool, drawn);
        VARNOK w;
        const QImage grid = Chart(w)->Image();
        // The loop takes entries two at a time and stops before a trailing box that has no text.
        for (int i = 0; i + 1 < entries.size(); i += 2)
            Type(&w, qPrintable(entries[i]), entries[i + 1]);
        Press(&w, "Command1");
        // Every row must give a reason in the status line, all starting with the same prefix.
        QVERIFY2(w.StatusText().startsWith("No result: "), qPrintable(w.StatusText()));
        QVERIFY(!ShowsNonNumber(w));
        // The image differs from the plain grid only when some segment was drawn.
        QCOMPARE(Chart(w)->Image() != grid, drawn);
        // Clicks at the first, middle and last points must not bring a non-number into any box or
        // label either.
        for (float x : {0.0f, 5.0f, 9.99f}) {
            w.Picture1_MouseDown(1, 0, x, 3.0f);
            QVERIFY(!ShowsNonNumber(w));
        }
        // Clearing the chart also empties the status line.
        Press(&w, "Command2");
        QCOMPARE(w.StatusText(), QString());
    }

    // A side-by-side label too long for its tenth is drawn smaller, else cut
    // short with "…", never clipped at both ends ("8.068 18.16" reads as
    // 8 MHz); its tooltip is the whole text, and neighbours never touch.
    void sideBySideLabelsFitTheirTenth() {
        VARNOK w;
        EnterBand(&w, "2", "14.000", "14.350");
        EnterBand(&w, "3", "18.068", "18.168");
        EnterBand(&w, "4", "21.000", "21.450");
        EnterBand(&w, "5", "7", "7.2");
        Type(&w, "BAND", "1");
        Press(&w, "Command3");
        // Bands 2 to 5 draw their captions into Label37 to Label40, from left to right.
        const char *const names[] = {"Label37", "Label38", "Label39", "Label40"};
        const QString whole[] = {"14.000 14.350", "18.068 18.168", "21.000 21.450", "7       7.2"};
        // A default QRect is null and intersects nothing, so the first label passes the overlap
        // check.
        QRect previous;
        for (int k = 0; k < 4; ++k) {
            auto *label = w.findChild<varnok::BandLabel *>(names[k]);
            QVERIFY(label);
            QCOMPARE(label->text(), whole[k]);
            const QString shown = label->ShownText();
            if (shown != whole[k]) {
                // A caption that does not fit as typed must end in U+2026, the ellipsis.
                QVERIFY2(shown.endsWith(QChar(0x2026)), qPrintable(shown));
                // With the ellipsis removed, what is left must begin the whole caption, so text is
                // cut only at the end.
                QVERIFY2(whole[k].startsWith(shown.chopped(1)), qPrintable(shown));
            }
            // Shrinking the font stops at kLeastPt; the shown text at the shown font must then fit
            // within Room().
            QVERIFY(label->ShownFont().pointSizeF() >= varnok::BandLabel::kLeastPt);
            QVERIFY2(QFontMetrics(label->ShownFont()).horizontalAdvance(shown) <= label->Room(),
                     qPrintable(shown));
            const bool asTyped =
                shown == whole[k] && label->ShownFont().pointSizeF() == label->font().pointSizeF();
            // The tooltip stays empty only when the caption is shown as typed at the label's own
            // font size; otherwise it holds the whole caption with runs of spaces collapsed, so "7
            // 7.2" becomes "7 7.2".
            QCOMPARE(label->toolTip(), asTyped ? QString() : whole[k].simplified());
            // Drawn, the ink stays off the label's edges: it cannot meet a neighbour's.
            const QImage image = label->grab().toImage();
            // The top-left pixel serves as the background; the first and last columns with any
            // other colour mark where the ink starts and ends.
            const QColor background = image.pixelColor(0, 0);
            int first = image.width(), last = -1;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (image.pixelColor(x, y) != background)
                        first = std::min(first, x), last = std::max(last, x);
            QVERIFY2(last >= 0, names[k]);
            // At least one blank column must remain at each edge of the label.
            QVERIFY2(first >= 1 && last <= image.width() - 2,
                     qPrintable(QString("%1: ink from %2 to %3 of %4")
                                    .arg(names[k])
                                    .arg(first)
                                    .arg(last)
                                    .arg(image.width())));
            // Only neighbouring labels are compared, each with the one to its left.
            QVERIFY(!previous.intersects(label->geometry()));
            previous = label->geometry();
        }
        // "7       7.2" fits as it is.
        QCOMPARE(w.findChild<varnok::BandLabel *>("Label40")->ShownText(), whole[3]);
    }

    // A readout that stops at its loss step shows the new point beside empty
    // loss, power, volts and amps, not those of the click before.
    void readoutWithoutResultEmptiesWhatItDidNotReach() {
        VARNOK w;
        Press(&w, "Command1");
        w.Picture1_MouseDown(1, 0, 0.2f, 3.0f);
        const char *const lossAndPower[] = {"PWLOSS", "Pout", "VOLT", "AMPS"};
        for (const char *name : lossAndPower)
            QVERIFY2(!Text(&w, name).isEmpty(), name);
        // The sweep still takes the start frequency; only the loss figure depends on FRLOSS.
        Type(&w, "FRLOSS", "0"); // the sweep takes the start frequency; the loss figure cannot
        // A click at 9.9 rounds to point 10, so FRQ1 and SWROUT show 7.4 and 9.6, as at the end of
        // the design band.
        w.Picture1_MouseDown(1, 0, 9.9f, 3.0f);
        QCOMPARE(w.StatusText(), QString("No result: the loss frequency is 0 (@ MHz reads as 0)"));
        QCOMPARE(Text(&w, "FRQ1"), QString("7.4"));
        QCOMPARE(Text(&w, "SWROUT"), QString("9.6"));
        for (const char *name : lossAndPower)
            QCOMPARE(Text(&w, name), QString());
    }

    // A line of ZR 0 plots nothing (it drew a flat SWR of 199) and says why;
    // the figures of the earlier plot go.
    void lineImpedanceZero() {
        VARNOK w;
        Press(&w, "Command1");
        QCOMPARE(Text(&w, "SWROUT"), QString("9.6"));
        Press(&w, "Command2");
        // Clearing first makes the reference the plain grid, so an unchanged image below proves
        // that the plot with ZR 0 drew nothing.
        const QImage grid = Chart(w)->Image();
        Type(&w, "Z0", "0");
        Press(&w, "Command1");
        QCOMPARE(w.StatusText(), QString("No result: the line impedance is 0 (ZR reads as 0)"));
        QCOMPARE(Chart(w)->Image(), grid);
        // The 9.6 left by the first plot is gone, and so is ZX01.
        QCOMPARE(Text(&w, "ZX01"), QString());
        QCOMPARE(Text(&w, "SWROUT"), QString());
    }

    // A load of negative resistance has no result at its points; the others
    // are drawn, and no SWR below 1 is kept or shown.
    void negativeLoadResistance() {
        VARNOK w;
        Type(&w, "LDR", "-50");
        Type(&w, "LDREND", "50");
        // The load resistance runs from −50 to 50 ohms in steps of 10, so points 0 to 4 are
        // negative and point 5 is at 0 ohms.
        Press(&w, "Command1");
        QCOMPARE(w.StatusText(), QString("No result: the load has negative resistance: no passive "
                                         "antenna gives this (R at START FRQ reads as -50)"));
        const varnok::Global &g = w.Project();
        for (int i = 0; i <= 10; ++i) {
            // Points without a result hold NaN in PtSWR; each other point must be at least 1.
            QCOMPARE(std::isnan(g.PtSWR[i]), i < 5); // −50 + 10·i ohms
            QVERIFY(std::isnan(g.PtSWR[i]) || g.PtSWR[i] >= 1);
        }
        // A click at 0.2 reads point 0, which has no result, so the SWR and power boxes stay
        // empty; a click at 9.9 reads point 10, at 50 ohms.
        w.Picture1_MouseDown(1, 0, 0.2f, 3.0f);
        for (const char *name : {"SWRIN", "SWROUT", "PWLOSS", "Pout"})
            QCOMPARE(Text(&w, name), QString());
        w.Picture1_MouseDown(1, 0, 9.9f, 3.0f);
        QVERIFY(Text(&w, "SWRIN").toDouble() >= 1);
    }

    // The reason names the box at fault and what it reads.
    void reasonNamesTheBox_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("status");
        // Text that is not a number reads as 0, and the reason quotes that 0.
        QTest::newRow("START FRQ not a number")
            << "FRQ"
            << "abc"
            << "No result: a band cannot start at 0 MHz (START FRQ reads as 0)";
        // 1e999 is beyond any double and reads as the largest double, quoted with 15 significant
        // digits.
        QTest::newRow("START FRQ beyond any number")
            << "FRQ"
            << "1e999"
            << "No result: the line is too many wavelengths long to compute (START FRQ reads as "
               "1.79769313486232E+308)";
        QTest::newRow("END FRQ negative")
            << "FRQEND"
            << "-7.4"
            << "No result: the frequency is negative (END FRQ reads as -7.4)";
        QTest::newRow("ZR negative")
            << "Z0"
            << "-50"
            << "No result: the line impedance is negative (ZR reads as -50)";
        QTest::newRow("SOURCE negative") << "LNZ"
                                         << "-50"
                                         << "No result: an SWR against a negative resistance does "
                                            "not exist (SOURCE reads as -50)";
        QTest::newRow("DB/100 negative")
            << "LOSS"
            << "-1"
            << "No result: the line loss comes out negative: a line does not amplify (DB/100 reads "
               "as -1)";
    }
    void reasonNamesTheBox() {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QString, status);
        VARNOK w;
        // Only one box is changed from the design texts, so the reason must name that box.
        Type(&w, qPrintable(box), text);
        Press(&w, "Command1");
        QCOMPARE(w.StatusText(), status);
        QVERIFY(!ShowsNonNumber(w));
    }

    void zeroLengthPassesTheLoadThrough() {
        VARNOK w;
        Type(&w, "LENGTH", "0");
        Press(&w, "Command1");
        QCOMPARE(w.StatusText(), QString());
        // With no line between them, the input impedance at point 0 equals the design load of 503
        // + j1233 ohms.
        QCOMPARE(w.Project().PtZinR[0], 503.0);
        QCOMPARE(w.Project().PtZinX[0], 1233.0);
        QCOMPARE(Text(&w, "ZX01"), QString("-0.67")); // as for any length
    }

  private:
    // Created by init and destroyed by cleanup around each test function.
    std::unique_ptr<Folder> folder_;
};

// QTEST_MAIN supplies main and runs every test slot; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(ChartTest)
#include "tst_chart.moc"
