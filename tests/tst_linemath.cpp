// The line mathematics core: complex arithmetic, the hyperbolic functions, the
// line input impedance and its inverse, and the feedline figures with their
// limits and undefined cases.
#include <QTest>

#include <cmath>
#include <numbers>

#include "core/noresult.h"
#include "core/numtext.h"
#include "linemath/bandsweep.h"
#include "linemath/complexmath.h"
#include "linemath/feedline.h"
#include "linemath/hyperbolic.h"
#include "linemath/transmissionline.h"

using namespace varnok;

Q_DECLARE_METATYPE(varnok::Complex)
Q_DECLARE_METATYPE(varnok::Culprit)

namespace {

constexpr double kTruePi = std::numbers::pi;

// |a − b| within `rel` of the larger magnitude (and of 1, for values near 0).
bool Near(const Complex &a, const Complex &b, double rel = 1e-9) {
    const double scale = std::max({1.0, std::hypot(a.Re, a.Im), std::hypot(b.Re, b.Im)});
    return std::hypot(a.Re - b.Re, a.Im - b.Im) <= rel * scale;
}

QByteArray Text(const Complex &z) {
    return QByteArray::number(z.Re, 'g', 17) + (z.Im < 0 ? " - j" : " + j") +
           QByteArray::number(std::fabs(z.Im), 'g', 17);
}

#define COMPARE_NEAR(actual, expected, rel)                                                        \
    QVERIFY2(Near(actual, expected, rel), Text(actual) + " is not near " + Text(expected))

// The reason NoResult gives, or "" when `f` has a result.
template <class F> std::string Why(F f) {
    try {
        f();
    } catch (const NoResult &e) {
        return e.why;
    }
    return "";
}

// The input NoResult blames, or None when `f` has a result.
template <class F> Culprit Blamed(F f) {
    try {
        f();
    } catch (const NoResult &e) {
        return e.culprit;
    }
    return Culprit::None;
}

// Figures that no passive antenna and line give: a computation and what it
// says. An empty reason marks one that has a result.
struct Impossible {
    const char *name;
    void (*compute)();
    const char *why;
    Culprit culprit;
};
constexpr char kAmplifies[] = "the line loss comes out negative: a line does not amplify";
const Impossible kImpossible[] = {
    {"load with negative resistance", [] { CheckLoad(-0.1); },
     "the load has negative resistance: no passive antenna gives this", Culprit::Impedance},
    {"load without resistance", [] { CheckLoad(0); }, "", Culprit::None},
    {"transmitter end with negative resistance", [] { CheckInput(-50); },
     "the impedance at the transmitter end has negative resistance: no passive antenna gives "
     "this",
     Culprit::Impedance},
    {"ZR 0", [] { CheckLineImpedance(0); }, "the line impedance is 0", Culprit::LineImpedance},
    {"ZR negative", [] { CheckLineImpedance(-50); }, "the line impedance is negative",
     Culprit::LineImpedance},
    {"ZX on a line of ZR 0", [] { ReactiveZ0(0.003, 0, 0.28, ZxForm::Sweep); },
     "the line impedance is 0", Culprit::LineImpedance},
    {"ZX of a lossless line of ZR 0 at 0 MHz",
     [] { LineReactiveZ0(0, 30, 0, 36, .91, 0, ZxForm::Sweep); }, "the line impedance is 0",
     Culprit::LineImpedance},
    {"line current on a line of ZR -50", [] { LineAmps(71, -50); },
     "the line impedance is negative", Culprit::LineImpedance},
    // ρ = 150 / 50 = 3 would give (1 + 3) / (1 − 3) = −2
    {"SWR of a negative resistance", [] { Swr(50, -100, 0); },
     "an impedance with negative resistance has no SWR: no passive antenna gives one",
     Culprit::None},
    // ρ = |−50 − 100| / |−50 + 100| = 3 again
    {"SWR against a negative source", [] { Swr(-50, 100, 0); },
     "an SWR against a negative resistance does not exist", Culprit::Reference},
    {"SWR of a reflection above 1", [] { SwrFromReflection(1.5); },
     "the SWR comes out below 1, which no load gives", Culprit::None},
    {"attenuation of a negative loss", [] { Attenuation(7, 30, -.152, 36); }, kAmplifies,
     Culprit::Loss},
    {"matched loss of a negative length", [] { MatchedLoss(7, 30, .152, -36); }, kAmplifies,
     Culprit::Loss},
    {"total loss of a line that amplifies", [] { TotalLoss(-1, 0.5); }, kAmplifies, Culprit::Loss},
    // 100 W through −1.5 dB would give 141.3 W
    {"power through a line that amplifies", [] { PowerOut(100, -1.5); }, kAmplifies, Culprit::Loss},
    {"negative power in", [] { PowerOut(-100, 1); }, "the power into the line is negative",
     Culprit::Power},
    // 50 Ω against 1 GΩ: ρ = (1e9 − 50) / (1e9 + 50), SWR 1e9 / 50 = 2e7, a figure
    {"huge but passive load", [] { Swr(50, 1e9, 0); }, "", Culprit::None},
};

// The design feedline: 404.9 ohms, 36 ft, VF .91, .152 dB/100 ft at 30 MHz.
constexpr double kR0 = 404.9, kLen = 36, kVf = .91, kLoss = .152, kLossMhz = 30;

} // namespace

