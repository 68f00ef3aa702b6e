// The sweep view: opened from the View menu, following the main window's
// boxes, agreeing with the main window's chart where both models agree, its
// pictures checked pixel by pixel, and its exports read back by the tools
// people use.
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QHeaderView>
#include <QScrollBar>
#include <QSettings>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <cmath>

#include "sweep/sweepchart.h"
#include "sweep/sweepview.h"
#include "sweeputil.h"
#include "testutil.h"

using namespace testutil;
using varnok::SweepChart;
using varnok::SweepView;
using Page = varnok::SweepView::Page;

namespace {

// Every box text of the main window, in a fixed order.
QStringList BoxTexts(VARNOK &w) {
    QStringList texts;
    for (QLineEdit *box : w.findChildren<QLineEdit *>())
        texts << box->objectName() + "=" + box->text();
    texts.sort();
    return texts;
}

// The SWR at the transmitter of band index b, point i, or NaN.
double SwrTx(SweepView *v, int b, int i) {
    const auto &pt = v->Results().Bands().at(b).points.at(i);
    return pt.Ok() && pt.swrTx ? *pt.swrTx : std::nan("");
}

} // namespace

class SweepViewTest : public QObject, private WindowCase {
    Q_OBJECT

  private slots:
    // The window's remembered size and place go to a folder of this test,
    // never to the user's settings; each test starts without what the one
    // before it left remembered.
    void initTestCase() { EnterSandbox(); }
    void init() { StartCase(); }
    void cleanup() { EndCase(); }

    void menuBuildsTheViewOnFirstUse() {
        VARNOK &w = Window();
        QVERIFY2(!View(w), "the view exists before it is chosen");
        QCOMPARE(w.findChildren<SweepChart *>().size(), 0);

        auto *menu = w.findChild<QMenu *>("mnuView");
        QVERIFY(menu);
        QCOMPARE(menu->title(), QString("&View"));
        auto *entry = w.findChild<QAction *>("mnuSweepView");
        QVERIFY(entry);
        QCOMPARE(entry->text(), QString("&Sweep view..."));
        QVERIFY(menu->actions().contains(entry));

        Choose(&w, "mnuSweepView");
        SweepView *v = View(w);
        QVERIFY(v);
        QVERIFY(v->isVisible());
        QVERIFY(v->isWindow());
        QCOMPARE(v->parentWidget(), static_cast<QWidget *>(&w));

        // Chosen again: the same window, not a second one.
        v->close();
        Choose(&w, "mnuSweepView");
        QCOMPARE(w.findChildren<SweepView *>().size(), 1);
        QVERIFY(View(w)->isVisible());
    }

    // The figures follow an edit of LENGTH after the pause, without a button,
    // and the view never writes into the main window's boxes.
    void followsABoxEdit() {
        VARNOK &w = Window();
        EnterBand(&w, "1", "7", "7.4", "503", "1233", "987", "1656");
        EnterLine(&w, "404.9", "36", ".91", ".152", "30");
        SweepView *v = Open(w);
        QCOMPARE(v->Results().Bands().size(), std::size_t(1));
        const double before = SwrTx(v, 0, 100);
        QVERIFY(std::isfinite(before));
        const QStringList boxes = BoxTexts(w);

        Type(&w, "LENGTH", "58");
        QTRY_VERIFY_WITH_TIMEOUT(v->Results().Inputs().line.lengthFeet == 58, 5000);
        QVERIFY(SwrTx(v, 0, 100) != before);
        QCOMPARE(v->Results().Bands().size(), std::size_t(1));

        // A band entered while the view is open appears in it.
        EnterBand(&w, "2", "14", "14.35", "60", "-25", "75", "30");
        QTRY_COMPARE_WITH_TIMEOUT(v->Results().Bands().size(), std::size_t(2), 5000);
        QCOMPARE(v->Results().Bands()[1].input.number, 2);
        QCOMPARE(v->Table()->rowCount(), 2);

        QStringList now = BoxTexts(w);
        QStringList expected = boxes;
        // Only what was typed differs.
        for (QString &t : expected) {
            if (t.startsWith("LENGTH=")) t = "LENGTH=58";
        }
        expected.replaceInStrings(QRegularExpression("^BAND=.*"), "BAND=2");
        expected.replaceInStrings(QRegularExpression("^FRQ=.*"), "FRQ=14");
        expected.replaceInStrings(QRegularExpression("^FRQEND=.*"), "FRQEND=14.35");
        expected.replaceInStrings(QRegularExpression("^LDR=.*"), "LDR=60");
        expected.replaceInStrings(QRegularExpression("^LDX=.*"), "LDX=-25");
        expected.replaceInStrings(QRegularExpression("^LDREND=.*"), "LDREND=75");
        expected.replaceInStrings(QRegularExpression("^LDXEND=.*"), "LDXEND=30");
        QCOMPARE(now, expected);
    }

