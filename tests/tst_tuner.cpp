// The antenna tuner model. Expected figures come from W9CF's published table
// of T-network losses (QEX, July 1997, Table 1), from the textbook closed
// forms of the lossless L network (Q = √(R_high/R_low − 1), X_series = Q·R_low,
// X_shunt = R_high/Q), and from invariants checked with a ladder computed here
// with std::complex from the settings the model reports: the settings must
// show SOURCE at the input, the power into the input must equal the power out
// plus what each part turns into heat, and a network of lossless parts must
// deliver all the power.
#include <QTest>

#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <vector>

#include "linemath/exactline.h"
#include "tuner/stationsweep.h"
#include "tuner/tuner.h"

using namespace varnok;

Q_DECLARE_METATYPE(varnok::Complex)
Q_DECLARE_METATYPE(varnok::TunerNetwork)
Q_DECLARE_METATYPE(varnok::CoilLoss)
Q_DECLARE_METATYPE(varnok::PartRange)
Q_DECLARE_METATYPE(varnok::ExactBand)
Q_DECLARE_METATYPE(varnok::ExactFeedline)
Q_DECLARE_METATYPE(varnok::Tuner)
namespace {
// Fields of one CSV line, double quotes taken into account.
int CsvFields(const std::string &line) {
    int fields = 1;
    bool quoted = false;
    for (const char c : line) {
        if (c == '"') quoted = !quoted;
        if (c == ',' && !quoted) ++fields;
    }
    return fields;
}

std::vector<std::string> CsvLines(const std::string &text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find("\r\n", at);
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

const ExactFeedline kLadder{450, 100, .9, .3, 30};
// A short vertical on 160 m through a foot of ladder line: its low end needs
// more coil than the default T's 30 µH (37.7 µH at 1.8 MHz), its high end
// matches.
const ExactFeedline kStub{450, 1, .9, .3, 30};
const ExactBand kLowBand{1.8, 2.0, {6, -330}, {30, -60}};
} // namespace

namespace {

using Cx = std::complex<double>;
constexpr double kInfQ = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

double Omega(double mhz) {
    return 2 * std::numbers::pi * mhz * 1e6;
}

// Impedance of a part at its reported value, straight from its physics.
Cx PartZ(const TunedPart &part, const Tuner &t, double mhz, int index) {
    const double w = Omega(mhz);
    if (part.kind == PartKind::Capacitor) {
        const PartRange &r = (t.network == TunerNetwork::HighPassT && index == 2) ? t.cap2 : t.cap1;
        const double x = 1 / (w * part.value * 1e-12);
        return Cx(x / r.q, -x); // ESR |X|/Qc in series
    }
    const double x = w * part.value * 1e-6;
    if (t.coilLoss == CoilLoss::Series) return Cx(x / t.coil.q, x);
    const double rp = t.coil.q * x; // Rp = Q·XL across jXL
    return 1.0 / (1.0 / rp + 1.0 / Cx(0, x));
}

// Which parts of a network stand across the line (shunt), from the
// transmitter side.
std::vector<bool> Shunts(TunerNetwork n, const TunerSolution &s) {
    switch (n) {
    case TunerNetwork::HighPassT: return {false, true, false};
    case TunerNetwork::LSeriesLShuntCTx:
    case TunerNetwork::LSeriesCShuntLTx: return {true, false};
    case TunerNetwork::LSeriesLShuntCLine:
    case TunerNetwork::LSeriesCShuntLLine: return {false, true};
    case TunerNetwork::LSeriesLShuntCAuto:
        // The shunt part is the capacitor, on whichever side it was put.
        return {s.parts[0].kind == PartKind::Capacitor, s.parts[1].kind == PartKind::Capacitor};
    case TunerNetwork::Automatic: return {};
    }
    return {};
}

struct Ladder {
    Cx zin;
    double wattsOut = 0;
    std::vector<double> lost, volts, amps;
};

// The ladder of the reported parts into `load`, driven with `watts` into its
// input: the reference calculation of the tests.
Ladder Run(const Tuner &t, const TunerSolution &s, Cx load, double mhz, double watts) {
    const std::vector<bool> shunt = Shunts(t.network, s);
    const int n = s.partCount;
    std::vector<Cx> z(n + 1);
    z[n] = load;
    for (int i = n - 1; i >= 0; --i) {
        const Cx p = PartZ(s.parts[i], t, mhz, i);
        z[i] = shunt[i] ? 1.0 / (1.0 / z[i + 1] + 1.0 / p) : z[i + 1] + p;
    }
    Ladder l;
    l.zin = z[0];
    Cx i = std::sqrt(watts / z[0].real());
    Cx v = i * z[0];
    for (int k = 0; k < n; ++k) {
        const Cx p = PartZ(s.parts[k], t, mhz, k);
        Cx across, through;
        if (shunt[k]) {
            across = v;
            through = v / p;
            i -= through;
        } else {
            through = i;
            across = i * p;
            v -= across;
        }
        l.lost.push_back((across * std::conj(through)).real());
        l.volts.push_back(std::abs(across));
        l.amps.push_back(std::abs(through));
    }
    l.wattsOut = (v * std::conj(i)).real();
    return l;
}

// W9CF's check: capacitors of very high Q up to 250 pF, a coil of Q 100 as a
// parallel resistance, any coil the match needs.
Tuner W9cfT() {
    Tuner t;
    t.network = TunerNetwork::HighPassT;
    t.cap1 = {1, 250, 1e9};
    t.cap2 = {1, 250, 1e9};
    t.coil = {0.01, 1000, 100};
    t.coilLoss = CoilLoss::Parallel;
    return t;
}

Tuner Lossless(TunerNetwork n) {
    Tuner t;
    t.network = n;
    t.cap1 = {0.1, 1e6, kInfQ};
    t.cap2 = {0.1, 1e6, kInfQ};
    t.coil = {0.001, 1e4, kInfQ};
    return t;
}

QByteArray Text(double v) {
    return QByteArray::number(v, 'g', 12);
}

#define VERIFY_NEAR(actual, expected, tol)                                                         \
    QVERIFY2(std::fabs((actual) - (expected)) <= (tol),                                            \
             Text(actual) + " is not within " + Text(tol) + " of " + Text(expected))

} // namespace

class TestTuner : public QObject {
    Q_OBJECT

