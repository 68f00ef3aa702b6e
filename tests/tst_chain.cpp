// The feed chain from the antenna to the transmitter. Expected figures come
// from a calculation written here with std::complex and the textbook forms,
// not from the chain's code: the line by Zc·(ZL + Zc·tanh γl)/(Zc + ZL·tanh γl)
// with γ and Zc from the line's constants, a two-port by its ABCD matrix (its
// S-parameters made from it by the standard conversion), a balun as Z/n. And
// from invariants: the power into each element is the power out plus its
// loss; carrying a measurement back and forward again gives it unchanged.
#include <QTest>

#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <vector>

#include "chain/chainstation.h"
#include "chain/feedchain.h"
#include "chain/touchstone2.h"

using namespace varnok;
using Cx = std::complex<double>;

Q_DECLARE_METATYPE(varnok::FeedChain)
Q_DECLARE_METATYPE(varnok::Complex)
Q_DECLARE_METATYPE(std::string)

namespace {

constexpr double kC = 299.792458; // m/µs
constexpr double kFoot = 0.3048;  // m

Cx ToCx(const Complex &z) {
    return {z.Re, z.Im};
}
Complex FromCx(const Cx &z) {
    return {z.real(), z.imag()};
}

// The lossy line of the model, in its hyperbolic form: the input impedance and
// the part of the input power that reaches the load.
struct LineResult {
    Cx zin;
    double gain;
};
LineResult IndependentLine(double r0, double vf, double db100, double lossMhz, double feet,
                           double mhz, Cx zl) {
    const double dbAtF = db100 == 0 ? 0 : db100 * std::sqrt(mhz / lossMhz); // loss ∝ √f
    const double alpha = dbAtF / 100 * std::log(10.0) / 20 / kFoot; // Np/m
    const double beta0 = 2 * std::numbers::pi * mhz / (vf * kC);
    const double beta = std::sqrt(beta0 * beta0 + alpha * alpha);
    const Cx zc = r0 * Cx(beta, -alpha) / beta0;
    const Cx gl = Cx(alpha, beta) * (feet * kFoot);
    const Cx t = std::tanh(gl);
    const Cx zin = zc * (zl + zc * t) / (zc + zl * t);
    // V and I at the load from those at the input: V_L = V cosh − I Zc sinh, I_L = I cosh − V/Zc sinh.
    const Cx i{1, 0};
    const Cx v = zin * i;
    const Cx il = i * std::cosh(gl) - v / zc * std::sinh(gl);
    const double pin = std::norm(i) * zin.real();
    const double pl = std::norm(il) * zl.real();
    return {zin, pl / pin};
}

// ABCD of a series impedance at the transmitter side (port 1) followed by a
// shunt impedance at the antenna side (port 2), and its S-parameters against r.
struct Abcd {
    Cx a, b, c, d;
};
Abcd SeriesThenShunt(Cx zs, Cx zp) {
    return {1.0 + zs / zp, zs, 1.0 / zp, 1.0};
}
SParams SOf(const Abcd &m, double r, double mhz) {
    const Cx den = m.a + m.b / r + m.c * r + m.d;
    SParams s;
    s.mhz = mhz;
    s.s11 = FromCx((m.a + m.b / r - m.c * r - m.d) / den);
    s.s12 = FromCx(2.0 * (m.a * m.d - m.b * m.c) / den);
    s.s21 = FromCx(2.0 / den);
    s.s22 = FromCx((-m.a + m.b / r - m.c * r + m.d) / den);
    return s;
}
// The same network run from port 2 (ABCD of the reversed network).
Abcd Reversed(const Abcd &m) {
    const Cx det = m.a * m.d - m.b * m.c;
    return {m.d / det, m.b / det, m.c / det, m.a / det};
}
// Input impedance and power ratio of an ABCD two-port loaded with zl.
LineResult IndependentAbcd(const Abcd &m, Cx zl) {
    const Cx il{1, 0};
    const Cx vl = zl * il;
    const Cx v = m.a * vl + m.b * il, i = m.c * vl + m.d * il;
    return {v / i, std::norm(il) * zl.real() / (std::norm(i) * (v / i).real())};
}

ChainTwoPort TwoPortOf(const std::vector<SParams> &points, double r, int antennaPort) {
    auto data = std::make_shared<TwoPortData>();
    data->points = points;
    data->refOhms = r;
    return ChainTwoPort{data, antennaPort, "test.s2p"};
}

ChainLine Section(double r0, double vf, double db100, double lossMhz, double feet) {
    return ChainLine{ExactFeedline{r0, feet, vf, db100, lossMhz}, false, {}};
}

const Cx kZs{12, 35};   // a lossy series coil
const Cx kZp{40, -300}; // a lossy shunt capacitor
constexpr double kMhz = 14.2;

// The power bookkeeping of a point: each element's power in is its power out
// plus its loss, the power out of one is the power into the next towards the
// antenna, the first takes the chain's power in and the last gives the load's.
void CheckPower(const ChainPoint &p, double watts) {
    double w = watts;
    for (std::size_t i = p.steps.size(); i-- > 0;) {
        const ChainStep &s = p.steps[i];
        QVERIFY(std::fabs(s.wattsIn - w) <= 1e-9 * watts);
        QVERIFY(std::fabs(s.wattsIn - s.wattsOut - s.wattsLost) <= 1e-9 * watts);
        if (s.line) QVERIFY(std::fabs(s.line->wattsLine - s.wattsLost) <= 1e-9 * watts);
        w = s.wattsOut;
    }
    QVERIFY(std::fabs(p.wattsLoad - w) <= 1e-9 * watts);
    double lost = 0;
    for (const ChainStep &s : p.steps) lost += s.wattsLost;
    QVERIFY(std::fabs(watts - (p.wattsLoad + lost)) <= 1e-9 * watts);
}

bool Near(const Complex &a, const Cx &b, double rel) {
    return std::abs(ToCx(a) - b) <= rel * std::max(1.0, std::abs(b));
}

} // namespace