    // A band table changed without a box showing it (as opening a file does)
    // is seen at the main window's next activation.
    void followsTheStateOnActivation() {
        VARNOK &w = Window();
        EnterBand(&w, "1", "7", "7.4", "503", "1233", "987", "1656");
        SweepView *v = Open(w);
        QCOMPARE(v->Results().Bands().size(), std::size_t(1));
        w.Project().BandFrq[5] = varnok::StateValue::Number(14);
        w.Project().BandFrqEnd[5] = varnok::StateValue::Number(14.35);
        w.Project().BandLdR[5] = varnok::StateValue::Number(60);
        w.Form_Activate();
        QTRY_COMPARE_WITH_TIMEOUT(v->Results().Bands().size(), std::size_t(2), 5000);
        QCOMPARE(v->Results().Bands()[1].input.number, 5);
        QCOMPARE(v->Results().Bands()[1].input.ends.loadStart.Re, 60.0);
    }

    // Where the main window's simplified model and the exact one agree (a
    // line of little loss), the fine sweep passes through the main window's
    // eleven points: points 0, 20, ..., 200 of 201 lie at the same frequencies.
    void agreesWithTheMainWindowAtItsPoints_data() {
        QTest::addColumn<QStringList>("band");
        QTest::addColumn<QStringList>("line");
        QTest::newRow("design band, window line of little loss")
            << QStringList{"7", "7.4", "503", "1233", "987", "1656"}
            << QStringList{"404.9", "36", ".91", ".01", "30", "50"};
        QTest::newRow("coax into a dipole across 20 m")
            << QStringList{"14", "14.35", "60", "-25", "75", "30"}
            << QStringList{"50", "66", ".66", ".05", "10", "50"};
        QTest::newRow("75 ohm source, lossless line")
            << QStringList{"3.5", "4", "150", "20", "200", "-30"}
            << QStringList{"100", "40", ".8", "0", "30", "75"};
    }
    void agreesWithTheMainWindowAtItsPoints() {
        QFETCH(QStringList, band);
        QFETCH(QStringList, line);
        VARNOK &w = Window();
        EnterBand(&w, "1", qPrintable(band[0]), qPrintable(band[1]), qPrintable(band[2]),
                  qPrintable(band[3]), qPrintable(band[4]), qPrintable(band[5]));
        EnterLine(&w, qPrintable(line[0]), qPrintable(line[1]), qPrintable(line[2]),
                  qPrintable(line[3]), qPrintable(line[4]), qPrintable(line[5]));
        Press(&w, "Command3"); // PLOT ALL BANDS: band 1 is the last one swept
        QCOMPARE(w.StatusText(), QString());
        SweepView *v = Open(w);
        QCOMPARE(v->Results().PointsPerBand(), 201);
        for (int k = 0; k <= 10; ++k) {
            const double exact = SwrTx(v, 0, 20 * k);
            const double shown = w.Project().PtSWR[k];
            QCOMPARE(v->Results().Bands()[0].points[20 * k].mhz, w.Project().PtFrq[k]);
            // SWRIN shows tenths: within half of one.
            QVERIFY2(std::fabs(exact - shown) <= 0.05,
                     qPrintable(QString("point %1: exact %2, main window %3")
                                    .arg(k)
                                    .arg(exact, 0, 'f', 4)
                                    .arg(shown, 0, 'f', 4)));
        }
    }