  private slots:
    void w9cfTable_data();
    void w9cfTable();
    void lClosedForms_data();
    void lClosedForms();
    void matchAndPowerBalance_data();
    void matchAndPowerBalance();
    void losslessDeliversAll_data();
    void losslessDeliversAll();
    void outOfRange_data();
    void outOfRange();
    void automaticTuner_data();
    void automaticTuner();
    void balunDividesTheLoad();
    void inputsWithoutSolution_data();
    void inputsWithoutSolution();
    void hostileInputsGivePrintableReasons_data();
    void hostileInputsGivePrintableReasons();
    void extremeLoadsStayFinite_data();
    void extremeLoadsStayFinite();
    void station();
    void stationScalesTheLine();
    void stationSweepAndSummary();
    void stationCsv();
    void stationCsvKeepsItsDigits();
    void warmStartAgreesWithFullSearch_data();
    void warmStartAgreesWithFullSearch();
    void anyStartAgreesWithFullSearch();
    void splitRangeFindsTheBetterStretch();
    void verdictAloneAgreesWithSolution_data();
    void verdictAloneAgreesWithSolution();
};

// QEX July 1997, Table 1: a high-pass T at 3.7 MHz into resistive loads from a
// 50-ohm source, least-loss settings within 250 pF, coil Q 100.
void TestTuner::w9cfTable_data() {
    QTest::addColumn<double>("ohms");
    QTest::addColumn<double>("lossDb");
    QTest::newRow("1 ohm") << 1.0 << 4.99;
    QTest::newRow("5 ohms") << 5.0 << 1.69;
    QTest::newRow("10 ohms") << 10.0 << 1.00;
    QTest::newRow("25 ohms") << 25.0 << 0.49;
    QTest::newRow("50 ohms") << 50.0 << 0.31;
    QTest::newRow("250 ohms") << 250.0 << 0.21;
    QTest::newRow("2500 ohms") << 2500.0 << 0.31;
}

void TestTuner::w9cfTable() {
    QFETCH(double, ohms);
    QFETCH(double, lossDb);
    const Tuner t = W9cfT();
    const TunerSolution s = SolveTuner(t, {ohms, 0}, 50, 3.7, 100);
    QVERIFY2(s.matched, s.why.c_str());
    VERIFY_NEAR(s.lossDb, lossDb, 0.02);
    QCOMPARE(s.partCount, 3);
    QVERIFY(s.parts[0].value <= 250 * (1 + 1e-9) && s.parts[2].value <= 250 * (1 + 1e-9));
    // The settings do match, by the reference ladder.
    const Ladder l = Run(t, s, {ohms, 0}, 3.7, 100);
    VERIFY_NEAR(l.zin.real(), 50.0, 1e-6 * 50);
    VERIFY_NEAR(l.zin.imag(), 0.0, 1e-6 * 50);
}

// Lossless L networks into resistive loads against their textbook closed form.
void TestTuner::lClosedForms_data() {
    QTest::addColumn<TunerNetwork>("network");
    QTest::addColumn<double>("ohms");
    QTest::addColumn<double>("mhz");
    // A load above 50 ohms needs the shunt part across the line, one below it
    // across the transmitter.
    QTest::newRow("series L, shunt C at line, 200 ohms, 7 MHz")
        << TunerNetwork::LSeriesLShuntCLine << 200.0 << 7.0;
    QTest::newRow("series C, shunt L at line, 200 ohms, 7 MHz")
        << TunerNetwork::LSeriesCShuntLLine << 200.0 << 7.0;
    QTest::newRow("shunt C at tx, series L, 12.5 ohms, 3.6 MHz")
        << TunerNetwork::LSeriesLShuntCTx << 12.5 << 3.6;
    QTest::newRow("shunt L at tx, series C, 12.5 ohms, 3.6 MHz")
        << TunerNetwork::LSeriesCShuntLTx << 12.5 << 3.6;
    QTest::newRow("series L, shunt C at line, 2000 ohms, 28 MHz")
        << TunerNetwork::LSeriesLShuntCLine << 2000.0 << 28.0;
    QTest::newRow("either side, 3 ohms, 1.9 MHz") << TunerNetwork::LSeriesLShuntCAuto << 3.0 << 1.9;
    QTest::newRow("either side, 600 ohms, 14 MHz") << TunerNetwork::LSeriesLShuntCAuto << 600.0 << 14.0;
}

void TestTuner::lClosedForms() {
    QFETCH(TunerNetwork, network);
    QFETCH(double, ohms);
    QFETCH(double, mhz);
    const double rs = 50;
    const double hi = std::max(ohms, rs), lo = std::min(ohms, rs);
    const double q = std::sqrt(hi / lo - 1);
    const double xSeries = q * lo, xShunt = hi / q;
    const double w = Omega(mhz);
    const TunerSolution s = SolveTuner(Lossless(network), {ohms, 0}, rs, mhz, 100);
    QVERIFY2(s.matched, s.why.c_str());
    QCOMPARE(s.partCount, 2);
    VERIFY_NEAR(s.lossDb, 0.0, 1e-9);
    for (int i = 0; i < 2; ++i) {
        const TunedPart &p = s.parts[i];
        const bool isShunt = std::string(p.role).find("shunt") != std::string::npos;
        const double x = isShunt ? xShunt : xSeries;
        const double expected = p.kind == PartKind::Capacitor ? 1 / (w * x) * 1e12 : x / w * 1e6;
        QVERIFY2(std::fabs(p.value - expected) <= 1e-7 * expected,
                 QByteArray(p.role) + " " + Text(p.value) + " against " + Text(expected));
    }
    // The shunt part sits across the higher resistance.
    const bool shuntFirst = std::string(s.parts[0].role).find("shunt") != std::string::npos;
    QCOMPARE(shuntFirst, ohms < rs);
}

// Every network, lossy parts, resistive and reactive loads: the reported
// settings put into the reference ladder show SOURCE at the input; the loss,
// the power out and the stress of each part agree with it; power in equals
// power out plus the heat of each part; every part is in its range.
void TestTuner::matchAndPowerBalance_data() {
    QTest::addColumn<TunerNetwork>("network");
    QTest::addColumn<CoilLoss>("coilLoss");
    QTest::addColumn<Complex>("load");
    QTest::addColumn<double>("source");
    QTest::addColumn<double>("mhz");
    const struct {
        const char *name;
        Complex load;
        double mhz;
    } loads[] = {{"doublet 80 m", {12, -450}, 3.6},
                 {"doublet 40 m", {1800, 900}, 7.1},
                 {"short whip 160 m", {8, -250}, 1.85},
                 {"resistive 300 ohms", {300, 0}, 14.2},
                 {"inductive 20 ohms", {20, 80}, 21.2}};
    const struct {
        const char *name;
        TunerNetwork network;
        double source;
    } nets[] = {{"T", TunerNetwork::HighPassT, 50},
                {"T from 75 ohms", TunerNetwork::HighPassT, 75},
                {"L shunt C at line", TunerNetwork::LSeriesLShuntCLine, 50},
                {"L shunt C at tx", TunerNetwork::LSeriesLShuntCTx, 50},
                {"L shunt L at line", TunerNetwork::LSeriesCShuntLLine, 50},
                {"L shunt L at tx", TunerNetwork::LSeriesCShuntLTx, 50},
                {"L either side", TunerNetwork::LSeriesLShuntCAuto, 50}};
    for (const auto &n : nets)
        for (const auto &l : loads)
            for (const CoilLoss c : {CoilLoss::Parallel, CoilLoss::Series})
                QTest::addRow("%s, %s, coil %s", n.name, l.name,
                              c == CoilLoss::Parallel ? "parallel" : "series")
                    << n.network << c << l.load << n.source << l.mhz;
}

void TestTuner::matchAndPowerBalance() {
    QFETCH(TunerNetwork, network);
    QFETCH(CoilLoss, coilLoss);
    QFETCH(Complex, load);
    QFETCH(double, source);
    QFETCH(double, mhz);
    Tuner t;
    t.network = network;
    t.cap1 = {5, 5000, 300};
    t.cap2 = {5, 5000, 500};
    t.coil = {0.05, 100, 80};
    t.coilLoss = coilLoss;
    const double watts = 1500;
    const TunerSolution s = SolveTuner(t, load, source, mhz, watts);
    if (!s.matched) {
        // Some L forms cannot match some loads; then there must be a reason
        // and no figure.
        QVERIFY(network != TunerNetwork::HighPassT);
        QVERIFY(!s.why.empty());
        QCOMPARE(s.wattsOut, 0.0);
        return;
    }
    const Ladder l = Run(t, s, {load.Re, load.Im}, mhz, watts);
    VERIFY_NEAR(l.zin.real(), source, 1e-6 * source);
    VERIFY_NEAR(l.zin.imag(), 0.0, 1e-6 * source);
    VERIFY_NEAR(s.wattsOut, l.wattsOut, 1e-6 * watts);
    VERIFY_NEAR(s.lossDb, 10 * std::log10(watts / l.wattsOut), 1e-6);
    double heat = 0;
    for (int i = 0; i < s.partCount; ++i) {
        const TunedPart &p = s.parts[i];
        VERIFY_NEAR(p.wattsLost, l.lost[i], 1e-6 * watts);
        VERIFY_NEAR(p.rmsVolts, l.volts[i], 1e-6 * l.volts[i] + 1e-9);
        VERIFY_NEAR(p.rmsAmps, l.amps[i], 1e-6 * l.amps[i] + 1e-9);
        VERIFY_NEAR(p.peakVolts, p.rmsVolts * std::sqrt(2.0), 1e-9 * p.peakVolts);
        VERIFY_NEAR(p.peakAmps, p.rmsAmps * std::sqrt(2.0), 1e-9 * p.peakAmps);
        QVERIFY(p.wattsLost > 0);
        heat += p.wattsLost;
        const PartRange &r = p.kind == PartKind::Coil ? t.coil
                             : (network == TunerNetwork::HighPassT && i == 2) ? t.cap2
                                                                               : t.cap1;
        QVERIFY2(p.value >= r.min * (1 - 1e-12) && p.value <= r.max * (1 + 1e-12), p.role);
    }
    VERIFY_NEAR(watts, s.wattsOut + heat, 1e-6 * watts);
}

// With lossless parts every network delivers all the power into the load.
void TestTuner::losslessDeliversAll_data() {
    QTest::addColumn<TunerNetwork>("network");
    QTest::addColumn<Complex>("load");
    QTest::newRow("T, 5 - j300") << TunerNetwork::HighPassT << Complex{5, -300};
    QTest::newRow("T, 900 + j1200") << TunerNetwork::HighPassT << Complex{900, 1200};
    QTest::newRow("L at line, 400 - j100") << TunerNetwork::LSeriesLShuntCLine << Complex{400, -100};
    QTest::newRow("L at tx, 10 + j20") << TunerNetwork::LSeriesCShuntLTx << Complex{10, 20};
}

void TestTuner::losslessDeliversAll() {
    QFETCH(TunerNetwork, network);
    QFETCH(Complex, load);
    Tuner t = Lossless(network);
    t.cap1 = {1, 1e5, kInfQ};
    t.cap2 = {1, 1e5, kInfQ};
    const TunerSolution s = SolveTuner(t, load, 50, 7, 100);
    QVERIFY2(s.matched, s.why.c_str());
    VERIFY_NEAR(s.lossDb, 0.0, 1e-9);
    VERIFY_NEAR(s.wattsOut, 100.0, 1e-7);
    for (int i = 0; i < s.partCount; ++i) VERIFY_NEAR(s.parts[i].wattsLost, 0.0, 1e-9);
}

// A load outside the ranges: not matched, why in words with the figure the
// closed form needs, no figures.
void TestTuner::outOfRange_data() {
    QTest::addColumn<TunerNetwork>("network");
    QTest::addColumn<PartRange>("cap");
    QTest::addColumn<PartRange>("coil");
    QTest::addColumn<QString>("why");
    // 200 ohms from 50 at 7 MHz: X_shunt = 200/√3 = 115.47 ohms, 196.9 pF or
    // 2.625 µH; X_series = 50·√3 = 86.60 ohms, 1.969 µH or 262.5 pF.
    QTest::newRow("shunt C too large")
        << TunerNetwork::LSeriesLShuntCLine << PartRange{10, 100, kInfQ} << PartRange{0.1, 30, kInfQ}
        << "needs 197 pF; the shunt capacitor reaches 100 pF";
    QTest::newRow("series coil too large")
        << TunerNetwork::LSeriesLShuntCLine << PartRange{10, 1000, kInfQ} << PartRange{0.1, 1.5, kInfQ}
        << "needs 1.97 µH; the series coil reaches 1.5 µH";
    QTest::newRow("shunt coil too small")
        << TunerNetwork::LSeriesCShuntLLine << PartRange{10, 1000, kInfQ} << PartRange{5, 30, kInfQ}
        << "needs 2.63 µH; the shunt coil goes down to 5 µH";
    QTest::newRow("series capacitor too small")
        << TunerNetwork::LSeriesCShuntLLine << PartRange{300, 1000, kInfQ} << PartRange{0.1, 30, kInfQ}
        << "needs 263 pF; the series capacitor goes down to 300 pF";
    // At the very edge of a range the figures show enough digits to differ:
    // 262.5376 pF and 2.625376 µH are needed (above).
    QTest::newRow("capacitor a hair too small")
        << TunerNetwork::LSeriesCShuntLLine << PartRange{262.54, 1000, kInfQ} << PartRange{0.1, 30, kInfQ}
        << "needs 262.538 pF; the series capacitor goes down to 262.54 pF";
    QTest::newRow("coil a hair too small")
        << TunerNetwork::LSeriesCShuntLLine << PartRange{10, 1000, kInfQ} << PartRange{2.6254, 30, kInfQ}
        << "needs 2.62538 µH; the shunt coil goes down to 2.6254 µH";
    QTest::newRow("coil a hair too large")
        << TunerNetwork::LSeriesLShuntCLine << PartRange{10, 1000, kInfQ} << PartRange{0.1, 1.9687, kInfQ}
        << "needs 1.969 µH; the series coil reaches 1.9687 µH";
}

void TestTuner::outOfRange() {
    QFETCH(TunerNetwork, network);
    QFETCH(PartRange, cap);
    QFETCH(PartRange, coil);
    QFETCH(QString, why);
    Tuner t;
    t.network = network;
    t.cap1 = cap;
    t.coil = coil;
    const TunerSolution s = SolveTuner(t, {200, 0}, 50, 7, 100);
    QVERIFY(!s.matched);
    QCOMPARE(QString::fromStdString(s.why), why);
    QCOMPARE(s.partCount, 0);
    QCOMPARE(s.wattsOut, 0.0);
    QCOMPARE(s.lossDb, 0.0);
}

// The automatic tuner matches up to its SWR against SOURCE and reports no
// loss: 145 ohms is 2.9:1 on 50 ohms, 155 ohms 3.1:1.
void TestTuner::automaticTuner_data() {
    QTest::addColumn<Complex>("load");
    QTest::addColumn<bool>("matched");
    QTest::addColumn<QString>("why");
    QTest::newRow("2.9:1") << Complex{145, 0} << true << "";
    QTest::newRow("3.1:1") << Complex{155, 0} << false << "the SWR is 3.1; the tuner matches up to 3:1";
    QTest::newRow("1/2.9") << Complex{50 / 2.9, 0} << true << "";
    QTest::newRow("open") << Complex{1e300, 0} << false << "the SWR is too high; the tuner matches up to 3:1";
}

void TestTuner::automaticTuner() {
    QFETCH(Complex, load);
    QFETCH(bool, matched);
    QFETCH(QString, why);
    Tuner t;
    t.network = TunerNetwork::Automatic;
    t.autoMaxSwr = 3;
    const TunerSolution s = SolveTuner(t, load, 50, 14, 100);
    QCOMPARE(s.matched, matched);
    QCOMPARE(QString::fromStdString(s.why), why);
    QVERIFY(!s.hasLossFigure);
    QCOMPARE(s.wattsOut, matched ? 100.0 : 0.0);
    QCOMPARE(s.partCount, 0);
}

// A 4:1 balun: the network sees 800 ohms as 200, and is set as for 200.
void TestTuner::balunDividesTheLoad() {
    Tuner t = Lossless(TunerNetwork::LSeriesLShuntCLine);
    t.balun = 4;
    const TunerSolution s = SolveTuner(t, {800, -40}, 50, 7, 100);
    QVERIFY2(s.matched, s.why.c_str());
    QCOMPARE(s.zSeen.Re, 200.0);
    QCOMPARE(s.zSeen.Im, -10.0);
    t.balun = 1;
    const TunerSolution direct = SolveTuner(t, {200, -10}, 50, 7, 100);
    QCOMPARE(s.parts[0].value, direct.parts[0].value);
    QCOMPARE(s.parts[1].value, direct.parts[1].value);
}

// Inputs without a match: a reason, no figures, never NaN.
void TestTuner::inputsWithoutSolution_data() {
    QTest::addColumn<Complex>("load");
    QTest::addColumn<double>("source");
    QTest::addColumn<double>("mhz");
    QTest::addColumn<double>("watts");
    QTest::newRow("source 0") << Complex{50, 0} << 0.0 << 7.0 << 100.0;
    QTest::newRow("frequency 0") << Complex{50, 0} << 50.0 << 0.0 << 100.0;
    QTest::newRow("negative power") << Complex{50, 0} << 50.0 << 7.0 << -1.0;
    QTest::newRow("negative resistance") << Complex{-5, 20} << 50.0 << 7.0 << 100.0;
    QTest::newRow("no resistance") << Complex{0, 200} << 50.0 << 7.0 << 100.0;
    QTest::newRow("short") << Complex{0, 0} << 50.0 << 7.0 << 100.0;
    QTest::newRow("NaN load") << Complex{kNaN, 0} << 50.0 << 7.0 << 100.0;
    QTest::newRow("NaN frequency") << Complex{50, 0} << 50.0 << kNaN << 100.0;
    QTest::newRow("huge load") << Complex{1e300, 1e300} << 50.0 << 7.0 << 100.0;
}

void TestTuner::inputsWithoutSolution() {
    QFETCH(Complex, load);
    QFETCH(double, source);
    QFETCH(double, mhz);
    QFETCH(double, watts);
    for (const TunerNetwork n : {TunerNetwork::HighPassT, TunerNetwork::LSeriesLShuntCLine,
                                 TunerNetwork::LSeriesCShuntLTx}) {
        Tuner t;
        t.network = n;
        const TunerSolution s = SolveTuner(t, load, source, mhz, watts);
        QVERIFY(!s.matched);
        QVERIFY(!s.why.empty());
        QCOMPARE(s.wattsOut, 0.0);
        QCOMPARE(s.lossDb, 0.0);
    }
}

// Extreme loads that a lossy T still turns into SOURCE (burning nearly all
// the power): finite figures, every part in range.
void TestTuner::extremeLoadsStayFinite_data() {
    QTest::addColumn<Complex>("load");
    QTest::newRow("1e-9 ohms") << Complex{1e-9, 0};
    QTest::newRow("1e-300 ohms") << Complex{1e-300, 0};
    QTest::newRow("1e9 ohms") << Complex{1e9, -1e9};
}

// What no network can be tuned with still gets a reason of printable text of
// a sentence's length, whatever the figures: huge, tiny, subnormal.
void TestTuner::hostileInputsGivePrintableReasons_data() {
    QTest::addColumn<Tuner>("tuner");
    QTest::addColumn<Complex>("load");
    QTest::addColumn<double>("sourceOhms");
    Tuner tinyBalun;
    tinyBalun.balun = 1e-200;
    Tuner hugeBalun;
    hugeBalun.balun = 1e300;
    Tuner hugeCoil;
    hugeCoil.coil = {1e300, 1e301, 100};
    Tuner tinyCaps = Lossless(TunerNetwork::LSeriesCShuntLLine);
    tinyCaps.cap1 = {4.9e-324, 1e-300, 2000};
    Tuner automatic;
    automatic.network = TunerNetwork::Automatic;
    automatic.autoMaxSwr = 1e300;
    for (const TunerNetwork n : {TunerNetwork::HighPassT, TunerNetwork::LSeriesLShuntCTx,
                                 TunerNetwork::LSeriesCShuntLLine}) {
        const QByteArray name = TunerNetworkName(n);
        QTest::newRow((name + ", 1e-300 + j1e70").constData()) << Lossless(n) << Complex{1e-300, 1e70} << 50.0;
        QTest::newRow((name + ", 1e-300 - j1e70").constData()) << Lossless(n) << Complex{1e-300, -1e70} << 50.0;
        QTest::newRow((name + ", subnormal").constData()) << Lossless(n) << Complex{4.9e-324, -4.9e-324} << 50.0;
        QTest::newRow((name + ", 1e300 ohms source").constData()) << Lossless(n) << Complex{50, 0} << 1e300;
    }
    QTest::newRow("balun 1e-200") << tinyBalun << Complex{50.04, 50.04} << 50.0;
    QTest::newRow("balun 1e300") << hugeBalun << Complex{50, 10} << 50.0;
    QTest::newRow("coil of 1e300 uH") << hugeCoil << Complex{200, 0} << 50.0;
    QTest::newRow("capacitors of 1e-300 pF") << tinyCaps << Complex{200, 0} << 50.0;
    QTest::newRow("automatic, huge SWR") << automatic << Complex{1e-300, 1e300} << 50.0;
}

void TestTuner::hostileInputsGivePrintableReasons() {
    QFETCH(Tuner, tuner);
    QFETCH(Complex, load);
    QFETCH(double, sourceOhms);
    for (const double mhz : {4.9e-324, 1.8, 1e300}) {
        const TunerSolution s = SolveTuner(tuner, load, sourceOhms, mhz, 100);
        const QByteArray why = QByteArray::fromStdString(s.why);
        QVERIFY2(s.matched || !why.isEmpty(), "no reason");
        QVERIFY2(why.size() < 200, why);
        // Printable: ASCII from the blank on, or the µ of µH.
        const QString text = QString::fromUtf8(why);
        QVERIFY2(text.toUtf8() == why, why);
        for (const QChar c : text)
            QVERIFY2((c.unicode() >= 0x20 && c.unicode() < 0x7f) || c == QChar(0xb5), why);
        QVERIFY2(!why.contains("nan") && !why.contains("inf"), why);
    }
}

void TestTuner::extremeLoadsStayFinite() {
    QFETCH(Complex, load);
    Tuner t = W9cfT();
    t.coil = {0.01, 1e6, 100};
    t.cap1.min = t.cap2.min = 1e-3;
    const TunerSolution s = SolveTuner(t, load, 50, 3.7, 100);
    if (!s.matched) {
        QVERIFY(!s.why.empty());
        return;
    }
    QVERIFY(std::isfinite(s.lossDb) && s.lossDb > 0);
    QVERIFY(s.wattsOut >= 0 && s.wattsOut < 100);
    for (int i = 0; i < s.partCount; ++i)
        QVERIFY(std::isfinite(s.parts[i].rmsVolts) && std::isfinite(s.parts[i].rmsAmps));
}

// The station: the tuner's power out into the line, the line's into the
// antenna. Losses in dB add; the efficiency is the antenna's share of PW IN.
void TestTuner::station() {
    const ExactFeedline line{450, 100, .9, .3, 30};
    const Complex antenna{60, -300};
    const double mhz = 7.1, watts = 100;
    const ExactPoint first = ExactLinePoint(line, mhz, antenna, 50, watts);
    QVERIFY(first.Ok());
    const TunerSolution s = SolveTuner(Tuner{}, first.zin, 50, mhz, watts);
    QVERIFY2(s.matched, s.why.c_str());
    const ExactPoint p = ExactLinePoint(line, mhz, antenna, 50, s.wattsOut);
    const StationFigures f = StationAt(s, p);
    QVERIFY(f.matched);
    VERIFY_NEAR(f.wattsAntenna, p.wattsLoad, 1e-12);
    VERIFY_NEAR(f.totalLossDb, f.tunerLossDb + f.lineLossDb, 1e-9);
    VERIFY_NEAR(f.efficiency, std::pow(10, -f.totalLossDb / 10), 1e-12);
    VERIFY_NEAR(f.efficiency * watts, f.wattsAntenna, 1e-9);
    QVERIFY(f.tunerLossDb > 0 && f.lineLossDb > 0);

    TunerSolution unmatched;
    unmatched.wattsIn = watts;
    const StationFigures none = StationAt(unmatched, p);
    QVERIFY(!none.matched);
    QCOMPARE(none.wattsAntenna, 0.0);
}

// The line is linear: a point computed at 100 W and scaled to the tuner's
// power out gives what the line point computed at that power gives.
void TestTuner::stationScalesTheLine() {
    const Complex antenna{60, -300};
    const ExactPoint at100 = ExactLinePoint(kLadder, 7.1, antenna, 50, 100);
    const TunerSolution s = SolveTuner(Tuner{}, at100.zin, 50, 7.1, 100);
    QVERIFY2(s.matched, s.why.c_str());
    const ExactPoint atOut = ExactLinePoint(kLadder, 7.1, antenna, 50, s.wattsOut);
    VERIFY_NEAR(StationAt(s, at100).wattsAntenna, atOut.wattsLoad, 1e-9 * atOut.wattsLoad);
    VERIFY_NEAR(StationAt(s, at100).wattsAntenna, StationAt(s, atOut).wattsAntenna, 1e-9);
}

// Along a band: every point's total loss is tuner plus line; the summary says
// the band is not matched throughout, with the reason of its first unmatched
// point, and its ranges hold every matched point's figures.
void TestTuner::stationSweepAndSummary() {
    const std::vector<ExactPoint> line = ExactSweep(kLowBand, kStub, 50, 100, 21);
    const std::vector<StationPoint> st = StationSweep(Tuner{}, line, 50, 100);
    QCOMPARE(st.size(), line.size());
    QVERIFY(!st.front().station.matched);
    QVERIFY(st.back().station.matched);
    int unmatched = 0;
    for (std::size_t i = 0; i < st.size(); ++i) {
        if (!st[i].station.matched) {
            ++unmatched;
            continue;
        }
        VERIFY_NEAR(st[i].station.totalLossDb,
                    st[i].station.tunerLossDb + *line[i].totalLossDb, 1e-9);
    }
    const StationSummary sum = SummariseStation(line, st);
    QCOMPARE(sum.points, 21);
    QCOMPARE(sum.unmatched, unmatched);
    QVERIFY(!sum.MatchedWholeBand());
    QCOMPARE(QString::fromStdString(sum.firstWhy), QString::fromStdString(st.front().tuner.why));
    QVERIFY(sum.firstWhy.find("coil reaches 30 µH") != std::string::npos);
    QCOMPARE(sum.firstUnmatchedMhz, 1.8);
    QVERIFY(sum.tunerLossDb && sum.totalLossDb && sum.efficiency);
    QVERIFY(sum.highestCapPeakVolts && sum.highestCoilRmsAmps);
    for (std::size_t i = 0; i < st.size(); ++i) {
        if (!st[i].station.matched) continue;
        QVERIFY(st[i].station.totalLossDb <= sum.totalLossDb->max + 1e-12);
        QVERIFY(st[i].station.totalLossDb >= sum.totalLossDb->min - 1e-12);
    }
    // A band the default T matches throughout.
    const ExactBand easy{7.0, 7.3, {60, -300}, {90, 150}};
    const std::vector<ExactPoint> line40 = ExactSweep(easy, kLadder, 50, 100, 21);
    const StationSummary sum40 = SummariseStation(line40, StationSweep(Tuner{}, line40, 50, 100));
    QVERIFY(sum40.MatchedWholeBand());
    QVERIFY(sum40.firstWhy.empty());
}

// The CSV: the line's columns, then the station's; every row as many fields
// as the header; an unmatched row says no and why, a matched one yes with
// P antenna = efficiency · PW IN.
void TestTuner::stationCsv() {
    const std::vector<ExactPoint> line = ExactSweep(kLowBand, kStub, 50, 100, 11);
    const std::vector<std::vector<StationPoint>> st = {StationSweep(Tuner{}, line, 50, 100)};
    const CsvBand band{3, line};
    const std::string csv = StationCsv({&band, 1}, st);
    const std::vector<std::string> lines = CsvLines(csv);
    QCOMPARE(lines.size(), std::size_t(12));
    QCOMPARE(lines[0], std::string(kSweepCsvHeader) + "," + kStationCsvHeader);
    QVERIFY(lines[0].find("tuner loss (dB)") != std::string::npos);
    const int fields = CsvFields(lines[0]);
    for (const std::string &l : lines) QCOMPARE(CsvFields(l), fields);
    QVERIFY(lines[1].find(",no,") != std::string::npos);
    QVERIFY(lines[1].find("coil reaches 30 µH") != std::string::npos);
    const std::string &last = lines.back();
    QVERIFY(last.find(",yes,") != std::string::npos);
    // Matched: P antenna and efficiency are fields 4 and 5 of the station's.
    const std::size_t yes = last.find(",yes,");
    std::vector<double> v;
    std::size_t at = yes + 5;
    for (int k = 0; k < 4; ++k) {
        const std::size_t comma = last.find(',', at);
        v.push_back(std::stod(last.substr(at, comma - at)));
        at = comma + 1;
    }
    VERIFY_NEAR(v[2], v[3] / 100 * 100, 1e-9 * v[2]);
    VERIFY_NEAR(v[1], -10 * std::log10(v[3] / 100), 1e-9);
}

// With the sweep's seven significant digits, every figure of every column,
// the station's too, has at most seven ("249.9999999999999" was written).
void TestTuner::stationCsvKeepsItsDigits() {
    const std::vector<ExactPoint> line = ExactSweep(kLowBand, kLadder, 50, 100, 41);
    const std::vector<std::vector<StationPoint>> st = {StationSweep(Tuner{}, line, 50, 100)};
    const CsvBand band{1, line};
    CsvStyle style;
    style.digits = kCsvDigits;
    const std::vector<std::string> lines = CsvLines(StationCsv({&band, 1}, st, style));
    int figures = 0;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::size_t from = 0;
        for (int column = 0; from <= lines[i].size(); ++column) {
            const std::size_t comma = std::min(lines[i].find(',', from), lines[i].size());
            const std::string field = lines[i].substr(from, comma - from);
            from = comma + 1;
            if (column == 1 || field.empty() || field[0] == '"' || field == "yes" || field == "no")
                continue; // the frequency is written to the hertz
            const std::string mantissa = field.substr(0, field.find('e'));
            const std::size_t first = mantissa.find_first_of("123456789");
            int digits = 0;
            for (std::size_t k = first; k < mantissa.size(); ++k)
                digits += mantissa[k] >= '0' && mantissa[k] <= '9';
            QVERIFY2(first == std::string::npos || digits <= kCsvDigits,
                     (field + " in " + lines[i]).c_str());
            ++figures;
        }
    }
    QVERIFY(figures > 400);
}

