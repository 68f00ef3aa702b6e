// The analysers' protocols without a port: the conversation of the core
// against the emulators of both families (tests/analyseremulator.h), the
// segments a long sweep is read in, S11 to impedance, the Touchstone file a
// reading is kept in (read back with the program's reader) and its name, and
// the writing of a file that never replaces another.
#include <QTest>
#include <cmath>
#include <complex>
#include <ctime>
#include <set>

#include "core/analyser.h"
#include "core/measured.h"
#include "core/newfile.h"
#include "tests/analyseremulator.h"
#include "tests/coreutil.h"

using namespace varnok;
using varnok::test::AnalyserEmulator;
using varnok::test::CurveOhms;
using varnok::test::EmulatorFaults;

Q_DECLARE_METATYPE(varnok::AnalyserKind)
Q_DECLARE_METATYPE(varnok::test::EmulatorFaults)

namespace {

// Runs a session against an emulator until it ends: the device's answers
// are handed over a few bytes at a time, as a serial port delivers them. A
// device that goes quiet times the session out; one that goes away hangs it up.
AnalyserSession Converse(AnalyserKind asked, AnalyserKind device, EmulatorFaults faults,
                         AnalyserSweep sweep, AnalyserEmulator **log = nullptr) {
    // The emulator lives in a static so that the pointer handed back through `log` still points at
    // it after the session is returned; each call replaces it, so such a pointer is only good
    // until the next call to Converse.
    static std::unique_ptr<AnalyserEmulator> emulator;
    emulator = std::make_unique<AnalyserEmulator>(device, faults);
    if (log) *log = emulator.get();
    AnalyserSession session(asked, sweep);
    // Each turn takes what the session wants sent, lets the emulator answer all of it, then feeds
    // the answer back before the next turn.
    while (session.Running()) {
        const std::string sent = session.TakeOutput();
        // Answers are fed within the same turn, so a running session with nothing to send is still
        // waiting for a reply that the emulator never gave. It is ended as a 2-second timeout, and
        // those 2 s appear in the failure messages below.
        if (sent.empty()) {
            session.TimedOut(2);
            break;
        }
        const std::string answer = emulator->Receive(sent);
        // Seven-byte pieces split lines and line ends across Feed calls. A 20-byte answer goes in
        // as 7, 7 and 6 bytes. Feeding stops as soon as the session stops running, so nothing
        // after an error or the end of the sweep reaches it.
        for (std::size_t k = 0; k < answer.size() && session.Running(); k += 7)
            session.Feed(std::string_view(answer).substr(k, 7));
        // The hang-up is checked only after the answer is fed, so the points sent before the
        // emulator closed are counted; its text is the "(Input/output error)" quoted in the
        // failure messages.
        if (emulator->Closed()) session.HungUp("Input/output error");
    }
    return session;
}

// The emulator's impedance as the protocol carries it: a NanoVNA's S11 to
// nine decimals moves Z by far less than a micro-ohm here; a RigExpert's R
// and X have two decimals.
void CompareToCurve(const MeasuredPoint &p, AnalyserKind kind) {
    // The expected impedance at the frequency the point actually carries, not at the one asked
    // for.
    const std::complex<double> z = CurveOhms(p.mhz);
    if (kind == AnalyserKind::RigExpert) {
        // Within half a hundredth of the curve, and a whole number of hundredths.
        QVERIFY2(std::abs(p.r - z.real()) <= 0.005 + 1e-9, qPrintable(QString::number(p.r)));
        QVERIFY2(std::abs(p.x - z.imag()) <= 0.005 + 1e-9, qPrintable(QString::number(p.x)));
        // Rounding to hundredths and back must leave the figure unchanged: 50.12 survives, while
        // 50.123 would not.
        QCOMPARE(std::round(p.r * 100) / 100, p.r);
        QCOMPARE(std::round(p.x * 100) / 100, p.x);
    } else {
        // A NanoVNA point is only compared within a micro-ohm scale tolerance; its figures have no
        // fixed number of decimals to check.
        QVERIFY2(std::abs(p.r - z.real()) < 1e-5, qPrintable(QString::number(p.r)));
        QVERIFY2(std::abs(p.x - z.imag()) < 1e-5, qPrintable(QString::number(p.x)));
    }
}

} // namespace

class TestAnalyser : public QObject {
    Q_OBJECT

