// The exact lossy-line model, the band sweep with its summary, and the CSV of
// sweeps. Expected figures come from physical invariants, from textbook
// formulas worked here by hand, or from a separate calculation: a simulation
// of the line as a ladder of series R'dz + jωL'dz and shunt jωC'dz sections
// (4000 to 160000 sections, Python), and dense sampling of |V| and |I| along
// the line (200000 places).
#include <QTest>

#include <clocale>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <limits>
#include <locale>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "linemath/exactline.h"
#include "linemath/fasttrig.h"
#include "linemath/exactsweep.h"
#include "linemath/sweepcsv.h"

using namespace varnok;

Q_DECLARE_METATYPE(varnok::Complex)
Q_DECLARE_METATYPE(varnok::ExactFeedline)
Q_DECLARE_METATYPE(std::vector<double>)

namespace {

constexpr double kC = 299.792458; // m/µs
constexpr double kFt = 0.3048;    // m per ft
constexpr double kWatts = 100;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The doublet case: 58 ft of 450-ohm line, VF .9, .44 dB/100 ft at 30 MHz.
const ExactFeedline kDoubletLine{450, 58, .9, .44, 30};
// 100 ft of lossless 50-ohm coax, VF .66.
const ExactFeedline kLossless50{50, 100, .66, 0, 0};

// Frequency in MHz at which `feet` of line with velocity factor `vf` is
// `waves` wavelengths long: waves · vf · c / length.
double MhzForWaves(double waves, double feet, double vf) {
    return waves * vf * kC / (feet * kFt);
}

// Matched loss in dB straight from the line's figure: loss · √(f / f0) · L / 100.
double MatchedDb(const ExactFeedline &l, double mhz) {
    return l.lossDb100 == 0 ? 0 : l.lossDb100 * std::sqrt(mhz / l.lossMhz) * l.lengthFeet / 100;
}

// Textbook |ρ| of z against a resistance r.
double RhoAgainst(const Complex &z, double r) {
    return std::hypot(z.Re - r, z.Im) / std::hypot(z.Re + r, z.Im);
}

double Abs(const Complex &z) {
    return std::hypot(z.Re, z.Im);
}

bool Near(const Complex &a, const Complex &b, double rel) {
    const double scale = std::max({1.0, Abs(a), Abs(b)});
    return std::hypot(a.Re - b.Re, a.Im - b.Im) <= rel * scale;
}

QByteArray Text(const Complex &z) {
    return QByteArray::number(z.Re, 'g', 15) + (z.Im < 0 ? " - j" : " + j") +
           QByteArray::number(std::fabs(z.Im), 'g', 15);
}

QByteArray Text(double v) {
    return QByteArray::number(v, 'g', 15);
}

#define VERIFY_NEAR_Z(actual, expected, rel)                                                       \
    QVERIFY2(Near(actual, expected, rel), Text(actual) + " is not near " + Text(expected))

#define VERIFY_NEAR(actual, expected, tol)                                                         \
    QVERIFY2(std::fabs((actual) - (expected)) <= (tol),                                            \
             Text(actual) + " is not within " + Text(tol) + " of " + Text(expected))

// Every number a point carries, for the checks that apply to all of them.
std::vector<double> Figures(const ExactPoint &p) {
    return {p.zc.Re,
            p.zc.Im,
            p.gammaL.Re,
            p.gammaL.Im,
            p.zin.Re,
            p.zin.Im,
            p.matchedLossDb,
            p.wattsIn,
            p.wattsLoad,
            p.wattsLine,
            p.volts.rms,
            p.volts.peak,
            p.volts.feetFromLoad,
            p.amps.rms,
            p.amps.peak,
            p.amps.feetFromLoad,
            p.swrTx.value_or(0),
            p.swrAnt.value_or(0),
            p.totalLossDb.value_or(0)};
}

// A point made by hand for the summary: frequency, SWR at the transmitter
// (a negative figure: the point has no figures; 0: no SWR, total reflection).
ExactPoint Made(double mhz, double swr) {
    ExactPoint p;
    p.mhz = mhz;
    if (swr < 0) {
        p.why = "made without figures";
        return p;
    }
    if (swr > 0) p.swrTx = swr;
    return p;
}

std::vector<ExactPoint> MadeSweep(const std::vector<double> &mhz, const std::vector<double> &swr) {
    std::vector<ExactPoint> points;
    for (size_t i = 0; i < mhz.size(); ++i)
        points.push_back(Made(mhz[i], swr[i]));
    return points;
}

// One CSV line split into its fields; a field in double quotes loses them.
std::vector<std::string> Fields(const std::string &line) {
    std::vector<std::string> out(1);
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                out.back() += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                out.back() += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            out.emplace_back();
        } else {
            out.back() += c;
        }
    }
    return out;
}

// The text split at CR LF; the last, empty piece after the final line end is dropped.
std::vector<std::string> Lines(const std::string &text) {
    std::vector<std::string> out;
    size_t from = 0;
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", from)) {
        out.push_back(text.substr(from, at - from));
        from = at + 2;
    }
    if (from < text.size()) out.push_back(text.substr(from));
    return out;
}

// A field read back with strtod in the "C" locale; the whole field must be the number.
bool ReadsAs(const std::string &field, double expected) {
    if (field.empty()) return false;
    char *end = nullptr;
    const double v = std::strtod(field.c_str(), &end);
    return end == field.c_str() + field.size() && v == expected;
}

// The greatest |V| and |I| (RMS) along a line found by a fine search of its
// own, independent of the model's crest search: the line's voltage and current
// carried from the load with the ABCD form, V(d) = V_L·cosh γd + I_L·Zc·sinh γd,
// I(d) = I_L·cosh γd + V_L/Zc·sinh γd, scaled so that Re(V·I*) at the input is
// the power, sampled at `samples` places and the best of them refined by a
// golden-section search between its neighbours. Zc and γ are the point's own
// (checked against hand-worked figures in lineConstants).
struct FineMax {
    double volts = 0, voltsFeet = 0, amps = 0, ampsFeet = 0;
    double voltsAt(double feet) const { return voltsScale * std::abs(V(feet)); }
    double ampsAt(double feet) const { return voltsScale * std::abs(I(feet)); }

    std::complex<double> zl, zc, gamma; // gamma per foot
    double voltsScale = 1;
    std::complex<double> V(double feet) const {
        return zl * std::cosh(gamma * feet) + zc * std::sinh(gamma * feet);
    }
    std::complex<double> I(double feet) const {
        return std::cosh(gamma * feet) + zl / zc * std::sinh(gamma * feet);
    }
};

FineMax FineSearch(const ExactPoint &p, double feet, double watts, int samples = 200000) {
    FineMax f;
    f.zl = {p.load.Re, p.load.Im};
    f.zc = {p.zc.Re, p.zc.Im};
    f.gamma = std::complex<double>{p.gammaL.Re, p.gammaL.Im} / feet;
    const double pin = std::real(f.V(feet) * std::conj(f.I(feet)));
    f.voltsScale = std::sqrt(watts / pin);
    const auto search = [&](auto magnitude, double &best, double &where) {
        int at = 0;
        best = -1;
        for (int i = 0; i <= samples; ++i) {
            const double m = magnitude(feet * i / samples);
            if (m > best) {
                best = m;
                at = i;
            }
        }
        double lo = feet * std::max(0, at - 1) / samples;
        double hi = feet * std::min(samples, at + 1) / samples;
        where = feet * at / samples;
        const double g = (std::sqrt(5.0) - 1) / 2;
        for (int i = 0; i < 100 && hi - lo > 1e-13 * feet; ++i) {
            const double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
            if (magnitude(x1) > magnitude(x2))
                hi = x2;
            else
                lo = x1;
        }
        const double mid = (lo + hi) / 2;
        if (magnitude(mid) > best) {
            best = magnitude(mid);
            where = mid;
        }
    };
    search([&](double d) { return f.voltsAt(d); }, f.volts, f.voltsFeet);
    search([&](double d) { return f.ampsAt(d); }, f.amps, f.ampsFeet);
    return f;
}

// The load whose reflection against r0 is rho·e^(jψ): r0·(1 + Γ)/(1 − Γ).
Complex LoadFor(double r0, double rho, double psi) {
    const std::complex<double> g = std::polar(rho, psi);
    const std::complex<double> z = r0 * (1.0 + g) / (1.0 - g);
    return {z.real(), z.imag()};
}

// Length in feet of `waves` wavelengths at `mhz` on a line of velocity factor vf.
double FeetForWaves(double waves, double mhz, double vf) {
    return waves * vf * kC / mhz / kFt;
}

// Decimal comma for C++ streams, as a German locale has it.
struct CommaPunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

} // namespace