// Along a sweep, each point's T search starts from the point before it; the
// loss must be the full search's (within 0.001 dB) at every point, and the
// same points matched. Bands through ladder line where the line's input
// impedance swings widely, one crossing the tuner's limits, and two of the
// networks' edges: a tuner whose C2 optimum lies inside its range (small
// C2 range ends, so the least loss is not at its top), a lossier coil.
void TestTuner::warmStartAgreesWithFullSearch_data() {
    QTest::addColumn<ExactBand>("band");
    QTest::addColumn<ExactFeedline>("line");
    QTest::addColumn<Tuner>("tuner");
    Tuner narrow;
    narrow.cap1 = {10, 500, 2000};
    narrow.cap2 = {20, 120, 500};
    narrow.coil = {0.05, 40, 150};
    Tuner series;
    series.coilLoss = CoilLoss::Series;
    series.coil.q = 60;
    const ExactFeedline longLadder{450, 100, .9, .3, 30};
    const ExactFeedline coax{50, 120, .66, 1.2, 10};
    QTest::newRow("160 m through a foot of ladder, partly matched") << kLowBand << kStub << Tuner{};
    QTest::newRow("80 m doublet, 100 ft of ladder")
        << ExactBand{3.5, 4.0, {20, -400}, {60, 250}} << longLadder << Tuner{};
    QTest::newRow("40 m, 100 ft of ladder, narrow capacitors")
        << ExactBand{7.0, 7.3, {60, -300}, {90, 150}} << longLadder << narrow;
    QTest::newRow("20 m, coax, series coil loss")
        << ExactBand{14.0, 14.35, {300, 400}, {900, -200}} << coax << series;
    QTest::newRow("10 m wide, 100 ft of ladder, narrow capacitors")
        << ExactBand{28.0, 29.7, {2000, 1500}, {40, -30}} << longLadder << narrow;
    // C2 moving smoothly with the frequency, partly with C1 at its limit.
    const ExactFeedline shortLadder{404.9, 36, .91, .152, 30};
    for (const ExactBand &b : {ExactBand{1.8, 2.0, {40, -200}, {90, 150}},
                               ExactBand{7.0, 7.3, {130, -125}, {210, 255}},
                               ExactBand{21.0, 21.45, {250, -50}, {330, 360}}})
        QTest::addRow("%g-%g MHz, 36 ft of ladder", b.startMhz, b.endMhz)
            << b << shortLadder << Tuner{};
}