class TestChain : public QObject {
    Q_OBJECT

private slots:
    void forward_data();
    void forward();
    void roundTrip_data();
    void roundTrip();
    void notTransmitting();
    void resolveMain();
    void touchstone_data();
    void touchstoneRefused_data();
    void touchstoneRefused();
    void touchstone();
    void tunerAtAntenna_data();
    void tunerAtAntenna();
    void tunerAtTransmitterIsTodaysStation();
};

// Chains against the independent calculation: the impedance at the
// transmitter end and the part of the power that reaches the antenna.
void TestChain::forward_data() {
    QTest::addColumn<FeedChain>("chain");
    QTest::addColumn<Complex>("load");
    QTest::addColumn<Complex>("zin");
    QTest::addColumn<double>("gain");

    const Cx zl{300, -420};
    const LineResult ladder = IndependentLine(450, .91, .35, 30, 100, kMhz, zl);
    QTest::newRow("two sections of one line are that line")
        << FeedChain{Section(450, .91, .35, 30, 37.5), Section(450, .91, .35, 30, 62.5)}
        << FromCx(zl) << FromCx(ladder.zin) << ladder.gain;
    QTest::newRow("an ideal 1:1 balun changes nothing")
        << FeedChain{Section(450, .91, .35, 30, 100), ChainBalun{1, 0}} << FromCx(zl)
        << FromCx(ladder.zin) << ladder.gain;
    SParams identity{kMhz - 1, {0, 0}, {1, 0}, {1, 0}, {0, 0}};
    SParams identity2 = identity;
    identity2.mhz = kMhz + 1;
    QTest::newRow("a two-port of identity S-parameters changes nothing")
        << FeedChain{Section(450, .91, .35, 30, 100), TwoPortOf({identity, identity2}, 50, 1)}
        << FromCx(zl) << FromCx(ladder.zin) << ladder.gain;
    QTest::newRow("an ideal 4:1 balun divides by 4")
        << FeedChain{ChainBalun{4, 0}} << FromCx(zl) << FromCx(zl / 4.0) << 1.0;
    QTest::newRow("a balun's stated loss")
        << FeedChain{ChainBalun{9, 0.5}} << FromCx(zl) << FromCx(zl / 9.0)
        << std::pow(10.0, -0.05);
    // λ/2 = VF·c/f; a lossless line of that length repeats its load.
    const double halfWaveFeet = .66 * kC / kMhz / 2 / kFoot;
    QTest::newRow("a lossless half-wave section repeats its load")
        << FeedChain{Section(50, .66, 0, 0, halfWaveFeet)} << Complex{30, -70} << Complex{30, -70}
        << 1.0;
    const Cx coaxLoad = ladder.zin / 4.0;
    const LineResult coax = IndependentLine(50, .66, 1.1, 30, 10, kMhz, coaxLoad);
    QTest::newRow("ladder, 4:1 balun, coax")
        << FeedChain{Section(450, .91, .35, 30, 100), ChainBalun{4, 0}, Section(50, .66, 1.1, 30, 10)}
        << FromCx(zl) << FromCx(coax.zin) << ladder.gain * coax.gain;

    const Abcd net = SeriesThenShunt(kZs, kZp);
    const Cx za{60, 25};
    const LineResult toPort2 = IndependentAbcd(net, za);
    const LineResult toPort1 = IndependentAbcd(Reversed(net), za);
    std::vector<SParams> s50{SOf(net, 50, 10), SOf(net, 50, 20)};
    QTest::newRow("a two-port, port 2 facing the antenna")
        << FeedChain{TwoPortOf(s50, 50, 2)} << FromCx(za) << FromCx(toPort2.zin) << toPort2.gain;
    QTest::newRow("a two-port, port 1 facing the antenna")
        << FeedChain{TwoPortOf(s50, 50, 1)} << FromCx(za) << FromCx(toPort1.zin) << toPort1.gain;
    std::vector<SParams> s75{SOf(net, 75, 10), SOf(net, 75, 20)};
    QTest::newRow("a two-port against 75 ohms")
        << FeedChain{TwoPortOf(s75, 75, 2)} << FromCx(za) << FromCx(toPort2.zin) << toPort2.gain;
    // Between two frequencies of the file the S-parameters are interpolated:
    // a network that does not change with frequency stays exact.
    std::vector<SParams> sOff{SOf(net, 50, 3), SOf(net, 50, 30)};
    QTest::newRow("a two-port between its frequencies")
        << FeedChain{TwoPortOf(sOff, 50, 2)} << FromCx(za) << FromCx(toPort2.zin) << toPort2.gain;
    QTest::newRow("an empty chain passes the antenna through")
        << FeedChain{} << FromCx(za) << FromCx(za) << 1.0;
}

