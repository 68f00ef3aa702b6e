// The Station menu and its Tuner window, driven through the real windows: the
// window is built on first use and closes with Escape, a first start shows the
// default tuner and SOURCE 50, PW IN 100, the station survives a restart
// through the user's settings, and no data file ever holds it. The sweep
// view carries the tuner along every band: its band table and CSV, and its
// Station page of tuner and line loss, drawn, hovered and exported.
#include <QAccessible>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QMouseEvent>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <QTableWidget>

#include "station/tunerwindow.h"
#include "sweep/sweepchart.h"
#include "sweep/sweepview.h"
#include "sweeputil.h"
#include "testutil.h"

using namespace testutil;

class TestStation : public QObject, private WindowCase {
    Q_OBJECT

    static varnok::TunerWindow *OpenTuner(VARNOK &w) {
        Choose(&w, "mnuTuner");
        auto *t = w.findChild<varnok::TunerWindow *>("TunerWindow");
        if (!t) qFatal("no tuner window");
        return t;
    }

    template <class T> static T *Find(QWidget *w, const char *name) {
        auto *c = w->findChild<T *>(name);
        if (!c) qFatal("no control named %s", name);
        return c;
    }

    static double Value(QWidget *w, const char *name) {
        return Find<QDoubleSpinBox>(w, name)->value();
    }

    // Types a number into a spin box as a user does, ending with Enter.
    static void TypeSpin(QWidget *w, const char *name, const QString &text) {
        QDoubleSpinBox *s = Find<QDoubleSpinBox>(w, name);
        s->setFocus();
        s->selectAll();
        QTest::keyClicks(s, text);
        QTest::keyClick(s, Qt::Key_Return);
    }

    // The main window with a short vertical on 160 m typed in, which the
    // default T cannot match at the low end (37.7 µH needed at 1.8 MHz, the
    // coil reaches 30 µH), and a 40 m band it matches throughout, through a
    // foot of ladder line.
    static std::unique_ptr<VARNOK> StartVerticalAnd40m() {
        auto w = ShowMainWindow();
        EnterBand(w.get(), "1", "1.8", "2", "6", "-330", "30", "-60");
        EnterBand(w.get(), "2", "7", "7.3", "60", "-300", "90", "150");
        EnterLine(w.get(), "450", "1", ".9", ".3", "30");
        return w;
    }

    static QByteArray DataFiles() {
        QByteArray all;
        for (const QString &name : QDir().entryList({"*.dat", "*.DAT", "*.Dat"}, QDir::Files))
            all += Contents(name);
        return all;
    }

  private slots:
    // The station goes to a folder of this test, never to the user's settings.
    void initTestCase() { EnterSandbox(); }
    void init() { StartCase(); }
    void cleanup() { EndCase(); }

    void firstStartShowsTheDefaults() {
        auto w = ShowMainWindow();
        QCOMPARE(Text(w.get(), "LNZ"), QString("50"));
        QCOMPARE(Text(w.get(), "PWR"), QString("100"));
        QVERIFY(!w->findChild<varnok::TunerWindow *>()); // built on first use only
        varnok::TunerWindow *t = OpenTuner(*w);
        QVERIFY(t->isVisible());
        QCOMPARE(Find<QComboBox>(t, "TunerNetwork")->currentText(), QString("High-pass T"));
        const std::pair<const char *, double> defaults[] = {
            {"Cap1Min", 10}, {"Cap1Max", 250}, {"Cap1Q", 2000}, {"Cap2Min", 10},
            {"Cap2Max", 250}, {"Cap2Q", 2000}, {"CoilMax", 30}, {"CoilQ", 100}};
        for (auto [name, value] : defaults) QVERIFY2(Value(t, name) == value, name);
        QVERIFY(Value(t, "CoilMin") > 0 && Value(t, "CoilMin") < 1);
        QCOMPARE(Find<QComboBox>(t, "TunerBalun")->currentIndex(), 0);
        // Escape closes it; the menu shows the same window again.
        QTest::keyClick(t, Qt::Key_Escape);
        QVERIFY(t->isHidden());
        QCOMPARE(OpenTuner(*w), t);
        QVERIFY(t->isVisible());
    }

