// The length planner's rows as a ham reads and chooses them: named by band
// number and frequencies; a check box per row for "All bands" (the table's
// bands on, antennas off, remembered); the stretches and the loss scale of
// the counted rows; the sweep view's antennas followed as they come and go;
// the title in the unit shown. And the planner at its limits: a scan too
// large says so and offers a coarser step, a reversed or empty range is
// refused in its boxes, CSV lengths carry the digits the step needs, and the
// PDF holds the picture whole.
#include <QDoubleSpinBox>
#include <QListWidget>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <cmath>

#include "planner/lengthplanner.h"
#include "planner/planrows.h"
#include "plannerutil.h"
#include "sweeputil.h"
#include "testutil.h"

using namespace testutil;
using varnok::LengthPlanner;

namespace {

// A measured antenna no tuner matches: a short circuit (Γ = −1) from 7 to 7.3 MHz.
const QByteArray kShorted = "# MHz S RI R 50\n7.0 -1 0\n7.1 -1 0\n7.3 -1 0\n";

QStringList ListTexts(QListWidget *list) {
    QStringList texts;
    for (int r = 0; r < list->count(); ++r)
        texts << (list->item(r)->checkState() == Qt::Checked ? "[x] " : "[ ] ") + list->item(r)->text();
    return texts;
}

QString Ranges(const LengthPlanner *p) {
    QStringList out;
    for (const varnok::PlanRange &r : p->Plan().ranges)
        out << QString("%1-%2").arg(r.fromFeet).arg(r.toFeet);
    return out.join(' ');
}

// A plan by hand: `bands` bands at `lengths` lengths, cell (k, b) from `cell`.
varnok::LengthPlan Plan(int lengths, int bands,
                        const std::function<varnok::PlanCell(int k, int b)> &cell) {
    varnok::LengthPlan plan;
    plan.bandCount = bands;
    for (int k = 0; k < lengths; ++k) {
        plan.lengths.push_back(10 + k);
        for (int b = 0; b < bands; ++b)
            plan.cells.push_back(cell(k, b));
    }
    return plan;
}

} // namespace

class PlannerRowsTest : public QObject, private WindowCase {
    Q_OBJECT

  private slots:
    void initTestCase() { EnterSandbox(); }
    void init() { StartCase(); }
    void cleanup() { EndCase(); }

    // Rows by band number and frequencies; an antenna of the sweep view
    // joins as it is added, unchecked, and leaves as it is removed, with no
    // box edited; unchecked it changes no stretch; checked (remembered) it
    // decides them: a short circuit matches nowhere.
    void antennasJoinUncountedAndLeave() {
        VARNOK &w = Window();
        EnterDoublet(w);
        varnok::SweepView *v = Open(w);
        v->ShowMessage = kQuiet;
        LengthPlanner *p = OpenAndScan(w);
        QListWidget *list = p->RowList();
        QCOMPARE(ListTexts(list),
                 QStringList({"[x] Band 1: 7 \u2013 7.3 MHz", "[x] Band 2: 14 \u2013 14.35 MHz"}));
        const QString bandsOnly = Ranges(p);
        QVERIFY(!bandsOnly.isEmpty());

        QVERIFY(Put(folder_->File("short.s1p"), kShorted));
        QVERIFY(v->AddMeasured(folder_->File("short.s1p")));
        QTRY_COMPARE_WITH_TIMEOUT(p->Rows().size(), std::size_t(3), kScanMs);
        QVERIFY(Waited(p));
        QCOMPARE(ListTexts(list).value(2), QString("[ ] M1 short.s1p: 7 \u2013 7.3 MHz"));
        QCOMPARE(Ranges(p), bandsOnly);
        QCOMPARE(p->Chart()->Picture().bandNames.at(2), std::string("M1 short.s1p: 7 \u2013 7.3 MHz"));

        list->item(2)->setCheckState(Qt::Checked);
        QCOMPARE(Ranges(p), QString());
        QCOMPARE(p->RangeList()->rowCount(), 0);
        // Unchecking a band takes it out: band 2 alone with the short: still nothing.
        list->item(0)->setCheckState(Qt::Unchecked);
        QCOMPARE(Ranges(p), QString());
        list->item(2)->setCheckState(Qt::Unchecked);
        QVERIFY(!Ranges(p).isEmpty());
        list->item(0)->setCheckState(Qt::Checked);
        QCOMPARE(Ranges(p), bandsOnly);

        // Remembered: checked again, the antenna counts after it was removed and added.
        list->item(2)->setCheckState(Qt::Checked);
        QVERIFY(v->RemoveMeasured(0));
        QTRY_COMPARE_WITH_TIMEOUT(p->Rows().size(), std::size_t(2), kScanMs);
        QVERIFY(Waited(p));
        QCOMPARE(Ranges(p), bandsOnly);
        QVERIFY(v->AddMeasured(folder_->File("short.s1p")));
        QTRY_COMPARE_WITH_TIMEOUT(p->Rows().size(), std::size_t(3), kScanMs);
        QVERIFY(Waited(p));
        QCOMPARE(ListTexts(list).value(2), QString("[x] M1 short.s1p: 7 \u2013 7.3 MHz"));
        QCOMPARE(Ranges(p), QString());
    }