  private slots:
    void segments_data() {
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("most");
        QTest::addColumn<QList<int>>("sizes");
        QTest::newRow("one scan") << 101 << 101 << QList<int>{101};
        // One point past the limit gives two even halves (51 and 51), not 101 and a lone point.
        QTest::newRow("one point over") << 102 << 101 << QList<int>{51, 51};
        QTest::newRow("two points") << 2 << 101 << QList<int>{2};
        // 1001 points need ten scans of at most 101. 1001 = 101 + 9·100, and the extra point goes
        // to the first segment.
        QTest::newRow("1001 in ten") << 1001 << 101
                                     << QList<int>{101, 100, 100, 100, 100, 100, 100, 100, 100, 100};
        // Seven points at most three a scan need three segments. 7 = 3 + 2 + 2, so the remainder
        // goes to the earliest segments.
        QTest::newRow("odd remainder") << 7 << 3 << QList<int>{3, 2, 2};
    }
    // As few segments as a scan's limit allows, in order, without overlap.
    void segments() {
        QFETCH(int, points);
        QFETCH(int, most);
        QFETCH(QList<int>, sizes);
        const std::vector<AnalyserSegment> segs = AnalyserSegments(points, most);
        QCOMPARE(int(segs.size()), sizes.size());
        // `next` is where the following segment must start. Starting each segment there proves the
        // segments are in order with no gap or overlap, and the final check proves they cover
        // every point.
        int next = 0;
        for (int k = 0; k < sizes.size(); ++k) {
            QCOMPARE(segs[k].first, next);
            QCOMPARE(segs[k].points, sizes[k]);
            next += segs[k].points;
        }
        QCOMPARE(next, points);
    }

    void s11_data() {
        QTest::addColumn<double>("re");
        QTest::addColumn<double>("im");
        QTest::addColumn<double>("r");
        QTest::addColumn<double>("x");
        QTest::newRow("matched") << 0.0 << 0.0 << 50.0 << 0.0;
        // 50·(1 + 1/3)/(1 − 1/3) = 50·(4/3)/(2/3) = 100.
        QTest::newRow("100 ohms") << 1.0 / 3 << 0.0 << 100.0 << 0.0;
        // 50·(2/3)/(4/3) = 25.
        QTest::newRow("25 ohms") << -1.0 / 3 << 0.0 << 25.0 << 0.0;
        // 1 + Γ is zero, so both parts are zero.
        QTest::newRow("short") << -1.0 << 0.0 << 0.0 << 0.0;
        QTest::newRow("+j50") << 0.0 << 1.0 << 0.0 << 50.0; // (1 + j)/(1 − j) = j
        QTest::newRow("50-j50") << 0.2 << -0.4 << 50.0 << -50.0; // (50 − j50 − 50)/(100 − j50)
    }
    // Z = 50·(1 + Γ)/(1 − Γ), against worked figures.
    void s11() {
        QFETCH(double, re);
        QFETCH(double, im);
        QFETCH(double, r);
        QFETCH(double, x);
        // The first argument, 7, is the frequency in MHz; it is carried into the point and plays
        // no part in the impedance.
        const MeasuredPoint p = ImpedanceFromS11(7, re, im);
        QVERIFY(std::abs(p.r - r) < 1e-12);
        QVERIFY(std::abs(p.x - x) < 1e-12);
    }
    // Γ = 1 is an open circuit: no finite impedance, a gap.
    void s11OpenIsGap() {
        // 1 − Γ is zero here, so the gap is shown by NaN in both parts rather than by an infinity.
        const MeasuredPoint p = ImpedanceFromS11(7, 1, 0);
        QVERIFY(std::isnan(p.r) && std::isnan(p.x));
    }