class LineMath : public QObject {
    Q_OBJECT

  private slots:
    // --- complex arithmetic ---

    void complexOps_data() {
        QTest::addColumn<int>("op");
        QTest::addColumn<Complex>("a");
        QTest::addColumn<Complex>("b");
        QTest::addColumn<double>("k");
        QTest::addColumn<Complex>("expected");
        enum { Add, Sub, Conj, Mul, Scale, Div, Make };
        QTest::newRow("CAdd") << int(Add) << Complex{1, 2} << Complex{3, -5} << 0.0
                              << Complex{4, -3};
        QTest::newRow("CSub is first minus second")
            << int(Sub) << Complex{5, 1} << Complex{2, 3} << 0.0 << Complex{3, -2};
        QTest::newRow("CConj") << int(Conj) << Complex{2, -5} << Complex{} << 0.0 << Complex{2, 5};
        QTest::newRow("CMul j times j")
            << int(Mul) << Complex{0, 1} << Complex{0, 1} << 0.0 << Complex{-1, 0};
        QTest::newRow("CMul general")
            << int(Mul) << Complex{3, 2} << Complex{1, -4} << 0.0 << Complex{11, -10};
        QTest::newRow("CScale") << int(Scale) << Complex{1, -2} << Complex{} << 0.5
                                << Complex{0.5, -1};
        QTest::newRow("CDiv 1 by j")
            << int(Div) << Complex{1, 0} << Complex{0, 1} << 0.0 << Complex{0, -1};
        QTest::newRow("CDiv by itself")
            << int(Div) << Complex{3, 4} << Complex{3, 4} << 0.0 << Complex{1, 0};
        QTest::newRow("CDiv general")
            << int(Div) << Complex{11, -10} << Complex{1, -4} << 0.0 << Complex{3, 2};
        QTest::newRow("CMake") << int(Make) << Complex{} << Complex{} << 0.0 << Complex{50, -12.5};
    }

    void complexOps() {
        QFETCH(int, op);
        QFETCH(Complex, a);
        QFETCH(Complex, b);
        QFETCH(double, k);
        QFETCH(Complex, expected);
        Complex r;
        switch (op) {
        case 0:
            r = CAdd(a, b);
            break;
        case 1:
            r = CSub(a, b);
            break;
        case 2:
            r = CConj(a);
            break;
        case 3:
            r = CMul(a, b);
            break;
        case 4:
            r = CScale(a, k);
            break;
        case 5:
            r = CDiv(a, b);
            break;
        case 6:
            r = CMake(50, -12.5);
            break;
        }
        QCOMPARE(r.Re, expected.Re);
        QCOMPARE(r.Im, expected.Im);
    }