class ExactLine : public QObject {
    Q_OBJECT

  private slots:
    // The line's own sin/cos and atan2 against the library's: within a few
    // units in the last place, at the quadrant and octant boundaries, for
    // negative and large arguments, and where they hand over to the library.
    void lineTrigonometry_data() {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        const double pi = std::numbers::pi;
        const double places[] = {0,       1e-300,     1e-9,      0.3,        pi / 4,    pi / 2,
                                 -pi / 2, 0.75 * pi,  pi,        -pi,        1.5 * pi,  2 * pi,
                                 -7.3,    123.456,    -9876.5,   4e5,        9.9e5,     2e6,
                                 -3e9,    0.4375,     0.6875,    1.1875,     -1e-320,   1e300};
        for (const double x : places)
            for (const double y : {0.0, 1.0, -1.0, 0.5, -2.5, 1e-200, 1e200})
                QTest::addRow("x %g, y %g", x, y) << x << y;
    }
    void lineTrigonometry() {
        QFETCH(double, x);
        QFETCH(double, y);
        double s = 0, c = 0;
        SinCosLine(x, s, c);
        // Absolute error against 1: the line multiplies them into e^(−2γl).
        QVERIFY2(std::fabs(s - std::sin(x)) <= 4e-16, qPrintable(QString::number(s - std::sin(x))));
        QVERIFY2(std::fabs(c - std::cos(x)) <= 4e-16, qPrintable(QString::number(c - std::cos(x))));
        const double a = Atan2Line(y, x), b = std::atan2(y, x);
        QVERIFY2(std::fabs(a - b) <= 4e-16 * std::max(std::fabs(b), 1e-300),
                 qPrintable(QString("%1 against %2").arg(a, 0, 'g', 17).arg(b, 0, 'g', 17)));
        QCOMPARE(std::signbit(a), std::signbit(b));
    }

    // --- one frequency: the doublet case ---

    // 58 ft of 450-ohm line at 1.85 MHz into 3.1 + j2301.3 ohms with 100 W in.
    // Ladder simulation: Zin 2.1725052 − j704.38244, 18.130775 W at the load,
    // 81.869225 W in the line; dense sampling: |V| peaks at 5670.868 V RMS
    // 14.706 ft from the load, |I| at 6.784527 A at the input end.
    void doubletCase() {
        const ExactPoint p = ExactLinePoint(kDoubletLine, 1.85, {3.1, 2301.3}, 50, kWatts);
        QVERIFY(p.Ok());
        QVERIFY(p.totalLossDb.has_value());
        QCOMPARE(std::round(*p.totalLossDb * 10) / 10, 7.4);
        VERIFY_NEAR(*p.totalLossDb, 7.41584, 2e-5);
        QCOMPARE(std::round(p.wattsLoad * 10) / 10, 18.1);
        VERIFY_NEAR(p.wattsLoad, 18.13078, 2e-5);
        VERIFY_NEAR(p.wattsLine, 81.86922, 2e-5);
        VERIFY_NEAR_Z(p.zin, Complex(2.1725052, -704.382435), 1e-7);
        VERIFY_NEAR(p.volts.rms, 5670.868, 0.01);
        VERIFY_NEAR(p.volts.feetFromLoad, 14.706, 0.001);
        VERIFY_NEAR(p.volts.peak, 5670.868 * std::numbers::sqrt2, 0.015);
        VERIFY_NEAR(p.amps.rms, 6.784527, 1e-6);
        QCOMPARE(p.amps.feetFromLoad, 58.0);
        VERIFY_NEAR(p.matchedLossDb, 0.0633732393575, 1e-12);
        QCOMPARE(p.wattsIn, kWatts);
    }

    // --- the line constants ---

    // Zc = R0·(β − jα)/β0 and γl, worked from the line's figures separately.
    void lineConstants_data() {
        QTest::addColumn<ExactFeedline>("line");
        QTest::addColumn<double>("mhz");
        QTest::addColumn<Complex>("zc");
        QTest::addColumn<Complex>("gammaL");
        QTest::addRow("450-ohm line at 1.85 MHz")
            << kDoubletLine << 1.85 << Complex{450.020648717033, -4.31094788869938}
            << Complex{0.0072961138119695, 0.761642672457917};
        QTest::addRow("lossy coax at 0.5 MHz, α near β")
            << ExactFeedline{75, 500, .66, 5, 100} << 0.5
            << Complex{75.2648172215459, -6.30814643082337}
            << Complex{0.203521691689393, 2.42829222396834};
        QTest::addRow("600-ohm line at 28 MHz") << ExactFeedline{600, 200, .95, .1, 30} << 28.0
                                                << Complex{600.000104691705, -0.354443305085456}
                                                << Complex{0.0222450853818242, 37.6563850028215};
        QTest::addRow("lossless coax at 10 MHz")
            << kLossless50 << 10.0 << Complex{50, 0}
            << Complex{0, 2 * std::numbers::pi * 100 * kFt * 10 / (.66 * kC)};
    }
    void lineConstants() {
        QFETCH(ExactFeedline, line);
        QFETCH(double, mhz);
        QFETCH(Complex, zc);
        QFETCH(Complex, gammaL);
        const ExactPoint p = ExactLinePoint(line, mhz, {50, 0}, 50, kWatts);
        QVERIFY(p.Ok());
        VERIFY_NEAR_Z(p.zc, zc, 1e-13);
        VERIFY_NEAR_Z(p.gammaL, gammaL, 1e-13);
    }

    // --- physical invariants ---

    // A line ending in its own Zc shows Zc at the input and loses exactly its
    // matched loss; |V| and |I| are highest at the input.
    void matchedLine_data() {
        QTest::addColumn<ExactFeedline>("line");
        QTest::addColumn<double>("mhz");
        QTest::addRow("RG-213 at 14 MHz") << ExactFeedline{50, 100, .66, .6, 10} << 14.0;
        QTest::addRow("450-ohm line at 1.85 MHz") << kDoubletLine << 1.85;
        QTest::addRow("lossy coax at 0.5 MHz") << ExactFeedline{75, 500, .66, 5, 100} << 0.5;
        QTest::addRow("long coax at 450 MHz") << ExactFeedline{50, 300, .85, 3, 400} << 450.0;
        QTest::addRow("short piece at 3.5 MHz") << ExactFeedline{300, 0.5, .8, 1, 30} << 3.5;
    }
    void matchedLine() {
        QFETCH(ExactFeedline, line);
        QFETCH(double, mhz);
        const Complex zc = ExactLinePoint(line, mhz, {50, 0}, 50, kWatts).zc;
        const ExactPoint p = ExactLinePoint(line, mhz, zc, 50, kWatts);
        QVERIFY(p.Ok());
        const double ml = MatchedDb(line, mhz);
        VERIFY_NEAR_Z(p.zin, zc, 1e-12);
        VERIFY_NEAR(p.matchedLossDb, ml, 1e-12);
        QVERIFY(p.totalLossDb.has_value());
        VERIFY_NEAR(*p.totalLossDb, ml, 1e-9);
        VERIFY_NEAR(p.wattsLoad, kWatts * std::pow(10, -ml / 10), 1e-9);
        QCOMPARE(p.volts.feetFromLoad, line.lengthFeet);
        QCOMPARE(p.amps.feetFromLoad, line.lengthFeet);
        // At the input: P = |I|²·Re Zc, V = I·Zc.
        const double amps = std::sqrt(kWatts / zc.Re);
        VERIFY_NEAR(p.amps.rms, amps, 1e-9 * amps);
        VERIFY_NEAR(p.volts.rms, amps * Abs(zc), 1e-9 * amps * Abs(zc));
    }

    // A lossless half-wave line (and a whole wave) repeats its load.
    void losslessHalfWave_data() {
        QTest::addColumn<double>("waves");
        QTest::addColumn<Complex>("load");
        QTest::addRow("half wave, 10 ohms") << 0.5 << Complex{10, 0};
        QTest::addRow("half wave, 200 - j300") << 0.5 << Complex{200, -300};
        QTest::addRow("half wave, 0.5 + j1000") << 0.5 << Complex{0.5, 1000};
        QTest::addRow("half wave, 10000 + j1") << 0.5 << Complex{10000, 1};
        QTest::addRow("whole wave, 200 - j300") << 1.0 << Complex{200, -300};
    }
    void losslessHalfWave() {
        QFETCH(double, waves);
        QFETCH(Complex, load);
        const double mhz = MhzForWaves(waves, kLossless50.lengthFeet, kLossless50.vf);
        const ExactPoint p = ExactLinePoint(kLossless50, mhz, load, 50, kWatts);
        QVERIFY(p.Ok());
        VERIFY_NEAR_Z(p.zin, load, 1e-9);
        QCOMPARE(*p.totalLossDb, 0.0);
        QCOMPARE(p.wattsLoad, kWatts);
        QCOMPARE(p.wattsLine, 0.0);
    }