    void readings_data() {
        QTest::addColumn<AnalyserKind>("asked");
        QTest::addColumn<AnalyserKind>("device");
        QTest::addColumn<EmulatorFaults>("faults");
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("scans"); // scan or FRX commands the device is sent
        QTest::addColumn<QString>("model");
        const auto nano = AnalyserKind::NanoVNA, rig = AnalyserKind::RigExpert,
                   unknown = AnalyserKind::Unknown;
        const QString h4 = "NanoVNA-H 4", aa = "AA-55 ZOOM 1.23";
        QTest::newRow("NanoVNA, one scan") << nano << nano << EmulatorFaults{} << 101 << 1 << h4;
        QTest::newRow("NanoVNA, 1001 points in ten scans")
            << nano << nano << EmulatorFaults{} << 1001 << 10 << h4;
        EmulatorFaults old;
        old.noMask = true;
        // A device without the mask leaves the first scan unanswered, and the scan is sent again
        // (see the extra count in readings). 250 points at 101 a scan still need three further
        // scans.
        QTest::newRow("NanoVNA without the mask") << nano << nano << old << 250 << 3 << h4;
        EmulatorFaults more;
        // The device reports 401 points a scan in its info, and the session splits by that limit.
        // 1001 points then need three scans instead of ten.
        more.infoPoints = 401;
        QTest::newRow("NanoVNA of 401 points a scan") << nano << nano << more << 1001 << 3 << h4;
        EmulatorFaults noisy;
        // 303 points at 101 a scan give exactly three full scans, each of which meets the stray
        // blanks.
        noisy.strayBlanks = noisy.stalePrompt = true;
        QTest::newRow("NanoVNA, stale prompt, blank lines and stray CRs")
            << nano << nano << noisy << 303 << 3 << h4;
        // Asking for Unknown makes the session find the family from the device's replies. The
        // reading's kind must then be the device's own.
        QTest::newRow("NanoVNA found by asking") << unknown << nano << EmulatorFaults{} << 101 << 1
                                                 << h4;
        QTest::newRow("RigExpert") << rig << rig << EmulatorFaults{} << 201 << 1 << aa;
        // A RigExpert sweep of 1001 points goes out as a single FRX command, where a NanoVNA would
        // need ten scans.
        QTest::newRow("RigExpert, 1001 points") << rig << rig << EmulatorFaults{} << 1001 << 1
                                                << aa;
        EmulatorFaults echo;
        echo.echo = echo.strayBlanks = true;
        QTest::newRow("RigExpert echoing, blank lines") << rig << rig << echo << 51 << 1 << aa;
        QTest::newRow("RigExpert found by asking") << unknown << rig << EmulatorFaults{} << 51 << 1
                                                   << aa;
    }
    // Every point of the sweep, at the frequencies asked, with the curve's
    // impedance to the digits the protocol carries; segments joined without
    // a point twice or a point missing.
    void readings() {
        QFETCH(AnalyserKind, asked);
        QFETCH(AnalyserKind, device);
        QFETCH(EmulatorFaults, faults);
        QFETCH(int, points);
        QFETCH(int, scans);
        QFETCH(QString, model);
        // 29 kHz steps for 1001 points: every frequency is a whole number of hertz.
        const AnalyserSweep sweep{1, 1 + 0.029 * (points - 1), points};
        AnalyserEmulator *emulator = nullptr;
        AnalyserSession s = Converse(asked, device, faults, sweep, &emulator);
        // On failure the session's error text becomes the test's message.
        QVERIFY2(s.GetState() == AnalyserSession::State::Done, s.Error().c_str());
        int scanCommands = 0;
        for (const std::string &c : emulator->commands)
            scanCommands += c.starts_with(device == AnalyserKind::NanoVNA ? "scan" : "FRX");
        QCOMPARE(scanCommands, scans + (faults.noMask ? 1 : 0)); // the first with the mask, unanswered
        const AnalyserReading r = s.TakeReading();
        QCOMPARE(r.kind, device);
        QCOMPARE(QString::fromStdString(r.model), model);
        QCOMPARE(int(r.points.size()), points);
        QCOMPARE(r.gaps, std::size_t{0});
        for (int k = 0; k < points; ++k) {
            const MeasuredPoint &p = r.points[k];
            // The frequency asked for, to the hertz.
            QCOMPARE(std::llround(p.mhz * 1e6), 1000000 + 29000LL * k);
            CompareToCurve(p, device);
        }
    }