    void absSqIsTheSquaredMagnitude() {
        QCOMPARE(CAbsSq({3, 4}), 25.0);
        QCOMPARE(CAbsSq({-2, 0}), 4.0);
    }

    // The quotient is the product with the reciprocal of |b|², not a division
    // of each part: 3 / 5 and 3 · (1 / 5) differ in the last bit.
    void divisionScalesByTheReciprocal() {
        QVERIFY(3 * (1.0 / 5) != 3.0 / 5);
        const Complex q = CDiv({3, 0}, {5, 0});
        QCOMPARE(q.Re, 3 * (1.0 / 5));
        QCOMPARE(q.Im, 0.0);
    }

    void divisionByZeroHasNoResult() {
        QCOMPARE(Why([] { CDiv({1, 1}, {0, 0}); }), std::string("an impedance is out of range"));
        QVERIFY(!Why([] { CDiv({1, 1}, {1e-170, 0}); }).empty()); // 1 / |b|² overflows
    }

    // --- hyperbolic functions ---

    void sinhCosh_data() {
        QTest::addColumn<Complex>("z");
        QTest::addColumn<Complex>("sinh");
        QTest::addColumn<Complex>("cosh");
        QTest::newRow("0") << Complex{0, 0} << Complex{0, 0} << Complex{1, 0};
        QTest::newRow("pure phase")
            << Complex{0, 0.7} << Complex{0, std::sin(0.7)} << Complex{std::cos(0.7), 0};
        QTest::newRow("pure attenuation")
            << Complex{0.4, 0} << Complex{std::sinh(0.4), 0} << Complex{std::cosh(0.4), 0};
        // sinh(a + jb) = sinh a cos b + j cosh a sin b, cosh(a + jb) = cosh a cos b + j sinh a sin
        // b
        QTest::newRow("both") << Complex{1.2, 2.5}
                              << Complex{std::sinh(1.2) * std::cos(2.5),
                                         std::cosh(1.2) * std::sin(2.5)}
                              << Complex{std::cosh(1.2) * std::cos(2.5),
                                         std::sinh(1.2) * std::sin(2.5)};
        QTest::newRow("negative attenuation")
            << Complex{-0.3, 1}
            << Complex{std::sinh(-0.3) * std::cos(1.0), std::cosh(-0.3) * std::sin(1.0)}
            << Complex{std::cosh(-0.3) * std::cos(1.0), std::sinh(-0.3) * std::sin(1.0)};
    }

    void sinhCosh() {
        QFETCH(Complex, z);
        QFETCH(Complex, sinh);
        QFETCH(Complex, cosh);
        Complex sh{9, 9}, ch{9, 9};
        CSinhCosh(z, sh, ch);
        COMPARE_NEAR(sh, sinh, 1e-14);
        COMPARE_NEAR(ch, cosh, 1e-14);
        // cosh² z − sinh² z = 1 for every z.
        COMPARE_NEAR(CSub(CMul(ch, ch), CMul(sh, sh)), (Complex{1, 0}), 1e-12);
    }

    // e^−a is taken as 1 / e^a, not as a second exponential; at this a the two
    // differ in the last bit.
    void sinhCoshUsesTheReciprocal() {
        const double a = 0.0013436424411240122;
        const double e = std::exp(a);
        QVERIFY((e - 1 / e) * 0.5 != (e - std::exp(-a)) * 0.5);
        Complex sh, ch;
        CSinhCosh({a, 0}, sh, ch);
        QCOMPARE(sh.Re, (e - 1 / e) * 0.5);
    }

    void sinhCoshOverflowHasNoResult() {
        Complex sh, ch;
        QCOMPARE(Why([&] {
                     CSinhCosh({710, 1}, sh, ch);
                 }),
                 std::string("the line loss is too large"));
        QCOMPARE(Why([&] {
                     CSinhCosh({-746, 1}, sh, ch);
                 }),
                 std::string("the line loss is too large"));
        QVERIFY(Why([&] { CSinhCosh({700, 1}, sh, ch); }).empty());
    }