void TestChain::forward() {
    QFETCH(FeedChain, chain);
    QFETCH(Complex, load);
    QFETCH(Complex, zin);
    QFETCH(double, gain);
    const double watts = 100;
    const ChainPoint p = ChainForward(chain, kMhz, load, 50, watts);
    QVERIFY2(p.Ok(), p.why);
    QCOMPARE(p.steps.size(), chain.size());
    QVERIFY2(Near(p.zin, ToCx(zin), 1e-9),
             qPrintable(QString("%1%2j").arg(p.zin.Re, 0, 'g', 15).arg(p.zin.Im, 0, 'g', 15)));
    QVERIFY(std::fabs(p.wattsLoad - watts * gain) <= 1e-9 * watts);
    QVERIFY(p.totalLossDb.has_value());
    QVERIFY(std::fabs(*p.totalLossDb + 10 * std::log10(gain)) <= 1e-9);
    CheckPower(p, watts);
}

// Back from the transmitter end (or after the first `elements` elements) and
// forward again gives the measurement; forward and back again gives the antenna.
void TestChain::roundTrip_data() {
    QTest::addColumn<FeedChain>("chain");
    QTest::addColumn<int>("elements");
    QTest::addColumn<Complex>("measured");

    const Abcd net = SeriesThenShunt(kZs, kZp);
    std::vector<SParams> s{SOf(net, 50, 10), SOf(net, 50, 20)};
    QTest::newRow("lossy ladder line") << FeedChain{Section(450, .91, .35, 30, 100)} << 1
                                       << Complex{220, 310};
    QTest::newRow("lossless coax") << FeedChain{Section(50, .66, 0, 0, 33)} << 1
                                   << Complex{20, -15};
    QTest::newRow("long lossy coax") << FeedChain{Section(50, .66, 2.5, 30, 150)} << 1
                                     << Complex{48, 6};
    QTest::newRow("4:1 balun with loss") << FeedChain{ChainBalun{4, .3}} << 1 << Complex{80, -45};
    QTest::newRow("two-port, port 1 to the antenna") << FeedChain{TwoPortOf(s, 50, 1)} << 1
                                                     << Complex{35, 20};
    QTest::newRow("two-port, port 2 to the antenna") << FeedChain{TwoPortOf(s, 50, 2)} << 1
                                                     << Complex{35, 20};
    const FeedChain station{Section(450, .91, .35, 30, 60), ChainBalun{4, 0.2},
                            TwoPortOf(s, 50, 2), Section(50, .66, 1.1, 30, 20)};
    QTest::newRow("ladder, balun, choke, coax: at the transmitter") << station << 4
                                                                    << Complex{44, 17};
    QTest::newRow("the same, measured after the balun") << station << 2 << Complex{70, -30};
}