void TestTuner::warmStartAgreesWithFullSearch() {
    QFETCH(ExactBand, band);
    QFETCH(ExactFeedline, line);
    QFETCH(Tuner, tuner);
    const std::vector<ExactPoint> pts = ExactSweep(band, line, 50, 100, 201);
    const std::vector<StationPoint> warm = StationSweep(tuner, pts, 50, 100);
    QCOMPARE(warm.size(), pts.size());
    int matched = 0;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        if (!pts[i].Ok()) continue;
        const TunerSolution cold = SolveTuner(tuner, pts[i].zin, 50, pts[i].mhz, 100);
        QCOMPARE(warm[i].tuner.matched, cold.matched);
        if (!cold.matched) continue;
        ++matched;
        QVERIFY2(std::fabs(warm[i].tuner.lossDb - cold.lossDb) <= 0.001,
                 qPrintable(QString("point %1: warm %2 dB, full %3 dB")
                                .arg(i)
                                .arg(warm[i].tuner.lossDb, 0, 'f', 6)
                                .arg(cold.lossDb, 0, 'f', 6)));
        // Every setting within its range.
        QVERIFY(warm[i].tuner.parts[2].value >= tuner.cap2.min * (1 - 1e-9) &&
                warm[i].tuner.parts[2].value <= tuner.cap2.max * (1 + 1e-9));
        QVERIFY(warm[i].tuner.parts[0].value >= tuner.cap1.min * (1 - 1e-9) &&
                warm[i].tuner.parts[0].value <= tuner.cap1.max * (1 + 1e-9));
    }
    QVERIFY(matched > 0);
}