    // --- line input impedance ---

    // A line terminated in Zc shows Zc at its input, whatever its length and loss.
    void matchedLineShowsZc_data() {
        QTest::addColumn<Complex>("zc");
        QTest::addColumn<Complex>("gammaL");
        QTest::newRow("design line at 7 MHz") << Complex{404.9, -0.69} << Complex{0.003042, 1.7689};
        QTest::newRow("lossless eighth wave") << Complex{50, 0} << Complex{0, kTruePi / 4};
        QTest::newRow("lossy, many wavelengths") << Complex{75, -3.2} << Complex{2.5, 40.1};
        QTest::newRow("very lossy") << Complex{300, -10} << Complex{18, 3};
    }

    void matchedLineShowsZc() {
        QFETCH(Complex, zc);
        QFETCH(Complex, gammaL);
        COMPARE_NEAR(LineZin(zc, zc, gammaL), zc, 1e-12);
        COMPARE_NEAR(LineZload(zc, zc, gammaL), zc, 1e-12);
    }

    // A line of no length passes the load through exactly, even for a Zc of 0
    // where the formula would divide by 0.
    void zeroLengthPassesTheLoad_data() {
        QTest::addColumn<Complex>("z");
        QTest::addColumn<Complex>("zc");
        QTest::newRow("ordinary") << Complex{100.05, -33.35} << Complex{404.9, -0.69};
        QTest::newRow("Zc 0") << Complex{50, 10} << Complex{0, 0};
    }

    void zeroLengthPassesTheLoad() {
        QFETCH(Complex, z);
        QFETCH(Complex, zc);
        const Complex in = LineZin(z, zc, {0, 0});
        QCOMPARE(in.Re, z.Re);
        QCOMPARE(in.Im, z.Im);
        const Complex load = LineZload(z, zc, {0, 0});
        QCOMPARE(load.Re, z.Re);
        QCOMPARE(load.Im, z.Im);
    }

    // Lossless quarter wave: Zin = Zc² / ZL; half wave: Zin = ZL.
    void losslessQuarterAndHalfWave_data() {
        QTest::addColumn<Complex>("zl");
        QTest::addColumn<Complex>("zc");
        QTest::addColumn<double>("phase");
        QTest::addColumn<Complex>("expected");
        QTest::newRow("quarter wave 100 on 50")
            << Complex{100, 0} << Complex{50, 0} << kTruePi / 2 << Complex{25, 0};
        // 2500 / (30 + j40) = 30 − j40
        QTest::newRow("quarter wave 30+j40 on 50")
            << Complex{30, 40} << Complex{50, 0} << kTruePi / 2 << Complex{30, -40};
        QTest::newRow("half wave")
            << Complex{100, 50} << Complex{50, 0} << kTruePi << Complex{100, 50};
        QTest::newRow("three half waves")
            << Complex{12, -300} << Complex{450, 0} << 3 * kTruePi << Complex{12, -300};
    }

    void losslessQuarterAndHalfWave() {
        QFETCH(Complex, zl);
        QFETCH(Complex, zc);
        QFETCH(double, phase);
        QFETCH(Complex, expected);
        COMPARE_NEAR(LineZin(zl, zc, {0, phase}), expected, 1e-9);
        // and back: the load that shows `expected` at the input
        COMPARE_NEAR(LineZload(expected, zc, {0, phase}), zl, 1e-9);
    }

    // The inverse transform returns the load the forward transform started from.
    void forwardThenInverseReturnsTheLoad_data() {
        QTest::addColumn<Complex>("zl");
        QTest::addColumn<Complex>("zc");
        QTest::addColumn<Complex>("gammaL");
        QTest::newRow("design antenna on design line")
            << Complex{503, 1233} << Complex{404.9, -0.69} << Complex{0.003042, 1.7689};
        QTest::newRow("low load, lossy coax")
            << Complex{12.5, -40} << Complex{50, -0.4} << Complex{0.35, 7.3};
        QTest::newRow("short stub") << Complex{1e-3, 0} << Complex{75, 0} << Complex{0.01, 0.2};
        QTest::newRow("negative resistance")
            << Complex{-20, 80} << Complex{300, -1} << Complex{0.1, 2};
    }

