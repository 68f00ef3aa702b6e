// The feedline length planner's window: opened from the Station menu, built on
// first use, closed by Escape; its scan fills the picture and the list off the
// GUI thread and follows the boxes; Use and a click put a length into LENGTH
// as typing would, and the sweep view follows; the exports read back.
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <cmath>

#include "chain/chainstation.h"
#include "planner/lengthplanner.h"
#include "ui/ratingtext.h"
#include "sweep/sweepview.h"
#include "plannerutil.h"
#include "sweeputil.h"
#include "testutil.h"

using namespace testutil;
using varnok::LengthPlanner;

namespace {

QStringList BoxTexts(VARNOK &w) {
    QStringList texts;
    for (QLineEdit *box : w.centralWidget()->findChildren<QLineEdit *>())
        texts << box->objectName() + "=" + box->text();
    texts.sort();
    return texts;
}

} // namespace

class LengthPlannerTest : public QObject, private WindowCase {
    Q_OBJECT

  private slots:
    void initTestCase() { EnterSandbox(); }
    void init() { StartCase(); }
    void cleanup() { EndCase(); }

    // Built when first chosen from Station, with an access key; one window
    // however often it is chosen; Escape closes it; the boxes stay as they were.
    void menuBuildsThePlannerOnFirstUse() {
        VARNOK &w = Window();
        EnterDoublet(w);
        QVERIFY(!Planner(w));
        auto *entry = w.findChild<QAction *>("mnuLengthPlanner");
        QVERIFY(entry);
        QCOMPARE(entry->text(), QString("Feedline &length planner..."));
        QVERIFY(w.findChild<QMenu *>("mnuStation")->actions().contains(entry));
        const QStringList boxes = BoxTexts(w);

        LengthPlanner *p = OpenAndScan(w);
        QVERIFY(p->isVisible());
        QVERIFY(p->isWindow());
        QCOMPARE(p->parentWidget(), static_cast<QWidget *>(&w));
        QCOMPARE(BoxTexts(w), boxes);

        QTest::keyClick(p, Qt::Key_Escape);
        QVERIFY(!p->isVisible());
        Choose(&w, "mnuLengthPlanner");
        QCOMPARE(w.findChildren<LengthPlanner *>().size(), 1);
        QVERIFY(Planner(w)->isVisible());
    }

    // The scan of what the boxes show: 581 lengths of 10-300 ft for both
    // bands, of the line typed in; the list holds its stretches best first;
    // the picture marks LENGTH.
    void scanFillsPictureAndList() {
        VARNOK &w = Window();
        EnterDoublet(w);
        LengthPlanner *p = OpenAndScan(w);
        const varnok::LengthPlan &plan = p->Plan();
        QCOMPARE(plan.lengths.size(), std::size_t(581));
        QCOMPARE(plan.bandCount, 2);
        QCOMPARE(p->Inputs().line.r0, 400.0);
        QCOMPARE(p->Inputs().line.vf, 0.902);
        QCOMPARE(p->Inputs().bands.at(1).mhz.front(), 14.0);
        QCOMPARE(p->Inputs().bands.at(1).mhz.back(), 14.35);
        QCOMPARE(p->Inputs().bands.at(1).mhz.size(), std::size_t(21));
        QVERIFY(!plan.ranges.empty());
        QTableWidget *list = p->RangeList();
        QCOMPARE(list->rowCount(), static_cast<int>(plan.ranges.size()));
        for (int r = 0; r < list->rowCount(); ++r) {
            QCOMPARE(list->item(r, 0)->text().toDouble(), plan.ranges[r].fromFeet);
            QCOMPARE(list->item(r, 2)->text().toDouble(), plan.ranges[r].bestFeet);
            if (r > 0)
                QVERIFY(list->item(r - 1, 4)->text().toDouble() <= list->item(r, 4)->text().toDouble());
        }
        QCOMPARE(p->Chart()->Picture().currentFeet, 100.0);
        // The picture shows both kinds of cell: shaded green and hatched red.
        QImage image(900, 400, QImage::Format_ARGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            p->PaintPicture(painter, QRectF(0, 0, 900, 400));
        }
        QVERIFY(CountNear(image, varnok::kUnmatchedFill, image.rect(), 30) > 100);
        QVERIFY(CountNear(image, varnok::kLengthMark, image.rect(), 30) > 50);
    }