// A start anywhere in C2's range (a neighbour far off, or at either end) still
// finds the full search's least loss, over loads of every kind.
void TestTuner::anyStartAgreesWithFullSearch() {
    const Tuner t;
    const Complex loads[] = {{1, 0},    {5, 0},     {50, 0},   {250, 0},    {2500, 0},
                             {6, -330}, {30, -60},  {90, 150}, {400, 1200}, {20, 500},
                             {1500, -2500}};
    for (const double mhz : {1.9, 3.7, 7.1, 14.2, 28.5})
        for (const Complex &z : loads) {
            const TunerSolution cold = SolveTuner(t, z, 50, mhz, 100);
            for (const double start : {10.0, 11.0, 35.0, 120.0, 249.0, 250.0}) {
                const TunerSolution warm = SolveTunerNear(t, z, 50, mhz, 100, start);
                QCOMPARE(warm.matched, cold.matched);
                if (cold.matched)
                    QVERIFY2(std::fabs(warm.lossDb - cold.lossDb) <= 0.001,
                             qPrintable(QString("%1 + j%2 ohms at %3 MHz from %4 pF: %5 dB, full %6 dB")
                                            .arg(z.Re)
                                            .arg(z.Im)
                                            .arg(mhz)
                                            .arg(start)
                                            .arg(warm.lossDb, 0, 'f', 6)
                                            .arg(cold.lossDb, 0, 'f', 6)));
            }
        }
}