    // The commands each family is sent, in their order and form.
    void commands_data() {
        QTest::addColumn<AnalyserKind>("kind");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("NanoVNA") << AnalyserKind::NanoVNA
                                 << QStringList{"info", "scan 7000000 7200000 101 3",
                                                "scan 7202000 7400000 100 3"};
        QTest::newRow("RigExpert") << AnalyserKind::RigExpert
                                   << QStringList{"VER", "FQ7200000", "SW400000", "FRX200"};
    }
    void commands() {
        QFETCH(AnalyserKind, kind);
        QFETCH(QStringList, expected);
        AnalyserEmulator *emulator = nullptr;
        AnalyserSession s = Converse(kind, kind, {}, {7, 7.4, 201}, &emulator);
        QVERIFY2(s.GetState() == AnalyserSession::State::Done, s.Error().c_str());
        QStringList sent;
        for (const std::string &c : emulator->commands)
            sent << QString::fromStdString(c);
        QCOMPARE(sent, expected);
    }

    // A "nan" figure is a gap at its point, not an error.
    void nanIsGap_data() {
        QTest::addColumn<AnalyserKind>("kind");
        QTest::newRow("NanoVNA") << AnalyserKind::NanoVNA;
        QTest::newRow("RigExpert") << AnalyserKind::RigExpert;
    }
    void nanIsGap() {
        QFETCH(AnalyserKind, kind);
        EmulatorFaults f;
        // Only point 150 reads "nan". Its neighbours must still match the curve, which proves the
        // gap shifted no point.
        f.nanPoint = 150;
        AnalyserSession s = Converse(kind, kind, f, {1, 1 + 0.029 * 200, 201});
        QVERIFY2(s.GetState() == AnalyserSession::State::Done, s.Error().c_str());
        const AnalyserReading r = s.TakeReading();
        QCOMPARE(int(r.points.size()), 201);
        QCOMPARE(r.gaps, std::size_t{1});
        // The gap keeps the frequency that was asked for; only R and X are NaN.
        QCOMPARE(std::llround(r.points[150].mhz * 1e6), 1000000 + 29000LL * 150);
        QVERIFY(std::isnan(r.points[150].r) && std::isnan(r.points[150].x));
        CompareToCurve(r.points[149], kind);
        CompareToCurve(r.points[151], kind);
    }

    // What ends a reading with nothing kept, and the message that says so.
    void failures_data() {
        QTest::addColumn<AnalyserKind>("kind");
        QTest::addColumn<EmulatorFaults>("faults");
        QTest::addColumn<QString>("message");
        const auto nano = AnalyserKind::NanoVNA, rig = AnalyserKind::RigExpert;
        EmulatorFaults bad;
        // Point 120 falls in the second NanoVNA scan. With 201 points split 101 and 100, that scan
        // starts at point 101: 1 + 0.029·101 = 3.929 MHz, the first figure the message quotes.
        bad.malformedPoint = 120;
        QTest::newRow("NanoVNA, line that is no point")
            << nano << bad
            << "The NanoVNA's answer to \"scan 3929000 6800000 100 3\" holds the line "
               "\"14.1;oops;\", which is not a frequency in hertz and the real and imaginary "
               "part of S11. Nothing was read.";
        QTest::newRow("RigExpert, line that is no point")
            << rig << bad
            << "The RigExpert AA's answer to \"FRX200\" holds the line \"14.1;oops;\", which is "
               "not \"MHz,R,X\". Nothing was read.";
        EmulatorFaults silent;
        // Scans are counted from 0, so 1 leaves the second scan unanswered, after the first scan's
        // 101 points. For the RigExpert, 0 is its only FRX.
        silent.silentScan = 1;
        QTest::newRow("NanoVNA, silent in the second scan")
            << nano << silent
            << "No answer came from the analyser within 2 s to \"scan 3929000 6800000 100 3\", "
               "after 101 of 201 points. Nothing was read.";
        silent.silentScan = 0;
        QTest::newRow("RigExpert, silent") << rig << silent
                                           << "No answer came from the analyser within 2 s to "
                                              "\"FRX200\". Nothing was read.";
        EmulatorFaults gone;
        // The emulator closes after 130 points, and Converse then hangs the session up. Both
        // families must still report how far the reading got.
        gone.hangUpPoint = 130;
        QTest::newRow("NanoVNA, gone mid-sweep")
            << nano << gone
            << "The NanoVNA went away in the middle of the reading, after 130 of 201 points "
               "(Input/output error): is the cable still plugged in? Nothing was read.";
        QTest::newRow("RigExpert, gone mid-sweep")
            << rig << gone
            << "The RigExpert AA went away in the middle of the reading, after 130 of 201 points "
               "(Input/output error): is the cable still plugged in? Nothing was read.";
    }
    void failures() {
        QFETCH(AnalyserKind, kind);
        QFETCH(EmulatorFaults, faults);
        QFETCH(QString, message);
        AnalyserSession s = Converse(kind, kind, faults, {1, 1 + 0.029 * 200, 201});
        QCOMPARE(s.GetState(), AnalyserSession::State::Failed);
        QCOMPARE(QString::fromStdString(s.Error()), message);
        QVERIFY(s.TakeReading().points.empty());
    }