    // A lossless quarter-wave line inverts its load: Zin = R0² / ZL.
    void losslessQuarterWave_data() {
        QTest::addColumn<Complex>("load");
        QTest::addColumn<Complex>("zin");
        QTest::addRow("10 ohms") << Complex{10, 0} << Complex{250, 0};
        QTest::addRow("200 - j300")
            << Complex{200, -300} << Complex{2500.0 * 200 / 130000, 2500.0 * 300 / 130000};
        QTest::addRow("0.5 + j1000")
            << Complex{0.5, 1000} << Complex{2500 * 0.5 / 1000000.25, -2500 * 1000 / 1000000.25};
    }
    void losslessQuarterWave() {
        QFETCH(Complex, load);
        QFETCH(Complex, zin);
        const double mhz = MhzForWaves(0.25, kLossless50.lengthFeet, kLossless50.vf);
        const ExactPoint p = ExactLinePoint(kLossless50, mhz, load, 50, kWatts);
        QVERIFY(p.Ok());
        VERIFY_NEAR_Z(p.zin, zin, 1e-9);
    }

    // P_in = P_load + P_dissipated, the dissipation summed over the sections of
    // the ladder simulation (Σ |I|²·R'dz).
    void powerBalance_data() {
        QTest::addColumn<ExactFeedline>("line");
        QTest::addColumn<double>("mhz");
        QTest::addColumn<Complex>("load");
        QTest::addColumn<double>("dissipated");
        QTest::addRow("450-ohm line into the doublet")
            << kDoubletLine << 1.85 << Complex{3.1, 2301.3} << 81.869224;
        QTest::addRow("RG-213 at 14 MHz into 150 - j80")
            << ExactFeedline{50, 100, .66, .6, 10} << 14.0 << Complex{150, -80} << 26.0225159;
        QTest::addRow("lossy coax at 0.5 MHz into 20 + j300")
            << ExactFeedline{75, 500, .66, 5, 100} << 0.5 << Complex{20, 300} << 93.5412989;
        QTest::addRow("600-ohm line at 28 MHz into 5000 + j2000")
            << ExactFeedline{600, 200, .95, .1, 30} << 28.0 << Complex{5000, 2000} << 17.9659745;
    }
    void powerBalance() {
        QFETCH(ExactFeedline, line);
        QFETCH(double, mhz);
        QFETCH(Complex, load);
        QFETCH(double, dissipated);
        const ExactPoint p = ExactLinePoint(line, mhz, load, 50, kWatts);
        QVERIFY(p.Ok());
        QCOMPARE(p.wattsIn, kWatts);
        VERIFY_NEAR(p.wattsLine, dissipated, 2e-6 * kWatts);
        VERIFY_NEAR(p.wattsLoad, kWatts - dissipated, 2e-6 * kWatts);
        VERIFY_NEAR(p.wattsLoad + p.wattsLine, p.wattsIn, 1e-12 * kWatts);
        VERIFY_NEAR(*p.totalLossDb, 10 * std::log10(kWatts / (kWatts - dissipated)), 1e-6);
    }

    // |V| and |I| maxima against dense sampling of the line, where they lie
    // inside the line and where the loss per wavelength is large.
    void lineMaxima_data() {
        QTest::addColumn<ExactFeedline>("line");
        QTest::addColumn<double>("mhz");
        QTest::addColumn<Complex>("load");
        QTest::addColumn<double>("volts");
        QTest::addColumn<double>("voltsFeet");
        QTest::addColumn<double>("amps");
        QTest::addColumn<double>("ampsFeet");
        QTest::addRow("RG-213 at 14 MHz into 150 - j80")
            << ExactFeedline{50, 100, .66, .6, 10} << 14.0 << Complex{150, -80} << 123.2239855
            << 91.677 << 2.456939154 << 80.0845;
        QTest::addRow("lossy coax at 0.5 MHz into 20 + j300")
            << ExactFeedline{75, 500, .66, 5, 100} << 0.5 << Complex{20, 300} << 176.1906404
            << 50.9575 << 2.358303024 << 376.722;
        QTest::addRow("600-ohm line at 28 MHz into 5000 + j2000")
            << ExactFeedline{600, 200, .95, .1, 30} << 28.0 << Complex{5000, 2000} << 691.9802475
            << 183.764 << 1.153432589 << 192.107;
        QTest::addRow("600-ohm line at 1.8 MHz, 6.7 dB, into 1000 - j300")
            << ExactFeedline{600, 500, .8, 10, 100} << 1.8 << Complex{1000, -300} << 242.3160761
            << 454.3075 << 0.4248822117 << 500.0;
    }
    void lineMaxima() {
        QFETCH(ExactFeedline, line);
        QFETCH(double, mhz);
        QFETCH(Complex, load);
        QFETCH(double, volts);
        QFETCH(double, voltsFeet);
        QFETCH(double, amps);
        QFETCH(double, ampsFeet);
        const ExactPoint p = ExactLinePoint(line, mhz, load, 50, kWatts);
        QVERIFY(p.Ok());
        VERIFY_NEAR(p.volts.rms, volts, 1e-7 * volts);
        VERIFY_NEAR(p.amps.rms, amps, 1e-7 * amps);
        // The sampling places lie 1/200000 of the length apart.
        VERIFY_NEAR(p.volts.feetFromLoad, voltsFeet, 0.004);
        VERIFY_NEAR(p.amps.feetFromLoad, ampsFeet, 0.004);
    }

    // The true crest: |V| and |I| maxima against an independent fine search
    // of the line, to 0.01 %, never below it, and the place given holds that
    // figure. With loss a crest just beyond the load puts the greatest |V| a
    // little way onto the line; one just beyond the input leaves it at the
    // input end. Standing-wave phases ψ against ZR set where the crests lie:
    // a |V| crest at 2βd = ψ, a |I| crest half a period on.
    void crest_data() {
        QTest::addColumn<ExactFeedline>("line");
        QTest::addColumn<double>("mhz");
        QTest::addColumn<Complex>("load");
        const auto coax = [](double feet) { return ExactFeedline{50, feet, .66, .6, 10}; };
        const auto ladder = [](double feet) { return ExactFeedline{450, feet, .9, .44, 30}; };
        const auto lossy = [](double feet) { return ExactFeedline{50, feet, .99, 3, 1}; };
        QTest::addRow("worked example: crest just beyond the load")
            << ExactFeedline{50, 50.25, .99, 3, 1} << 1.8 << Complex{161.489, -59.866};
        QTest::addRow("lossy coax, crest 0.05 rad beyond the load")
            << lossy(50) << 1.8 << LoadFor(50, .5, -.05);
        QTest::addRow("lossy coax, crest 0.2 rad beyond the load")
            << lossy(50) << 1.8 << LoadFor(50, .2, -.2);
        QTest::addRow("lossy coax, crest 0.05 rad inside the load")
            << lossy(50) << 1.8 << LoadFor(50, .5, .05);
        QTest::addRow("coax at 14 MHz, weak wave, crest just beyond the load")
            << coax(FeetForWaves(1.3, 14, .66)) << 14.0 << LoadFor(50, .05, -.02);
        QTest::addRow("coax at 14 MHz, crest at the load")
            << coax(FeetForWaves(1.3, 14, .66)) << 14.0 << Complex{150, 0};
        QTest::addRow("coax at 14 MHz, crests at both ends")
            << coax(FeetForWaves(1.5, 14, .66)) << 14.0 << Complex{150, 0};
        QTest::addRow("coax at 14 MHz, current crests at both ends")
            << coax(FeetForWaves(1.5, 14, .66)) << 14.0 << Complex{20, 0};
        // 2βl − ψ = 2π·3 + 0.05: the crest lies 0.05 rad beyond the input.
        QTest::addRow("coax at 14 MHz, crest just beyond the input")
            << coax(FeetForWaves((6 * std::numbers::pi + .05 + .3) / (4 * std::numbers::pi), 14, .66))
            << 14.0 << LoadFor(50, .4, .3);
        QTest::addRow("coax at 14 MHz, crest just inside the input")
            << coax(FeetForWaves((6 * std::numbers::pi - .05 + .3) / (4 * std::numbers::pi), 14, .66))
            << 14.0 << LoadFor(50, .4, .3);
        QTest::addRow("ladder at 1.85 MHz, weak wave, crest just beyond the load")
            << ladder(58) << 1.85 << LoadFor(450, .03, -.01);
        QTest::addRow("ladder at 3.6 MHz, crest just beyond the load")
            << ladder(FeetForWaves(.75, 3.6, .9)) << 3.6 << LoadFor(450, .6, -.08);
        QTest::addRow("ladder at 28 MHz, crest just inside the input")
            << ladder(FeetForWaves((8 * std::numbers::pi - .03) / (4 * std::numbers::pi), 28, .9))
            << 28.0 << Complex{2000, 0};
        QTest::addRow("ladder into the doublet") << kDoubletLine << 1.85 << Complex{3.1, 2301.3};
        // 15.5 dB per 100 ft at 56 MHz on 468 ft at 0.84 MHz, nearly open: the
        // wave is weak against the loss and its top lies 25 ft short of the
        // input, 0.06 % above the input's figure.
        QTest::addRow("very lossy coax, top short of the input")
            << ExactFeedline{50, 468.130964, .666694724, 15.5099451, 56.3138789} << 0.840268941
            << Complex{8701.92502, 1.02548809};
        QTest::addRow("lossless coax, crest just beyond the load")
            << ExactFeedline{50, FeetForWaves(.7, 7, .66), .66, 0, 0} << 7.0 << LoadFor(50, .5, -.05);
    }
    void crest() {
        QFETCH(ExactFeedline, line);
        QFETCH(double, mhz);
        QFETCH(Complex, load);
        const ExactPoint p = ExactLinePoint(line, mhz, load, 50, kWatts);
        QVERIFY(p.Ok());
        const FineMax f = FineSearch(p, line.lengthFeet, kWatts);
        // A rating figure: never below a value the line really has.
        QVERIFY2(p.volts.rms >= f.volts * (1 - 1e-9), Text(p.volts.rms) + " < " + Text(f.volts));
        QVERIFY2(p.amps.rms >= f.amps * (1 - 1e-9), Text(p.amps.rms) + " < " + Text(f.amps));
        VERIFY_NEAR(p.volts.rms, f.volts, 1e-4 * f.volts);
        VERIFY_NEAR(p.amps.rms, f.amps, 1e-4 * f.amps);
        VERIFY_NEAR(p.volts.peak, f.volts * std::numbers::sqrt2, 1e-4 * f.volts);
        VERIFY_NEAR(p.amps.peak, f.amps * std::numbers::sqrt2, 1e-4 * f.amps);
        QVERIFY(p.volts.feetFromLoad >= 0 && p.volts.feetFromLoad <= line.lengthFeet);
        QVERIFY(p.amps.feetFromLoad >= 0 && p.amps.feetFromLoad <= line.lengthFeet);
        VERIFY_NEAR(f.voltsAt(p.volts.feetFromLoad), f.volts, 1e-4 * f.volts);
        VERIFY_NEAR(f.ampsAt(p.amps.feetFromLoad), f.amps, 1e-4 * f.amps);
        if (line.lossDb100 == 0) { // V max = √(P·R0·SWR)
            const double swr = *p.swrAnt;
            VERIFY_NEAR(p.volts.rms, std::sqrt(kWatts * line.r0 * swr), 1e-9 * p.volts.rms);
        }
    }

