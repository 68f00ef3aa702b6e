// The sweep view through the station's feed chain, driven as a user drives it
// (the boxes typed, a station file opened): a chain of the main line alone
// gives the line's figures to the last digit and no column of its own; an
// ideal 1:1 balun changes nothing, a 4:1 balun divides the input by 4, a
// lossless half-wave section repeats what it is loaded with; each element's
// loss is in the band table, the readout and the CSV, and they add up to the
// total; the tuner at the antenna costs its own loss alone on a lossless
// chain, plus the coax's matched loss on a lossy one; a measurement taken at
// the transmitter end is carried back to the antenna, and forward again gives
// the measurement.
#include <QLabel>
#include <QMouseEvent>
#include <QTableWidget>

#include <cmath>

#include <QComboBox>

#include "linemath/exactsweep.h"
#include "planner/lengthplanner.h"
#include "sweep/sweepchart.h"
#include "sweeputil.h"
#include "testutil.h"

using namespace testutil;
using varnok::Complex;
using varnok::ExactPoint;

namespace {

// Half a wavelength in feet at `mhz` on a line of velocity factor 1:
// λ/2 = c/(2f), c = 299.792458 m/µs, 0.3048 m to the foot.
double HalfWaveFeet(double mhz) {
    return 299.792458 / (2 * mhz) / 0.3048;
}

bool Near(const Complex &a, const Complex &b, double tol) {
    return std::hypot(a.Re - b.Re, a.Im - b.Im) <= tol * std::max(1.0, std::hypot(b.Re, b.Im));
}

} // namespace

class TestChainView : public QObject, private WindowCase {
    Q_OBJECT