    // Use puts the chosen stretch's best length into LENGTH; the main
    // window's handlers see it as typed, the sweep view follows, and the
    // planner moves its mark without scanning again.
    void useSetsLengthAndSweepViewFollows() {
        VARNOK &w = Window();
        EnterDoublet(w);
        varnok::SweepView *sweep = Open(w);
        LengthPlanner *p = OpenAndScan(w);
        QTableWidget *list = p->RangeList();
        const int row = list->rowCount() - 1; // the last: a stretch other than the first
        list->selectRow(row);
        const double best = p->Plan().ranges.at(row).bestFeet;
        QVERIFY(best != 100);
        Press(p, "btnPlannerUse");
        QCOMPARE(Text(&w, "LENGTH").toDouble(), best);
        QTRY_COMPARE_WITH_TIMEOUT(sweep->Results().Inputs().line.lengthFeet, best, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(p->Chart()->Picture().currentFeet, best, 5000);
        QVERIFY(!p->Scanning());
        QCOMPARE(list->item(row, 5)->text(), QString("here"));
        // The length is stored as a typed one is: the data file's feedline
        // length follows the box.
        QCOMPARE(Box(&w, "LENGTH")->text(), QString::number(best, 'g', 10));
    }

    // The picture under the mouse: the readout names the band and its
    // figures, and a click uses the length under it.
    void hoverAndClick() {
        VARNOK &w = Window();
        EnterDoublet(w);
        LengthPlanner *p = OpenAndScan(w);
        varnok::PlanChart *chart = p->Chart();
        const varnok::PlanLayout l =
            varnok::LayOut(chart->Picture(), QRectF(chart->rect()), QFontMetricsF(chart->font()));
        // The middle of band 2's row at 150 ft.
        const QPointF at(l.X(150), l.rows.top() + 2.5 * l.rowHeight);
        QCOMPARE(chart->LengthAt(at), p->Plan().NearestLength(150));
        const QString text = chart->ReadoutAt(at);
        QVERIFY2(text.startsWith("Band 2: 14 \u2013 14.35 MHz at 150 ft: "), qPrintable(text));
        const varnok::PlanCell &c = p->Plan().At(static_cast<std::size_t>(chart->LengthAt(at)), 1);
        QVERIFY(text.contains(c.matched ? "matched;" : "not matched"));
        MoveMouse(chart, at);
        QCOMPARE(p->findChild<QLabel *>("PlannerReadout")->text(), text);
        QTest::mouseClick(chart, Qt::LeftButton, {}, at.toPoint());
        QCOMPARE(Text(&w, "LENGTH").toDouble(), p->Plan().lengths[chart->LengthAt(at.toPoint())]);
    }

    // An edit while a scan runs abandons it: what is shown at the end is the
    // scan of the last inputs. Stop leaves the last finished scan shown.
    void followsEditsAndStops() {
        VARNOK &w = Window();
        EnterDoublet(w);
        LengthPlanner *p = OpenAndScan(w);
        Type(&w, "Z0", "450");
        // The planner follows the edit (its scan may end before a look).
        QTRY_COMPARE_WITH_TIMEOUT(p->Inputs().line.r0, 450.0, 5000);
        Type(&w, "Z0", "300");
        p->ScanNow();
        QVERIFY(p->Scanning());
        QTRY_VERIFY_WITH_TIMEOUT(!p->Scanning(), kScanMs);
        QCOMPARE(p->Inputs().line.r0, 300.0);
        QVERIFY(p->Chart()->Picture().title.contains("300 ohm"));
        QTest::qWait(50); // an abandoned scan's end, if late, changes nothing
        QCOMPARE(p->Chart()->Picture().title.contains("300 ohm"), true);

        const std::size_t cells = p->Plan().cells.size();
        Type(&w, "VF", ".8");
        p->ScanNow();
        QVERIFY(p->Scanning());
        Press(p, "btnPlannerStop");
        QVERIFY(!p->Scanning());
        QCOMPARE(p->Plan().cells.size(), cells);
        QVERIFY(p->Chart()->Picture().title.contains("VF 0.902"));
        QCOMPARE(p->findChild<QProgressBar *>("PlannerProgress")->format(), QString("Stopped"));
    }

    // A change of the station's tuner in its window scans again with it:
    // the top of both capacitors cut to 60 pF matches no more than before.
    void followsTheStationsTuner() {
        VARNOK &w = Window();
        EnterDoublet(w);
        LengthPlanner *p = OpenAndScan(w);
        QCOMPARE(p->Inputs().tuner.cap1.max, varnok::Tuner{}.cap1.max);
        int before = 0;
        for (const varnok::PlanCell &c : p->Plan().cells) before += c.matched;
        Choose(&w, "mnuTuner");
        QWidget *tuner = w.findChild<QWidget *>("TunerWindow");
        QVERIFY(tuner);
        for (const char *name : {"Cap1Max", "Cap2Max"}) {
            auto *box = tuner->findChild<QDoubleSpinBox *>(name);
            QVERIFY(box);
            box->setValue(60);
        }
        QTRY_VERIFY_WITH_TIMEOUT(p->Inputs().tuner.cap2.max == 60 && !p->Scanning(), kScanMs);
        QCOMPARE(p->Inputs().tuner.cap1.max, 60.0);
        int after = 0;
        for (const varnok::PlanCell &c : p->Plan().cells) after += c.matched;
        QVERIFY(after < before);
    }

    // In metres the planner scans the same line (the loss box's dB per 100 m
    // read as dB per 100 ft), shows lengths in metres, and Use writes metres
    // into LENGTH: 61.5 ft are 18.7452 m.
    void metresShownAndUsed() {
        VARNOK &w = Window();
        EnterDoublet(w);
        LengthPlanner *p = OpenAndScan(w);
        const varnok::PlanInputs feet = p->Inputs();
        const std::size_t ranges = p->Plan().ranges.size();
        Choose(&w, "mnuUnitsMetres");
        p->ScanNow();
        QTRY_VERIFY_WITH_TIMEOUT(!p->Scanning(), kScanMs);
        QVERIFY(std::fabs(p->Inputs().line.lossDb100 - feet.line.lossDb100) <= 1e-9);
        QCOMPARE(p->Plan().ranges.size(), ranges);
        QCOMPARE(p->Chart()->Picture().unit, varnok::LengthUnit::Metres);
        QVERIFY(std::fabs(p->Chart()->Picture().currentFeet - 100) <= 1e-9);
        QTableWidget *list = p->RangeList();
        QCOMPARE(list->horizontalHeaderItem(0)->text(), QString("From (m)"));
        const double best = p->Plan().ranges.at(0).bestFeet;
        QCOMPARE(list->item(0, 2)->text().toDouble(), std::round(best * 0.3048 * 100) / 100);
        list->selectRow(0);
        Press(p, "btnPlannerUse");
        QCOMPARE(Text(&w, "LENGTH").toDouble(), std::round(best * 0.3048 * 1000) / 1000);
        QString why;
        QVERIFY2(p->SaveCsv(folder_->File("plan.csv"), &why), qPrintable(why));
        QFile csv(folder_->File("plan.csv"));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(csv.readAll());
        QVERIFY(text.contains("\r\nLength (m),Band,"));
        QVERIFY(text.contains("\r\n3.048,Band 1: 7 \u2013 7.3 MHz,"));

        // The range of lengths in metres too: 10 to 300 ft are 3.05 to 91.44 m;
        // 30 m typed are 98.425 ft, so the last length is 98 ft. Back in feet
        // the range is as it was, not rounded through centimetres.
        auto *from = p->findChild<QDoubleSpinBox *>("spnPlannerFrom");
        auto *to = p->findChild<QDoubleSpinBox *>("spnPlannerTo");
        QVERIFY(from && to);
        QCOMPARE(from->suffix(), QString(" m"));
        QCOMPARE(from->value(), 3.05);
        QCOMPARE(to->value(), 91.44);
        to->setValue(30);
        p->ScanNow();
        QTRY_VERIFY_WITH_TIMEOUT(!p->Scanning(), kScanMs);
        QVERIFY(std::fabs(p->Inputs().toFeet - 30 / 0.3048) <= 1e-9);
        QCOMPARE(p->Plan().lengths.back(), 98.0);
        Choose(&w, "mnuUnitsFeet");
        p->ScanNow();
        QTRY_VERIFY_WITH_TIMEOUT(!p->Scanning(), kScanMs);
        QCOMPARE(from->suffix(), QString(" ft"));
        QCOMPARE(from->value(), 10.0);
        QCOMPARE(p->Inputs().fromFeet, 10.0);
        QCOMPARE(to->value(), 98.4);
    }

    // The exports: CSV of one row per length and band, PNG, SVG and PDF.
    void exports() {
        VARNOK &w = Window();
        EnterDoublet(w);
        LengthPlanner *p = OpenAndScan(w);
        QString why;
        QVERIFY2(p->SaveCsv(folder_->File("plan.csv"), &why), qPrintable(why));
        QFile csv(folder_->File("plan.csv"));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(csv.readAll()).split("\r\n", Qt::SkipEmptyParts);
        // The note lines as the sweep view's CSV begins, then the scan.
        QCOMPARE(lines.size(), 4 + 1 + 581 * 2);
        QCOMPARE(lines[0], QString("# VARNOK length plan"));
        QCOMPARE(lines[1], QString("# Feedline: ZR 400 ohm, VF 0.902, loss 0.26 dB/100 ft at 7 MHz as "
                                   "typed, scaled with the square root of frequency; source 50 ohm, 100 W"));
        QVERIFY2(lines[2].startsWith("# Tuner: High-pass T, C1 10 to 250 pF"), qPrintable(lines[2]));
        QCOMPARE(lines[3], QString("# Lengths in ft, from 10 ft to 300 ft in steps of 0.5 ft"));
        QVERIFY(lines[4].startsWith("Length (ft),Band,Matched across the band,"));
        QVERIFY(lines[5].startsWith("10.00,Band 1: 7 \u2013 7.3 MHz,"));
        QVERIFY(lines[6].startsWith("10.00,Band 2: 14 \u2013 14.35 MHz,"));
        QVERIFY(lines.last().startsWith("300.00,Band 2: 14 \u2013 14.35 MHz,"));

        QVERIFY2(p->SavePicture(folder_->File("plan.png"), QSize(800, 500), &why), qPrintable(why));
        QImage png(folder_->File("plan.png"));
        QCOMPARE(png.size(), QSize(800, 500));
        QVERIFY2(p->SavePicture(folder_->File("plan.svg"), QSize(800, 500), &why), qPrintable(why));
        QFile svg(folder_->File("plan.svg"));
        QVERIFY(svg.open(QIODevice::ReadOnly));
        QVERIFY(svg.readAll().contains("<svg"));
        QVERIFY2(p->SavePdf(folder_->File("plan.pdf"), &why), qPrintable(why));
        QFile pdf(folder_->File("plan.pdf"));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.read(5) == "%PDF-");
        // A folder that does not exist: no file, and the reason.
        QVERIFY(!p->SaveCsv(folder_->File("no/such/plan.csv"), &why));
        QVERIFY(!why.isEmpty());
    }