    // The worked example in figures: 113.92 V RMS, not the 112.745 V of the
    // highest crest that lies on the line.
    void crestWorkedExample() {
        const ExactPoint p = ExactLinePoint(ExactFeedline{50, 50.25, .99, 3, 1}, 1.8,
                                            {161.489, -59.866}, 50, kWatts);
        QVERIFY(p.Ok());
        VERIFY_NEAR(p.volts.rms, 113.92, 0.005);
        QVERIFY(p.volts.feetFromLoad > 0);
    }

    // Near-matched loads of every phase on coax and ladder line, short and
    // long: the maxima never fall short of a fine search by 0.01 %.
    void crestNearMatchedGrid() {
        const ExactFeedline lines[] = {{50, 0, .99, 3, 1}, {50, 0, .66, .6, 10}, {450, 0, .9, .44, 30}};
        int cases = 0;
        for (ExactFeedline line : lines)
            for (const double mhz : {1.8, 7.1})
                for (const double waves : {.23, .52, 1.04, 2.49})
                    for (const double rho : {.02, .1, .3})
                        for (int k = -4; k <= 4; ++k) {
                            const double psi = k * .08;
                            line.lengthFeet = FeetForWaves(waves, mhz, line.vf);
                            const Complex load = LoadFor(line.r0, rho, psi);
                            const ExactPoint p = ExactLinePoint(line, mhz, load, 50, kWatts);
                            QVERIFY(p.Ok());
                            const FineMax f = FineSearch(p, line.lengthFeet, kWatts, 4000);
                            const QByteArray what = Text(mhz) + " MHz, " + Text(waves) +
                                                    " waves, rho " + Text(rho) + ", psi " +
                                                    Text(psi) + ": ";
                            QVERIFY2(p.volts.rms >= f.volts * (1 - 1e-4),
                                     what + Text(p.volts.rms) + " V < " + Text(f.volts));
                            QVERIFY2(p.amps.rms >= f.amps * (1 - 1e-4),
                                     what + Text(p.amps.rms) + " A < " + Text(f.amps));
                            QVERIFY2(p.volts.rms <= f.volts * (1 + 1e-4),
                                     what + Text(p.volts.rms) + " V > " + Text(f.volts));
                            ++cases;
                        }
        QCOMPARE(cases, 3 * 2 * 4 * 3 * 9);
    }

    // A line of the cable table carries its own loss at every frequency: on
    // 100 ft the matched loss is the table's figure at each tabulated
    // frequency (the sample's window line: 0.25 dB on 160 m where √f from
    // 0.26 @ 7 MHz gives 0.13), log-log between them; the typed figures
    // beside it are not used. Without the table the same line scales √f.
    void tableLoss_data() {
        QTest::addColumn<double>("mhz");
        QTest::addColumn<double>("tableDb");
        QTest::addRow("1.8 MHz") << 1.8 << .25;
        QTest::addRow("3.5 MHz") << 3.5 << .26;
        QTest::addRow("7 MHz") << 7.0 << .26;
        QTest::addRow("14 MHz") << 14.0 << .29;
        QTest::addRow("28 MHz") << 28.0 << .34;
        // √(10/7) of the way on log-log scales: 0.26·(10/7)^(ln(.29/.26)/ln 2).
        QTest::addRow("10 MHz, between") << 10.0 << .26 * std::pow(10.0 / 7, std::log(.29 / .26) / std::log(2.0));
    }
    void tableLoss() {
        QFETCH(double, mhz);
        QFETCH(double, tableDb);
        auto row = std::make_shared<Feedline>();
        row->name = "Window line";
        row->group = LineGroup::Parallel;
        row->z0 = 400;
        row->vf = .902;
        row->points = {{1.8, .25}, {3.5, .26}, {7, .26}, {14, .29}, {21, .31}, {28, .34}};
        row->fit = LossFit{.0446, .0012, .25};
        ExactFeedline line{400, 100, .902, .26, 7};
        line.table = row;
        const ExactPoint p = ExactLinePoint(line, mhz, {400, 0}, 50, kWatts);
        QVERIFY(p.Ok());
        VERIFY_NEAR(p.matchedLossDb, tableDb, 1e-12);
        VERIFY_NEAR(line.LossDb100At(mhz), tableDb, 1e-12);
        line.table = nullptr;
        const ExactPoint typed = ExactLinePoint(line, mhz, {400, 0}, 50, kWatts);
        VERIFY_NEAR(typed.matchedLossDb, .26 * std::sqrt(mhz / 7), 1e-12);
    }

    // A lossless line: V_max = √(P·R0·SWR) and I_max = √(P·SWR/R0), the line
    // long enough (1.3 wavelengths) for both to lie on it.
    void losslessMaxima_data() {
        QTest::addColumn<double>("r0");
        QTest::addColumn<Complex>("load");
        QTest::addRow("50 ohms into 150") << 50.0 << Complex{150, 0};
        QTest::addRow("50 ohms into 10 - j40") << 50.0 << Complex{10, -40};
        QTest::addRow("50 ohms matched") << 50.0 << Complex{50, 0};
        QTest::addRow("450 ohms into 2000 + j500") << 450.0 << Complex{2000, 500};
        QTest::addRow("450 ohms into 3.1 + j2301.3") << 450.0 << Complex{3.1, 2301.3};
    }
    void losslessMaxima() {
        QFETCH(double, r0);
        QFETCH(Complex, load);
        const ExactFeedline line{r0, 100, .66, 0, 0};
        const double mhz = MhzForWaves(1.3, line.lengthFeet, line.vf);
        const ExactPoint p = ExactLinePoint(line, mhz, load, 50, kWatts);
        QVERIFY(p.Ok());
        const double rho = RhoAgainst(load, r0);
        const double swr = (1 + rho) / (1 - rho);
        QVERIFY(p.swrAnt.has_value());
        VERIFY_NEAR(*p.swrAnt, swr, 1e-12 * swr);
        const double volts = std::sqrt(kWatts * r0 * swr), amps = std::sqrt(kWatts * swr / r0);
        VERIFY_NEAR(p.volts.rms, volts, 1e-9 * volts);
        VERIFY_NEAR(p.amps.rms, amps, 1e-9 * amps);
        VERIFY_NEAR(p.volts.peak, volts * std::numbers::sqrt2, 1e-9 * volts);
    }

