#include "linemath/exactline.h"

#include <algorithm>
#include <cmath>

#include "linemath/feedline.h"

namespace varnok {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
// Above this 2αl (nepers) e^(2αd) may overflow where e^(−2αl) has already
// underflowed; the crest heights then take two exponentials instead of one.
constexpr double kOneExpLimit = 600;
// Newton steps at most towards the top of a crest of |V|² or |I|². Most
// points need none beyond the first, lossy lines and weak standing waves a
// few; random trials from 0.01 to 1000 MHz never took more than five.
constexpr int kCrestSteps = 8;
// A Newton step shorter than this phase (radians of 2βd) is not evaluated
// again: the parabola through the point gives the height (see Refine).
constexpr double kSmallStep = 0.01;

bool Finite(const Complex &z) {
    return std::isfinite(z.Re) && std::isfinite(z.Im);
}

// a / b for a b known not to be 0.
Complex Div(const Complex &a, const Complex &b) {
    const double r = 1 / CAbsSq(b);
    return CScale(CMul(a, CConj(b)), r);
}

// SWR of z against the resistance ref: (1 + |Γ|)/(1 − |Γ|), Γ = (z − ref)/(z + ref).
// Empty when |Γ| is 1 or more (total reflection, or no reflection coefficient).
std::optional<double> SwrAgainst(const Complex &z, double ref) {
    const double num = (z.Re - ref) * (z.Re - ref) + z.Im * z.Im;
    const double den = (z.Re + ref) * (z.Re + ref) + z.Im * z.Im;
    if (!(num < den)) return std::nullopt;
    const double rho = std::sqrt(num / den);
    const double swr = (1 + rho) / (1 - rho);
    if (!std::isfinite(swr)) return std::nullopt;
    return swr;
}

// The standing wave along the line, normalised to |a|² (a: forward wave at the
// input): u(d) = e^(−2α(l−d)) + ρ²·e^(−2α(l+d)) + 2ρ·e^(−2αl)·cos(2βd − ψ)
// for d metres from the load. |V|² = |a|²·u with ψ = arg Γ, and
// |I|² = |a|²/|Zc|²·u with ψ = arg Γ + π.
struct Wave {
    double alpha = 0; // nepers per metre
    double beta = 0;  // radians per metre
    double len = 0;   // metres
    double rho = 0;   // |Γ| at the load against Zc
    double e3 = 0;    // e^(−2αl)

    // Rising and falling parts e^(−2α(l−d)) and ρ²·e^(−2α(l+d)).
    void Parts(double d, double &up, double &down) const {
        if (2 * alpha * len < kOneExpLimit) {
            const double t = std::exp(2 * alpha * d);
            up = e3 * t;
            down = rho * rho * e3 / t;
        } else {
            up = std::exp(-2 * alpha * (len - d));
            down = rho * rho * std::exp(-2 * alpha * (len + d));
        }
    }

    // The highest u on [0, l] with its place, given u at both ends.
    void Highest(double psi, double atLoad, double atInput, double &best, double &where) const {
        best = atLoad;
        where = 0;
        if (atInput > best) {
            best = atInput;
            where = len;
        }
        if (rho == 0) return; // no standing wave: u rises towards the input
        // Crests at 2βd − ψ = 2πk. Their heights (e^(−α(l−d)) + ρe^(−α(l+d)))²
        // are convex in d, so only the first and the last on the line compete.
        const double k1 = std::ceil(-psi / kTwoPi);
        const double k2 = std::floor((2 * beta * len - psi) / kTwoPi);
        if (k2 < k1) return;
        double crest = 0, d = 0, up = 0, down = 0;
        for (const double k : {k1, k2}) {
            const double dk = std::clamp((kTwoPi * k + psi) / (2 * beta), 0.0, len);
            double u = 0, w = 0;
            Parts(dk, u, w);
            const double h = u + w + 2 * rho * e3;
            if (h > crest) {
                crest = h;
                d = dk;
                up = u;
                down = w;
            }
        }
        if (alpha > 0) Refine(psi, up, down, d, crest);
        if (crest > best) {
            best = crest;
            where = d;
        }
    }