    // A load equal to SOURCE on a lossless line of Z0 = SOURCE shows SOURCE at
    // the transmitter: Γ = 0, the centre of the Smith chart. A short (0.001
    // ohm) through a half-wave lossless line shows a short: Γ = −1, the left
    // end of the real axis.
    void smithChartPixels_data() {
        QTest::addColumn<QString>("load");
        QTest::addColumn<QString>("length");
        QTest::addColumn<double>("gammaRe");
        QTest::newRow("matched load at the centre") << "50"
                                                    << "36" << 0.0;
        // Half a wavelength at 7 MHz with VF 1: 299.792458/7/2 m = 70.2551 ft.
        QTest::newRow("short at the left edge") << "0.001"
                                                << "70.2551" << -1.0;
    }
    void smithChartPixels() {
        QFETCH(QString, load);
        QFETCH(QString, length);
        QFETCH(double, gammaRe);
        VARNOK &w = Window();
        EnterBand(&w, "1", "7", "7", qPrintable(load), "0", qPrintable(load), "0");
        EnterLine(&w, "50", qPrintable(length), "1", "0", "30");
        SweepView *v = Open(w);
        // The transmitter end only; the antenna end would lie on the same spot.
        v->findChild<QCheckBox *>("chkSweepAnt")->setChecked(false);
        const QSize size(900, 700);
        const QImage image = Render(v, Page::Smith, size);
        const varnok::SmithLayout l = varnok::LayOutSmithChart(QRectF(QPointF(0, 0), QSizeF(size)));
        const QPoint at(qRound(l.centre.x() + l.radius * gammaRe), qRound(l.centre.y()));
        const QColor band1 = varnok::BandColor(1);
        QVERIFY2(CountNear(image, band1, QRect(at - QPoint(3, 3), QSize(7, 7)), 40) >= 9,
                 "no dot of band 1 where it belongs");
        // And nowhere else: a chart of one point has band 1's colour only
        // around it and in its number and the legend.
        const QRect elsewhere(at + QPoint(-l.radius / 2, l.radius / 3),
                              QSize(l.radius, l.radius / 2));
        QCOMPARE(CountNear(image, band1, elsewhere.intersected(QRect(QPoint(0, 0), size)), 40), 0);
    }

    // A curve lies in its own band's panel: two bands of different SWR, each
    // panel holds its own colour's curve and none of the other's.
    void swrCurveInItsOwnPanel() {
        VARNOK &w = Window();
        EnterBand(&w, "3", "7", "7.3", "50", "0", "80", "40");
        EnterBand(&w, "6", "14", "14.35", "30", "-40", "150", "90");
        EnterLine(&w, "50", "20", ".66", ".5", "10");
        SweepView *v = Open(w);
        v->findChild<QCheckBox *>("chkSweepAnt")->setChecked(false);
        const QSize size(1000, 600);
        const QImage image = Render(v, Page::Swr, size);
        const varnok::SwrLayout layout = varnok::LayOutSwrChart(QRectF(QPointF(0, 0), QSizeF(size)),
                                                                v->Chart(Page::Swr)->Content());
        QCOMPARE(layout.panels.size(), std::size_t(2));
        for (int k = 0; k < 2; ++k) {
            const int band = v->Results().Bands()[k].input.number, other = k == 0 ? 6 : 3;
            const QRect plot = layout.panels[k].plot.toAlignedRect().adjusted(2, 2, -2, -2);
            QVERIFY2(CountNear(image, varnok::BandColor(band), plot, 40) > 100,
                     qPrintable(QString("no curve of band %1 in its panel").arg(band)));
            QCOMPARE(CountNear(image, varnok::BandColor(other), plot, 40), 0);
            // Its curve goes through the panel at the height of its SWR.
            const int mid = 100;
            const double y = varnok::SwrY(layout.panels[k].plot, SwrTx(v, k, mid));
            const double x = varnok::PointX(layout.panels[k].plot, mid, 201);
            QVERIFY(CountNear(image, varnok::BandColor(band),
                              QRect(qRound(x) - 2, qRound(y) - 2, 5, 5), 40) > 0);
        }
    }

    // Hovering a point reads it out; a point without figures says why.
    void hoverReadsThePointOut() {
        VARNOK &w = Window();
        // No end frequency: the sweep runs down to 0 MHz, where its last point
        // has no figures.
        EnterBand(&w, "1", "7", "", "50", "0", "80", "40");
        EnterLine(&w, "50", "20", ".66", ".5", "10");
        SweepView *v = Open(w);
        v->ShowPage(Page::Swr);
        SweepChart *chart = v->Chart(Page::Swr);
        QVERIFY(QTest::qWaitForWindowExposed(v));
        auto *readout = v->findChild<QLabel *>("SweepReadout");
        QVERIFY(readout);

        const auto place = chart->PlaceOf({0, 50, false});
        QVERIFY(place);
        QTest::mouseMove(chart, place->toPoint());
        QTRY_VERIFY(chart->Hovered().has_value());
        QCOMPARE(chart->Hovered()->point, 50);
        const QString text = readout->text();
        for (const char *part :
             {"Band 1, 5.25 MHz (point 51 of 201)", "At the transmitter: Z ",
              "At the antenna: Z 57.5 + j10.0", "SWR ", "dB in all", "dB matched",
              "reach the antenna", "Highest voltage", "V RMS", "highest current", "A RMS"})
            QVERIFY2(text.contains(QString::fromUtf8(part)), qPrintable(text));

        // The last point: 0 MHz, no figures, and the reason.
        const varnok::SwrLayout layout =
            varnok::LayOutSwrChart(QRectF(QPointF(0, 0), QSizeF(chart->size())), chart->Content());
        const QPointF end(layout.panels[0].plot.right(), layout.panels[0].plot.center().y());
        QTest::mouseMove(chart, end.toPoint());
        QTRY_COMPARE(chart->Hovered()->point, 200);
        QVERIFY2(readout->text().startsWith("Band 1, 0 MHz (point 201 of 201): no figures, "),
                 qPrintable(readout->text()));
        QVERIFY(!readout->text().contains("nan") && !readout->text().contains("inf"));
        QCOMPARE(v->Table()->item(0, 9)->text(), QString("1"));
    }