    // A preset fills every control; a typed value and SOURCE and PW IN come
    // back after a restart; Default restores the manual T.
    void stationSurvivesARestart() {
        {
            auto w = ShowMainWindow();
            Type(w.get(), "LNZ", "75");
            Type(w.get(), "PWR", "1500");
            varnok::TunerWindow *t = OpenTuner(*w);
            QComboBox *preset = Find<QComboBox>(t, "TunerPreset");
            preset->setFocus();
            QTest::keyClick(preset, Qt::Key_Down); // Manual T (typical)
            QTest::keyClick(preset, Qt::Key_Down); // Automatic L (typical)
            QCOMPARE(Find<QComboBox>(t, "TunerNetwork")->currentText(),
                     QString("L: series L, shunt C switched to either side"));
            QCOMPARE(Value(t, "Cap1Max"), 2500.0);
            QVERIFY(!Find<QDoubleSpinBox>(t, "Cap2Max")->isEnabled()); // an L has no C2
            TypeSpin(t, "Cap1Q", "700");
            Find<QComboBox>(t, "TunerBalun")->setCurrentIndex(1);
            QTest::keyClick(t, Qt::Key_Escape);
            w->close(); // SOURCE and PW IN are remembered as the window closes
        }
        {
            auto w = ShowMainWindow();
            QCOMPARE(Text(w.get(), "LNZ"), QString("75"));
            QCOMPARE(Text(w.get(), "PWR"), QString("1500"));
            varnok::TunerWindow *t = OpenTuner(*w);
            QCOMPARE(Find<QComboBox>(t, "TunerNetwork")->currentText(),
                     QString("L: series L, shunt C switched to either side"));
            QCOMPARE(Value(t, "Cap1Max"), 2500.0);
            QCOMPARE(Value(t, "Cap1Q"), 700.0);
            QCOMPARE(Find<QComboBox>(t, "TunerBalun")->currentIndex(), 1);
            Press(t, "TunerDefault");
            QCOMPARE(Find<QComboBox>(t, "TunerNetwork")->currentText(), QString("High-pass T"));
            QCOMPARE(Value(t, "Cap1Max"), 250.0);
            // Typed but never closed: the next start shows what was remembered.
            Type(w.get(), "LNZ", "600");
        }
        {
            auto w = ShowMainWindow();
            QCOMPARE(Text(w.get(), "LNZ"), QString("75"));
            varnok::TunerWindow *t = OpenTuner(*w);
            QCOMPARE(Find<QComboBox>(t, "TunerNetwork")->currentText(), QString("High-pass T"));
        }
        // Remembered in the user's configuration folder, not the working folder.
        QVERIFY(QFile::exists(config_.File("varnok/varnok.ini")));
        QVERIFY(Contents(config_.File("varnok/varnok.ini")).contains("[Station]"));
    }