    // With loss the maximum lies a little off the crest at d, where u is h and
    // its rising and falling parts are up and down. Newton steps on u' = 0:
    //   u'  = 2α(up − down) − 4βρe^(−2αl)·sin θ,
    //   u'' = 4α²(up + down) − 8β²ρe^(−2αl)·cos θ,  θ = 2βd − ψ (0 at a crest).
    // Once a step is short the height comes from the parabola, h − u'²/(2u''),
    // without evaluating u again: from the crest itself (u''' is nearly 0
    // there) a step below kSmallStep in θ leaves an error below θ⁴/24 of h,
    // elsewhere a step below kSmallStep/10 one below θ³/6. A step is kept only
    // when u grows.
    void Refine(double psi, double up, double down, double &d, double &h) const {
        const double window = std::numbers::pi / (2 * beta); // half a standing-wave period
        const double amp = 2 * rho * e3;
        double s = 0, c = 1; // sin θ and cos θ at d
        for (int i = 0; i < kCrestSteps; ++i) {
            const double d1 = 2 * alpha * (up - down) - 2 * beta * amp * s;
            const double d2 = 4 * alpha * alpha * (up + down) - 4 * beta * beta * amp * c;
            if (!(d2 < 0)) return;
            const double step = std::clamp(-d1 / d2, -window, window);
            const double next = d + step;
            const double shortStep = i == 0 ? kSmallStep : kSmallStep / 10;
            if (std::fabs(2 * beta * step) < shortStep && next >= 0 && next <= len) {
                h -= d1 * d1 / (2 * d2);
                d = next;
                return;
            }
            const double at = std::clamp(next, 0.0, len);
            Parts(at, up, down);
            const double theta = 2 * beta * at - psi;
            s = std::sin(theta);
            c = std::cos(theta);
            const double hn = up + down + amp * c;
            if (!(hn > h)) return;
            h = hn;
            d = at;
        }
    }
};

// The point with no figures and the reason.
ExactPoint Without(ExactPoint p, const char *why) {
    ExactPoint none;
    none.mhz = p.mhz;
    none.load = p.load;
    none.why = why;
    return none;
}

// Why `line` and the other inputs have no figures at `mhz`, or null.
const char *Refusal(const ExactFeedline &line, double mhz, const Complex &load, double sourceOhms,
                    double watts) {
    for (const double v : {line.r0, line.lengthFeet, line.vf, line.lossDb100, line.lossMhz, mhz,
                           load.Re, load.Im, sourceOhms, watts})
        if (!std::isfinite(v)) return "an input is not a number";
    if (mhz == 0) return "the frequency is 0";
    if (mhz < 0) return "the frequency is negative";
    if (line.r0 == 0) return "the line impedance ZR is 0";
    if (line.r0 < 0) return "the line impedance ZR is negative";
    if (line.lengthFeet < 0) return "the line length is negative";
    if (line.vf == 0) return "the velocity factor is 0";
    if (line.vf < 0) return "the velocity factor is negative";
    if (line.lossDb100 < 0) return "the line loss is negative";
    if (line.lossDb100 > 0 && line.lossMhz == 0) return "the loss frequency is 0";
    if (line.lossDb100 > 0 && line.lossMhz < 0) return "the loss frequency is negative";
    if (load.Re < 0) return "the load resistance is negative";
    if (sourceOhms < 0) return "the source resistance is negative";
    if (watts < 0) return "the input power is negative";
    if (line.lossDb100 == 0 && load.Re == 0)
        return "a lossless line into a load without resistance takes no power";
    return nullptr;
}

} // namespace