// C1's and the coil's ranges can split C2's range into stretches apart, and
// the least may lie in one that no sample of the search over the whole range
// meets. 51.4 + j85 ohms at 18.153 MHz through the default T: no setting in
// range for C2 from about 75 to 170 pF; below it the least is 0.015 dB, C1's
// edge (250 pF) opens the stretch above at C2 = 173.7 pF with 0.00497 dB, and
// further in the loss falls to about 0.0049 dB. A search started anywhere
// must find that, no worse than one started inside the stretch.
void TestTuner::splitRangeFindsTheBetterStretch() {
    const Tuner t;
    const Complex z{51.4, 85.0};
    const double mhz = 18.153;
    const TunerSolution inside = SolveTunerNear(t, z, 50, mhz, 100, 220);
    QVERIFY(inside.matched);
    QVERIFY(inside.lossDb < 0.00495);
    for (const double start : {0.0, 10.0, 50.0, 100.0, 173.0, 200.0, 250.0}) {
        const TunerSolution s = SolveTunerNear(t, z, 50, mhz, 100, start);
        QVERIFY(s.matched);
        QVERIFY2(s.lossDb <= inside.lossDb + 1e-6,
                 qPrintable(QString("from %1 pF: %2 dB").arg(start).arg(s.lossDb, 0, 'f', 6)));
        QVERIFY(s.parts[2].value > 173);
        // A setting in range that shows SOURCE at the input.
        const Ladder l = Run(t, s, {z.Re, z.Im}, mhz, 100);
        QVERIFY(std::abs(l.zin - Cx(50, 0)) < 1e-6);
    }
}