    // With a nearly real Zc the total loss is the textbook
    // 10·log10[(a² − ρ²)/(a·(1 − ρ²))], a = 10^(ML/10), ρ against R0.
    void textbookTotalLoss_data() {
        QTest::addColumn<ExactFeedline>("line");
        QTest::addColumn<double>("mhz");
        QTest::addColumn<Complex>("load");
        QTest::addRow("coax at 144 MHz into 25")
            << ExactFeedline{50, 60, .8, 4, 100} << 144.0 << Complex{25, 0};
        QTest::addRow("coax at 144 MHz into 100")
            << ExactFeedline{50, 60, .8, 4, 100} << 144.0 << Complex{100, 0};
        QTest::addRow("coax at 144 MHz into 50 + j50")
            << ExactFeedline{50, 60, .8, 4, 100} << 144.0 << Complex{50, 50};
        QTest::addRow("hardline at 1296 MHz into 75")
            << ExactFeedline{50, 80, .88, 2, 1000} << 1296.0 << Complex{75, 0};
        QTest::addRow("450-ohm line at 28 MHz into 900")
            << ExactFeedline{450, 120, .9, .2, 30} << 28.0 << Complex{900, 0};
    }
    void textbookTotalLoss() {
        QFETCH(ExactFeedline, line);
        QFETCH(double, mhz);
        QFETCH(Complex, load);
        const ExactPoint p = ExactLinePoint(line, mhz, load, 50, kWatts);
        QVERIFY(p.Ok());
        const double a = std::pow(10, MatchedDb(line, mhz) / 10);
        const double rho = RhoAgainst(load, line.r0);
        const double textbook = 10 * std::log10((a * a - rho * rho) / (a * (1 - rho * rho)));
        VERIFY_NEAR(*p.totalLossDb, textbook, 0.01);
    }

    // A line of length 0 passes the load through and loses nothing.
    void lineOfNoLength() {
        const ExactFeedline line{450, 0, .9, .44, 30};
        const Complex load{30, -200};
        const ExactPoint p = ExactLinePoint(line, 7, load, 50, kWatts);
        QVERIFY(p.Ok());
        VERIFY_NEAR_Z(p.zin, load, 1e-12);
        VERIFY_NEAR(*p.totalLossDb, 0.0, 1e-12);
        VERIFY_NEAR(p.wattsLoad, kWatts, 1e-10);
        // |V| = |I|·|ZL| with P = |I|²·R.
        VERIFY_NEAR(p.volts.rms, std::sqrt(kWatts / 30) * Abs(load), 1e-9);
        QCOMPARE(p.volts.feetFromLoad, 0.0);
    }

    // A line of thousands of dB: the input shows Zc, nothing reaches the load,
    // and every figure stays a number.
    void opaqueLine() {
        const ExactFeedline line{50, 100, .66, 10000, 10};
        const ExactPoint p = ExactLinePoint(line, 10, {5, 500}, 50, kWatts);
        QVERIFY(p.Ok());
        VERIFY_NEAR_Z(p.zin, p.zc, 1e-12);
        QCOMPARE(p.wattsLoad, 0.0);
        QCOMPARE(p.wattsLine, kWatts);
        QVERIFY(*p.totalLossDb >= 10000); // the matched loss and the mismatch at the load
        QCOMPARE(p.volts.feetFromLoad, 100.0);
        for (const double v : Figures(p))
            QVERIFY(std::isfinite(v));
    }

    // SWR at the transmitter against the source and at the antenna against ZR.
    void swrFigures_data() {
        QTest::addColumn<ExactFeedline>("line");
        QTest::addColumn<double>("mhz");
        QTest::addColumn<Complex>("load");
        QTest::addColumn<double>("source");
        QTest::addColumn<double>("swrTx"); // 0: none
        QTest::addColumn<double>("swrAnt");
        const double half = MhzForWaves(0.5, 100, .66);
        QTest::addRow("half wave into 150, source 50")
            << kLossless50 << half << Complex{150, 0} << 50.0 << 3.0 << 3.0;
        QTest::addRow("half wave into 150, source 150")
            << kLossless50 << half << Complex{150, 0} << 150.0 << 1.0 << 3.0;
        QTest::addRow("450-ohm half wave into 50, source 50")
            << ExactFeedline{450, 100, .66, 0, 0} << half << Complex{50, 0} << 50.0 << 1.0 << 9.0;
        QTest::addRow("lossy 75-ohm line into 150: against ZR, not Re Zc")
            << ExactFeedline{75, 500, .66, 5, 100} << 0.5 << Complex{150, 0} << 50.0 << -1.0 << 2.0;
        QTest::addRow("source of 0 ohms")
            << kLossless50 << half << Complex{150, 0} << 0.0 << 0.0 << 3.0;
        QTest::addRow("purely reactive load on a lossy line")
            << kDoubletLine << 1.85 << Complex{0, 2301.3} << 50.0 << -1.0 << 0.0;
    }
    void swrFigures() {
        QFETCH(ExactFeedline, line);
        QFETCH(double, mhz);
        QFETCH(Complex, load);
        QFETCH(double, source);
        QFETCH(double, swrTx);
        QFETCH(double, swrAnt);
        const ExactPoint p = ExactLinePoint(line, mhz, load, source, kWatts);
        QVERIFY(p.Ok());
        if (swrTx == 0) QVERIFY(!p.swrTx.has_value());
        if (swrTx > 0) VERIFY_NEAR(p.swrTx.value_or(-1), swrTx, 1e-9);
        if (swrAnt == 0) QVERIFY(!p.swrAnt.has_value());
        if (swrAnt > 0) VERIFY_NEAR(p.swrAnt.value_or(-1), swrAnt, 1e-9);
    }

    // A load without resistance takes no power: the total loss does not
    // exist, the rest of the figures do.
    void loadWithoutResistance() {
        const ExactPoint p = ExactLinePoint(kDoubletLine, 1.85, {0, 2301.3}, 50, kWatts);
        QVERIFY(p.Ok());
        QVERIFY(!p.totalLossDb.has_value());
        QCOMPARE(p.wattsLoad, 0.0);
        QCOMPARE(p.wattsLine, kWatts);
        QVERIFY(p.volts.rms > 0);
    }

    // --- points without figures ---

    void noFigures_data() {
        QTest::addColumn<ExactFeedline>("line");
        QTest::addColumn<double>("mhz");
        QTest::addColumn<Complex>("load");
        QTest::addColumn<double>("source");
        QTest::addColumn<double>("watts");
        QTest::addColumn<QString>("why");
        const Complex zl{3.1, 2301.3};
        const ExactFeedline d = kDoubletLine;
        QTest::addRow("0 MHz") << d << 0.0 << zl << 50.0 << 100.0 << "the frequency is 0";
        QTest::addRow("negative MHz")
            << d << -1.0 << zl << 50.0 << 100.0 << "the frequency is negative";
        QTest::addRow("loss frequency 0") << ExactFeedline{450, 58, .9, .44, 0} << 1.85 << zl
                                          << 50.0 << 100.0 << "the loss frequency is 0";
        QTest::addRow("negative loss frequency")
            << ExactFeedline{450, 58, .9, .44, -30} << 1.85 << zl << 50.0 << 100.0
            << "the loss frequency is negative";
        QTest::addRow("ZR 0") << ExactFeedline{0, 58, .9, .44, 30} << 1.85 << zl << 50.0 << 100.0
                              << "the line impedance ZR is 0";
        QTest::addRow("negative ZR") << ExactFeedline{-450, 58, .9, .44, 30} << 1.85 << zl << 50.0
                                     << 100.0 << "the line impedance ZR is negative";
        QTest::addRow("negative length") << ExactFeedline{450, -58, .9, .44, 30} << 1.85 << zl
                                         << 50.0 << 100.0 << "the line length is negative";
        QTest::addRow("VF 0") << ExactFeedline{450, 58, 0, .44, 30} << 1.85 << zl << 50.0 << 100.0
                              << "the velocity factor is 0";
        QTest::addRow("negative loss") << ExactFeedline{450, 58, .9, -.44, 30} << 1.85 << zl << 50.0
                                       << 100.0 << "the line loss is negative";
        QTest::addRow("negative load resistance") << d << 1.85 << Complex{-3.1, 2301.3} << 50.0
                                                  << 100.0 << "the load resistance is negative";
        QTest::addRow("negative source")
            << d << 1.85 << zl << -50.0 << 100.0 << "the source resistance is negative";
        QTest::addRow("negative power")
            << d << 1.85 << zl << 50.0 << -100.0 << "the input power is negative";
        QTest::addRow("lossless line into a pure reactance")
            << kLossless50 << 10.0 << Complex{0, 50} << 50.0 << 100.0
            << "a lossless line into a load without resistance takes no power";
        QTest::addRow("frequency not a number")
            << d << kNaN << zl << 50.0 << 100.0 << "an input is not a number";
        QTest::addRow("infinite load")
            << d << 1.85 << Complex{kInf, 0} << 50.0 << 100.0 << "an input is not a number";
        QTest::addRow("loss that overflows")
            << ExactFeedline{450, 1e300, .9, 1e300, 30} << 1.85 << zl << 50.0 << 100.0
            << "the line figures are out of range";
        QTest::addRow("load that overflows") << d << 1.85 << Complex{1e308, 1e308} << 50.0 << 100.0
                                             << "the figures are out of range";
    }
    void noFigures() {
        QFETCH(ExactFeedline, line);
        QFETCH(double, mhz);
        QFETCH(Complex, load);
        QFETCH(double, source);
        QFETCH(double, watts);
        QFETCH(QString, why);
        const ExactPoint p = ExactLinePoint(line, mhz, load, source, watts);
        QVERIFY(!p.Ok());
        QCOMPARE(QString::fromUtf8(p.why), why);
        for (const double v : Figures(p))
            QCOMPARE(v, 0.0);
        QVERIFY(!p.swrTx && !p.swrAnt && !p.totalLossDb);
    }