ExactPoint ExactLinePoint(const ExactFeedline &line, double mhz, const Complex &load,
                          double sourceOhms, double watts) {
    ExactPoint p;
    p.mhz = mhz;
    p.load = load;
    if (const char *why = Refusal(line, mhz, load, sourceOhms, watts)) return Without(p, why);

    // Loss per foot at f (dB), attenuation and phase per metre.
    const double dbPerFoot =
        line.lossDb100 == 0 ? 0 : line.lossDb100 * std::sqrt(mhz / line.lossMhz) / kFeetPer100;
    const double alpha = dbPerFoot * kNepersPerDb / kMetresPerFoot;
    const double beta0 = kTwoPi * mhz / (line.vf * kExactLightSpeed);
    const double beta = std::sqrt(beta0 * beta0 + alpha * alpha);
    const double len = line.lengthFeet * kMetresPerFoot;
    const Complex zc{line.r0 * beta / beta0, -line.r0 * alpha / beta0};
    const double al = alpha * len, bl = beta * len;
    p.zc = zc;
    p.gammaL = {al, bl};
    p.matchedLossDb = dbPerFoot * line.lengthFeet;
    if (!Finite(zc) || !std::isfinite(bl) || !std::isfinite(p.matchedLossDb))
        return Without(p, "the line figures are out of range");

    // e = e^(−2γl); Zin by the hyperbolic form over 2e^(−γl).
    const double e3 = std::exp(-2 * al);
    const Complex e{e3 * std::cos(2 * bl), -e3 * std::sin(2 * bl)};
    const Complex onePlus{1 + e.Re, e.Im}, oneMinus{1 - e.Re, -e.Im};
    const Complex num = CAdd(CMul(load, onePlus), CMul(zc, oneMinus));
    const Complex den = CAdd(CMul(load, oneMinus), CMul(zc, onePlus));
    const double denSq = CAbsSq(den);
    if (!Finite(num) || !std::isfinite(denSq)) return Without(p, "the figures are out of range");
    if (denSq == 0) return Without(p, "the input is an open circuit: no power flows in");
    p.zin = CMul(zc, Div(num, den));
    if (!Finite(p.zin)) return Without(p, "the figures are out of range");
    if (!(p.zin.Re > 0)) return Without(p, "the input takes no power");

    // Reflection at the load against Zc, carried to the input: Γin = Γ·e.
    // 1 − Γin = den / (ZL + Zc), so |1 − Γin|² = |den|² / |ZL + Zc|².
    const Complex sum = CAdd(load, zc);
    const double sumSq = CAbsSq(sum);
    const Complex gamma = Div(CSub(load, zc), sum);
    const Complex gammaIn = CMul(gamma, e);
    const double zcSq = CAbsSq(zc);
    // |a|² per watt from P_in = |I_in|²·Re Zin, I_in = a·(1 − Γin)/Zc.
    const double a2PerWatt = zcSq * sumSq / (denSq * p.zin.Re);
    const double a2 = watts * a2PerWatt;

    p.swrTx = SwrAgainst(p.zin, sourceOhms);
    p.swrAnt = SwrAgainst(load, line.r0);
    p.wattsIn = watts;
    if (alpha == 0) {
        p.wattsLoad = watts;
        p.totalLossDb = 0;
    } else {
        // P_load / P_in = e^(−2αl)·q with P_load = |I_L|²·R_L, I_L = 2a·e^(−γl)/(ZL + Zc).
        const double q = 4 * load.Re * a2PerWatt / sumSq;
        p.wattsLoad = watts * e3 * q;
        if (q > 0) p.totalLossDb = p.matchedLossDb - 10 * std::log10(q);
    }
    p.wattsLine = std::max(0.0, watts - p.wattsLoad);

    const Wave wave{alpha, beta, len, std::sqrt(CAbsSq(gamma)), e3};
    const double psi = std::atan2(gamma.Im, gamma.Re);
    const auto sq = [](double re, double im) { return re * re + im * im; };
    double best = 0, where = 0;
    // |V|²/|a|² at the load is e3·|1 + Γ|², at the input |1 + Γin|².
    wave.Highest(psi, e3 * sq(1 + gamma.Re, gamma.Im), sq(1 + gammaIn.Re, gammaIn.Im), best, where);
    p.volts.rms = std::sqrt(a2 * best);
    p.volts.feetFromLoad = where / kMetresPerFoot;
    wave.Highest(psi + std::numbers::pi, e3 * sq(1 - gamma.Re, -gamma.Im),
                 sq(1 - gammaIn.Re, -gammaIn.Im), best, where);
    p.amps.rms = std::sqrt(a2 * best / zcSq);
    p.amps.feetFromLoad = where / kMetresPerFoot;
    p.volts.peak = p.volts.rms * std::numbers::sqrt2;
    p.amps.peak = p.amps.rms * std::numbers::sqrt2;

    for (const double v : {p.zin.Re, p.zin.Im, p.wattsLoad, p.wattsLine, p.volts.peak, p.amps.peak,
                           p.totalLossDb.value_or(0), p.swrTx.value_or(0), p.swrAnt.value_or(0)})
        if (!std::isfinite(v)) return Without(p, "the figures are out of range");
    return p;
}

ExactFeedline GuardedFeedline(const ExactFeedline &line, double startMhz) {
    ExactFeedline g = line;
    if (g.vf == 0) g.vf = kVfWhenZero;
    if (g.lossMhz < kLowestLossMhz) g.lossMhz = startMhz;
    return g;
}

} // namespace varnok