    void forwardThenInverseReturnsTheLoad() {
        QFETCH(Complex, zl);
        QFETCH(Complex, zc);
        QFETCH(Complex, gammaL);
        COMPARE_NEAR(LineZload(LineZin(zl, zc, gammaL), zc, gammaL), zl, 1e-9);
    }

    // Points of the design band sweep, from the specified sweep table.
    void designSweepPoints_data() {
        QTest::addColumn<double>("f");
        QTest::addColumn<Complex>("load");
        QTest::addColumn<double>("lamda");
        QTest::addColumn<double>("alpha");
        QTest::addColumn<double>("zx");
        QTest::addColumn<Complex>("zin");
        QTest::newRow("point 0") << 7.0 << Complex{503, 1233} << 0.281528 << 0.003042 << -0.69
                                 << Complex{44.3, -32};
        QTest::newRow("point 4") << 7.16 << Complex{696.6, 1402.2} << 0.287963 << 0.003077 << -0.68
                                 << Complex{45.3, 3.1};
        QTest::newRow("point 5") << 7.2 << Complex{745, 1444.5} << 0.289571 << 0.003086 << -0.68
                                 << Complex{45.2, 11.1};
        QTest::newRow("point 10") << 7.4 << Complex{987, 1656} << 0.297615 << 0.003128 << -0.67
                                  << Complex{44, 47.6};
    }

    void designSweepPoints() {
        QFETCH(double, f);
        QFETCH(Complex, load);
        QFETCH(double, lamda);
        QFETCH(double, alpha);
        QFETCH(double, zx);
        QFETCH(Complex, zin);
        const double n = ElectricalLength(kLen, f, kVf);
        const double a = Attenuation(f, kLossMhz, kLoss, kLen);
        QVERIFY2(std::fabs(n - lamda) <= 5e-7, QByteArray::number(n, 'g', 17));
        QVERIFY2(std::fabs(a - alpha) <= 5e-7, QByteArray::number(a, 'g', 17));
        const double x = ReactiveZ0(a, kR0, n, ZxForm::Sweep);
        QCOMPARE(x, zx);
        const Complex z = LineZin(load, {kR0, x}, {a, n * 2 * kPi});
        QCOMPARE(RoundHalfUp(z.Re, 1), zin.Re);
        QCOMPARE(RoundHalfUp(z.Im, 1), zin.Im);
    }

    // A line so lossy that e^αl (or |den|²) overflows shows Zc for any load;
    // the inverse has no single load to give.
    void opaqueLine() {
        const Complex zc{404.9, -2.5};
        for (double a : {30.0, 400.0, 800.0}) {
            COMPARE_NEAR(LineZin({100, 50}, zc, {a, 1.3}), zc, 1e-12);
        }
        QCOMPARE(Why([&] {
                     LineZload({100, 50}, zc, {800, 1.3});
                 }),
                 std::string("the line loss is too large"));
        QCOMPARE(Why([&] {
                     LineZload({100, 50}, zc, {400, 1.3});
                 }),
                 std::string("the line loss is too large"));
    }

    void zeroDenominatorHasNoResult() {
        // ZL·sinh γl + Zc·cosh γl = 0 with ZL and Zc both 0
        QCOMPARE(Why([] {
                     LineZin({0, 0}, {0, 0}, {0.1, 1});
                 }),
                 std::string("an impedance is out of range"));
        // Zin·sinh γl − Zc·cosh γl = 0
        QCOMPARE(Why([] {
                     LineZload({0, 0}, {0, 0}, {0.1, 1});
                 }),
                 std::string("an impedance is out of range"));
    }

    // --- feedline figures ---