    // Each input in turn set to a hostile value: nothing throws, a point
    // either has only finite figures or a reason.
    void hostileInputs() {
        const double hostile[] = {0, -0.0, 1e-300, -1e-300, 1e300, -1e300, kInf, -kInf, kNaN, 1};
        for (int which = 0; which < 10; ++which) {
            for (const double v : hostile) {
                ExactFeedline line = kDoubletLine;
                double mhz = 1.85, source = 50, watts = 100;
                Complex load{3.1, 2301.3};
                double *const inputs[] = {
                    &line.r0, &line.lengthFeet, &line.vf, &line.lossDb100, &line.lossMhz,
                    &mhz,     &load.Re,         &load.Im, &source,         &watts};
                *inputs[which] = v;
                const ExactPoint p = ExactLinePoint(line, mhz, load, source, watts);
                const QByteArray where = "input " + QByteArray::number(which) + " = " + Text(v);
                if (p.Ok()) {
                    for (const double f : Figures(p))
                        QVERIFY2(std::isfinite(f), where);
                } else {
                    QVERIFY2(p.why[0] != 0, where);
                }
            }
        }
    }

    // --- the band sweep ---

    // Point count, both ends exactly, even steps, the load linear in frequency.
    void sweepPoints_data() {
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("count");
        QTest::addRow("201") << 201 << 201;
        QTest::addRow("11") << 11 << 11;
        QTest::addRow("2") << 2 << 2;
        QTest::addRow("1 is taken as 2") << 1 << 2;
        QTest::addRow("0 is taken as 2") << 0 << 2;
        QTest::addRow("negative is taken as 2") << -5 << 2;
    }
    void sweepPoints() {
        QFETCH(int, asked);
        QFETCH(int, count);
        const ExactBand band{7.0, 7.3, {40, -20}, {70, 100}};
        const auto points = ExactSweep(band, kDoubletLine, 50, kWatts, asked);
        QCOMPARE(int(points.size()), count);
        QCOMPARE(points.front().mhz, 7.0);
        QCOMPARE(points.back().mhz, 7.3);
        QCOMPARE(points.front().load.Re, 40.0);
        QCOMPARE(points.back().load.Im, 100.0);
        for (int i = 0; i < count; ++i) {
            const ExactPoint &p = points[i];
            QVERIFY(p.Ok());
            VERIFY_NEAR(p.mhz, 7.0 + 0.3 * i / (count - 1), 1e-12);
            // 40 → 70 ohms and −20 → +100 ohms over 7.0 → 7.3 MHz.
            VERIFY_NEAR(p.load.Re, 40 + 100 * (p.mhz - 7.0), 1e-9);
            VERIFY_NEAR(p.load.Im, -20 + 400 * (p.mhz - 7.0), 1e-9);
        }
    }

    void sweepDefaultCountAndMidpoint() {
        const ExactBand band{7.0, 7.3, {40, -20}, {70, 100}};
        const auto points = ExactSweep(band, kDoubletLine, 50, kWatts);
        QCOMPARE(int(points.size()), 201);
        VERIFY_NEAR(points[100].mhz, 7.15, 1e-12);
        VERIFY_NEAR_Z(points[100].load, Complex(55, 40), 1e-12);
        VERIFY_NEAR(points[50].mhz, 7.075, 1e-12);
        VERIFY_NEAR_Z(points[50].load, Complex(47.5, 10), 1e-12);
    }

    // Each point is the one-frequency figure at its frequency and load.
    void sweepPointIsThePointAtItsFrequency() {
        const ExactBand band{3.5, 4.0, {12, -300}, {80, 400}};
        const auto points = ExactSweep(band, kDoubletLine, 50, kWatts, 21);
        for (const ExactPoint &s : points) {
            const ExactPoint p = ExactLinePoint(kDoubletLine, s.mhz, s.load, 50, kWatts);
            QCOMPARE(s.zin.Re, p.zin.Re);
            QCOMPARE(s.zin.Im, p.zin.Im);
            QCOMPARE(s.volts.rms, p.volts.rms);
            QCOMPARE(*s.totalLossDb, *p.totalLossDb);
        }
    }

    // A start frequency of 0 sweeps nothing; an end frequency of 0 sweeps down
    // to 0 MHz, where the last point has no figures.
    void sweepEmptyFrequencies() {
        QVERIFY(ExactSweep({0, 7.3, {50, 0}, {50, 0}}, kDoubletLine, 50, kWatts).empty());
        const auto points = ExactSweep({7.0, 0, {50, 0}, {50, 0}}, kDoubletLine, 50, kWatts, 11);
        QCOMPARE(int(points.size()), 11);
        QVERIFY(points.front().Ok());
        QCOMPARE(points.back().mhz, 0.0);
        QVERIFY(!points.back().Ok());
        QCOMPARE(QString::fromUtf8(points.back().why), QString("the frequency is 0"));
        VERIFY_NEAR(points[5].mhz, 3.5, 1e-12);
        QVERIFY(points[9].Ok());
    }

    // The main window's guards: a velocity factor of 0 sweeps as 0.1; a loss
    // frequency below 1 MHz makes the loss figure hold at the start frequency.
    void sweepGuards() {
        const ExactBand band{7.0, 7.3, {40, -20}, {70, 100}};
        const auto vf0 = ExactSweep(band, {450, 58, 0, .44, 30}, 50, kWatts, 11);
        const auto vf01 = ExactSweep(band, {450, 58, .1, .44, 30}, 50, kWatts, 11);
        for (size_t i = 0; i < vf0.size(); ++i) {
            QVERIFY(vf0[i].Ok());
            QCOMPARE(vf0[i].zin.Re, vf01[i].zin.Re);
            QCOMPARE(vf0[i].zin.Im, vf01[i].zin.Im);
        }
        const auto below1 = ExactSweep(band, {450, 58, .9, .44, 0.5}, 50, kWatts, 11);
        VERIFY_NEAR(below1.front().matchedLossDb, .44 * 58 / 100, 1e-12);
        VERIFY_NEAR(below1.back().matchedLossDb, .44 * std::sqrt(7.3 / 7.0) * 58 / 100, 1e-12);
        // A loss frequency of exactly 1 MHz stays.
        const auto at1 = ExactSweep(band, {450, 58, .9, .44, 1}, 50, kWatts, 11);
        VERIFY_NEAR(at1.front().matchedLossDb, .44 * std::sqrt(7.0) * 58 / 100, 1e-12);
    }