void TestChain::roundTrip() {
    QFETCH(FeedChain, chain);
    QFETCH(int, elements);
    QFETCH(Complex, measured);
    const std::span<const ChainElement> part(chain.data(), static_cast<std::size_t>(elements));

    const CarriedBack back = ChainBack(chain, elements, kMhz, measured);
    QVERIFY2(back.Ok(), back.why);
    const ChainPoint again = ChainForward(part, kMhz, back.z, 50, 100);
    QVERIFY2(again.Ok(), again.why);
    QVERIFY(Near(again.zin, ToCx(measured), 1e-9));

    const ChainPoint there = ChainForward(part, kMhz, measured, 50, 100);
    QVERIFY2(there.Ok(), there.why);
    const CarriedBack home = ChainBack(chain, elements, kMhz, there.zin);
    QVERIFY2(home.Ok(), home.why);
    QVERIFY(Near(home.z, ToCx(measured), 1e-9));
}

// A two-port that passes nothing at a frequency cannot be undone there: the
// point has no figures and says why; forward, nothing reaches the antenna.
void TestChain::notTransmitting() {
    SParams open{10, {1, 0}, {0, 0}, {0, 0}, {-1, 0}};
    SParams open2 = open;
    open2.mhz = 20;
    const FeedChain chain{Section(50, .66, 1, 30, 10), TwoPortOf({open, open2}, 50, 1)};
    const CarriedBack back = ChainBack(chain, 2, kMhz, Complex{50, 0});
    QVERIFY(!back.Ok());
    QVERIFY(std::string(back.why).find("does not transmit") != std::string::npos);
    const ChainPoint p = ChainForward(chain, kMhz, Complex{50, 0}, 50, 100);
    QVERIFY(!p.Ok());
    QCOMPARE(p.failedAt, std::size_t{1});
    // Outside the file's frequencies there are no figures either.
    QVERIFY(!ChainForward(chain, 25, Complex{50, 0}, 50, 100).Ok());
}

void TestChain::resolveMain() {
    const ExactFeedline mainLine{400, 100, .9, .2, 7};
    const FeedChain noMain{ChainBalun{4, 0}};
    const FeedChain r = ResolveChain(noMain, mainLine);
    QCOMPARE(r.size(), std::size_t{2});
    QVERIFY(std::get<ChainLine>(r[0]).main);
    QCOMPARE(std::get<ChainLine>(r[0]).line.r0, 400.0);
    FeedChain marked{ChainBalun{4, 0}, ChainLine{{}, true, {}}};
    const FeedChain m = ResolveChain(marked, mainLine);
    QCOMPARE(m.size(), std::size_t{2});
    QCOMPARE(std::get<ChainLine>(m[1]).line.lengthFeet, 100.0);
}