// The verdict alone (MatchTunerNear, and TunerAt for many loads at one
// frequency) is the full solution's: matched where it is, at its loss, with
// its C2 for the next point; over networks, loads that match and loads that
// do not, inputs that cannot be tuned, with and without a neighbour's C2.
void TestTuner::verdictAloneAgreesWithSolution_data() {
    QTest::addColumn<Tuner>("tuner");
    QTest::addColumn<double>("sourceOhms");
    QTest::addColumn<double>("watts");
    Tuner lossyL;
    lossyL.network = TunerNetwork::LSeriesLShuntCAuto;
    lossyL.coil.q = 60;
    Tuner narrowT;
    narrowT.cap1 = {10, 120, 500};
    narrowT.cap2 = {20, 120, 500};
    Tuner automatic;
    automatic.network = TunerNetwork::Automatic;
    Tuner badBalun;
    badBalun.balun = 0;
    QTest::newRow("default T") << Tuner{} << 50.0 << 100.0;
    QTest::newRow("narrow T, 75 ohms") << narrowT << 75.0 << 100.0;
    QTest::newRow("switched L, lossy coil") << lossyL << 50.0 << 400.0;
    QTest::newRow("automatic") << automatic << 50.0 << 100.0;
    QTest::newRow("balun of 0") << badBalun << 50.0 << 100.0;
    QTest::newRow("negative power") << Tuner{} << 50.0 << -1.0;
    QTest::newRow("no source") << Tuner{} << 0.0 << 100.0;
}