    // A measured antenna: each point through the line with its own load, the
    // loss frequency guarded at the lowest measured frequency above 0, as a
    // band's at its start; a point at 0 MHz keeps its place without figures.
    void measuredSweep() {
        const ExactFeedline line{450, 58, .9, .44, 0.5};
        const MeasuredPoint measured[] = {{0, 50, 0}, {7.0, 40, -20}, {7.3, 70, 100}};
        const auto points = MeasuredSweep(measured, line, 50, kWatts);
        QCOMPARE(int(points.size()), 3);
        QVERIFY(!points[0].Ok());
        QCOMPARE(points[0].mhz, 0.0);
        // The same two loads as the ends of a band swept in two points.
        const auto band = ExactSweep({7.0, 7.3, {40, -20}, {70, 100}}, line, 50, kWatts, 2);
        for (int i : {1, 2}) {
            QVERIFY(points[i].Ok());
            QCOMPARE(points[i].mhz, band[i - 1].mhz);
            QCOMPARE(points[i].zin.Re, band[i - 1].zin.Re);
            QCOMPARE(points[i].zin.Im, band[i - 1].zin.Im);
        }
        VERIFY_NEAR(points[1].matchedLossDb, .44 * 58 / 100, 1e-12);
        VERIFY_NEAR(points[2].matchedLossDb, .44 * std::sqrt(7.3 / 7.0) * 58 / 100, 1e-12);
        QVERIFY(MeasuredSweep({}, line, 50, kWatts).empty());
    }

    // --- the band summary ---

    // A hand-made sweep, 1 to 9 MHz, SWR 5 4 3 2.5 1.5 1.2 2.2 4 6. Lowest 1.2
    // at 6 MHz; 2:1 from 4.5 (between 2.5 and 1.5) to 6.8 (between 1.2 and 2.2);
    // 3:1 from 3 (the point itself) to 7 + 0.8/1.8.
    void summaryOfAHandMadeSweep() {
        auto points = MadeSweep({1, 2, 3, 4, 5, 6, 7, 8, 9}, {5, 4, 3, 2.5, 1.5, 1.2, 2.2, 4, 6});
        points[2].totalLossDb = 0.7;
        points[7].totalLossDb = 2.5;
        points[4].totalLossDb = 1.1;
        points[3].volts = {900, 900 * std::numbers::sqrt2, 12};
        points[8].volts = {400, 400 * std::numbers::sqrt2, 3};
        points[6].amps = {4.5, 4.5 * std::numbers::sqrt2, 7};
        const BandSummary s = SummariseBand(points);
        QVERIFY(s.lowestSwrTx.has_value());
        QCOMPARE(s.lowestSwrTx->value, 1.2);
        QCOMPARE(s.lowestSwrTx->mhz, 6.0);
        QVERIFY(s.span2.has_value());
        VERIFY_NEAR(s.span2->lowMhz, 4.5, 1e-12);
        VERIFY_NEAR(s.span2->highMhz, 6.8, 1e-12);
        VERIFY_NEAR(s.span2->WidthMhz(), 2.3, 1e-12);
        QVERIFY(!s.span2->lowCut && !s.span2->highCut);
        QVERIFY(s.span3.has_value());
        VERIFY_NEAR(s.span3->lowMhz, 3.0, 1e-12);
        VERIFY_NEAR(s.span3->highMhz, 7 + 0.8 / 1.8, 1e-12);
        QVERIFY(s.totalLoss.has_value());
        QCOMPARE(s.totalLoss->minDb, 0.7);
        QCOMPARE(s.totalLoss->maxDb, 2.5);
        QCOMPARE(s.highestVolts->max.rms, 900.0);
        QCOMPARE(s.highestVolts->mhz, 4.0);
        QCOMPARE(s.highestVolts->max.feetFromLoad, 12.0);
        QCOMPARE(s.highestAmps->max.rms, 4.5);
        QCOMPARE(s.highestAmps->mhz, 7.0);
        QCOMPARE(s.pointsWithoutFigures, 0);
    }

    // Span edges: never reached, touched, cut by the sweep's ends or by a point
    // without an SWR, and a sweep that runs downwards. An SWR of −1 marks a
    // point without figures, 0 one without an SWR.
    void swrSpan_data() {
        QTest::addColumn<std::vector<double>>("mhz");
        QTest::addColumn<std::vector<double>>("swr");
        QTest::addColumn<double>("limit");
        QTest::addColumn<bool>("reached");
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::addColumn<bool>("lowCut");
        QTest::addColumn<bool>("highCut");
        using V = std::vector<double>;
        QTest::addRow("never down to 2")
            << V{1, 2, 3} << V{4, 2.01, 3} << 2.0 << false << 0.0 << 0.0 << false << false;
        QTest::addRow("touches 2 at one point")
            << V{1, 2, 3} << V{3, 2, 3} << 2.0 << true << 2.0 << 2.0 << false << false;
        QTest::addRow("runs to the start") << V{1, 2, 3} << V{1.5, 1.8, 2.5} << 2.0 << true << 1.0
                                           << 2 + 0.2 / 0.7 << true << false;
        QTest::addRow("runs to the end") << V{1, 2, 3} << V{2.5, 1.8, 1.5} << 2.0 << true
                                         << 2 - 0.2 / 0.7 << 3.0 << false << true;
        QTest::addRow("whole band")
            << V{1, 2, 3} << V{1.5, 1.1, 1.5} << 2.0 << true << 1.0 << 3.0 << true << true;
        QTest::addRow("a point without figures stops it")
            << V{1, 2, 3, 4, 5} << V{3, 1.5, -1, 1.4, 3} << 2.0 << true << 4.0 << 4 + 0.6 / 1.6
            << true << false;
        QTest::addRow("total reflection stops it")
            << V{1, 2, 3, 4, 5} << V{3, 1.5, 0, 1.4, 3} << 2.0 << true << 4.0 << 4 + 0.6 / 1.6
            << true << false;
        QTest::addRow("downwards sweep")
            << V{9, 8, 7} << V{3, 1, 3} << 2.0 << true << 7.5 << 8.5 << false << false;
        QTest::addRow("no point with figures")
            << V{1, 2} << V{-1, -1} << 3.0 << false << 0.0 << 0.0 << false << false;
        QTest::addRow("empty sweep") << V{} << V{} << 3.0 << false << 0.0 << 0.0 << false << false;
    }
    void swrSpan() {
        QFETCH(std::vector<double>, mhz);
        QFETCH(std::vector<double>, swr);
        QFETCH(double, limit);
        QFETCH(bool, reached);
        QFETCH(double, low);
        QFETCH(double, high);
        QFETCH(bool, lowCut);
        QFETCH(bool, highCut);
        const auto span = SwrSpanAtMost(MadeSweep(mhz, swr), limit);
        QCOMPARE(span.has_value(), reached);
        if (!span) return;
        VERIFY_NEAR(span->lowMhz, low, 1e-12);
        VERIFY_NEAR(span->highMhz, high, 1e-12);
        QCOMPARE(span->lowCut, lowCut);
        QCOMPARE(span->highCut, highCut);
    }

    void summaryWithoutFigures() {
        const BandSummary s = SummariseBand(MadeSweep({1, 2}, {-1, -1}));
        QVERIFY(!s.lowestSwrTx && !s.span2 && !s.span3 && !s.totalLoss && !s.highestVolts &&
                !s.highestAmps);
        QCOMPARE(s.pointsWithoutFigures, 2);
        const BandSummary empty = SummariseBand({});
        QVERIFY(!empty.lowestSwrTx && !empty.highestVolts);
        QCOMPARE(empty.pointsWithoutFigures, 0);
    }

    // A real sweep whose SWR is known: a lossless line of no length passes
    // 50 → 250 ohms from 10 to 20 MHz, so SWR = R/50 runs from 1 to 5 in a
    // straight line: 2:1 up to 12.5 MHz, 3:1 up to 15 MHz, both cut at 10.
    // V = √(P·R) is highest at 20 MHz, I = √(P/R) at 10 MHz.
    void summaryOfAKnownSweep() {
        const ExactFeedline line{50, 0, .66, 0, 0};
        const auto points = ExactSweep({10, 20, {50, 0}, {250, 0}}, line, 50, kWatts);
        const BandSummary s = SummariseBand(points);
        VERIFY_NEAR(s.lowestSwrTx->value, 1.0, 1e-12);
        QCOMPARE(s.lowestSwrTx->mhz, 10.0);
        QVERIFY(s.span2 && s.span3);
        QCOMPARE(s.span2->lowMhz, 10.0);
        QVERIFY(s.span2->lowCut && !s.span2->highCut);
        VERIFY_NEAR(s.span2->highMhz, 12.5, 1e-9);
        VERIFY_NEAR(s.span3->highMhz, 15.0, 1e-9);
        VERIFY_NEAR(s.totalLoss->maxDb, 0.0, 1e-12);
        VERIFY_NEAR(s.highestVolts->max.rms, std::sqrt(kWatts * 250), 1e-9);
        QCOMPARE(s.highestVolts->mhz, 20.0);
        VERIFY_NEAR(s.highestAmps->max.rms, std::sqrt(2.0), 1e-12);
        QCOMPARE(s.highestAmps->mhz, 10.0);
    }

    // --- CSV ---