    // 36 ft at 7 MHz with VF .91: 252 / 895.115858 = 0.2815278019574534228…
    void electricalLengthToFifteenDigits() {
        QCOMPARE(BoxForm(ElectricalLength(36, 7, .91)), std::string("0.281527801957453"));
    }

    void reactiveZ0_data() {
        QTest::addColumn<int>("form");
        QTest::addColumn<double>("alphaL");
        QTest::addColumn<double>("r0");
        QTest::addColumn<double>("lamda");
        QTest::addColumn<double>("zx");
        // the design line at 7 MHz: −404.9 · 0.0030423 / (0.2815278 · 6.28) = −0.6967…
        QTest::newRow("design, calculator")
            << int(ZxForm::Calculator) << 0.00304233 << 404.9 << 0.281528 << -0.69;
        QTest::newRow("design, readout")
            << int(ZxForm::Readout) << 0.00304233 << 404.9 << 0.281528 << -0.69;
        QTest::newRow("design, sweep")
            << int(ZxForm::Sweep) << 0.00304233 << 404.9 << 0.281528 << -0.69;
        // q = 68.99 / 6.28 = 10.98…: cut to −0.1, where rounding would give −0.11
        QTest::newRow("cut, not rounded")
            << int(ZxForm::Calculator) << 0.01 << 68.99 << 1.0 << -0.1;
        QTest::newRow("lossless") << int(ZxForm::Calculator) << 0.0 << 404.9 << 0.3 << 0.0;
    }

    void reactiveZ0() {
        QFETCH(int, form);
        QFETCH(double, alphaL);
        QFETCH(double, r0);
        QFETCH(double, lamda);
        QFETCH(double, zx);
        QCOMPARE(ReactiveZ0(alphaL, r0, lamda, static_cast<ZxForm>(form)), zx);
    }

    // The two constants for 2π differ: 6.28 for the calculator and the readout,
    // 2 · 3.1415926 for the sweep and CALC Z IN. With 100 · αl · R0 / n = 270.1
    // the quotient is 43.0096 with 6.28 and 42.9877 with 6.2831852.
    void reactiveZ0ConstantsDiffer() {
        QCOMPARE(ReactiveZ0(2.701, 1, 1, ZxForm::Calculator), -0.43);
        QCOMPARE(ReactiveZ0(2.701, 1, 1, ZxForm::Readout), -0.43);
        QCOMPARE(ReactiveZ0(2.701, 1, 1, ZxForm::Sweep), -0.42);
    }

    // ZX does not depend on the length: a line of 0 ft has the ZX of any length.
    void reactiveZ0OfTheLine() {
        const double of36 = LineReactiveZ0(7, 30, .152, 36, .91, 404.9, ZxForm::Calculator);
        QCOMPARE(of36, -0.69);
        QCOMPARE(LineReactiveZ0(7, 30, .152, 0, .91, 404.9, ZxForm::Calculator), of36);
        QCOMPARE(LineReactiveZ0(7, 30, .152, 500, .91, 404.9, ZxForm::Calculator), of36);
        QCOMPARE(Why([] { LineReactiveZ0(0, 30, .152, 36, .91, 404.9, ZxForm::Calculator); }),
                 std::string("the frequency is 0"));
        QCOMPARE(LineReactiveZ0(0, 30, 0, 36, .91, 404.9, ZxForm::Calculator), 0.0);
    }

    void attenuationUndefined_data() {
        QTest::addColumn<double>("mhz");
        QTest::addColumn<double>("lossMhz");
        QTest::addColumn<double>("loss");
        QTest::addColumn<QString>("why");
        QTest::addColumn<Culprit>("culprit");
        QTest::newRow("loss frequency 0")
            << 7.0 << 0.0 << .152 << "the loss frequency is 0" << Culprit::LossFrequency;
        QTest::newRow("negative frequency")
            << -7.0 << 30.0 << .152 << "the frequency is negative" << Culprit::Frequency;
        QTest::newRow("negative loss frequency")
            << 7.0 << -30.0 << .152 << "the loss frequency is negative" << Culprit::LossFrequency;
        QTest::newRow("lossless, loss frequency 0") << 7.0 << 0.0 << 0.0 << "" << Culprit::None;
        QTest::newRow("lossless, negative ratio") << -7.0 << 30.0 << 0.0 << "" << Culprit::None;
    }