// One network written in each form Touchstone allows reads as the same
// two-port: the impedance it shows with a load, against the ABCD calculation.
void TestChain::touchstone_data() {
    QTest::addColumn<std::string>("text");
    const Abcd net = SeriesThenShunt(kZs, kZp);
    const auto s = [&](double r) { return SOf(net, r, 14); };
    const auto num = [](double v) { return QByteArray::number(v, 'g', 17).toStdString(); };
    const auto ri = [&](const Complex &z) { return num(z.Re) + " " + num(z.Im) + " "; };
    const auto ma = [&](const Complex &z) {
        return num(std::abs(ToCx(z))) + " " + num(std::arg(ToCx(z)) * 180 / std::numbers::pi) + " ";
    };
    const auto db = [&](const Complex &z) {
        return num(20 * std::log10(std::abs(ToCx(z)))) + " " +
               num(std::arg(ToCx(z)) * 180 / std::numbers::pi) + " ";
    };
    const auto rows = [&](auto form, double r, const std::string &freq) {
        const SParams p = s(r);
        return freq + " " + form(p.s11) + form(p.s21) + form(p.s12) + form(p.s22) + "\n";
    };
    QTest::newRow("S RI, MHz") << "! a choke\n# MHz S RI R 50\n" + rows(ri, 50, "14");
    QTest::newRow("S MA, GHz by default, R 75")
        << "# S MA R 75\n" + rows(ma, 75, "0.014");
    QTest::newRow("S DB, kHz, CR LF, record over two lines")
        << [&] {
               const SParams p = s(50);
               return "# kHz S DB R 50\r\n14000 " + db(p.s11) + db(p.s21) + "\r\n" + db(p.s12) +
                      db(p.s22) + "\r\n";
           }();
    // z = Z / R: Z11 = zs + zp, Z12 = Z21 = zp, Z22 = zp.
    const auto zrow = [&](double r) {
        const Cx z11 = (kZs + kZp) / r, z12 = kZp / r;
        return "14 " + ri(FromCx(z11)) + ri(FromCx(z12)) + ri(FromCx(z12)) + ri(FromCx(z12)) + "\n";
    };
    QTest::newRow("Z RI") << "# MHz Z RI R 50\n" + zrow(50);
    // y = Y·R: the inverse of the Z matrix.
    const auto yrow = [&](double r) {
        const Cx z11 = kZs + kZp, z12 = kZp, det = z11 * kZp - z12 * z12;
        const Cx y11 = kZp / det * r, y12 = -z12 / det * r, y22 = z11 / det * r;
        return "14 " + ri(FromCx(y11)) + ri(FromCx(y12)) + ri(FromCx(y12)) + ri(FromCx(y22)) + "\n";
    };
    QTest::newRow("Y RI, noise data after") << "# MHz Y RI R 50\n" + yrow(50) + "10 1.5 0.5 0 20\n";
}

void TestChain::touchstone() {
    QFETCH(std::string, text);
    const TwoPortRead r = ReadTouchstone2(text, "choke.s2p");
    QVERIFY2(r.data.has_value(), r.error.c_str());
    QCOMPARE(r.data->points.size(), std::size_t{1});
    const FeedChain chain{ChainTwoPort{std::make_shared<TwoPortData>(*r.data), 2, "choke.s2p"}};
    const Cx za{60, 25};
    const ChainPoint p = ChainForward(chain, 14, FromCx(za), 50, 100);
    QVERIFY2(p.Ok(), p.why);
    const LineResult expected = IndependentAbcd(SeriesThenShunt(kZs, kZp), za);
    QVERIFY(Near(p.zin, expected.zin, 1e-9));
    QVERIFY(std::fabs(p.wattsLoad - 100 * expected.gain) < 1e-7);
}

void TestChain::touchstoneRefused_data() {
    QTest::addColumn<std::string>("text");
    QTest::addColumn<std::string>("error");
    QTest::newRow("record cut short")
        << std::string("# MHz S RI\n14 0 0 1 0 1 0 0\n")
        << std::string("choke.s2p, line 2: the last frequency has fewer than nine numbers");
    QTest::newRow("magnitude overflowing")
        << std::string("# MHz S DB\n1 10300 0 1000 0 1000 0 1000 0\n")
        << std::string("choke.s2p, line 2: a parameter is too large to compute with");
    // A file's stray bytes (NUL, DEL, no UTF-8) never reach the message.
    QTest::newRow("stray bytes in a figure")
        << std::string("# MHz S RI\n14 0\0\x7F\xFF 1 0 1 0 0 0\n", 31)
        << std::string("choke.s2p, line 2: \"0???\" is not a number");
}