    // Answers that no firmware gives end the reading, quoting what came.
    void badAnswers_data() {
        QTest::addColumn<AnalyserKind>("kind");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("message");
        QTest::newRow("RigExpert ERROR")
            << AnalyserKind::RigExpert << QByteArray("AA-30\r\nOK\r\nERROR\r\n")
            << "The RigExpert AA's answer to \"FQ7200000\" was \"ERROR\". Nothing was read.";
        // FRX2 asks for 3 points, one more than the steps, and the canned reply gives only two.
        QTest::newRow("too few points")
            << AnalyserKind::RigExpert
            << QByteArray("AA-30\r\nOK\r\nOK\r\nOK\r\n7.0,50,0\r\n7.4,50,0\r\nOK\r\n")
            << "The RigExpert AA's answer to \"FRX2\" gave 2 points, not 3. Nothing was read.";
        QTest::newRow("falling frequencies")
            << AnalyserKind::RigExpert
            << QByteArray("AA-30\r\nOK\r\nOK\r\nOK\r\n7.0,50,0\r\n7.4,50,0\r\n7.2,50,0\r\nOK\r\n")
            << "The RigExpert AA gave 7.2 MHz after 7.4 MHz: the frequencies of a sweep must "
               "rise. Nothing was read.";
        // The 600-character line passes the 512 limit. The message quotes only its first 80
        // characters, followed by an ellipsis.
        QTest::newRow("endless line")
            << AnalyserKind::NanoVNA << QByteArray("info\r\n") + QByteArray(600, 'x')
            << "The NanoVNA sent a line longer than 512 characters, which no analyser of either "
               "family sends: \"" +
                   QString(80, 'x') + "…\". Nothing was read.";
        // "nan", "NaN" and "-nan" are all taken as gaps. When every point is a gap, the reading
        // fails instead of being kept.
        QTest::newRow("every point nan")
            << AnalyserKind::RigExpert
            << QByteArray("AA-30\r\nOK\r\nOK\r\nOK\r\n7.0,nan,nan\r\n7.2,NaN,1\r\n7.4,-nan,nan\r\nOK\r\n")
            << "The RigExpert AA gave no figures at any of the 3 points (every one read "
               "\"nan\"). Nothing was read.";
    }
    void badAnswers() {
        QFETCH(AnalyserKind, kind);
        QFETCH(QByteArray, answer);
        QFETCH(QString, message);
        // The session is driven by hand rather than through Converse. Its commands are taken and
        // thrown away, and one canned stream holding every reply in turn is fed in a single piece.
        AnalyserSession s(kind, {7, 7.4, 3});
        s.TakeOutput();
        s.Feed(std::string_view(answer.constData(), answer.size()));
        QCOMPARE(s.GetState(), AnalyserSession::State::Failed);
        QCOMPARE(QString::fromStdString(s.Error()), message);
    }

    void sweepProblems_data() {
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        QTest::addColumn<int>("points");
        QTest::addColumn<bool>("refused");
        QTest::newRow("fine") << 1.8 << 30.0 << 1001 << false;
        QTest::newRow("falling") << 30.0 << 1.8 << 101 << true;
        QTest::newRow("from 0") << 0.0 << 30.0 << 101 << true;
        QTest::newRow("one point") << 1.8 << 30.0 << 1 << true;
        QTest::newRow("too many points") << 1.8 << 30.0 << 10002 << true;
        // A 1 Hz span over 100 steps leaves steps of a hundredth of a hertz.
        QTest::newRow("closer than a hertz") << 14.0 << 14.000001 << 101 << true;
    }
    void sweepProblems() {
        QFETCH(double, from);
        QFETCH(double, to);
        QFETCH(int, points);
        QFETCH(bool, refused);
        // The problem text is empty for a usable sweep. A refused sweep fails the session when it
        // is built, and the session sends nothing at all.
        QCOMPARE(!AnalyserSweepProblem({from, to, points}).empty(), refused);
        AnalyserSession s(AnalyserKind::NanoVNA, {from, to, points});
        QCOMPARE(s.GetState() == AnalyserSession::State::Failed, refused);
        QCOMPARE(s.TakeOutput().empty(), refused);
    }