    // A lossless line needs no loss frequency; a lossy one has no loss where
    // f / f0 does not exist or is negative.
    void attenuationUndefined() {
        QFETCH(double, mhz);
        QFETCH(double, lossMhz);
        QFETCH(double, loss);
        QFETCH(QString, why);
        QFETCH(Culprit, culprit);
        QCOMPARE(QString::fromStdString(Why([&] { Attenuation(mhz, lossMhz, loss, 36); })), why);
        QCOMPARE(QString::fromStdString(Why([&] { MatchedLoss(mhz, lossMhz, loss, 36); })), why);
        QCOMPARE(Blamed([&] { Attenuation(mhz, lossMhz, loss, 36); }), culprit);
        if (why.isEmpty()) {
            QCOMPARE(Attenuation(mhz, lossMhz, loss, 36), 0.0);
            QCOMPARE(MatchedLoss(mhz, lossMhz, loss, 36), 0.0);
        }
    }

    void swr_data() {
        QTest::addColumn<double>("ref");
        QTest::addColumn<double>("r");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("swr");
        QTest::newRow("matched") << 50.0 << 50.0 << 0.0 << 1.0;
        QTest::newRow("twice the reference") << 50.0 << 100.0 << 0.0 << 2.0;
        QTest::newRow("half the reference") << 50.0 << 25.0 << 0.0 << 2.0;
        QTest::newRow("pure reactance: rho 1 taken as 0.99") << 50.0 << 0.0 << 50.0 << 199.0;
        QTest::newRow("reference 0") << 0.0 << 30.0 << 10.0 << 199.0;
        // ρ = 50 / 250 = 0.2: 1.2 / 0.8 = 1.5
        QTest::newRow("150 on 100") << 100.0 << 150.0 << 0.0 << 1.5;
        // ρ = √(10000 / 20000) = 0.7071…: 5.828… rounds to 5.8
        QTest::newRow("reactive load") << 50.0 << 50.0 << 100.0 << 5.8;
    }

    void swr() {
        QFETCH(double, ref);
        QFETCH(double, r);
        QFETCH(double, x);
        QFETCH(double, swr);
        QCOMPARE(Swr(ref, r, x), swr);
    }

    void swrWithoutReflection() {
        // (r + ref)² + x² = 0: no reflection coefficient
        QCOMPARE(Why([] { Swr(0, 0, 0); }), std::string("no SWR exists for this impedance"));
        QCOMPARE(Blamed([] { Swr(0, 0, 0); }), Culprit::Reference);
        // the total loss takes a total mismatch as 0.97: SWR 65.7
        QCOMPARE(SwrFromReflection(Reflection(50, 0, 50, kRhoAtOneLoss)), 65.7);
    }

    // Matched loss scales with √f; total loss adds the mismatch loss.
    void totalLoss_data() {
        QTest::addColumn<double>("mhz");
        QTest::addColumn<double>("rho");
        QTest::addColumn<double>("loss");
        QTest::newRow("1 dB matched") << 30.0 << 0.0 << 1.0;
        QTest::newRow("four times the frequency") << 120.0 << 0.0 << 2.0;
        QTest::newRow("rho 0.5") << 30.0 << 0.5 << 1.5;
        QTest::newRow("rho 0.97") << 30.0 << 0.97 << 9.4;
    }

    void totalLoss() {
        QFETCH(double, mhz);
        QFETCH(double, rho);
        QFETCH(double, loss);
        QCOMPARE(TotalLoss(MatchedLoss(mhz, 30, 1, 100), rho), loss);
    }