    // The loss scale and the stretches of the rows that count, on plans by
    // hand: band 0 loses 1 dB everywhere, band 1 30 dB and matches only from
    // the third length on.
    void countedRowsDecideScaleAndStretches() {
        const varnok::LengthPlan plan = Plan(5, 2, [](int k, int b) {
            varnok::PlanCell c;
            c.matched = b == 0 || k >= 2;
            c.totalLossDb = b == 0 ? 1 : 30;
            return c;
        });
        // Nine in ten of {1 ×5, 30 ×3} lie within 30 dB: the scale ends at 50.
        QCOMPARE(varnok::LossScaleTop(plan), 50.0);
        QCOMPARE(varnok::LossScaleTop(plan, {true, false}), 1.0);
        QCOMPARE(varnok::LossScaleTop(plan, {false, true}), 50.0);

        const auto both = varnok::CountingRanges(plan, {true, true});
        QCOMPARE(both.size(), std::size_t(1));
        QCOMPARE(both[0].fromFeet, 12.0);
        QCOMPARE(both[0].worstBand, 1);
        const auto first = varnok::CountingRanges(plan, {true, false});
        QCOMPARE(first.size(), std::size_t(1));
        QCOMPARE(first[0].fromFeet, 10.0);
        QCOMPARE(first[0].toFeet, 14.0);
        QCOMPARE(first[0].worstBand, 0);
        const auto second = varnok::CountingRanges(plan, {false, true});
        QCOMPARE(second.size(), std::size_t(1));
        QCOMPARE(second[0].worstBand, 1); // an index into all the rows
        QVERIFY(varnok::CountingRanges(plan, {false, false}).empty());
    }

    // Metres: the title gives the loss per 100 m (0.26 dB/100 ft are
    // 0.853 dB/100 m), and the lengths of the rows' readout are in metres.
    void titleFollowsTheUnit() {
        VARNOK &w = Window();
        EnterDoublet(w);
        LengthPlanner *p = OpenAndScan(w);
        QVERIFY2(p->Chart()->Picture().title.contains("0.26 dB/100 ft at 7 MHz"),
                 qPrintable(p->Chart()->Picture().title));
        Choose(&w, "mnuUnitsMetres");
        p->ScanNow();
        QTRY_VERIFY_WITH_TIMEOUT(!p->Scanning(), kScanMs);
        const QString title = p->Chart()->Picture().title;
        QVERIFY2(title.contains("0.853 dB/100 m at 7 MHz") && !title.contains("ft"), qPrintable(title));
        QVERIFY(varnok::CellText(p->Chart()->Picture(), 0, 0).contains(" m:"));
    }