    // The file read back by the program's own reader gives every figure
    // read; a gap is a comment, so the point is left out.
    void touchstoneReadsBack() {
        EmulatorFaults f;
        f.nanPoint = 3;
        AnalyserSession s =
            Converse(AnalyserKind::NanoVNA, AnalyserKind::NanoVNA, f, {1.8, 30, 1001});
        QVERIFY2(s.GetState() == AnalyserSession::State::Done, s.Error().c_str());
        const AnalyserReading r = s.TakeReading();
        const std::string text = AnalyserTouchstone(r, {"read from NanoVNA-H 4 on /dev/ttyACM0"});
        QVERIFY(text.starts_with("! read from NanoVNA-H 4 on /dev/ttyACM0\n# Hz Z RI R 50\n"));
        QVERIFY(text.find("! 1.884600 MHz: no reading\n") == std::string::npos);
        QVERIFY(text.find("! 1.8846 MHz: no reading\n") != std::string::npos);
        const Measurement m = ReadMeasured(text, "nanovna.s1p");
        QVERIFY(m.Ok());
        // The read-back has 1000 points: the 1001 read, less the gap that became a comment.
        QCOMPARE(m.points.size(), std::size_t{1000});
        // k walks the reading and j the read-back; skipping point 3 keeps the two in step.
        for (std::size_t k = 0, j = 0; k < r.points.size(); ++k) {
            if (k == 3) continue;
            const MeasuredPoint &p = m.points[j++];
            const MeasuredPoint &q = r.points[k];
            QVERIFY(std::abs(p.mhz - q.mhz) < 1e-12);
            // The tolerance is relative for large figures. max(1, |q|) turns it into an absolute
            // 1e-12 near zero, where a relative bound would be too tight.
            QVERIFY(std::abs(p.r - q.r) <= 1e-12 * std::max(1.0, std::abs(q.r)));
            QVERIFY(std::abs(p.x - q.x) <= 1e-12 * std::max(1.0, std::abs(q.x)));
        }
    }

    void fileName() {
        std::tm t{};
        // std::tm counts years from 1900 and months from 0. The stamp in the name is year, month,
        // day, then hour, minute and second, each zero-padded.
        t.tm_year = 2025 - 1900;
        t.tm_mon = 0;
        t.tm_mday = 2;
        t.tm_hour = 3;
        t.tm_min = 4;
        t.tm_sec = 5;
        QCOMPARE(AnalyserFileName(AnalyserKind::NanoVNA, t), "nanovna-20250102-030405.s1p");
        // The optional number is appended after the time as "-3", before the extension.
        QCOMPARE(AnalyserFileName(AnalyserKind::RigExpert, t, 3), "rigexpert-20250102-030405-3.s1p");
    }

    // A new file is written whole; a name taken keeps its file untouched,
    // and no temporary file stays behind either way.
    void newFile() {
        testutil::Folder folder;
        std::string why;
        // The relative names land in the current folder, which is the one whose files are listed
        // at the end.
        QCOMPARE(WriteNewFile("kept.s1p", "first\n", &why), NewFileResult::Written);
        QCOMPARE(testutil::Contents("kept.s1p"), QByteArray("first\n"));
        QCOMPARE(WriteNewFile("kept.s1p", "second\n", &why), NewFileResult::Exists);
        QCOMPARE(testutil::Contents("kept.s1p"), QByteArray("first\n"));
        // A missing folder fails the write, and the reason is filled in.
        QCOMPARE(WriteNewFile("no-such-folder/x.s1p", "x", &why), NewFileResult::Failed);
        QVERIFY(!why.empty());
        // Hidden files are listed too, so a leftover temporary file with a dot name would still
        // break the comparison.
        QCOMPARE(QDir(folder.Path()).entryList(QDir::Files | QDir::Hidden), QStringList{"kept.s1p"});
    }
};

// The session, emulator and file helpers need no widgets, so no GUI application is made.
QTEST_GUILESS_MAIN(TestAnalyser)
#include "tst_analyser.moc"