    // No SWR below 1, no loss below 0 dB, no more power out than in, no line
    // of 0 ohms: each ends without result, saying why and blaming its input.
    void impossibleFigures_data() {
        QTest::addColumn<int>("row");
        for (int k = 0; k < int(std::size(kImpossible)); ++k)
            QTest::newRow(kImpossible[k].name) << k;
    }

    void impossibleFigures() {
        QFETCH(int, row);
        const Impossible &c = kImpossible[row];
        QCOMPARE(Why(c.compute), std::string(c.why));
        QCOMPARE(Blamed(c.compute), c.culprit);
    }

    // The band sweep: a line of ZR 0 has no point with a result (it gave a
    // flat SWR of 199), a load no result where its resistance is negative.
    void sweepRefusesWhatNoAntennaGives() {
        const SweepLine design{kR0, kLen, kVf, kLoss, kLossMhz, 50};
        // −50 to 50 ohms: −50 + 10·i at point i, 0 at point 5
        const BandSweep negative = SweepBand({7, 7.4, -50, 0, 50, 0}, design);
        for (int i = 0; i <= kSweepSteps; ++i) {
            const SweepPoint &p = negative[i];
            QCOMPARE(p.HasResult(), i >= 5);
            if (p.HasResult()) {
                QVERIFY(p.swr >= 1);
                QVERIFY(p.zinR >= 0);
            } else {
                QCOMPARE(
                    p.why,
                    std::string("the load has negative resistance: no passive antenna gives this"));
                QCOMPARE(p.culprit, Culprit::Impedance);
            }
        }
        SweepLine noImpedance = design;
        noImpedance.r0 = 0;
        for (const SweepPoint &p : SweepBand({7, 7.4, 503, 1233, 987, 1656}, noImpedance)) {
            QVERIFY(!p.HasResult());
            QCOMPARE(p.why, std::string("the line impedance is 0"));
            QCOMPARE(p.culprit, Culprit::LineImpedance);
        }
    }

    void totalLossLimits() {
        QCOMPARE(TotalLoss(0, 0.9), 0.0); // a lossless line loses nothing, whatever the mismatch
        QCOMPARE(Why([] { TotalLoss(4000, 0.5); }), std::string("the line loss is too large"));
        // ρ = 1.05 with ML 1 dB: a² − ρ² > 0 > 1 − ρ², ln of a negative quotient
        QCOMPARE(Why([] { TotalLoss(1, 1.05); }),
                 std::string("the total loss is undefined for this load"));
    }

    void powerVoltsAmps() {
        QCOMPARE(PowerOut(100, 0), 100.0);
        QCOMPARE(PowerOut(100, 3), 50.1);       // 100 / e^(3 / 4.3429) = 50.118…
        QCOMPARE(PowerOut(100, 1e6), 0.0);      // e^(loss) overflows: nothing arrives
        QCOMPARE(LineVolts(1, 50, 100), 71.0);  // √5000 = 70.71…
        QCOMPARE(LineVolts(0, 50, 100), 71.0);  // an SWR below 1 counts as 1
        QCOMPARE(LineVolts(1, 50, 99.4), 70.0); // √4970 = 70.498…
        QCOMPARE(LineAmps(84, 50), 1.6);        // 1.68 cut, not rounded
        QCOMPARE(LineAmps(71, 50), 1.4);
        QCOMPARE(Why([] { LineAmps(71, 0); }), std::string("the line impedance is 0"));
        QVERIFY(!Why([] { LineVolts(2, -50, 100); }).empty());
    }

    void lengthFromWavelengths() {
        QCOMPARE(LengthFromWavelengths(0.25, 0.66, 14), 11.59);
        QCOMPARE(LengthFromWavelengths(1, .91, 7), 127.87);
        QCOMPARE(LengthFromWavelengths(1, .91, 1), 895.12);
        QCOMPARE(LengthFromWavelengths(1, 0, 7), 0.0); // no velocity-factor guard here
        QVERIFY(!Why([] { LengthFromWavelengths(1e300, 1e10, 1); }).empty());
    }
};

QTEST_APPLESS_MAIN(LineMath)
#include "tst_linemath.moc"