void TestTuner::verdictAloneAgreesWithSolution() {
    QFETCH(Tuner, tuner);
    QFETCH(double, sourceOhms);
    QFETCH(double, watts);
    const Complex loads[] = {{1, 0},       {12, -40},  {50, 0},   {51.4, 85}, {90, 150},
                             {400, 1200},  {2500, 0},  {6, -330}, {0, 50},    {-5, 10},
                             {1e6, -3e5}};
    int matched = 0;
    for (const double mhz : {1.9, 7.1, 18.153, 28.5, 52.0})
        for (const Complex &z : loads)
            for (const double near : {0.0, 30.0, 250.0}) {
                const TunerSolution full = SolveTunerNear(tuner, z, sourceOhms, mhz, watts, near);
                const TunerMatch alone = MatchTunerNear(tuner, z, sourceOhms, mhz, watts, near);
                const TunerMatch ready = TunerAt(tuner, sourceOhms, mhz, watts)
                                             .Match(z, near > 0 ? std::log(near) : kNaN);
                const QString where = QString("%1 + j%2 ohms at %3 MHz from %4 pF")
                                          .arg(z.Re).arg(z.Im).arg(mhz).arg(near);
                for (const TunerMatch &m : {alone, ready}) {
                    QVERIFY2(m.matched == full.matched, qPrintable(where));
                    if (!full.matched) continue;
                    QCOMPARE(m.hasLossFigure, full.hasLossFigure);
                    QVERIFY2(std::fabs(m.lossDb - full.lossDb) <= 1e-9, qPrintable(where));
                    if (tuner.network == TunerNetwork::HighPassT) {
                        QCOMPARE(m.c2Pf, full.parts[2].value);
                        VERIFY_NEAR(m.lnC2, std::log(full.parts[2].value), 1e-12);
                    }
                }
                matched += full.matched;
            }
    // The usable rows match some loads, the others none.
    const bool usable = tuner.balun > 0 && sourceOhms > 0 && watts >= 0;
    QCOMPARE(matched > 0, usable);
}

QTEST_APPLESS_MAIN(TestTuner)
#include "tst_tuner.moc"