    // On the Smith chart the nearest point of either end is read out.
    void smithHoverReadsThePointOut() {
        VARNOK &w = Window();
        EnterBand(&w, "1", "7", "7.4", "503", "1233", "987", "1656");
        EnterLine(&w, "404.9", "36", ".91", ".152", "30");
        SweepView *v = Open(w);
        v->ShowPage(Page::Smith);
        QVERIFY(QTest::qWaitForWindowExposed(v));
        SweepChart *chart = v->Chart(Page::Smith);
        auto *readout = v->findChild<QLabel *>("SweepReadout");
        for (const bool antenna : {false, true}) {
            const varnok::SweepHit hit{0, 120, antenna};
            const auto place = chart->PlaceOf(hit);
            QVERIFY(place);
            MoveMouse(chart, *place);
            QVERIFY(chart->Hovered().has_value());
            QCOMPARE(chart->Hovered()->antenna, antenna);
            QVERIFY2(std::abs(chart->Hovered()->point - 120) <= 2, qPrintable(readout->text()));
            QVERIFY2(readout->text().startsWith("Band 1, 7.2"), qPrintable(readout->text()));
            MoveMouse(chart, QPointF(2, 2)); // away from every curve
            QVERIFY(!chart->Hovered().has_value());
        }
    }

    // The band table, against figures worked out by hand.
    void bandTable_data() {
        QTest::addColumn<QStringList>("band");
        QTest::addColumn<QStringList>("line");
        QTest::addColumn<QStringList>("expected"); // lowest SWR, at, 2:1, 3:1 bandwidth
        // A matched load on a lossless line of Z0 = SOURCE: SWR 1 everywhere,
        // the spans reach both ends of the 400 kHz band.
        QTest::newRow("matched") << QStringList{"7", "7.4", "50", "0", "50", "0"}
                                 << QStringList{"50", "36", ".66", "0", "30"}
                                 << QStringList{"1.00", "7", "\u2265 400", "\u2265 400"};
        // A line of no length shows the load: 120 to 140 ohms, SWR 2.4 to 2.8
        // against 50 ohms; never 2:1, always 3:1.
        QTest::newRow("never 2:1") << QStringList{"7", "7.4", "120", "0", "140", "0"}
                                   << QStringList{"120", "0", ".66", "0", "30"}
                                   << QStringList{"2.40", "7", "none", "\u2265 400"};
        // A load of negative resistance has no figures at any point.
        QTest::newRow("no figures") << QStringList{"7", "7.4", "-5", "0", "-5", "0"}
                                    << QStringList{"50", "36", ".66", "0", "30"}
                                    << QStringList{"\u2014", "\u2014", "\u2014", "\u2014"};
    }
    void bandTable() {
        QFETCH(QStringList, band);
        QFETCH(QStringList, line);
        QFETCH(QStringList, expected);
        VARNOK &w = Window();
        EnterBand(&w, "1", qPrintable(band[0]), qPrintable(band[1]), qPrintable(band[2]),
                  qPrintable(band[3]), qPrintable(band[4]), qPrintable(band[5]));
        EnterLine(&w, qPrintable(line[0]), qPrintable(line[1]), qPrintable(line[2]),
                  qPrintable(line[3]), qPrintable(line[4]));
        SweepView *v = Open(w);
        QTableWidget *t = v->Table();
        QCOMPARE(t->rowCount(), 1);
        QCOMPARE(t->item(0, 0)->text(), QString("1"));
        QCOMPARE(t->item(0, 1)->text(), QString::fromUtf8("7 \u2013 7.4"));
        QCOMPARE(t->item(0, 2)->text(), expected[0]);
        QCOMPARE(t->item(0, 3)->text(), expected[1]);
        QCOMPARE(t->item(0, 4)->text(), expected[2]);
        QCOMPARE(t->item(0, 5)->text(), expected[3]);
        for (int c = 0; c < t->columnCount(); ++c) {
            const QString text = t->item(0, c)->text();
            QVERIFY2(!text.contains("nan") && !text.contains("inf"), qPrintable(text));
        }
    }