void TestChain::touchstoneRefused() {
    QFETCH(std::string, text);
    QFETCH(std::string, error);
    const TwoPortRead r = ReadTouchstone2(text, "choke.s2p");
    QVERIFY(!r.data);
    QCOMPARE(QString::fromStdString(r.error), QString::fromStdString(error));
}

// A remote tuner at the feedpoint: the chain behind it is loaded with SOURCE.
// With a matched antenna and a lossless chain only the tuner loses; with coax
// its matched loss is added.
void TestChain::tunerAtAntenna_data() {
    QTest::addColumn<FeedChain>("chain");
    QTest::addColumn<double>("chainLossDb");
    QTest::newRow("lossless chain") << FeedChain{Section(50, .66, 0, 0, 98), ChainBalun{1, 0}}
                                    << 0.0;
    // 100 ft of coax, 1.1 dB/100 ft at 30 MHz: 1.1·√(14.2/30) dB matched; into
    // 50 ohms rather than its slightly complex Zc a few 1e-4 dB more.
    const double coax = -10 * std::log10(IndependentLine(50, .66, 1.1, 30, 100, kMhz, 50).gain);
    QVERIFY(std::fabs(coax - 1.1 * std::sqrt(kMhz / 30)) < 1e-3);
    QTest::newRow("coax") << FeedChain{Section(50, .66, 1.1, 30, 100)} << coax;
}

void TestChain::tunerAtAntenna() {
    QFETCH(FeedChain, chain);
    QFETCH(double, chainLossDb);
    const Tuner tuner; // the default T
    const Complex antenna{50, 0};
    const ChainStationPoint s =
        ChainStationAt(tuner, TunerPlace::Antenna, chain, kMhz, antenna, 50, 100);
    QVERIFY(s.station.matched);
    const TunerSolution alone = SolveTuner(tuner, antenna, 50, kMhz, 100);
    QVERIFY(alone.matched);
    QVERIFY(alone.lossDb > 0);
    QVERIFY2(std::fabs(s.station.totalLossDb - (alone.lossDb + chainLossDb)) < 1e-9,
             qPrintable(QString::number(s.station.totalLossDb - alone.lossDb - chainLossDb)));
    QVERIFY(std::fabs(s.station.tunerLossDb - alone.lossDb) < 1e-6);
    // PW IN = what the chain loses + what the tuner loses + what reaches the antenna.
    double chainLost = 0;
    for (const ChainStep &st : s.chain.steps) chainLost += st.wattsLost;
    double tunerLost = 0;
    for (int k = 0; k < s.tuner.partCount; ++k) tunerLost += s.tuner.parts[k].wattsLost;
    QVERIFY(std::fabs(100 - (chainLost + tunerLost + s.station.wattsAntenna)) < 1e-6);
    // The transmitter sees the chain's input loaded with SOURCE.
    QVERIFY(s.chain.swrTx.has_value());
}

// The tuner at the transmitter with the main line alone is the station the
// sweep view has always shown.
void TestChain::tunerAtTransmitterIsTodaysStation() {
    const ExactFeedline line{450, 100, .91, .35, 30};
    const Complex antenna{300, -420};
    const Tuner tuner;
    const ChainStationPoint s = ChainStationAt(tuner, TunerPlace::Transmitter,
                                               FeedChain{ChainLine{line, true, {}}}, kMhz, antenna,
                                               50, 100);
    const ExactPoint p = ExactLinePoint(line, kMhz, antenna, 50, 100);
    const TunerSolution t = SolveTuner(tuner, p.zin, 50, kMhz, 100);
    const StationFigures f = StationAt(t, p);
    QVERIFY(s.station.matched && f.matched);
    QVERIFY(std::fabs(s.station.totalLossDb - f.totalLossDb) < 1e-6);
    QVERIFY(std::fabs(s.station.wattsAntenna - f.wattsAntenna) < 1e-6);
    CheckPower(s.chain, t.wattsOut);
}

QTEST_APPLESS_MAIN(TestChain)
#include "tst_chain.moc"