    // Opens a station file holding `json`, as Station, Open station... does.
    void OpenStation(VARNOK &w, const QByteArray &json) {
        const QString path = folder_->File("station.json");
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(json) != json.size()) qFatal("no station file");
        f.close();
        QString why;
        if (!w.LoadStation(path, why)) qFatal("station not opened: %s", qPrintable(why));
    }

    static int Column(QTableWidget *t, const QString &caption) {
        for (int c = 0; c < t->columnCount(); ++c)
            if (t->horizontalHeaderItem(c)->text() == caption) return c;
        return -1;
    }

    // The CSV of the view: its header and rows, split into fields (no field
    // of these sweeps holds a comma).
    QList<QList<QByteArray>> Csv(varnok::SweepView *v) {
        QString why;
        if (!v->SaveCsv(folder_->File("sweep.csv"), &why)) qFatal("no CSV: %s", qPrintable(why));
        QList<QList<QByteArray>> rows;
        for (const QByteArray &line : Contents(folder_->File("sweep.csv")).split('\n'))
            if (!line.startsWith("# ") && !line.trimmed().isEmpty())
                rows.push_back(line.trimmed().split(','));
        return rows;
    }

  private slots:
    void initTestCase() { EnterSandbox(); }
    void init() { StartCase(); }
    void cleanup() { EndCase(); }

    // The main line alone, however the station says so, is the line: the
    // figures are those of the exact line model itself, bit for bit, and the
    // view shows no chain.
    void mainLineAloneIsTheLine_data() {
        QTest::addColumn<QByteArray>("station");
        QTest::newRow("no station file") << QByteArray();
        QTest::newRow("chain of the main line") << QByteArray(R"({"chain": [{"line": "main"}]})");
        QTest::newRow("no chain key") << QByteArray(R"({"source_ohms": 50})");
    }
    void mainLineAloneIsTheLine() {
        QFETCH(QByteArray, station);
        auto w = ShowMainWindow();
        EnterBand(w.get(), "1", "7", "7.3", "60", "-300", "90", "150");
        EnterLine(w.get(), "450", "100", ".9", ".3", "30");
        if (!station.isEmpty()) OpenStation(*w, station);
        varnok::SweepView *v = Open(*w);
        const varnok::ExactFeedline line{450, 100, .9, .3, 30};
        const auto expected = varnok::ExactSweep({7, 7.3, {60, -300}, {90, 150}}, line, 50, 100);
        const auto &got = v->Results().Bands().at(0).points;
        QCOMPARE(got.size(), expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            QCOMPARE(got[i].zin.Re, expected[i].zin.Re);
            QCOMPARE(got[i].zin.Im, expected[i].zin.Im);
            QCOMPARE(got[i].totalLossDb, expected[i].totalLossDb);
            QCOMPARE(got[i].volts.rms, expected[i].volts.rms);
        }
        QCOMPARE(Column(v->Table(), "Loss by element from the antenna (dB)"), -1);
        QVERIFY(v->findChild<QLabel *>("SweepLossNote")->text().startsWith("Feedline: "));
        QVERIFY(!Csv(v).front().join(',').contains("loss main line"));
    }

    // Elements whose effect is known without the code: the input through the
    // chain against the main line's input alone.
    void elementsAgainstTheLine_data() {
        QTest::addColumn<QByteArray>("station");
        QTest::addColumn<double>("divide"); // the chain's input is the line's divided by this
        QTest::newRow("ideal 1:1 balun") << QByteArray(R"({"chain": [{"line": "main"}, {"balun": {"ratio": 1}}]})") << 1.0;
        QTest::newRow("ideal 4:1 balun") << QByteArray(R"({"chain": [{"line": "main"}, {"balun": {"ratio": 4}}]})") << 4.0;
        const QByteArray half = QByteArray::number(HalfWaveFeet(10), 'g', 17);
        QTest::newRow("lossless half-wave section after the line")
            << QByteArray(R"({"chain": [{"line": "main"}, {"line": {"z0": 75, "vf": 1, "loss_db_per_100ft": 0, "loss_mhz": 10, "length_ft": )" +
                          half + "}}]}")
            << 1.0;
        QTest::newRow("lossless half-wave section at the antenna")
            << QByteArray(R"({"chain": [{"line": {"z0": 300, "vf": 1, "loss_db_per_100ft": 0, "loss_mhz": 10, "length_ft": )" +
                          half + R"(}}, {"line": "main"}]})")
            << 1.0;
    }
    void elementsAgainstTheLine() {
        QFETCH(QByteArray, station);
        QFETCH(double, divide);
        auto w = ShowMainWindow();
        EnterBand(w.get(), "1", "10", "10", "120", "-80", "120", "-80");
        EnterLine(w.get(), "450", "60", ".9", ".3", "30");
        OpenStation(*w, station);
        varnok::SweepView *v = Open(*w);
        const varnok::ExactFeedline line{450, 60, .9, .3, 30};
        const ExactPoint alone = varnok::ExactLinePoint(line, 10, {120, -80}, 50, 100);
        const ExactPoint &got = v->Results().Bands().at(0).points.at(100);
        QVERIFY(got.Ok());
        QVERIFY2(Near(got.zin, varnok::CScale(alone.zin, 1 / divide), 1e-9),
                 qPrintable(QStringLiteral("%1 %2j").arg(got.zin.Re).arg(got.zin.Im)));
        // Lossless elements add no loss: the total is the line's.
        QVERIFY(std::abs(*got.totalLossDb - *alone.totalLossDb) < 1e-9);
        // The chain is named above the pages and has its column.
        QVERIFY(v->findChild<QLabel *>("SweepLossNote")->text().startsWith("Feed chain from the antenna: "));
        const int column = Column(v->Table(), "Loss by element from the antenna (dB)");
        QVERIFY(column >= 0);
        QVERIFY(v->Table()->item(0, column)->text().contains("main line "));
    }

    // Each element's loss, in the CSV's own columns, adds up to the total
    // loss (in dB the elements' losses add); the band table and the hover
    // readout name every element.
    void lossElementByElement() {
        auto w = ShowMainWindow();
        EnterBand(w.get(), "1", "3.5", "3.8", "40", "-200", "80", "300");
        EnterLine(w.get(), "450", "80", ".9", ".3", "30");
        OpenStation(*w, R"({"chain": [{"line": "main"}, {"balun": {"ratio": 4, "loss_db": 0.2}},
                     {"line": {"z0": 50, "vf": 0.66, "loss_db_per_100ft": 1.1, "loss_mhz": 30, "length_ft": 25}}]})");
        varnok::SweepView *v = Open(*w);
        const QList<QList<QByteArray>> rows = Csv(v);
        const QList<QByteArray> &header = rows.front();
        const int total = header.indexOf("total loss (dB)");
        const int first = header.indexOf("\"loss main line (dB)\"");
        QVERIFY(total >= 0);
        QVERIFY2(first >= 0, header.join(',').constData());
        QCOMPARE(header.value(first + 1), QByteArray("\"loss 4:1 balun (0.2 dB) (dB)\""));
        QCOMPARE(header.value(first + 2), QByteArray("\"loss 50 ohm line 25 ft (dB)\""));
        QCOMPARE(rows.size(), 1 + 201);
        for (int r = 1; r < rows.size(); ++r) {
            const double sum = rows[r][first].toDouble() + rows[r][first + 1].toDouble() +
                               rows[r][first + 2].toDouble();
            // Seven significant digits each.
            QVERIFY2(std::abs(sum - rows[r][total].toDouble()) < 1e-5, rows[r].join(',').constData());
            QCOMPARE(rows[r][first + 1].toDouble(), 0.2);
        }
        const int column = Column(v->Table(), "Loss by element from the antenna (dB)");
        QVERIFY(column >= 0);
        const QString cell = v->Table()->item(0, column)->text();
        for (const char *part : {"main line ", "; 4:1 balun (0.2 dB) 0.20; 50 ohm line 25 ft "})
            QVERIFY2(cell.contains(part), qPrintable(cell));

        v->ShowPage(varnok::SweepView::Page::Swr);
        QVERIFY(QTest::qWaitForWindowExposed(v));
        varnok::SweepChart *chart = v->Chart(varnok::SweepView::Page::Swr);
        const auto place = chart->PlaceOf({0, 100, false});
        QVERIFY(place);
        MoveMouse(chart, *place);
        const QString hover = v->findChild<QLabel *>("SweepReadout")->text();
        QVERIFY2(hover.contains("Loss by element from the antenna: main line "), qPrintable(hover));
        QVERIFY2(hover.contains(", 4:1 balun (0.2 dB) 0.20 dB, 50 ohm line 25 ft "), qPrintable(hover));
    }

    // The tuner at the antenna with a matched antenna: on a lossless chain
    // the station loses the tuner's loss alone; with the chain's coax, its
    // matched loss is added (the coax loaded with SOURCE, its own ZR).
    void tunerAtTheAntenna_data() {
        QTest::addColumn<QByteArray>("loss"); // the main line's, dB/100 ft at 10 MHz
        QTest::addColumn<double>("lineDb");   // its matched loss over 100 ft
        QTest::newRow("lossless chain") << QByteArray("0") << 0.0;
        QTest::newRow("coax of 1 dB") << QByteArray("1") << 1.0;
    }
    void tunerAtTheAntenna() {
        QFETCH(QByteArray, loss);
        QFETCH(double, lineDb);
        auto w = ShowMainWindow();
        EnterBand(w.get(), "1", "10", "10.2", "50", "0", "50", "0");
        EnterLine(w.get(), "50", "100", ".66", loss.constData(), "10");
        OpenStation(*w, R"({"tuner_at": "antenna", "chain": [{"line": "main"}, {"balun": {"ratio": 1}}]})");
        varnok::SweepView *v = Open(*w);
        QVERIFY(v->findChild<QLabel *>("SweepLossNote")->text().contains("tuner at the antenna"));
        const auto &station = v->StationPoints().at(0);
        QCOMPARE(station.size(), std::size_t(201));
        const auto &s = station.front().station; // at 10 MHz
        QVERIFY(s.matched);
        // The exact line's Zc is not quite 50 ohm where it loses: a few
        // thousandths of a dB of mismatch.
        QVERIFY2(std::abs(s.totalLossDb - (s.tunerLossDb + lineDb)) < 0.01,
                 qPrintable(QStringLiteral("%1 = %2 + %3").arg(s.totalLossDb).arg(s.tunerLossDb).arg(lineDb)));
        QVERIFY(std::abs(s.lineLossDb - lineDb) < 0.01);
    }

    // A measurement taken at the transmitter end is carried back to the
    // antenna: through a 4:1 balun behind a line of no length, the antenna
    // shows four times the measurement; forward again, the chain's input is
    // the measurement to 1e-9. The name says so.
    void measuredAtTheTransmitter_data() {
        QTest::addColumn<QByteArray>("station");
        QTest::addColumn<double>("ratio"); // 0: no closed form to check the antenna against
        QTest::newRow("4:1 balun") << QByteArray(R"({"chain": [{"line": "main"}, {"balun": {"ratio": 4}}]})") << 4.0;
        QTest::newRow("line, balun and coax")
            << QByteArray(R"({"chain": [{"line": "main"}, {"balun": {"ratio": 4, "loss_db": 0.3}},
                          {"line": {"z0": 50, "vf": 0.66, "loss_db_per_100ft": 1.1, "loss_mhz": 30, "length_ft": 40}}]})")
            << 0.0;
    }
    void measuredAtTheTransmitter() {
        QFETCH(QByteArray, station);
        QFETCH(double, ratio);
        auto w = ShowMainWindow();
        EnterBand(w.get(), "1", "7", "7.3", "60", "-300", "90", "150");
        EnterLine(w.get(), "450", ratio > 0 ? "0" : "45", ".9", ".3", "30");
        OpenStation(*w, station);
        varnok::SweepView *v = Open(*w);
        v->ReadMeasurement = [](const QString &) {
            varnok::Measurement m;
            for (int k = 0; k <= 10; ++k) m.points.push_back({7 + 0.03 * k, 30.0 + 3 * k, -20.0 + 5 * k});
            return m;
        };
        QVERIFY(v->AddMeasured(folder_->File("shack.s1p")));
        QVERIFY(v->SetMeasuredAfter(0, -1));
        v->RecomputeNow();
        const varnok::SweptBand &m = v->Results().Bands().back();
        QVERIFY(m.Measured());
        QVERIFY2(QString::fromStdString(m.name).contains("measured at the transmitter end, carried back"),
                 m.name.c_str());
        QCOMPARE(m.points.size(), std::size_t(11));
        for (int k = 0; k <= 10; ++k) {
            const ExactPoint &p = m.points[k];
            QVERIFY2(p.Ok(), p.why);
            const Complex measured{30.0 + 3 * k, -20.0 + 5 * k};
            QVERIFY(Near(p.zin, measured, 1e-9));
            if (ratio > 0) QVERIFY(Near(p.load, varnok::CScale(measured, ratio), 1e-9));
        }
        // The table and the CSV name it as found.
        QVERIFY(v->Table()->item(1, 0)->text().contains("carried back"));
        // Back at the antenna: the measurement itself is the antenna.
        QVERIFY(v->SetMeasuredAfter(0, 0));
        v->RecomputeNow();
        QVERIFY(Near(v->Results().Bands().back().points[0].load, {30, -20}, 0));
    }

    // The planner scans the section chosen: the main line by default, or
    // another line section of the chain, the rest carried around it; Use
    // puts the length into that section of the chain.
    void plannerScansTheSectionChosen() {
        auto w = ShowMainWindow();
        EnterBand(w.get(), "1", "7", "7.3", "60", "-300", "90", "150");
        EnterLine(w.get(), "450", "100", ".9", ".3", "30");
        OpenStation(*w, R"({"chain": [{"line": "main"}, {"balun": {"ratio": 4}},
                     {"line": {"z0": 50, "vf": 0.66, "loss_db_per_100ft": 1.1, "loss_mhz": 30, "length_ft": 30}}]})");
        Choose(w.get(), "mnuLengthPlanner");
        auto *planner = w->findChild<varnok::LengthPlanner *>("LengthPlanner");
        QVERIFY(planner);
        auto *section = planner->findChild<QComboBox *>("cboPlannerSection");
        QVERIFY(section);
        QCOMPARE(section->count(), 2);
        QCOMPARE(section->currentText(), QString("main line (LENGTH)"));
        planner->ScanNow();
        QCOMPARE(planner->Inputs().line.r0, 450.0);
        QCOMPARE(planner->Inputs().before.size(), std::size_t(0));
        QCOMPARE(planner->Inputs().after.size(), std::size_t(2));

        QVERIFY(planner->ChooseSection(2));
        QCOMPARE(section->currentText(), QString("50 ohm line 30 ft"));
        planner->ScanNow();
        QCOMPARE(planner->Inputs().line.r0, 50.0);
        QCOMPARE(planner->Inputs().before.size(), std::size_t(2));
        QCOMPARE(planner->Inputs().after.size(), std::size_t(0));
        QCOMPARE(planner->Chart()->Picture().currentFeet, 30.0);
        while (planner->Scanning()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);

        const QString length = Box(w.get(), "LENGTH")->text();
        planner->UseLength(42.5);
        planner->ScanNow();
        QCOMPARE(section->currentText(), QString("50 ohm line 42.5 ft"));
        QCOMPARE(planner->Chart()->Picture().currentFeet, 42.5);
        QCOMPARE(Box(w.get(), "LENGTH")->text(), length); // the main window's line as it was
        while (planner->Scanning()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
};

QTEST_MAIN(TestChainView)
#include "tst_chainview.moc"