    // Exports of every kind, read back by the tools people open them with.
    void exports() {
        VARNOK &w = Window();
        EnterBand(&w, "1", "7", "7.4", "503", "1233", "987", "1656");
        EnterBand(&w, "2", "14", "14.35", "60", "-25", "75", "30");
        EnterLine(&w, "404.9", "36", ".91", ".152", "30");
        SweepView *v = Open(w);
        QString why;

        // PNG of each chart and of the table, at the size asked for.
        for (Page page : {Page::Swr, Page::Smith, Page::Table}) {
            const QString png = folder_->File(QString("page%1.png").arg(int(page)));
            QVERIFY2(v->SavePicture(page, png, QSize(800, 500), &why), qPrintable(why));
            QImage image(png);
            QCOMPARE(image.size(), QSize(800, 500));
            QVERIFY(CountNear(image, varnok::BandColor(1), image.rect(), 40) > 20);
        }

        // SVG, rendered by librsvg (what desktops and browsers on Linux use).
        const QString svg = folder_->File("smith.svg");
        QVERIFY2(v->SavePicture(Page::Smith, svg, QSize(700, 600), &why), qPrintable(why));
        QVERIFY(Contents(svg).contains("<svg"));
        const QString rsvg = QStandardPaths::findExecutable("rsvg-convert");
        if (rsvg.isEmpty())
            QSKIP("rsvg-convert (Debian package librsvg2-bin, installed by scripts/deps.sh) is "
                  "not installed, so the SVG could not be rendered");
        const QString rendered = folder_->File("smith-rendered.png");
        QCOMPARE(QProcess::execute(rsvg, {"-o", rendered, svg}), 0);
        const QImage fromSvg(rendered);
        QCOMPARE(fromSvg.size(), QSize(700, 600));
        QVERIFY2(CountNear(fromSvg, varnok::BandColor(1), fromSvg.rect(), 40) > 20,
                 "the rendered SVG shows no curve of band 1");
        QVERIFY2(CountNear(fromSvg, varnok::BandColor(2), fromSvg.rect(), 40) > 20,
                 "the rendered SVG shows no curve of band 2");
    }

    // A curve above the top of the SWR axis (200) stays inside its panel in
    // every picture: a dotted run with an arrow along the panel's top edge,
    // in PNG and in SVG as librsvg draws it, and nothing of the band's colour
    // over the title and legend rows above the panels (52 pixels: margin and
    // title rows). On no length the transmitter sees the load: 50 to 50000
    // ohms on 50 is SWR 1 to 1000.
    void offScaleStaysInItsPanel() {
        VARNOK &w = Window();
        EnterBand(&w, "1", "7", "7.3", "50", "0", "50000", "0");
        EnterLine(&w, "50", "0", ".66", "0", "30");
        SweepView *v = Open(w);
        const QColor band1 = varnok::BandColor(1);
        const QSize size(800, 500);
        const QRect titleRows(0, 0, size.width(), 52);
        // The panel's top edge: below the title rows and the panel's own title (18).
        const QRect topEdge(0, 52 + 18 - 1, size.width(), 6);
        const auto check = [&](const QImage &image, const char *what) {
            QVERIFY2(CountNear(image, band1, titleRows, 60) == 0,
                     qPrintable(QString("%1: the curve runs over the title").arg(what)));
            QVERIFY2(CountNear(image, band1, topEdge, 60) > 40,
                     qPrintable(QString("%1: no run along the top edge").arg(what)));
        };
        const QString png = folder_->File("off.png");
        QString why;
        QVERIFY2(v->SavePicture(Page::Swr, png, size, &why), qPrintable(why));
        check(QImage(png), "PNG");

        // The readout of a point off the scale says so.
        const auto &band = v->Results().Bands().at(0);
        QVERIFY(*band.points.back().swrTx > varnok::kSwrAxisTop);
        QVERIFY(varnok::PointReadout(v->Results(), {0, 200, false}).contains("(off the scale)"));
        QVERIFY(!varnok::PointReadout(v->Results(), {0, 0, false}).contains("off the scale"));

        const QString svg = folder_->File("off.svg");
        QVERIFY2(v->SavePicture(Page::Swr, svg, size, &why), qPrintable(why));
        const QString rsvg = QStandardPaths::findExecutable("rsvg-convert");
        if (rsvg.isEmpty())
            QSKIP("rsvg-convert (Debian package librsvg2-bin, installed by scripts/deps.sh) is "
                  "not installed, so the SVG could not be rendered");
        const QString rendered = folder_->File("off-svg.png");
        QCOMPARE(QProcess::execute(rsvg, {"-b", "white", "-o", rendered, svg}), 0);
        check(QImage(rendered), "SVG");
    }

