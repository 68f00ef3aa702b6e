/*
 * Computes what a chain of line sections, baluns and S-parameter two-ports does between an antenna
 * and a transmitter, with index 0 taking the antenna's impedance. ChainForwardInto walks the
 * elements outwards for each one's transmitter-side impedance and power gain. It then walks back
 * from the transmitter, splitting the input power over the elements. ChainBack runs the first
 * elements in reverse, turning an impedance measured behind them into the antenna's. The remaining
 * functions prepare, summarise, compare and name chains.
 */
#include "chain/feedchain.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <numbers>

#include "core/numtext.h"

namespace varnok {

namespace {

bool Finite(const Complex &z) {
    return std::isfinite(z.Re) && std::isfinite(z.Im);
}

// a / b; the caller has made sure |b|² is above 0.
Complex Div(const Complex &a, const Complex &b) {
    // Computes a·conj(b)/|b|², which equals a/b.
    return CScale(CMul(a, CConj(b)), 1 / CAbsSq(b));
}

// SWR comes from |ρ|² = |z−ref|²/|z+ref|². Example: 100 ohms against 50 gives 2500/22500, so ρ is
// 1/3 and SWR 2. There is no value when ρ is not below 1, which includes ref 0 and negative
// resistance, or when an input is NaN, since the comparison then fails.
std::optional<double> SwrAgainst(const Complex &z, double ref) {
    const double num = (z.Re - ref) * (z.Re - ref) + z.Im * z.Im;
    const double den = (z.Re + ref) * (z.Re + ref) + z.Im * z.Im;
    if (!(num < den)) return std::nullopt;
    const double rho = std::sqrt(num / den);
    const double swr = (1 + rho) / (1 - rho);
    if (!std::isfinite(swr)) return std::nullopt;
    return swr;
}

// The S-parameters as the antenna side (a) and the transmitter side (t) see them.
struct Oriented {
    Complex saa, stt, sat, sta; // sat: the wave out of a for a wave into t
};

// With antennaPort 2 the file's port 2 faces the antenna, and the subscripts swap roles. Any other
// value keeps port 1 at the antenna.
Oriented Orient(const SParams &s, int antennaPort) {
    if (antennaPort == 2) return {s.s22, s.s11, s.s21, s.s12};
    return {s.s11, s.s22, s.s12, s.s21};
}

// What one element does at one frequency: the impedance at its transmitter
// side and the part of the power in that comes out (gain = P_out / P_in).
// A line section's own figures (at 1 W in) go into the step's `line`.
struct Forward {
    Complex zt;
    double gain = 0;
    const char *why = nullptr;
};

Forward LineForward(const ChainLine &l, double mhz, const Complex &za, double sourceOhms,
                    std::optional<ExactPoint> &line) {
    Forward f;
    // Made anew: ExactLinePointInto fills a fresh point.
    ExactPoint &p = line.emplace();
    // The section is solved for 1 W in, so its gain is wattsLoad itself. ChainForwardInto later
    // scales this kept point to the power actually entering it.
    ExactLinePointInto(p, l.line, mhz, za, sourceOhms, 1);
    if (!p.Ok()) {
        f.why = p.why;
        line.reset();
        return f;
    }
    f.zt = p.zin;
    f.gain = p.wattsLoad; // of 1 W in
    return f;
}

Forward BalunForward(const ChainBalun &b, const Complex &za) {
    Forward f;
    if (!std::isfinite(b.ratio) || !(b.ratio > 0)) {
        f.why = "the balun's ratio is not above 0";
        return f;
    }
    if (!std::isfinite(b.lossDb) || b.lossDb < 0) {
        f.why = "the balun's loss is negative";
        return f;
    }
    // Towards the transmitter the impedance is divided by the ratio, so 200 ohms behind a 4:1
    // balun shows 50. A loss of 0.5 dB gives a gain of 10^−0.05, about 0.891.
    f.zt = CScale(za, 1 / b.ratio);
    f.gain = std::pow(10.0, -b.lossDb / 10);
    return f;
}

Forward TwoPortForward(const ChainTwoPort &t, double mhz, const Complex &za) {
    Forward f;
    if (!t.data) {
        f.why = "the two-port has no data";
        return f;
    }
    const auto s = SParamsAt(*t.data, mhz);
    if (!s) {
        f.why = "the two-port has no figures at this frequency";
        return f;
    }
    const double r = t.data->refOhms;
    const Oriented o = Orient(*s, t.antennaPort);
    const Complex sum{za.Re + r, za.Im};
    if (!(CAbsSq(sum) > 0)) {
        f.why = "the load shorts the two-port's reference";
        return f;
    }
    // gl is the load's reflection against the file's reference, and gt the input reflection, stt +
    // sta·sat·gl/(1 − saa·gl). The gain is the power into the load over the power into the
    // two-port. Example: saa = stt = 0, sat = sta = 0.9 and a load of r give gl 0, gt 0, zt = r
    // and gain 0.81.
    const Complex gl = Div(Complex{za.Re - r, za.Im}, sum);
    const Complex d = CSub(Complex{1, 0}, CMul(o.saa, gl));
    const double dSq = CAbsSq(d);
    if (!(dSq > 0)) {
        f.why = "the two-port resonates with its load";
        return f;
    }
    const Complex gt = CAdd(o.stt, Div(CMul(CMul(o.sta, o.sat), gl), d));
    const double gtSq = CAbsSq(gt);
    // This keeps 1 − |gt|² in the gain formula above 0 and the denominator 1 − gt in zt nonzero.
    if (!(gtSq < 1)) {
        f.why = "the two-port takes no power";
        return f;
    }
    f.zt = CScale(Div(Complex{1 + gt.Re, gt.Im}, Complex{1 - gt.Re, -gt.Im}), r);
    f.gain = CAbsSq(o.sat) * (1 - CAbsSq(gl)) / (dSq * (1 - gtSq));
    if (!(f.gain > 0)) f.why = "the two-port does not transmit at this frequency";
    return f;
}

Forward ElementForward(const ChainElement &e, double mhz, const Complex &za, double sourceOhms,
                       std::optional<ExactPoint> &line) {
    if (const auto *l = std::get_if<ChainLine>(&e))
        return LineForward(*l, mhz, za, sourceOhms, line);
    // Clearing the slot keeps a step reused from an earlier point from holding an old line point.
    // ChainForwardInto and ChainAsLinePointInto would otherwise scale and sum that old point.
    line.reset();
    if (const auto *b = std::get_if<ChainBalun>(&e)) return BalunForward(*b, za);
    return TwoPortForward(std::get<ChainTwoPort>(e), mhz, za);
}

// The line section run backwards: the load that shows `zt` at its input.
CarriedBack LineBack(const ChainLine &l, double mhz, const Complex &zt) {
    // Zc and γl of the section, whatever the load: ask with a load of R0.
    const ExactPoint k = ExactLinePoint(l.line, mhz, Complex{l.line.r0, 0}, l.line.r0, 1);
    if (!k.Ok()) return {{}, k.why};
    const Complex zc = k.zc;
    // Here e = exp(−2γl). With tanh γl = (1 − e)/(1 + e), solving Zt = Zc(Za + Zc·tanh γl)/(Zc +
    // Za·tanh γl) for Za gives Zc·num/den.
    const double e3 = std::exp(-2 * k.gammaL.Re);
    const Complex e{e3 * std::cos(2 * k.gammaL.Im), -e3 * std::sin(2 * k.gammaL.Im)};
    const Complex onePlus{1 + e.Re, e.Im}, oneMinus{1 - e.Re, -e.Im};
    const Complex num = CSub(CMul(zc, oneMinus), CMul(zt, onePlus));
    const Complex den = CSub(CMul(zt, oneMinus), CMul(zc, onePlus));
    // den is 0 exactly when zt equals Zc·coth γl, the input of an open-circuited section, so no
    // finite load fits.
    if (!(CAbsSq(den) > 0) || !Finite(num))
        return {{}, "the section's input shows its own impedance: no load can be found"};
    const Complex za = CMul(zc, Div(num, den));
    if (!Finite(za)) return {{}, "the figures are out of range"};
    return {za, nullptr};
}

CarriedBack TwoPortBack(const ChainTwoPort &t, double mhz, const Complex &zt) {
    if (!t.data) return {{}, "the two-port has no data"};
    const auto s = SParamsAt(*t.data, mhz);
    if (!s) return {{}, "the two-port has no figures at this frequency"};
    const double r = t.data->refOhms;
    const Oriented o = Orient(*s, t.antennaPort);
    const Complex sum{zt.Re + r, zt.Im};
    if (!(CAbsSq(sum) > 0)) return {{}, "the measurement shorts the two-port's reference"};
    // This inverts gt = stt + sta·sat·gl/(1 − saa·gl) to gl = (gt − stt)/(saa·(gt − stt) +
    // sta·sat). Then za = r(1 + gl)/(1 − gl).
    const Complex gt = Div(Complex{zt.Re - r, zt.Im}, sum);
    const Complex rest = CSub(gt, o.stt);
    const Complex den = CAdd(CMul(o.saa, rest), CMul(o.sta, o.sat));
    if (!(CAbsSq(den) > 1e-300) || !(CAbsSq(o.sat) > 0))
        return {{}, "the two-port does not transmit here: the antenna cannot be found through it"};
    const Complex gl = Div(rest, den);
    const Complex one{1, 0};
    const Complex below = CSub(one, gl);
    if (!(CAbsSq(below) > 0)) return {{}, "the antenna would be an open circuit"};
    const Complex za = CScale(Div(CAdd(one, gl), below), r);
    if (!Finite(za)) return {{}, "the figures are out of range"};
    return {za, nullptr};
}

CarriedBack ElementBack(const ChainElement &e, double mhz, const Complex &zt) {
    if (const auto *l = std::get_if<ChainLine>(&e)) return LineBack(*l, mhz, zt);
    if (const auto *b = std::get_if<ChainBalun>(&e)) {
        if (!std::isfinite(b->ratio) || !(b->ratio > 0)) return {{}, "the balun's ratio is not above 0"};
        // Going back, the impedance is multiplied by the ratio, so 50 ohms measured behind a 4:1
        // balun is 200 ohms at the antenna. The balun's loss does not change impedance, so it is
        // not checked here.
        return {CScale(zt, b->ratio), nullptr};
    }
    return TwoPortBack(std::get<ChainTwoPort>(e), mhz, zt);
}

// A line point of 1 W in, scaled in place to `watts` in: powers in proportion,
// voltage and current by the root.
void Scale(ExactPoint &p, double watts) {
    // Example: 100 W in multiplies the powers by 100 and the voltage and current by 10.
    const double k = std::sqrt(watts);
    p.wattsIn *= watts;
    p.wattsLoad *= watts;
    p.wattsLine *= watts;
    p.volts.rms *= k;
    p.volts.peak *= k;
    p.amps.rms *= k;
    p.amps.peak *= k;
}

// `p` made one without figures, and why (its steps' memory kept).
void WithoutFigures(ChainPoint &p, double mhz, const Complex &load, const char *why,
                    std::size_t at) {
    // clear() keeps the steps' capacity for reuse. failedAt holds the failing element's index, or
    // 0 for an input error.
    p.steps.clear();
    p.mhz = mhz;
    p.load = load;
    p.why = why;
    p.failedAt = at;
    p.zin = {};
    p.wattsIn = p.wattsLoad = 0;
    p.totalLossDb.reset();
    p.swrTx.reset();
}

} // namespace

FeedChain ResolveChain(const FeedChain &chain, const ExactFeedline &mainLine) {
    FeedChain out = chain;
    bool placed = false;
    // Every line marked main receives mainLine. With no mark, the main line is inserted at index
    // 0, on the antenna's side.
    for (ChainElement &e : out)
        if (auto *l = std::get_if<ChainLine>(&e); l && l->main) {
            l->line = mainLine;
            placed = true;
        }
    if (!placed) out.insert(out.begin(), ChainLine{mainLine, true, {}});
    return out;
}

FeedChain GuardedChain(const FeedChain &chain, double startMhz) {
    FeedChain out = chain;
    for (ChainElement &e : out)
        if (auto *l = std::get_if<ChainLine>(&e)) l->line = GuardedFeedline(l->line, startMhz);
    return out;
}

ChainPoint ChainForward(std::span<const ChainElement> chain, double mhz, const Complex &load,
                        double sourceOhms, double watts) {
    ChainPoint p;
    ChainForwardInto(p, chain, mhz, load, sourceOhms, watts);
    return p;
}

void ChainForwardInto(ChainPoint &p, std::span<const ChainElement> chain, double mhz,
                      const Complex &load, double sourceOhms, double watts) {
    if (!std::isfinite(load.Re) || !std::isfinite(load.Im) || !std::isfinite(mhz) ||
        !std::isfinite(sourceOhms) || !std::isfinite(watts))
        return WithoutFigures(p, mhz, load, "an input is not a number", 0);
    if (mhz <= 0) return WithoutFigures(p, mhz, load, "the frequency is 0 or negative", 0);
    if (load.Re < 0) return WithoutFigures(p, mhz, load, "the load resistance is negative", 0);
    if (sourceOhms < 0)
        return WithoutFigures(p, mhz, load, "the source resistance is negative", 0);
    if (watts < 0) return WithoutFigures(p, mhz, load, "the input power is negative", 0);

    p.mhz = mhz;
    p.load = load;
    p.why = nullptr;
    p.failedAt = 0;
    // resize keeps existing steps when the point is reused. ElementForward then replaces or clears
    // each step's line.
    p.steps.resize(chain.size());
    // Each element's P_out / P_in; on the stack for the chains a station has.
    constexpr std::size_t kShortChain = 8;
    // Up to kShortChain gains fit in the fixed array, and a longer chain uses a heap vector. gains
    // views exactly chain.size() values of whichever is used.
    std::array<double, kShortChain> shortGains{};
    std::vector<double> longGains(chain.size() > kShortChain ? chain.size() : 0);
    const std::span<double> gains = chain.size() > kShortChain
                                        ? std::span<double>(longGains)
                                        : std::span<double>(shortGains.data(), chain.size());
    Complex z = load;
    // The first pass goes from the antenna outwards. Each element's transmitter-side impedance
    // becomes the next element's load, and a failure records that element's index.
    for (std::size_t i = 0; i < chain.size(); ++i) {
        ChainStep &s = p.steps[i];
        const Forward f = ElementForward(chain[i], mhz, z, sourceOhms, s.line);
        if (f.why) return WithoutFigures(p, mhz, load, f.why, i);
        s.zAntenna = z;
        s.zTransmitter = f.zt;
        gains[i] = f.gain;
        z = f.zt;
    }
    p.zin = z;
    // An empty chain skips this check, giving zin = load, wattsLoad = watts and a total loss of 0
    // dB.
    if (!(p.zin.Re > 0) && !chain.empty())
        return WithoutFigures(p, mhz, load, "the chain's input takes no power", chain.size() - 1);

    // Power from the transmitter end towards the antenna, element by element.
    double w = watts;
    // Example: an antenna-side line with gain 0.8 and a transmitter-side balun with gain 0.9, at
    // 100 W. The balun takes 100 and passes 90, and the line takes 90 and passes 72. wattsLoad is
    // then 72 and the total loss about 1.43 dB.
    for (std::size_t i = chain.size(); i-- > 0;) {
        ChainStep &s = p.steps[i];
        s.wattsIn = w;
        s.wattsOut = w * gains[i];
        s.wattsLost = s.wattsIn - s.wattsOut;
        s.lossDb.reset();
        // A gain of 0 leaves lossDb empty rather than infinite, and the sweeps write that as NaN.
        if (gains[i] > 0) s.lossDb = -10 * std::log10(gains[i]);
        if (s.line) Scale(*s.line, w);
        w = s.wattsOut;
    }
    p.wattsIn = watts;
    p.wattsLoad = w;
    double gain = 1;
    for (const double g : gains) gain *= g;
    p.totalLossDb.reset();
    if (gain > 0) p.totalLossDb = -10 * std::log10(gain);
    p.swrTx = SwrAgainst(p.zin, sourceOhms);
    // An unset total loss counts as 0 here. Any other non-finite figure turns the point into one
    // without figures, with failedAt 0.
    for (const double v : {p.zin.Re, p.zin.Im, p.wattsLoad, p.totalLossDb.value_or(0)})
        if (!std::isfinite(v))
            return WithoutFigures(p, mhz, load, "the figures are out of range", 0);
}

CarriedBack ChainBack(std::span<const ChainElement> chain, std::size_t elements, double mhz,
                      const Complex &measured) {
    if (!Finite(measured) || !std::isfinite(mhz)) return {{}, "an input is not a number"};
    if (mhz <= 0) return {{}, "the frequency is 0 or negative"};
    Complex z = measured;
    // Walks from the element nearest the measurement towards the antenna. With elements 2 it
    // undoes element 1, then element 0, and counts above chain.size() are clamped.
    for (std::size_t i = std::min(elements, chain.size()); i-- > 0;) {
        const CarriedBack b = ElementBack(chain[i], mhz, z);
        if (!b.Ok()) return b;
        z = b.z;
    }
    // Rounding of a lossless chain may leave a resistance of −1e−15 ohm.
    if (z.Re < 0 && z.Re > -1e-9 * std::max(1.0, std::hypot(z.Re, z.Im))) z.Re = 0;
    if (z.Re < 0) return {{}, "carried back, the antenna would need a negative resistance"};
    return {z, nullptr};
}

ExactPoint ChainAsLinePoint(const ChainPoint &point, double antennaRefOhms, std::size_t refSection) {
    ExactPoint e;
    ChainAsLinePointInto(e, point, antennaRefOhms, refSection);
    return e;
}

void ChainAsLinePointInto(ExactPoint &e, const ChainPoint &point, double antennaRefOhms,
                          std::size_t refSection) {
    e.mhz = point.mhz;
    e.load = point.load;
    // A failed point only copies its reason, and e's other fields keep what they held.
    if (!point.Ok()) {
        e.why = point.why;
        return;
    }
    e.zin = point.zin;
    e.swrTx = point.swrTx;
    e.swrAnt = SwrAgainst(point.load, antennaRefOhms);
    e.wattsIn = point.wattsIn;
    e.wattsLoad = point.wattsLoad;
    // This is the power lost over the whole chain, held at or above 0 against rounding.
    e.wattsLine = std::max(0.0, point.wattsIn - point.wattsLoad);
    e.totalLossDb = point.totalLossDb;
    // Matched losses add up over the line sections, and voltage and current are the sections'
    // largest rms at the power each carries. Zc and γl come only from the section at refSection
    // and stay unchanged if that element is not a line.
    for (std::size_t i = 0; i < point.steps.size(); ++i) {
        const ChainStep &s = point.steps[i];
        if (s.line) {
            e.matchedLossDb += s.line->matchedLossDb;
            if (s.line->volts.rms > e.volts.rms) e.volts = s.line->volts;
            if (s.line->amps.rms > e.amps.rms) e.amps = s.line->amps;
            if (i == refSection) {
                e.zc = s.line->zc;
                e.gammaL = s.line->gammaL;
            }
        }
    }
}

namespace {

bool SameElement(const ChainElement &a, const ChainElement &b) {
    if (a.index() != b.index()) return false;
    if (const auto *p = std::get_if<ChainLine>(&a)) {
        const auto &q = std::get<ChainLine>(b);
        // Main lines compare equal whatever their line data, since ResolveChain overwrites it. A
        // main line never equals a plain one.
        if (p->main || q.main) return p->main == q.main;
        const ExactFeedline &l = p->line, &m = q.line;
        return l.r0 == m.r0 && l.lengthFeet == m.lengthFeet && l.vf == m.vf &&
               l.lossDb100 == m.lossDb100 && l.lossMhz == m.lossMhz && l.table == m.table &&
               p->cable == q.cable;
    }
    if (const auto *p = std::get_if<ChainBalun>(&a)) {
        const auto &q = std::get<ChainBalun>(b);
        return p->ratio == q.ratio && p->lossDb == q.lossDb;
    }
    const auto &p = std::get<ChainTwoPort>(a), &q = std::get<ChainTwoPort>(b);
    // Two-ports match when their data compare equal with ==, the same port faces the antenna, and
    // the touchstone paths are equal.
    return p.data == q.data && p.antennaPort == q.antennaPort && p.touchstone == q.touchstone;
}

} // namespace

bool SameChain(const FeedChain &a, const FeedChain &b) {
    // An empty chain is the main line alone, as ResolveChain makes it.
    const FeedChain one{ChainLine{{}, true, {}}};
    // An empty chain is compared as a one-element main-line chain, so it equals an explicit main
    // line alone.
    const FeedChain &x = a.empty() ? one : a, &y = b.empty() ? one : b;
    return std::equal(x.begin(), x.end(), y.begin(), y.end(), SameElement);
}

std::string ChainElementName(const ChainElement &element, const std::string &main) {
    if (const auto *l = std::get_if<ChainLine>(&element)) {
        if (l->main) return main;
        // A plain section is named by its cable name and length. Without a cable name it is named
        // by R0 and length.
        const std::string length = BoxForm(l->line.lengthFeet) + " ft";
        if (!l->cable.empty()) return l->cable + " " + length;
        return BoxForm(l->line.r0) + " ohm line " + length;
    }
    if (const auto *b = std::get_if<ChainBalun>(&element)) {
        std::string s = BoxForm(b->ratio) + ":1 balun";
        // The loss is shown only when it is above 0.
        if (b->lossDb > 0) s += " (" + BoxForm(b->lossDb) + " dB)";
        return s;
    }
    const auto &t = std::get<ChainTwoPort>(element);
    const std::string port = t.antennaPort == 2 ? " (port 2 to the antenna)" : "";
    // Only the file name of the touchstone path is shown. When it is empty, the element is called
    // "two-port".
    const std::string file = std::filesystem::path(t.touchstone).filename().string();
    return (file.empty() ? std::string("two-port") : file) + port;
}

} // namespace varnok