    // Only figures a station has come back: junk, 0 or an overflow typed into
    // SOURCE or PW IN leaves the start-up figures.
    void junkIsNotRemembered_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("power");
        QTest::newRow("letters") << "abc" << "nan";
        QTest::newRow("zero and negative") << "0" << "-5";
        QTest::newRow("overflow") << QString(400, '9') << "1e999";
    }
    void junkIsNotRemembered() {
        QFETCH(QString, source);
        QFETCH(QString, power);
        {
            auto w = ShowMainWindow();
            Type(w.get(), "LNZ", source);
            Type(w.get(), "PWR", power);
            w->close();
        }
        auto w = ShowMainWindow();
        QCOMPARE(Text(w.get(), "LNZ"), QString("50"));
        QCOMPARE(Text(w.get(), "PWR"), QString("100"));
    }

    // Saving writes the same data file whatever the station: SOURCE, PW IN
    // and the tuner never go into it.
    void neverInADataFile() {
        auto w = ShowMainWindow();
        Type(w.get(), "DESC", "Station test");
        Choose(w.get(), "nmuSave");
        const QByteArray before = DataFiles();
        QVERIFY(before.contains("Station test"));
        Type(w.get(), "LNZ", "37.5");
        Type(w.get(), "PWR", "1234");
        varnok::TunerWindow *t = OpenTuner(*w);
        TypeSpin(t, "CoilMax", "45.678");
        QTest::keyClick(t, Qt::Key_Escape);
        Choose(w.get(), "nmuSave");
        w->close(); // writes the last-state file
        const QByteArray after = DataFiles();
        QVERIFY(after.contains("Station test"));
        QVERIFY(!after.contains("37.5"));
        QVERIFY(!after.contains("1234"));
        QVERIFY(!after.contains("45.678"));
        QCOMPARE(after, before);
    }

    // The short vertical and the 40 m band through the sweep view: the tuner
    // in the band table, the CSV and the readout.
    void sweepViewCarriesTheTuner() {
        auto w = StartVerticalAnd40m();
        Choose(w.get(), "mnuSweepView");
        auto *view = w->findChild<varnok::SweepView *>("SweepView");
        QVERIFY(view);
        view->RecomputeNow();
        QTableWidget *t = view->Table();
        QCOMPARE(t->rowCount(), 2);
        const auto column = [t](const QString &caption) {
            for (int c = 0; c < t->columnCount(); ++c)
                if (t->horizontalHeaderItem(c)->text() == caption) return c;
            qFatal("no column %s", qPrintable(caption));
            return -1;
        };
        const int matches = column("Tuner matches"), tunerLoss = column("Tuner loss (dB)");
        const int efficiency = column("Efficiency (%)"), volts = column("Highest capacitor V peak");
        QVERIFY(t->item(0, matches)->text().startsWith("no: "));
        QVERIFY(t->item(0, matches)->text().endsWith(" of 201 points"));
        QVERIFY2(t->item(0, matches)->toolTip().contains("Not matched from 1.8 MHz on: needs "),
                 qPrintable(t->item(0, matches)->toolTip()));
        QVERIFY(t->item(0, matches)->toolTip().contains("the coil reaches 30 µH"));
        QCOMPARE(t->item(1, matches)->text(), QString("whole band"));
        QVERIFY(t->item(1, tunerLoss)->text().contains(QRegularExpression("^\\d+\\.\\d\\d")));
        QVERIFY(t->item(1, efficiency)->text().contains(QRegularExpression("^\\d+\\.\\d")));
        QVERIFY(t->item(1, volts)->text().endsWith(" MHz"));

        // The CSV names the station's columns and has them on every row.
        QString why;
        QVERIFY2(view->SaveCsv(folder_->File("station.csv"), &why), qPrintable(why));
        // The notes ("# ..." lines that name the feedline and where the models
        // differ) come first; then the header and the rows.
        QList<QByteArray> lines = Contents(folder_->File("station.csv")).split('\n');
        while (!lines.isEmpty() && lines.front().startsWith("# "))
            lines.removeFirst();
        QCOMPARE(lines.size(), 1 + 2 * 201 + 1);
        QVERIFY(lines[0].contains(",note,tuner matched,tuner loss (dB),station loss (dB),"
                                  "P antenna (W),efficiency (%),"));
        QVERIFY(lines[1].contains(",no,"));
        QVERIFY(lines[1].contains("the coil reaches 30 µH"));
        QVERIFY(lines[1 + 201].contains(",yes,"));

        // Hovering a point of the 40 m band reads out the tuner there.
        view->ShowPage(varnok::SweepView::Page::Swr);
        QVERIFY(QTest::qWaitForWindowExposed(view));
        varnok::SweepChart *chart = view->Chart(varnok::SweepView::Page::Swr);
        const auto place = chart->PlaceOf({1, 100, false});
        QVERIFY(place);
        // Delivered to the chart directly: the offscreen platform does not
        // always pass QTest's moves on to a page just shown.
        MoveMouse(chart, *place);
        QVERIFY(chart->Hovered().has_value());
        QCOMPARE(chart->Hovered()->band, 1);
        const QString hover = Find<QLabel>(view, "SweepReadout")->text();
        for (const char *part : {"Tuner: input capacitor ", " pF (", " V peak), coil ",
                                 " A RMS), output capacitor ", "; loss ", " W reach the antenna",
                                 " dB with the line"})
            QVERIFY2(hover.contains(QString::fromUtf8(part)), qPrintable(hover));

        // Another tuner in the Tuner window: the table follows it at once.
        varnok::TunerWindow *tw = OpenTuner(*w);
        TypeSpin(tw, "CoilMax", "60");
        QCOMPARE(t->item(0, matches)->text(), QString("whole band"));
        QCOMPARE(t->item(1, matches)->text(), QString("whole band"));
        // A rig's tuner has no loss figure.
        QComboBox *network = Find<QComboBox>(tw, "TunerNetwork");
        network->setCurrentIndex(network->count() - 1);
        QCOMPARE(network->currentText(), QString("Automatic tuner (no loss figure)"));
        QCOMPARE(t->item(0, matches)->text(), QString("no: 201 of 201 points"));
        QVERIFY(t->item(0, matches)->toolTip().contains("the tuner matches up to 3:1"));
    }
    // The Station page: the same two bands, one the tuner cannot match at its
    // low end (the coil reaches 30 µH; 37.7 µH is needed at 1.8 MHz), one it
    // matches throughout. Checked in the pixels of the page on the screen:
    // the stretch not matched is marked in its red, the stretch matched and
    // the band matched throughout are not, and the matched points have their
    // loss drawn in the band's colour. Then the hover and the exports.
    // An edit seen on the SWR page: the station's figures shown afterwards
    // anywhere (the readout of a point hovered across the edit, the Station
    // chart's description, the band table) are those of the new figures.
    // Band 1 is typed as the 40 m band, which the tuner matches throughout,
    // so its row must come out as band 2's.
    void stationFollowsAnEditSeenElsewhere() {
        using Page = varnok::SweepView::Page;
        auto w = StartVerticalAnd40m();
        Choose(w.get(), "mnuSweepView");
        auto *view = w->findChild<varnok::SweepView *>("SweepView");
        QVERIFY(view);
        view->ShowPage(Page::Swr);
        view->RecomputeNow();
        QVERIFY(QTest::qWaitForWindowExposed(view));
        varnok::SweepChart *chart = view->Chart(Page::Swr);
        const auto place = chart->PlaceOf({0, 0, false});
        QVERIFY(place);
        MoveMouse(chart, *place);
        QCOMPARE(chart->Hovered()->band, 0);
        QLabel *readout = Find<QLabel>(view, "SweepReadout");
        const QString matched = QString::fromUtf8("Tuner: input capacitor ");
        QVERIFY2(!readout->text().contains(matched), qPrintable(readout->text())); // 1.8 MHz

        EnterBand(w.get(), "1", "7", "7.3", "60", "-300", "90", "150");
        view->RecomputeNow();
        QCOMPARE(view->CurrentPage(), Page::Swr);
        QCOMPARE(chart->Hovered()->band, 0);
        QVERIFY2(readout->text().contains(matched), qPrintable(readout->text())); // 7 MHz
        QAccessibleInterface *station =
            QAccessible::queryAccessibleInterface(Find<QWidget>(view, "SweepStationChart"));
        QVERIFY(station);
        const QString said = station->text(QAccessible::Description);
        QCOMPARE(said.count("the tuner matches the whole band"), 2);

        // The table as the page shows it, not through the view's accessor.
        auto *t = Find<QTableWidget>(view, "SweepTable");
        view->ShowPage(Page::Table);
        QCOMPARE(t->rowCount(), 2);
        for (int c = 1; c < t->columnCount(); ++c)
            QCOMPARE(t->item(0, c)->text(), t->item(1, c)->text());
        const QStringList header = [t] {
            QStringList h;
            for (int c = 0; c < t->columnCount(); ++c)
                h << t->horizontalHeaderItem(c)->text();
            return h;
        }();
        QCOMPARE(t->item(0, header.indexOf("Tuner matches"))->text(), QString("whole band"));
    }

    void stationPage() {
        using Page = varnok::SweepView::Page;
        auto w = StartVerticalAnd40m();
        Choose(w.get(), "mnuSweepView");
        auto *view = w->findChild<varnok::SweepView *>("SweepView");
        QVERIFY(view);
        view->RecomputeNow();
        view->ShowPage(Page::Station);
        QCOMPARE(view->CurrentPage(), Page::Station);
        QVERIFY(QTest::qWaitForWindowExposed(view));
        varnok::SweepChart *chart = view->Chart(Page::Station);
        QVERIFY(chart);
        QCOMPARE(chart->objectName(), QString("SweepStationChart"));
        QVERIFY(chart->isVisible());

        const auto &bands = view->Results().Bands();
        const auto &station = view->StationPoints();
        QCOMPARE(station.size(), std::size_t(2));
        QCOMPARE(station[0].size(), std::size_t(201));
        // The fixture: band 1 not matched at its low end, matched further up.
        QVERIFY(!station[0].front().station.matched);
        int unmatched = -1, matched = -1;
        for (int i = 1; i + 1 < 201; ++i) {
            const bool m = station[0][i - 1].station.matched, here = station[0][i].station.matched,
                       next = station[0][i + 1].station.matched;
            if (!m && !here && !next && unmatched < 0) unmatched = i;
            if (m && here && next) matched = i;
        }
        QVERIFY2(unmatched > 0 && matched > 0, "band 1 is not partly matched");

        const QImage image = chart->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(image.size(), chart->size()); // one image pixel per logical pixel
        const varnok::SwrLayout layout = varnok::LayOutStationChart(
            QRectF(QPointF(0, 0), QSizeF(chart->size())), chart->Content());
        QCOMPARE(layout.panels.size(), std::size_t(2));
        const QRgb red = varnok::kUnmatchedRgb;
        const auto redInColumn = [&](const QRectF &plot, int x) {
            int n = 0;
            for (int y = int(std::ceil(plot.top())) + 1; y < int(plot.bottom()); ++y)
                n += image.pixel(x, y) == red;
            return n;
        };
        const QRectF p1 = layout.panels[0].plot, p2 = layout.panels[1].plot;
        const int stripY = int(std::round(p1.bottom() - varnok::kUnmatchedStrip / 2));
        const int xu = int(std::round(varnok::SweptX(p1, bands[0], unmatched)));
        const int xm = int(std::round(varnok::SweptX(p1, bands[0], matched)));
        QCOMPARE(image.pixel(xu, stripY), red);
        // The strip, and the hatching above it.
        QVERIFY2(redInColumn(p1, xu) > int(varnok::kUnmatchedStrip) + 5,
                 qPrintable(QString::number(redInColumn(p1, xu))));
        QCOMPARE(redInColumn(p1, xm), 0);
        QVERIFY(image.pixel(xm, stripY) != red);
        // The band matched throughout has no mark anywhere, and its loss in its colour.
        int redInBand2 = 0;
        for (int x = int(std::ceil(p2.left())) + 1; x < int(p2.right()); ++x)
            redInBand2 += redInColumn(p2, x);
        QCOMPARE(redInBand2, 0);
        QVERIFY(CountNear(image, varnok::BandColor(2), p2.toAlignedRect(), 40) > 20);
        QVERIFY(CountNear(image, varnok::BandColor(1), p1.toAlignedRect(), 40) > 5);

        // Hovering reads out the tuner's settings and stress, or why it does not match.
        const auto hover = [&](int band, int point) {
            const auto place = chart->PlaceOf({band, point, false});
            if (!place) return QString("no place");
            MoveMouse(chart, *place);
            return Find<QLabel>(view, "SweepReadout")->text();
        };
        const QString matchedText = hover(1, 100);
        QCOMPARE(chart->Hovered()->band, 1);
        for (const char *part : {" MHz", "Tuner: input capacitor ", " V peak), coil ", " A RMS), ",
                                 "; loss ", " dB with the line"})
            QVERIFY2(matchedText.contains(QString::fromUtf8(part)), qPrintable(matchedText));
        const QString unmatchedText = hover(0, unmatched);
        QCOMPARE(chart->Hovered()->point, unmatched);
        QVERIFY2(unmatchedText.contains("Tuner: not matched, needs "), qPrintable(unmatchedText));

        // PNG at the size asked for, with the mark; SVG; the PDF has the page.
        QString why;
        const QString png = folder_->File("station.png");
        QVERIFY2(view->SavePicture(Page::Station, png, QSize(800, 500), &why), qPrintable(why));
        const QImage saved(png);
        QCOMPARE(saved.size(), QSize(800, 500));
        QVERIFY(CountNear(saved, QColor::fromRgb(red), saved.rect(), 0) > 100);
        QVERIFY(CountNear(saved, varnok::BandColor(2), saved.rect(), 40) > 20);
        const QString svg = folder_->File("station.svg");
        QVERIFY2(view->SavePicture(Page::Station, svg, QSize(800, 500), &why), qPrintable(why));
        QVERIFY(Contents(svg).contains("<svg"));
        QVERIFY(Contents(svg).contains("#d00000"));
        const QString pdf = folder_->File("station.pdf");
        QVERIFY2(view->SavePdf(pdf, &why), qPrintable(why));
        const QString pdfinfo = QStandardPaths::findExecutable("pdfinfo");
        if (pdfinfo.isEmpty())
            QSKIP("pdfinfo (Debian package poppler-utils, installed by scripts/deps.sh) is not "
                  "installed, so the PDF could not be opened");
        QProcess info;
        info.start(pdfinfo, {pdf});
        QVERIFY(info.waitForFinished(30000));
        QVERIFY(QString::fromUtf8(info.readAllStandardOutput())
                    .contains(QRegularExpression("Pages:\\s+4\\b")));
    }
};

QTEST_MAIN(TestStation)
#include "tst_station.moc"