    // Where the station's tuner sits is said in the title, the readout and
    // the CSV's notes, and the feed chain around the section in the title
    // and notes; the scan is of that station.
    void tunerPlaceNamed_data() {
        QTest::addColumn<QByteArray>("station");
        QTest::addColumn<bool>("atAntenna");
        QTest::newRow("at the transmitter, line alone") << QByteArray(R"({"tuner_at": "transmitter"})") << false;
        QTest::newRow("at the antenna, line, 4:1 balun and coax")
            << QByteArray(R"({"tuner_at": "antenna", "chain": [{"line": "main"}, {"balun": {"ratio": 4}},
                          {"line": {"z0": 50, "vf": 0.66, "loss_db_per_100ft": 1.1, "loss_mhz": 30, "length_ft": 20}}]})")
            << true;
    }
    void tunerPlaceNamed() {
        QFETCH(QByteArray, station);
        QFETCH(bool, atAntenna);
        VARNOK &w = Window();
        EnterDoublet(w);
        const QString path = folder_->File("station.json");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(station);
        f.close();
        QString why;
        QVERIFY2(w.LoadStation(path, why), qPrintable(why));
        LengthPlanner *p = OpenAndScan(w);
        QCOMPARE(p->Inputs().place == varnok::TunerPlace::Antenna, atAntenna);
        QCOMPARE(p->Inputs().after.size(), std::size_t(atAntenna ? 2 : 0));
        const QString place = atAntenna ? "at the antenna" : "at the transmitter";
        const QString title = p->Chart()->Picture().title;
        QVERIFY2(title.contains("through a High-pass T " + place), qPrintable(title));
        QCOMPARE(title.contains("Feed chain from the antenna: the section scanned, 4:1 balun, 50 ohm line 20 ft"),
                 atAntenna);
        for (int band : {-1, 0, 1}) {
            const QString text = varnok::CellText(p->Chart()->Picture(), band, 100);
            QVERIFY2(text.contains("tuner " + place), qPrintable(text));
        }
        QVERIFY2(p->SaveCsv(folder_->File("plan.csv"), &why), qPrintable(why));
        const QString csv = QString::fromUtf8(Contents(folder_->File("plan.csv")));
        QVERIFY2(csv.contains(atAntenna ? "; at the antenna's feedpoint, matching the antenna to SOURCE\r\n"
                                        : "; at the transmitter\r\n"),
                 qPrintable(csv.left(600)));
        QCOMPARE(csv.contains("# Feed chain from the antenna: the section scanned, 4:1 balun, 50 ohm "
                              "line 20 ft; tuner at the antenna\r\n"),
                 atAntenna);
    }

    // The readout of a matched cell gives the most stress on each part at
    // PW IN over the band's points, each the chain core's figure at that
    // length (the station solved point by point as the sweep view solves
    // it); a figure above the part's rating is marked as the sweep view
    // marks it, on the map and in the chosen stretch's readout.
    void ratingsMarkedInTheReadout_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("rating");
        QTest::addColumn<bool>("marked");
        QTest::newRow("no rating") << "Cap1Rating" << "0" << false;
        QTest::newRow("input capacitor rated 100 V") << "Cap1Rating" << "100" << true;
        QTest::newRow("input capacitor rated 50 kV") << "Cap1Rating" << "50000" << false;
        QTest::newRow("coil rated 0.1 A") << "CoilRating" << "0.1" << true;
    }
    void ratingsMarkedInTheReadout() {
        QFETCH(QString, key);
        QFETCH(QString, rating);
        QFETCH(bool, marked);
        {
            QSettings s(QSettings::IniFormat, QSettings::UserScope, "varnok", "varnok");
            s.setValue("Station/" + key, rating);
        }
        VARNOK &w = Window();
        EnterDoublet(w);
        LengthPlanner *p = OpenAndScan(w);
        const varnok::LengthPlan &plan = p->Plan();
        // Band 1 (7 - 7.3 MHz) at a length where it matches.
        int k = 0;
        while (k < static_cast<int>(plan.lengths.size()) && !plan.At(k, 0).matched) ++k;
        QVERIFY(k < static_cast<int>(plan.lengths.size()));
        const double feet = plan.lengths[k];

        // The chain core at that length, point by point over the band.
        const varnok::Tuner tuner = p->Inputs().tuner;
        const bool coil = key == "CoilRating";
        const QString role = coil ? "coil" : "input capacitor";
        QCOMPARE(coil ? tuner.coil.rating : tuner.cap1.rating, rating.toDouble());
        const varnok::PlanBand band =
            varnok::PlanBandFromTable("b", {7, 7.3, {3000, 1500}, {1800, -1900}});
        const varnok::FeedChain chain = varnok::GuardedChain(
            {varnok::ChainLine{{400, feet, .902, .26, 7}, false, {}}}, 7);
        varnok::TunedPart most;
        for (std::size_t i = 0; i < band.mhz.size(); ++i) {
            const varnok::ChainStationPoint s = varnok::ChainStationAt(
                tuner, varnok::TunerPlace::Transmitter, chain, band.mhz[i], band.load[i], 50, 100);
            QVERIFY(s.station.matched);
            for (int part = 0; part < s.tuner.partCount; ++part)
                if (QString::fromUtf8(s.tuner.parts[part].role) == role &&
                    s.tuner.parts[part].RatedStress() > most.RatedStress())
                    most = s.tuner.parts[part];
        }
        QCOMPARE(most.OverRating(), marked);
        const QString figure =
            role + " " +
            (coil ? QString::number(most.rmsAmps, 'f', 2) + " A RMS" : QString::number(most.peakVolts, 'f', 0) + " V peak");
        const QString mark = varnok::OverRatingText(most);
        QCOMPARE(mark.isEmpty(), !marked);

        const QString text = varnok::CellText(p->Chart()->Picture(), 0, k);
        QVERIFY2(text.contains("; at PW IN 100 W the parts see at most: "), qPrintable(text));
        QVERIFY2(text.contains(figure + " at "), qPrintable(figure + " in " + text));
        QCOMPARE(text.contains(QStringLiteral(", above its rating of ") + (coil ? "0.1 A" : "100 V")), marked);
        // The same on the map under the mouse.
        varnok::PlanChart *chart = p->Chart();
        const varnok::PlanLayout l =
            varnok::LayOut(chart->Picture(), QRectF(chart->rect()), QFontMetricsF(chart->font()));
        const QPointF at(l.X(feet), l.rows.top() + 1.5 * l.rowHeight);
        QCOMPARE(chart->LengthAt(at), k);
        MoveMouse(chart, at);
        QCOMPARE(p->findChild<QLabel *>("PlannerReadout")->text(), text);
        // The chosen stretch's readout marks what its best length puts above a rating.
        if (!plan.ranges.empty()) {
            p->RangeList()->setCurrentCell(0, 0);
            const QString chosen = p->findChild<QLabel *>("PlannerReadout")->text();
            QVERIFY2(chosen.startsWith("Best length of the stretch from "), qPrintable(chosen));
            QVERIFY2(chosen.contains("the parts see at most: "), qPrintable(chosen));
            if (!marked) QVERIFY2(!chosen.contains("above its rating"), qPrintable(chosen));
        }
    }
};

QTEST_MAIN(LengthPlannerTest)
#include "tst_lengthplanner.moc"