    // From 10 to 4100 ft with a band at 1000 MHz the step the line needs
    // makes more lengths than the planner takes: nothing is scanned, the
    // picture says how many and the limit, and a coarser step is offered
    // that fits; taking it scans with it.
    void tooLargeScanSaysSoAndOffersACoarserStep() {
        VARNOK &w = Window();
        EnterDoublet(w);
        EnterBand(&w, "3", "1000", "1001", "50", "0", "50", "0");
        LengthPlanner *p = OpenAndScan(w);
        auto *to = p->findChild<QDoubleSpinBox *>("spnPlannerTo");
        to->setValue(4100);
        p->ScanNow();
        QVERIFY(!p->Scanning());
        const double step = p->Inputs().stepFeet;
        const long long lengths = static_cast<long long>(std::floor(4090 / step + 1e-6)) + 1;
        QVERIFY(lengths > LengthPlanner::kMostLengths);
        const QString note = p->Chart()->Picture().note;
        QVERIFY2(note.contains(QString::number(lengths) + " lengths") &&
                     note.contains(QString::number(LengthPlanner::kMostLengths)),
                 qPrintable(note));
        QVERIFY(p->Plan().lengths.empty());
        QCOMPARE(p->findChild<QProgressBar *>("PlannerProgress")->format(), QString("Not scanned"));
        const double offered = p->OfferedStep();
        QVERIFY(offered > step);
        QVERIFY(std::floor(4090 / offered + 1e-6) + 1 <= LengthPlanner::kMostLengths);
        auto *coarser = p->findChild<QPushButton *>("btnPlannerCoarser");
        QVERIFY(coarser && coarser->isVisible());
        QVERIFY2(coarser->text().contains(varnok::LengthText(offered, varnok::LengthUnit::Feet)),
                 qPrintable(coarser->text()));
        coarser->click();
        QVERIFY(p->Scanning());
        QCOMPARE(p->Inputs().stepFeet, offered);
        Press(p, "btnPlannerStop");
    }