    // Shortened panel titles stay apart: two measurements whose names begin
    // alike keep their M-number and the ends of their names; a title with
    // room is whole.
    void shortTitlesStayDistinct() {
        const QFontMetricsF fm(QFont("Liberation Sans", 9));
        varnok::SweptBand a, b;
        a.measured = 1;
        a.name = "dipole40-after-rain-9.s1p";
        b.measured = 2;
        b.name = "dipole40-after-rain-7.s1p";
        for (varnok::SweptBand *m : {&a, &b})
            m->input.ends = {7, 7.3, {}, {}};
        const double narrow = fm.horizontalAdvance("M1 dipole40-aft");
        const QString ta = varnok::ShortTitle(fm, a, narrow), tb = varnok::ShortTitle(fm, b, narrow);
        QVERIFY2(ta != tb, qPrintable(ta + " / " + tb));
        QVERIFY2(ta.startsWith("M1 ") && tb.startsWith("M2 "), qPrintable(ta + " / " + tb));
        QVERIFY2(ta.endsWith("MHz") && tb.endsWith("MHz"), qPrintable(ta + " / " + tb));
        QVERIFY(fm.horizontalAdvance(ta) <= narrow + 1);
        QCOMPARE(varnok::ShortTitle(fm, a, 10000), QString::fromUtf8("M1 dipole40-after-rain-9.s1p: 7 \u2013 7.3 MHz"));
        // Narrower still, the ends of the names still differ where they can show.
        const double wider = fm.horizontalAdvance("M1 …in-9.s1p: 7 – 7.3 MHz") + 2;
        QVERIFY(varnok::ShortTitle(fm, a, wider).contains("9.s1p"));
        QVERIFY(varnok::ShortTitle(fm, b, wider).contains("7.s1p"));
    }

    // The band table scrolls the way its scroll bar goes: at the left end the
    // first column shows from the left edge, at the right end the last column
    // ends inside the view, and on the way the columns move left smoothly.
    void bandTableScrollsTheRightWay() {
        VARNOK &w = Window();
        EnterBand(&w, "1", "7", "7.4", "503", "1233", "987", "1656");
        EnterLine(&w, "404.9", "36", ".91", ".152", "30");
        SweepView *v = Open(w);
        v->ShowPage(Page::Table);
        QTableWidget *t = v->Table();
        v->setMinimumSize(0, 0);
        v->resize(420, 500);
        QApplication::processEvents();
        QTRY_VERIFY(t->horizontalScrollBar()->maximum() > 0 || v->width() <= 420);
        QScrollBar *bar = t->horizontalScrollBar();
        QVERIFY2(bar->maximum() > 0, "the table is not wider than the view");
        const int last = t->columnCount() - 1;
        bar->setValue(0);
        QCOMPARE(t->columnViewportPosition(0), 0);
        int before = t->columnViewportPosition(last);
        for (int step = 1; step <= 4; ++step) {
            bar->setValue(bar->maximum() * step / 4);
            const int now = t->columnViewportPosition(last);
            QVERIFY2(now < before, qPrintable(QString("step %1: %2 after %3").arg(step).arg(now).arg(before)));
            before = now;
        }
        QVERIFY(t->columnViewportPosition(last) + t->columnWidth(last) <= t->viewport()->width());
        QCOMPARE(t->horizontalScrollMode(), QAbstractItemView::ScrollPerPixel);
    }

