// Reading an analyser on a serial port, without hardware: each family's
// emulator answers on a pseudo-terminal (ptyemulator.h) whose path is typed
// into the sweep view's Read from analyser window, or given to
// varnok --read-analyser. The file kept is read back with the program's
// reader; the measurement must show in the view, through the line and the
// tuner; failures must add nothing, write nothing and say why.
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <cmath>
#include <complex>

#include "antennas/analyserdialog.h"
#include "core/measured.h"
#include "sweep/sweepview.h"
#include "tests/ptyemulator.h"
#include "sweeputil.h"
#include "testutil.h"

using namespace testutil;
using varnok::AnalyserKind;
using varnok::SweepView;
using varnok::test::CurveOhms;
using varnok::test::EmulatorFaults;
using varnok::test::PtyEmulator;

Q_DECLARE_METATYPE(varnok::AnalyserKind)
Q_DECLARE_METATYPE(varnok::test::EmulatorFaults)

namespace {

// Every point of a kept file has the curve's impedance, to the digits the
// family's protocol carries (a NanoVNA's S11 to nine decimals, a
// RigExpert's R and X to hundredths).
void CheckAgainstCurve(const varnok::Measurement &m, AnalyserKind kind, int points,
                       double fromMhz, double toMhz) {
    QVERIFY2(m.Ok(), m.error ? m.error->Text().c_str() : "");
    QCOMPARE(int(m.points.size()), points);
    const double tolerance = kind == AnalyserKind::RigExpert ? 0.005 + 1e-9 : 1e-5;
    for (int k = 0; k < points; ++k) {
        const varnok::MeasuredPoint &p = m.points[k];
        QVERIFY(std::abs(p.mhz - (fromMhz + (toMhz - fromMhz) * k / (points - 1))) < 1e-6);
        const std::complex<double> z = CurveOhms(p.mhz);
        QVERIFY2(std::abs(p.r - z.real()) <= tolerance, qPrintable(QString::number(p.r)));
        QVERIFY2(std::abs(p.x - z.imag()) <= tolerance, qPrintable(QString::number(p.x)));
    }
}

QStringList Kept(const QString &folder) {
    return QDir(folder).entryList({"*.s1p"}, QDir::Files);
}

} // namespace

class AnalyserReadTest : public QObject, private WindowCase {
    Q_OBJECT

  private:
    QStringList told_;

    // The view over a 20 m band, its messages caught.
    SweepView *View20m() { return Open20m(Window(), told_); }

    // The window of File, Read from analyser…, filled in as a user types it,
    // then Read; waits for the reading to end.
    void ReadThroughWindow(SweepView *v, const std::string &port, int kindIndex, int points) {
        Choose(v, "mnuSweepReadAnalyser");
        auto *dialog = v->findChild<varnok::AnalyserDialog *>("AnalyserDialog");
        QVERIFY(dialog && dialog->isVisible());
        auto *portBox = dialog->findChild<QComboBox *>("cboAnalyserPort");
        portBox->lineEdit()->clear();
        QTest::keyClicks(portBox->lineEdit(), QString::fromStdString(port));
        dialog->findChild<QComboBox *>("cboAnalyserKind")->setCurrentIndex(kindIndex);
        auto *pointsBox = dialog->findChild<QSpinBox *>("spnAnalyserPoints");
        auto *pointsText = pointsBox->findChild<QLineEdit *>();
        pointsText->selectAll();
        QTest::keyClicks(pointsText, QString::number(points));
        QCOMPARE(pointsBox->value(), points);
        Press(dialog, "cmdAnalyserRead");
        QVERIFY(!dialog->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!v->Sources().AnalyserRunning(), 120000);
    }

  private slots:
    void initTestCase() { EnterSandbox(); }
    void init() {
        StartCase();
        told_.clear();
    }
    void cleanup() { EndCase(); }