    // A From at or above To is refused: the box shows what it did, the
    // range is as it was, and a message says why.
    void reversedOrEmptyRangeRefused_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<double>("value");
        QTest::newRow("From above To") << "spnPlannerFrom" << 400.0;
        QTest::newRow("From at To") << "spnPlannerFrom" << 300.0;
        QTest::newRow("To below From") << "spnPlannerTo" << 5.0;
        QTest::newRow("To at From") << "spnPlannerTo" << 10.0;
    }
    void reversedOrEmptyRangeRefused() {
        QFETCH(QString, box);
        QFETCH(double, value);
        VARNOK &w = Window();
        EnterDoublet(w);
        LengthPlanner *p = OpenAndScan(w);
        auto *edited = p->findChild<QDoubleSpinBox *>(box);
        const double before = edited->value();
        edited->setValue(value);
        QCOMPARE(edited->value(), before);
        auto *note = p->findChild<QLabel *>("PlannerRangeNote");
        QVERIFY(note && note->isVisible());
        QVERIFY2(note->text().contains("no range"), qPrintable(note->text()));
        p->ScanNow();
        QTRY_VERIFY_WITH_TIMEOUT(!p->Scanning(), kScanMs);
        QCOMPARE(p->Inputs().fromFeet, 10.0);
        QCOMPARE(p->Inputs().toFeet, 300.0);
        // A good range clears the message.
        p->findChild<QDoubleSpinBox *>("spnPlannerTo")->setValue(200);
        QVERIFY(!note->isVisible());
    }

    // CSV lengths: to the hundredth of a foot or the millimetre, finer
    // where the step is finer, so that no two lengths read alike.
    void csvLengthsCarryTheStepsDigits_data() {
        QTest::addColumn<double>("step");
        QTest::addColumn<bool>("metres");
        QTest::addColumn<QStringList>("first");
        QTest::newRow("0.5 ft") << 0.5 << false << QStringList{"10.00", "10.50", "11.00"};
        QTest::newRow("0.01 ft") << 0.01 << false << QStringList{"10.00", "10.01", "10.02"};
        QTest::newRow("0.005 ft") << 0.005 << false << QStringList{"10.000", "10.005", "10.010"};
        QTest::newRow("0.003 ft") << 0.003 << false << QStringList{"10.000", "10.003", "10.006"};
        QTest::newRow("0.5 ft in metres") << 0.5 << true << QStringList{"3.048", "3.200", "3.353"};
        // 0.01 ft are 3.048 mm: millimetres tell them apart.
        QTest::newRow("0.01 ft in metres") << 0.01 << true << QStringList{"3.048", "3.051", "3.054"};
        // 0.001 ft are 0.3048 mm: a tenth of a millimetre more.
        QTest::newRow("0.001 ft in metres") << 0.001 << true << QStringList{"3.0480", "3.0483", "3.0486"};
    }
    void csvLengthsCarryTheStepsDigits() {
        QFETCH(double, step);
        QFETCH(bool, metres);
        QFETCH(QStringList, first);
        varnok::LengthPlan plan = Plan(3, 1, [](int, int) { return varnok::PlanCell{}; });
        for (int k = 0; k < 3; ++k)
            plan.lengths[k] = 10 + k * step;
        const QStringList lines =
            QString::fromStdString(varnok::PlanCsv(plan, {"b"}, metres ? varnok::LengthUnit::Metres
                                                                       : varnok::LengthUnit::Feet))
                .split("\r\n", Qt::SkipEmptyParts);
        QStringList lengths;
        for (int k = 1; k < lines.size(); ++k)
            lengths << lines[k].section(',', 0, 0);
        QCOMPARE(lengths, first);
    }

    // The PDF lays the picture out for the page as a PNG of that size: its
    // text holds the whole title, every row name, the axis and the legend;
    // and the page renders.
    void pdfHoldsThePictureWhole() {
        const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
        const QString pdftoppm = QStandardPaths::findExecutable("pdftoppm");
        if (pdftotext.isEmpty() || pdftoppm.isEmpty())
            QSKIP("pdftotext and pdftoppm (Debian package poppler-utils) are not installed");
        VARNOK &w = Window();
        EnterDoublet(w);
        EnterBand(&w, "3", "1.8", "2", "10", "-900", "12", "-700");
        EnterBand(&w, "10", "28", "29.7", "300", "200", "400", "300");
        Type(&w, "DESC", "Doublet on window line, printed");
        LengthPlanner *p = OpenAndScan(w);
        const QString pdf = folder_->File("plan.pdf");
        QString why;
        QVERIFY2(p->SavePdf(pdf, &why), qPrintable(why));

        QProcess text;
        text.start(pdftotext, {pdf, "-"});
        QVERIFY(text.waitForFinished(60000));
        QCOMPARE(text.exitCode(), 0);
        const QString words =
            QString::fromUtf8(text.readAllStandardOutput()).simplified();
        QStringList wanted = {p->Chart()->Picture().title, "All bands", "Feedline length, ft",
                              "Worst total loss", "the tuner cannot match the whole band", "LENGTH 100 ft"};
        for (const std::string &name : p->Chart()->Picture().bandNames)
            wanted << QString::fromStdString(name);
        QCOMPARE(wanted.size(), 6 + 4);
        for (const QString &t : wanted)
            QVERIFY2(words.contains(t.simplified()), qPrintable(t + " not in: " + words));

        QProcess render;
        render.start(pdftoppm, {"-r", "50", "-png", pdf, folder_->File("page")});
        QVERIFY(render.waitForFinished(60000));
        QCOMPARE(render.exitCode(), 0);
        const QImage page(folder_->File("page-1.png"));
        QVERIFY(!page.isNull());
        QVERIFY(page.width() > page.height()); // landscape, as the picture
        QVERIFY(CountNear(page, varnok::kUnmatchedFill, page.rect(), 40) > 100);
    }
};

QTEST_MAIN(PlannerRowsTest)
#include "tst_plannerrows.moc"