    void csvReadsBack() {
        VARNOK &w = Window();
        EnterBand(&w, "1", "7", "7.4", "503", "1233", "987", "1656");
        EnterBand(&w, "4", "14", "", "60", "-25", "75", "30"); // its last point has no figures
        EnterLine(&w, "404.9", "36", ".91", ".152", "30");
        SweepView *v = Open(w);
        const QString csv = folder_->File("sweep.csv");
        QString why;
        QVERIFY2(v->SaveCsv(csv, &why), qPrintable(why));
        QList<QByteArray> lines = Contents(csv).split('\n');
        // First the notes: the description, then the feedline, source and power.
        QVERIFY(lines[0].startsWith("# VARNOK sweep"));
        QCOMPARE(lines[1], QByteArray("# Feedline: ZR 404.9 ohm, VF 0.91, 36 ft, loss 0.152 "
                                      "dB/100 ft at 30 MHz as typed, scaled with the square "
                                      "root of frequency; source 50 ohm, 100 W\r"));
        lines.remove(0, 2);
        QCOMPARE(lines.size(),
                 1 + 2 * 201 + 1); // header, rows, the empty text after the last CR LF
        QVERIFY(lines[0].startsWith("band,f (MHz),"));
        QVERIFY(lines.last().isEmpty());
        // Every row: band, f, load R and X, input R and X, SWR tx, ... as the
        // view holds them, to the seven digits written (frequencies to the hertz).
        const auto near = [](double written, double held, double tolerance) {
            return std::fabs(written - held) <= tolerance;
        };
        const auto &bands = v->Results().Bands();
        int row = 1;
        for (const auto &band : bands)
            for (const auto &pt : band.points) {
                QByteArray line = lines[row++];
                QVERIFY(line.endsWith('\r'));
                line.chop(1);
                const QList<QByteArray> cells = line.split(',');
                QCOMPARE(cells[0].toInt(), band.input.number);
                QVERIFY(near(cells[1].toDouble(), pt.mhz, 5e-7));
                QVERIFY(near(cells[2].toDouble(), pt.load.Re, 5e-7 * std::fabs(pt.load.Re)));
                QVERIFY(near(cells[3].toDouble(), pt.load.Im, 5e-7 * std::fabs(pt.load.Im)));
                if (pt.Ok()) {
                    QVERIFY(near(cells[4].toDouble(), pt.zin.Re, 5e-7 * std::fabs(pt.zin.Re)));
                    QVERIFY(near(cells[5].toDouble(), pt.zin.Im, 5e-7 * std::fabs(pt.zin.Im)));
                    QVERIFY(near(cells[6].toDouble(), *pt.swrTx, 5e-7 * *pt.swrTx));
                } else {
                    QVERIFY(cells[4].isEmpty());
                    QVERIFY(line.contains(pt.why));
                }
            }
    }

    // A line chosen from the cable table: on 100 ft the CSV's matched loss at
    // 1.8, 3.5, 7, 14 and 28 MHz is the table's own figure (the published
    // figures, copied by hand), and the view says where the loss comes from.
    // An edit of DB/100 afterwards makes it a typed line again: √f scaling.
    void tableLineLossInCsv() {
        QVERIFY(Put(folder_->File("Feedlines.txt"),
                    Contents(QStringLiteral(VARNOK_SOURCE_DIR "/data/Feedlines.txt"))));
        VARNOK &w = Window();
        const char *starts[] = {"1.8", "3.5", "7", "14", "28"};
        const double published[] = {.25, .26, .26, .29, .34};
        for (int b = 0; b < 5; ++b)
            EnterBand(&w, QByteArray::number(b + 1).constData(), starts[b],
                      QByteArray::number(QByteArray(starts[b]).toDouble() + .2).constData(),
                      "400", "0", "400", "0");
        EnterLine(&w, "400", "100", ".9", ".2", "7");
        Choose(&w, "mnuChooseFeedline");
        QWidget *chooser = w.findChild<QWidget *>("FeedlineChooser");
        QVERIFY(chooser);
        Type(chooser, "FeedlineFilter", "#18 solid");
        Press(chooser, "FeedlineUse");
        const QString name = "Window line, #18 solid copper-clad steel (measured; sold as \"450 ohm\")";
        SweepView *v = Open(w);
        auto *note = v->findChild<QLabel *>("SweepLossNote");
        QVERIFY(note);
        QVERIFY2(note->text().contains("loss from the table: " + name), qPrintable(note->text()));

        // The matched loss (column 9) of the first row of each band.
        const auto firstRows = [&](const QString &file) {
            QString why;
            if (!v->SaveCsv(file, &why)) qFatal("%s", qPrintable(why));
            QList<double> loss;
            int lastBand = 0;
            for (const QByteArray &line : Contents(file).split('\n')) {
                if (line.startsWith('#') || line.startsWith("band") || line.isEmpty()) continue;
                const QList<QByteArray> cells = line.split(',');
                if (cells[0].toInt() != lastBand) {
                    lastBand = cells[0].toInt();
                    loss << cells[8].toDouble();
                }
            }
            return loss;
        };
        const QList<double> table = firstRows(folder_->File("table.csv"));
        QCOMPARE(table.size(), 5);
        for (int b = 0; b < 5; ++b)
            QVERIFY2(std::fabs(table[b] - published[b]) < 1e-9,
                     qPrintable(QString("%1 MHz: %2").arg(starts[b]).arg(table[b])));

        Type(&w, "LOSS", ".26");
        QTRY_VERIFY_WITH_TIMEOUT(note->text().contains("as typed"), 5000);
        QVERIFY(!note->text().contains("table"));
        const QList<double> typed = firstRows(folder_->File("typed.csv"));
        for (int b = 0; b < 5; ++b) {
            const double f = QByteArray(starts[b]).toDouble();
            const double lossMhz = Text(&w, "FRLOSS").toDouble();
            QVERIFY(std::fabs(typed[b] - .26 * std::sqrt(f / lossMhz)) < 1e-6);
        }
    }