    void csvHeaderAndRows() {
        const auto band3 =
            ExactSweep({7.0, 7.3, {40, -20}, {70, 100}}, kDoubletLine, 50, kWatts, 5);
        const auto band5 = ExactSweep({14.0, 0, {40, -20}, {70, 100}}, kDoubletLine, 50, kWatts, 3);
        const CsvBand bands[] = {{3, band3}, {5, band5}};
        const std::string csv = SweepCsv(bands);
        QVERIFY(csv.ends_with("\r\n"));
        const auto lines = Lines(csv);
        QCOMPARE(int(lines.size()), 1 + 5 + 3);
        QCOMPARE(lines[0], std::string("band,f (MHz),load R (ohm),load X (ohm),input R (ohm),"
                                       "input X (ohm),SWR tx,SWR ant,matched loss (dB),"
                                       "total loss (dB),P load (W),Vmax RMS (V),"
                                       "Vmax from load (ft),Imax RMS (A),Imax from load (ft),"
                                       "note"));
        for (const std::string &line : lines)
            QCOMPARE(int(Fields(line).size()), 16);
        QCOMPARE(Fields(lines[1])[0], std::string("3"));
        QCOMPARE(Fields(lines[6])[0], std::string("5"));
        // The 0 MHz point: band, frequency and load, the reason, nothing else.
        const auto last = Fields(lines[8]);
        QCOMPARE(last[1], std::string("0"));
        QCOMPARE(last[2], std::string("70"));
        QCOMPARE(last[3], std::string("100"));
        for (int i = 4; i < 15; ++i)
            QVERIFY(last[i].empty());
        QCOMPARE(last[15], std::string("the frequency is 0"));
        QVERIFY(lines[8].ends_with(",\"the frequency is 0\""));
    }

    // With notes and digits: the notes come first as "# " lines (a line end
    // in a note as a blank), frequencies to the hertz without a step's
    // rounding (1.876, not 1.8760000000000001), every other figure to seven
    // significant digits, and every field still reads back within that.
    void csvNotesAndPrecision() {
        const auto points = ExactSweep({1.8, 2.0, {40, -20}, {70, 100}}, kDoubletLine, 50, kWatts);
        const CsvBand bands[] = {{1, points}};
        const std::string csv =
            SweepCsv(bands, CsvStyle{{"Feedline: 450 ohm, 58 ft", "two\nlines"}, kCsvDigits});
        const auto lines = Lines(csv);
        QCOMPARE(int(lines.size()), 2 + 1 + 201);
        QCOMPARE(lines[0], std::string("# Feedline: 450 ohm, 58 ft"));
        QCOMPARE(lines[1], std::string("# two lines"));
        QCOMPARE(lines[2], std::string(kSweepCsvHeader));
        QVERIFY2(csv.find("1.8760000000000001") == std::string::npos, csv.c_str());
        QCOMPARE(Fields(lines[3 + 76])[1], std::string("1.876"));
        for (std::size_t i = 0; i < points.size(); ++i) {
            const auto f = Fields(lines[3 + i]);
            const ExactPoint &p = points[i];
            const std::size_t dot = f[1].find('.');
            QVERIFY2(dot == std::string::npos || f[1].size() - dot - 1 <= 6, f[1].c_str());
            VERIFY_NEAR(std::strtod(f[1].c_str(), nullptr), p.mhz, 5e-7);
            const double figures[] = {p.zin.Re, *p.swrTx, p.volts.rms, p.amps.feetFromLoad};
            const int columns[] = {4, 6, 11, 14};
            for (int k = 0; k < 4; ++k) {
                const std::string &cell = f[columns[k]];
                // Significant digits: from the first digit that is not 0.
                const std::string mantissa = cell.substr(0, cell.find('e'));
                const std::size_t first = mantissa.find_first_of("123456789");
                int digits = 0;
                for (const char c : first == std::string::npos ? "" : mantissa.substr(first))
                    if (c >= '0' && c <= '9') ++digits;
                QVERIFY2(digits <= kCsvDigits, cell.c_str());
                VERIFY_NEAR(std::strtod(cell.c_str(), nullptr), figures[k],
                            5e-7 * std::fabs(figures[k]));
            }
        }
    }

    // A label in the band column, in quotes, a quote in it doubled.
    void csvLabel() {
        const auto points =
            ExactSweep({7.0, 7.3, {40, -20}, {70, 100}}, kDoubletLine, 50, kWatts, 2);
        const CsvBand bands[] = {{0, points, "M1 a,\"b\".s1p"}};
        const auto lines = Lines(SweepCsv(bands));
        QCOMPARE(int(lines.size()), 3);
        QVERIFY(lines[1].starts_with("\"M1 a,\"\"b\"\".s1p\",7,40,-20,"));
    }

    // Every figure reads back (strtod, "C" locale) to the same double; a
    // figure that does not exist is an empty field.
    void csvReadsBack() {
        std::vector<ExactPoint> points =
            ExactSweep({3.5, 4.0, {12, -300}, {80, 400}}, kDoubletLine, 50, kWatts, 31);
        points.push_back(ExactLinePoint(kDoubletLine, 1.85, {0, 2301.3}, 0, kWatts));
        const CsvBand bands[] = {{10, points}};
        const auto lines = Lines(SweepCsv(bands));
        QCOMPARE(lines.size(), points.size() + 1);
        for (size_t i = 0; i < points.size(); ++i) {
            const ExactPoint &p = points[i];
            const auto f = Fields(lines[i + 1]);
            const auto maybe = [](const std::optional<double> &v, const std::string &field) {
                return v ? ReadsAs(field, *v) : field.empty();
            };
            QVERIFY(ReadsAs(f[0], 10));
            QVERIFY(ReadsAs(f[1], p.mhz));
            QVERIFY(ReadsAs(f[2], p.load.Re));
            QVERIFY(ReadsAs(f[3], p.load.Im));
            QVERIFY(ReadsAs(f[4], p.zin.Re));
            QVERIFY(ReadsAs(f[5], p.zin.Im));
            QVERIFY(maybe(p.swrTx, f[6]));
            QVERIFY(maybe(p.swrAnt, f[7]));
            QVERIFY(ReadsAs(f[8], p.matchedLossDb));
            QVERIFY(maybe(p.totalLossDb, f[9]));
            QVERIFY(ReadsAs(f[10], p.wattsLoad));
            QVERIFY(ReadsAs(f[11], p.volts.rms));
            QVERIFY(ReadsAs(f[12], p.volts.feetFromLoad));
            QVERIFY(ReadsAs(f[13], p.amps.rms));
            QVERIFY(ReadsAs(f[14], p.amps.feetFromLoad));
            QVERIFY(f[15].empty());
        }
        // The last point: no SWR at the transmitter (source 0), none at the
        // antenna and no total loss (a load without resistance).
        const auto f = Fields(lines.back());
        QVERIFY(f[6].empty() && f[7].empty() && f[9].empty());
    }

    // Dot decimals whatever the locale: the same text under a German C locale
    // (where installed) and a decimal comma for C++ streams.
    void csvIgnoresTheLocale() {
        const auto points =
            ExactSweep({3.5, 4.0, {12.25, -300.5}, {80, 400}}, kDoubletLine, 50, kWatts, 11);
        const CsvBand bands[] = {{1, points}};
        const std::string plain = SweepCsv(bands);

        const std::string oldC = std::setlocale(LC_ALL, nullptr);
        const std::locale oldCpp =
            std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
        bool german = false;
        for (const char *name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "German"})
            if (std::setlocale(LC_ALL, name)) {
                german = true;
                break;
            }
        const std::string localised = SweepCsv(bands);
        std::setlocale(LC_ALL, oldC.c_str());
        std::locale::global(oldCpp);
        if (!german) qInfo("no German locale installed; the decimal comma of C++ streams only");

        QCOMPARE(localised, plain);
        const auto lines = Lines(localised);
        for (size_t i = 1; i < lines.size(); ++i) {
            const auto f = Fields(lines[i]);
            QCOMPARE(int(f.size()), 16);
            QVERIFY(ReadsAs(f[2], points[i - 1].load.Re));
        }
        QVERIFY(plain.find("12.25") != std::string::npos);
    }

    // A zero is written "0", never "-0".
    void csvNoNegativeZero() {
        ExactPoint p;
        p.mhz = 7;
        p.load = {-0.0, -0.0};
        const std::vector<ExactPoint> points{p};
        const CsvBand bands[] = {{1, points}};
        const auto f = Fields(Lines(SweepCsv(bands))[1]);
        QCOMPARE(f[2], std::string("0"));
        QCOMPARE(f[3], std::string("0"));
    }
};

QTEST_GUILESS_MAIN(ExactLine)
#include "tst_exactline.moc"