    // The range the window offers is the span of the bands.
    void rangeOfTheBands() {
        SweepView *v = View20m();
        Choose(v, "mnuSweepReadAnalyser");
        auto *dialog = v->findChild<varnok::AnalyserDialog *>("AnalyserDialog");
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<QLineEdit *>("txtAnalyserFrom")->text(), QString("14"));
        QCOMPARE(dialog->findChild<QLineEdit *>("txtAnalyserTo")->text(), QString("14.35"));
        QCOMPARE(dialog->Sweep().points, varnok::AnalyserDialog::kDefaultPoints);
    }

    void readThroughWindow_data() {
        QTest::addColumn<AnalyserKind>("device");
        QTest::addColumn<int>("kindIndex"); // 0 ask, 1 NanoVNA, 2 RigExpert
        QTest::addColumn<QString>("stem");
        QTest::newRow("NanoVNA") << AnalyserKind::NanoVNA << 1 << "nanovna-";
        QTest::newRow("RigExpert") << AnalyserKind::RigExpert << 2 << "rigexpert-";
        QTest::newRow("NanoVNA found by asking") << AnalyserKind::NanoVNA << 0 << "nanovna-";
        QTest::newRow("RigExpert found by asking") << AnalyserKind::RigExpert << 0 << "rigexpert-";
    }
    // 351 points over the band (a kilohertz apart; four NanoVNA scans):
    // a new file in the working folder, named by kind, read back to the
    // curve, shown after the band with the line's and the tuner's figures.
    void readThroughWindow() {
        QFETCH(AnalyserKind, device);
        QFETCH(int, kindIndex);
        QFETCH(QString, stem);
        PtyEmulator emulator(device, {});
        QVERIFY(!emulator.Path().empty());
        SweepView *v = View20m();
        ReadThroughWindow(v, emulator.Path(), kindIndex, 351);
        QVERIFY2(told_.isEmpty(), qPrintable(told_.join('\n')));
        const QStringList kept = Kept(folder_->Path());
        QCOMPARE(kept.size(), 1);
        QVERIFY2(kept[0].startsWith(stem), qPrintable(kept[0]));
        const QString path = QFileInfo(folder_->File(kept[0])).absoluteFilePath();
        QCOMPARE(v->Sources().LastAnalyserFile(), path);
        QCOMPARE(v->MeasuredPaths(), QStringList{path});
        CheckAgainstCurve(varnok::ReadMeasuredFile(path.toStdString()), device, 351, 14, 14.35);
        // In the view: the band, then the measurement, with SWR and the tuner.
        QTRY_VERIFY(!v->Sweeping());
        const auto &bands = v->Results().Bands();
        QCOMPARE(int(bands.size()), 2);
        QVERIFY(bands[1].Measured());
        QCOMPARE(int(bands[1].points.size()), 351);
        QVERIFY(bands[1].points[175].swrTx.has_value());
        QCOMPARE(int(v->StationPoints().size()), 2);
        QCOMPARE(int(v->StationPoints()[1].size()), 351);
        if (device == AnalyserKind::NanoVNA) {
            const auto sent = emulator.Commands();
            QCOMPARE(int(std::count_if(sent.begin(), sent.end(),
                                       [](const std::string &c) { return c.starts_with("scan"); })),
                     4);
        }
    }

    // A reading whose name is taken is kept under the next free one.
    void neverOverAFile() {
        SweepView *v = View20m();
        for (int k = 0; k < 2; ++k) {
            PtyEmulator emulator(AnalyserKind::RigExpert, {});
            ReadThroughWindow(v, emulator.Path(), 2, 11);
        }
        QVERIFY2(told_.isEmpty(), qPrintable(told_.join('\n')));
        QCOMPARE(Kept(folder_->Path()).size(), 2);
        QCOMPARE(v->MeasuredPaths().size(), 2);
    }

    void failures_data() {
        QTest::addColumn<AnalyserKind>("device");
        QTest::addColumn<EmulatorFaults>("faults");
        QTest::addColumn<QString>("said"); // a part of the message
        EmulatorFaults bad;
        bad.malformedPoint = 150;
        QTest::newRow("NanoVNA, line that is no point")
            << AnalyserKind::NanoVNA << bad << "holds the line \"14.1;oops;\"";
        QTest::newRow("RigExpert, line that is no point")
            << AnalyserKind::RigExpert << bad << "holds the line \"14.1;oops;\"";
        EmulatorFaults silent;
        silent.silentScan = 1;
        QTest::newRow("NanoVNA, silent mid-sweep")
            << AnalyserKind::NanoVNA << silent << "No answer came from the analyser within 3 s";
        silent.silentScan = 0;
        QTest::newRow("RigExpert, silent")
            << AnalyserKind::RigExpert << silent << "No answer came from the analyser within 3 s";
        EmulatorFaults gone;
        gone.hangUpPoint = 150;
        QTest::newRow("NanoVNA, gone mid-sweep")
            << AnalyserKind::NanoVNA << gone << "went away in the middle of the reading";
        QTest::newRow("RigExpert, gone mid-sweep")
            << AnalyserKind::RigExpert << gone << "went away in the middle of the reading";
    }
    // Nothing added, nothing written, and the message says what went wrong.
    void failures() {
        QFETCH(AnalyserKind, device);
        QFETCH(EmulatorFaults, faults);
        QFETCH(QString, said);
        PtyEmulator emulator(device, faults);
        SweepView *v = View20m();
        v->Sources().AnalyserAnswerSeconds = 3;
        ReadThroughWindow(v, emulator.Path(), device == AnalyserKind::NanoVNA ? 1 : 2, 201);
        QCOMPARE(told_.size(), 1);
        QVERIFY2(told_[0].contains(said), qPrintable(told_[0]));
        QVERIFY2(told_[0].endsWith("Nothing was added."), qPrintable(told_[0]));
        QVERIFY(v->MeasuredPaths().isEmpty());
        QVERIFY(Kept(folder_->Path()).isEmpty());
        QCOMPARE(int(v->Results().Bands().size()), 1);
    }

    // A port that is not there says so; Cancel ends a reading with nothing
    // added and nothing said.
    void noPortAndCancel() {
        SweepView *v = View20m();
        ReadThroughWindow(v, folder_->File("ttyNothing").toStdString(), 1, 101);
        QCOMPARE(told_.size(), 1);
        QVERIFY2(told_[0].startsWith("There is no serial port"), qPrintable(told_[0]));

        told_.clear();
        EmulatorFaults silent;
        silent.silentScan = 0;
        PtyEmulator emulator(AnalyserKind::NanoVNA, silent);
        QVERIFY(v->Sources().ReadAnalyser(QString::fromStdString(emulator.Path()),
                                          AnalyserKind::NanoVNA, {14, 14.35, 101}));
        // The shown one: that of the reading before may wait for its deletion.
        QProgressDialog *progress = nullptr;
        for (auto *p : v->findChildren<QProgressDialog *>("AnalyserProgress"))
            if (p->isVisible()) progress = p;
        QVERIFY(progress);
        QTRY_VERIFY(!emulator.Commands().empty() && emulator.Commands().back().starts_with("scan"));
        auto *cancel = progress->findChild<QPushButton *>();
        QVERIFY(cancel);
        QTest::mouseClick(cancel, Qt::LeftButton);
        QVERIFY(!v->Sources().AnalyserRunning());
        QVERIFY(told_.isEmpty());
        QVERIFY(v->MeasuredPaths().isEmpty());
        QVERIFY(Kept(folder_->Path()).isEmpty());
    }

    void commandLine_data() {
        QTest::addColumn<AnalyserKind>("device");
        QTest::addColumn<QString>("kind"); // empty: asked
        QTest::newRow("NanoVNA, 1001 points") << AnalyserKind::NanoVNA << "nanovna";
        QTest::newRow("RigExpert") << AnalyserKind::RigExpert << "rigexpert";
        QTest::newRow("asked") << AnalyserKind::NanoVNA << "";
    }
    // varnok --read-analyser without a display writes the file and says so in one line.
    void commandLine() {
        QFETCH(AnalyserKind, device);
        QFETCH(QString, kind);
        PtyEmulator emulator(device, {});
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        env.insert("QT_QPA_PLATFORM", "xcb");
        p.setProcessEnvironment(env);
        QStringList args{"--read-analyser", QString::fromStdString(emulator.Path()), "--from", "1",
                         "--to", "30", "--points", "1001", "--output", "antenna.s1p"};
        if (!kind.isEmpty()) args << "--kind" << kind;
        p.start(VARNOK_BINARY, args);
        QVERIFY(p.waitForFinished(120000));
        const QString out = p.readAllStandardOutput(), err = p.readAllStandardError();
        QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, qPrintable(err));
        QVERIFY2(out.startsWith("varnok: 1001 points from the ") && out.count('\n') == 1,
                 qPrintable(out));
        CheckAgainstCurve(varnok::ReadMeasuredFile(folder_->File("antenna.s1p").toStdString()),
                          device, 1001, 1, 30);
        if (device == AnalyserKind::NanoVNA) {
            const auto sent = emulator.Commands();
            QCOMPARE(int(std::count_if(sent.begin(), sent.end(),
                                       [](const std::string &c) { return c.starts_with("scan"); })),
                     10);
        }
    }

    void commandLineFailures_data() {
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<bool>("existing"); // the output file is there before
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("said");
        QTest::newRow("malformed line") << QStringList{"--kind", "rigexpert"} << false << 1
                                        << "holds the line \"14.1;oops;\"";
        QTest::newRow("output exists") << QStringList{"--kind", "rigexpert"} << true << 1
                                       << "antenna.s1p exists already";
        QTest::newRow("unknown kind") << QStringList{"--kind", "vna"} << false << 2
                                      << "--kind is nanovna or rigexpert";
        QTest::newRow("points") << QStringList{"--points", "1"} << false << 2
                                << "the number of points must be from 2 to 10001";
    }
    // Exit status not 0, one line on standard error, no file written.
    void commandLineFailures() {
        QFETCH(QStringList, extra);
        QFETCH(bool, existing);
        QFETCH(int, code);
        QFETCH(QString, said);
        EmulatorFaults bad;
        bad.malformedPoint = 5;
        PtyEmulator emulator(AnalyserKind::RigExpert, bad);
        if (existing) QVERIFY(Put(folder_->File("antenna.s1p"), "mine\n"));
        QProcess p;
        p.start(VARNOK_BINARY, QStringList{"--read-analyser", QString::fromStdString(emulator.Path()),
                                           "--from", "7", "--to", "7.2", "--points", "21",
                                           "--output", "antenna.s1p"}
                                   << extra);
        QVERIFY(p.waitForFinished(120000));
        const QString err = p.readAllStandardError();
        QCOMPARE(p.exitCode(), code);
        QVERIFY2(err.startsWith("varnok: ") && err.contains(said) && err.count('\n') == 1,
                 qPrintable(err));
        QCOMPARE(Kept(folder_->Path()), existing ? QStringList{"antenna.s1p"} : QStringList{});
        if (existing) QCOMPARE(Contents(folder_->File("antenna.s1p")), QByteArray("mine\n"));
    }
};

QTEST_MAIN(AnalyserReadTest)
#include "tst_analyserread.moc"
