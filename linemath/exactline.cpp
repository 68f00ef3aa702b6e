#include "linemath/exactline.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/noresult.h"
#include "linemath/feedline.h"

namespace varnok {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
// Above this 2αl (nepers) e^(2αd) may overflow where e^(−2αl) has already
// underflowed; the standing wave then takes two exponentials instead of one.
constexpr double kOneExpLimit = 600;
// Places at which one period of the standing wave is sampled before the
// highest of them is refined. The wave is a cosine on a convex background:
// one maximum per period, which seven steps never jump over.
constexpr int kPeriodSamples = 8;
// Refining steps at most towards a maximum (Newton, kept inside a shrinking
// bracket; a bisection where Newton would leave it).
constexpr int kRefineSteps = 60;
// Refining stops once a step is shorter than this part of a period.
constexpr double kStepTolerance = 1e-12;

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

    // u(d) and, when asked, its slope and curvature:
    //   u'  = 2α(up − down) − 4βρe^(−2αl)·sin θ,
    //   u'' = 4α²(up + down) − 8β²ρe^(−2αl)·cos θ,  θ = 2βd − ψ.
    double At(double psi, double d, double *slope = nullptr, double *curve = nullptr) const {
        double up = 0, down = 0;
        Parts(d, up, down);
        const double amp = 2 * rho * e3;
        const double theta = 2 * beta * d - psi;
        const double c = std::cos(theta);
        if (slope) *slope = 2 * alpha * (up - down) - 2 * beta * amp * std::sin(theta);
        if (curve) *curve = 4 * alpha * alpha * (up + down) - 4 * beta * beta * amp * c;
        return up + down + amp * c;
    }

    // The highest u on [0, l] with its place, given u at both ends.
    //
    // The crests of the standing wave (θ = 2πk) cut the line into periods
    // of π/β, each centred on a crest. Within a period u is a cosine on the
    // convex background e^(−2α(l−d)) + ρ²e^(−2α(l+d)), so each whole period
    // has one maximum, and the height of that maximum, as a function of the
    // crest's place, is the upper envelope of convex functions: convex. Of the
    // periods wholly on the line only the first and the last can hold the
    // highest point. The periods cut by an end of the line (a crest just
    // beyond the load puts the maximum a little way onto the line) are
    // searched as well, and the ends themselves are always compared.
    void Highest(double psi, double atLoad, double atInput, double &best, double &where) const {
        best = atLoad;
        where = 0;
        if (atInput > best) {
            best = atInput;
            where = len;
        }
        if (rho == 0 || len == 0) return; // no standing wave: u is convex, highest at an end
        const double period = std::numbers::pi / beta;
        // Crest index of a place: θ/2π; the period of crest k holds k ± 1/2.
        const auto index = [&](double d) { return (2 * beta * d - psi) / kTwoPi; };
        const double kA = std::floor(index(0) + 0.5), kB = std::floor(index(len) + 0.5);
        const double candidates[] = {kA, kA + 1, kB - 1, kB};
        for (int i = 0; i < 4; ++i) {
            const double k = candidates[i];
            if (k < kA || k > kB) continue;
            if (std::find(candidates, candidates + i, k) != candidates + i) continue; // searched
            const double centre = (kTwoPi * k + psi) / (2 * beta);
            const double a = std::clamp(centre - period / 2, 0.0, len);
            const double b = std::clamp(centre + period / 2, 0.0, len);
            HighestOn(psi, a, b, period, best, where);
        }
    }

    // The highest u on [a, b] (one period at most) if above `best`: sampled
    // at kPeriodSamples places, each sample at least as high as its
    // neighbours refined between them.
    void HighestOn(double psi, double a, double b, double period, double &best,
                   double &where) const {
        if (!(b > a)) return;
        double x[kPeriodSamples], u[kPeriodSamples];
        for (int i = 0; i < kPeriodSamples; ++i) {
            x[i] = i == kPeriodSamples - 1 ? b : a + (b - a) * i / (kPeriodSamples - 1);
            u[i] = At(psi, x[i]);
            if (u[i] > best) {
                best = u[i];
                where = x[i];
            }
        }
        // An end sample is refined too: the top may lie between it and its
        // neighbour, just short of the end.
        for (int i = 0; i < kPeriodSamples; ++i) {
            const int before = std::max(i - 1, 0), after = std::min(i + 1, kPeriodSamples - 1);
            if (u[i] >= u[before] && u[i] >= u[after])
                Refine(psi, x[before], x[after], x[i], period, best, where);
        }
    }

    // Newton steps on u' = 0 from d towards the maximum inside (lo, hi),
    // the bracket narrowed by the sign of u' at each step, a bisection where
    // Newton would leave it or u'' is not negative. Every place evaluated
    // that is higher than `best` becomes the best.
    void Refine(double psi, double lo, double hi, double d, double period, double &best,
                double &where) const {
        for (int i = 0; i < kRefineSteps; ++i) {
            double slope = 0, curve = 0;
            At(psi, d, &slope, &curve);
            if (slope == 0) return;
            if (slope > 0)
                lo = d;
            else
                hi = d;
            double next = d - slope / curve;
            if (!(curve < 0) || !(next > lo && next < hi)) next = (lo + hi) / 2;
            const double h = At(psi, next);
            if (h > best) {
                best = h;
                where = next;
            }
            if (std::fabs(next - d) < kStepTolerance * period) return;
            d = next;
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
    if (!line.table) {
        if (line.lossDb100 < 0) return "the line loss is negative";
        if (line.lossDb100 > 0 && line.lossMhz == 0) return "the loss frequency is 0";
        if (line.lossDb100 > 0 && line.lossMhz < 0) return "the loss frequency is negative";
    }
    if (load.Re < 0) return "the load resistance is negative";
    if (sourceOhms < 0) return "the source resistance is negative";
    if (watts < 0) return "the input power is negative";
    if (!line.table && line.lossDb100 == 0 && load.Re == 0)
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
    const double db100 = line.LossDb100At(mhz);
    if (!std::isfinite(db100)) return Without(p, "the table has no loss figure at this frequency");
    const double dbPerFoot = db100 / kFeetPer100;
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

double ExactFeedline::LossDb100At(double mhz) const {
    if (table) {
        try {
            return LossAt(*table, mhz).dbPer100Ft;
        } catch (const NoResult &) {
            return std::numeric_limits<double>::quiet_NaN();
        }
    }
    return lossDb100 == 0 ? 0 : lossDb100 * std::sqrt(mhz / lossMhz);
}

ExactFeedline GuardedFeedline(const ExactFeedline &line, double startMhz) {
    ExactFeedline g = line;
    if (g.vf == 0) g.vf = kVfWhenZero;
    if (g.lossMhz < kLowestLossMhz) g.lossMhz = startMhz;
    return g;
}

} // namespace varnok