    void pdfHasItsPages() {
        VARNOK &w = Window();
        EnterBand(&w, "1", "7", "7.4", "503", "1233", "987", "1656");
        EnterLine(&w, "404.9", "36", ".91", ".152", "30");
        SweepView *v = Open(w);
        const QString pdf = folder_->File("sweep.pdf");
        QString why;
        QVERIFY2(v->SavePdf(pdf, &why), qPrintable(why));
        QVERIFY(Contents(pdf).startsWith("%PDF-"));
        const QString pdfinfo = QStandardPaths::findExecutable("pdfinfo");
        if (pdfinfo.isEmpty())
            QSKIP("pdfinfo (Debian package poppler-utils, installed by scripts/deps.sh) is not "
                  "installed, so the PDF could not be opened");
        QProcess p;
        p.start(pdfinfo, {pdf});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        const QString info = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(info.contains(QRegularExpression("Pages:\\s+4\\b")), qPrintable(info));
        QVERIFY2(info.contains("(A4)"), qPrintable(info));

        // Printing paints the same four pages.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString printed = folder_->File("printed.pdf");
        printer.setOutputFileName(printed);
        QVERIFY2(v->PrintTo(printer, &why), qPrintable(why));
        p.start(pdfinfo, {printed});
        QVERIFY(p.waitForFinished(30000));
        const QString printedInfo = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(printedInfo.contains(QRegularExpression("Pages:\\s+4\\b")),
                 qPrintable(printedInfo));
    }

    // A save that cannot be made says why, through the menu entry, and leaves
    // no file behind.
    void failedSaveSaysWhy_data() {
        QTest::addColumn<QString>("entry");
        QTest::newRow("picture") << "mnuSweepPicture";
        QTest::newRow("PDF") << "mnuSweepPdf";
        QTest::newRow("CSV") << "mnuSweepCsv";
    }
    void failedSaveSaysWhy() {
        QFETCH(QString, entry);
        VARNOK &w = Window();
        EnterBand(&w, "1", "7", "7.4", "503", "1233", "987", "1656");
        SweepView *v = Open(w);
        // A folder that is a file: nothing can be written below it.
        QVERIFY(Put(folder_->File("plain"), "x"));
        const QString path = folder_->File("plain/out");
        v->AskFileName = [&](const QString &, const QString &, const QString &, QString *) {
            return path;
        };
        QStringList messages;
        v->ShowMessage = [&](const QString &, const QString &text) { messages << text; };
        Choose(v, qPrintable(entry));
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].contains("could not be saved: ") && messages[0].size() > 40,
                 qPrintable(messages[0]));
        QCOMPARE(Contents(folder_->File("plain")), QByteArray("x"));

        // A save that works says nothing.
        const QString good = folder_->File("good");
        v->AskFileName = [&](const QString &, const QString &, const QString &, QString *) {
            return good;
        };
        Choose(v, qPrintable(entry));
        QCOMPARE(messages.size(), 1);
        QVERIFY(QDir(folder_->Path()).entryList({"good.*"}).size() == 1);
    }

    // Size, page and curve choice come back in the next run.
    void remembersItsWindow() {
        {
            VARNOK &w = Window();
            SweepView *v = Open(w);
            v->resize(900, 640);
            v->ShowPage(Page::Smith);
            v->findChild<QCheckBox *>("chkSweepAnt")->setChecked(false);
            v->close();
            w_.reset();
        }
        VARNOK &w = Window();
        SweepView *v = Open(w);
        QCOMPARE(v->size(), QSize(900, 640));
        QCOMPARE(v->CurrentPage(), Page::Smith);
        QVERIFY(!v->findChild<QCheckBox *>("chkSweepAnt")->isChecked());
        QVERIFY(QFile::exists(config_.File("varnok/varnok.ini")));
    }
};

QTEST_MAIN(SweepViewTest)
#include "tst_sweepview.moc"
