#include "linemath/exactline.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/noresult.h"
#include "linemath/fasttrig.h"
#include "linemath/feedline.h"

namespace varnok {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kHalfPi = std::numbers::pi / 2;
// Above this 2αl (nepers) e^(2αd) may overflow where e^(−2αl) has already
// underflowed; the standing wave then takes two exponentials instead of one.
constexpr double kOneExpLimit = 600;
// dB per foot to nepers per metre.
constexpr double kNepersPerDbFoot = kNepersPerDb / kMetresPerFoot;
// Newton steps at most towards the top of one crest; from its closed-form
// place one step nearly always reaches it.
constexpr int kRefineSteps = 60;
// Refining stops once a step is shorter than this part of a period...
constexpr double kStepTolerance = 1e-12;
// ... or once the rest of the rise to the top is below this part of it: the
// top is then exact to the rounding of the figures.
constexpr double kGainTolerance = 1e-16;
// Places at which half a period is sampled where the closed form does not
// hold (a wave so weak against the loss that its crest may have no top).
constexpr int kHalfSamples = 8;
// Arguments up to this size take the short series of SinCosNear and ExpPairNear.
constexpr double kSeriesLimit = 1.0 / 64;

// floor(y) for |y| below 2^51: adding and taking away 1.5·2^52 rounds to an
// integer without a call.
double FloorSmall(double y) {
    constexpr double kRound = 6755399441055744.0;
    const double r = (y + kRound) - kRound;
    return r > y ? r - 1 : r;
}

bool Finite(const Complex &z) {
    return std::isfinite(z.Re) && std::isfinite(z.Im);
}

// SWR of z against the resistance ref: (1 + |Γ|)/(1 − |Γ|), Γ = (z − ref)/(z + ref).
// Empty when |Γ| is 1 or more (total reflection, or no reflection coefficient).
// Inlined: a call per SWR cost more than the SWR, and the two overlap with
// the rest of the point when written in place.
[[gnu::always_inline]] inline std::optional<double> SwrAgainst(const Complex &z, double ref) {
    const double num = (z.Re - ref) * (z.Re - ref) + z.Im * z.Im;
    const double den = (z.Re + ref) * (z.Re + ref) + z.Im * z.Im;
    if (!(num < den)) return std::nullopt;
    // (1 + |Γ|)/(1 − |Γ|) = (den + num + 2√(num·den)) / (den − num), and
    // den − num = 4·ref·Re z: one root and one division.
    const double swr = (den + num + 2 * std::sqrt(num * den)) / (4 * ref * z.Re);
    if (!std::isfinite(swr)) return std::nullopt;
    return swr;
}

// sin φ and cos φ, and e^x, near 0: for arguments up to kSeriesLimit (2^−6)
// by their Taylor series, whose first terms left out (φ^8/8!, φ^9/9!, x^8/8!)
// are below 10^−19 of the result, far below its rounding; beyond it by the
// library. The top of a crest nearly always lies this close to it, and a few
// multiplications cost far less than the library's calls.
void SinCosNear(double phi, double &sinPhi, double &cosPhi) {
    if (std::fabs(phi) > kSeriesLimit) {
        SinCosLine(phi, sinPhi, cosPhi);
        return;
    }
    // The coefficients as products, not quotients: a division waits many
    // times longer than a multiplication, and these sit on the search's path.
    const double p2 = phi * phi, p4 = p2 * p2;
    cosPhi = (1 - p2 * 0.5) + p4 * (1.0 / 24 - p2 * (1.0 / 720));
    sinPhi = phi * ((1 - p2 * (1.0 / 6)) + p4 * (1.0 / 120 - p2 * (1.0 / 5040)));
}

// e^x and e^−x together: near 0 from the even and odd parts of one series
// (cosh x ± sinh x), beyond it one call and one division.
void ExpPairNear(double x, double &up, double &down) {
    if (std::fabs(x) > kSeriesLimit) {
        up = std::exp(x);
        down = 1 / up;
        return;
    }
    const double x2 = x * x, x4 = x2 * x2;
    const double even = (1 + x2 * 0.5) + x4 * (1.0 / 24 + x2 * (1.0 / 720));
    const double odd = x * ((1 + x2 * (1.0 / 6)) + x4 * (1.0 / 120 + x2 * (1.0 / 5040)));
    up = even + odd;
    down = even - odd;
}

// One crest of the standing wave seen from its centre c (θ = 2πk there):
// with φ = 2β(d − c) radians from it and r = α/β,
//   f(φ)   = U·e^(rφ) + D·e^(−rφ) + A·cos φ,
//   f'(φ)  = r(U·e^(rφ) − D·e^(−rφ)) − A·sin φ,
//   f''(φ) = r²(U·e^(rφ) + D·e^(−rφ)) − A·cos φ,
// U and D the rising and falling parts of the background at the crest, A the
// amplitude of the wave.
struct Crest {
    double centre = 0; // metres from the load, perhaps beyond an end
    double up = 0, down = 0;

    double At(double r, double amp, double phi, double &slope, double &curve) const {
        double s = 0, c = 0, x = 0, y = 0;
        SinCosNear(phi, s, c);
        ExpPairNear(r * phi, x, y);
        const double rise = up * x, fall = down * y;
        slope = r * (rise - fall) - amp * s;
        curve = r * r * (rise + fall) - amp * c;
        return rise + fall + amp * c;
    }
};

// The standing wave along the line, normalised to |a|² (a: forward wave at the
// input): u(d) = e^(−2α(l−d)) + ρ²·e^(−2α(l+d)) + 2ρ·e^(−2αl)·cos(2βd − ψ)
// for d metres from the load. |V|² = |a|²·u with ψ = arg Γ, and
// |I|² = |a|²/|Zc|²·u with ψ = arg Γ + π.
struct Wave {
    double alpha = 0;   // nepers per metre
    double beta = 0;    // radians per metre
    double len = 0;     // metres
    double rho = 0;     // |Γ| at the load against Zc
    double e3 = 0;      // e^(−2αl)
    double r = 0;       // α/β
    double amp = 0;     // 2ρ·e^(−2αl), the amplitude of the standing wave
    double edge = 1;    // e^(απ/2β): the background's growth over a quarter period
    double inner = 1;   // e^(−απ/2β)
    double period = 0;  // π/β, metres
    double perPhi = 0;  // 1/2β: metres per radian of φ
    double fallAt0 = 0; // ρ²·e^(−2αl), the falling part at the load
    double fallAtL = 0; // ρ²·e^(−4αl), the falling part at the input

    Wave(double alpha_, double beta_, double len_, double rho_, double e3_)
        : alpha(alpha_), beta(beta_), len(len_), rho(rho_), e3(e3_) {
        const double perBeta = 1 / beta;
        r = alpha * perBeta;
        amp = 2 * rho * e3;
        ExpPairNear(r * kHalfPi, edge, inner);
        period = std::numbers::pi * perBeta;
        perPhi = 0.5 * perBeta;
        fallAt0 = rho * rho * e3;
        fallAtL = fallAt0 * e3;
    }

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

    // The same parts at a crest near an end, taken from that end: e^(2αc) at
    // the load, e^(−2α(l−c)) at the input. The exponent is then small (a
    // crest lies within a period and a half of an end, or on a short line),
    // which ExpPairNear nearly always takes without a call.
    void PartsNearEnd(double c, double &up, double &down) const {
        double t = 0, back = 0;
        if (c <= len / 2) {
            ExpPairNear(2 * alpha * c, t, back);
            up = e3 * t;
            down = fallAt0 * back;
        } else {
            ExpPairNear(-2 * alpha * (len - c), up, back);
            down = fallAtL * back;
        }
    }

    // u(d).
    double At(double psi, double d) const {
        double up = 0, down = 0;
        Parts(d, up, down);
        return up + down + amp * std::cos(2 * beta * d - psi);
    }

    // The highest u on [0, l] with its place, given u at both ends.
    //
    // The crests of the standing wave (θ = 2βd − ψ = 2πk) cut the line into
    // periods of π/β, each centred on a crest. In the half of a period away
    // from its crest (cos θ ≤ 0) u is convex; in the half around it u'' is
    // convex, so u' falls through 0 at most once there: each period has one
    // top at most, within a quarter period of its crest. As a function of the
    // crest's place the height of a period's top is the upper envelope of
    // convex functions (a cosine on the convex background e^(−2α(l−d)) +
    // ρ²e^(−2α(l+d))), so of the periods wholly on the line only the first
    // and the last can hold the highest point. Those and the periods cut by
    // an end of the line (a crest just beyond the load puts the top a little
    // way onto the line) are the candidates, and the ends themselves are
    // always compared: the true maximum wherever it falls.
    //
    // Over a quarter period the background grows by e^(απ/2β) at most, which
    // bounds each candidate's top: one whose bound does not beat the best so
    // far is not searched.
    //
    // The search of each wave goes crest by crest (Step, with TopOfCrest
    // written in place: some 6 % quicker than one function a wave); the
    // voltage's and the current's are independent, and HighestOfBoth takes
    // their steps in turn.
    struct Search {
        double psi = 0;   // ψ of the wave
        double best = 0;  // the highest u so far
        double where = 0; // its place, metres from the load
        double first = 0; // the crest nearest the load, metres from it
        double m = 0;     // crests from the first to the one nearest the input
        double last = 0;  // the lowest crest number looked at so far
        bool done = false;
    };

    Search Begin(double psi, double atLoad, double atInput) const {
        Search s;
        s.psi = psi;
        s.best = atLoad;
        if (atInput > s.best) {
            s.best = atInput;
            s.where = len;
        }
        // No standing wave: u is convex, highest at an end.
        if (rho == 0 || len == 0) {
            s.done = true;
            return s;
        }
        // Crest index of a place: θ/2π; the period of crest k holds k ± 1/2.
        const auto index = [&](double d) { return (2 * beta * d - psi) * (1 / kTwoPi); };
        const auto nearest = [](double y) {
            return std::fabs(y) < 0x1p50 ? FloorSmall(y + 0.5) : std::floor(y + 0.5);
        };
        const double kA = nearest(index(0)), kB = nearest(index(len));
        s.first = (kTwoPi * kA + psi) * perPhi;
        s.m = kB - kA;
        s.last = s.m + 1;
        return s;
    }

    // Crests kA + j: the last two, then the first two, each once (step n of
    // 0..3 takes j = m, m − 1, 1, 0). The background is highest at the input
    // (e^(−2αl)(1 + ρ²) ≤ 1 + ρ²e^(−4αl) for ρ ≤ 1), so the crests there
    // usually leave those at the load nothing to beat.
    //
    // For ρ ≤ 1 the background e^(−2α(l−d)) + ρ²e^(−2α(l+d)) never falls
    // from the load towards the input, so every place between the load and a
    // crest on the line lies at most as high as that crest itself, U + D + A.
    // Once the best so far reaches that, no crest nearer the load can beat it
    // and none is looked at.
    [[gnu::always_inline]] void Step(Search &s, int n) const {
        if (s.done) return;
        const double j = n == 0 ? s.m : n == 1 ? s.m - 1 : n == 2 ? 1.0 : 0.0;
        if (j < 0 || j >= s.last) return;
        s.last = j;
        const double quarter = period * 0.25; // metres
        Crest c;
        c.centre = s.first + j * period;
        if (c.centre + quarter < 0 || c.centre - quarter > len) return;
        PartsNearEnd(c.centre, c.up, c.down);
        const double bound =
            std::max(c.up * edge + c.down * inner, c.up * inner + c.down * edge) + amp;
        if (bound > s.best) TopOfCrest(s.psi, c, s.best, s.where);
        if (rho <= 1 && c.centre >= 0 && c.centre <= len && s.best >= c.up + c.down + amp)
            s.done = true;
    }

    void HighestOfBoth(Search &volts, Search &amps) const {
        for (int n = 0; n < 4; ++n) {
            Step(volts, n);
            Step(amps, n);
        }
    }

    // The top of `crest`, if it lies on the line and is higher than `best`.
    //
    // The top is where f' falls through 0. One Newton step from the crest
    // itself gives its place in closed form,
    //   φ1 = −f'(0)/f''(0) = r(U − D) / (A − r²(U + D)),
    // and Newton steps from there, kept inside the bracket that the signs of
    // f' at ±π/2 (closed form too, through e^(±rπ/2)) and at each step give,
    // refine it; the first step nearly always finds the top already reached.
    // Where f''(0) is not negative or f' does not fall from + to − across the
    // half period, the half period is sampled and its highest samples refined
    // instead.
    [[gnu::always_inline]] void TopOfCrest(double psi, const Crest &crest, double &best,
                                           double &where) const {
        const double loSlope = r * (crest.up * inner - crest.down * edge) + amp;
        const double hiSlope = r * (crest.up * edge - crest.down * inner) - amp;
        const double curve0 = r * r * (crest.up + crest.down) - amp;
        if (!(loSlope > 0 && hiSlope < 0 && curve0 < 0)) {
            const double quarter = period * 0.25;
            SampleHalf(psi, std::max(crest.centre - quarter, 0.0),
                       std::min(crest.centre + quarter, len), best, where);
            return;
        }
        // f' falls through 0 once only, and f'(0) = r(U − D) shows on which
        // side of the crest: the top lies on that side. A crest beyond an end
        // whose top lies further beyond it has f' > 0 (or < 0) all the way
        // from its quarter on the line to that end: the end is the highest
        // of it, and is already counted.
        if ((crest.centre > len && crest.up >= crest.down) ||
            (crest.centre < 0 && crest.up <= crest.down))
            return;
        const auto offer = [&](double phi, double u) {
            const double d = crest.centre + phi * perPhi;
            if (u > best && d >= 0 && d <= len) {
                best = u;
                where = d;
            }
        };
        double lo = -kHalfPi, hi = kHalfPi;
        double phi = -r * (crest.up - crest.down) / curve0;
        if (!(phi > lo && phi < hi)) phi = 0;
        for (int i = 0; i < kRefineSteps; ++i) {
            double slope = 0, curve = 0;
            const double u = crest.At(r, amp, phi, slope, curve);
            offer(phi, u);
            if (slope == 0) return;
            if (slope > 0)
                lo = phi;
            else
                hi = phi;
            // Near the top f rises by f'²/2|f''| more: below the rounding of
            // f, the top is reached.
            if (curve < 0 && slope * slope <= -2 * curve * kGainTolerance * u) return;
            double next = phi - slope / curve;
            if (!(curve < 0) || !(next > lo && next < hi)) next = (lo + hi) / 2;
            if (std::fabs(next - phi) < kStepTolerance * kTwoPi) return;
            phi = next;
        }
    }

    // The highest u on [a, b] (half a period at most) if above `best`:
    // sampled at kHalfSamples places, each sample at least as high as its
    // neighbours refined between them.
    [[gnu::noinline]] void SampleHalf(double psi, double a, double b, double &best,
                                      double &where) const {
        if (!(b > a)) return;
        double x[kHalfSamples], u[kHalfSamples];
        for (int i = 0; i < kHalfSamples; ++i) {
            x[i] = i == kHalfSamples - 1 ? b : a + (b - a) * i / (kHalfSamples - 1);
            u[i] = At(psi, x[i]);
            if (u[i] > best) {
                best = u[i];
                where = x[i];
            }
        }
        // An end sample is refined too: the top may lie between it and its
        // neighbour, just short of the end.
        for (int i = 0; i < kHalfSamples; ++i) {
            const int before = std::max(i - 1, 0), after = std::min(i + 1, kHalfSamples - 1);
            if (u[i] >= u[before] && u[i] >= u[after])
                Refine(psi, x[before], x[after], best, where);
        }
    }

    // Golden-section steps towards the highest u inside [lo, hi]; every place
    // evaluated that is higher than `best` becomes the best.
    void Refine(double psi, double lo, double hi, double &best, double &where) const {
        const double g = (std::sqrt(5.0) - 1) / 2;
        const double tolerance = kStepTolerance * std::numbers::pi / beta;
        double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
        double u1 = At(psi, x1), u2 = At(psi, x2);
        for (int i = 0; i < 2 * kRefineSteps && hi - lo > tolerance; ++i) {
            if (u1 > u2) {
                hi = x2, x2 = x1, u2 = u1;
                x1 = hi - g * (hi - lo), u1 = At(psi, x1);
            } else {
                lo = x1, x1 = x2, u1 = u2;
                x2 = lo + g * (hi - lo), u2 = At(psi, x2);
            }
        }
        for (const auto &[x, u] : {std::pair{x1, u1}, std::pair{x2, u2}})
            if (u > best) {
                best = u;
                where = x;
            }
    }
};

// The point made one with no figures and the reason.
void Without(ExactPoint &p, const char *why) {
    ExactPoint none;
    none.mhz = p.mhz;
    none.load = p.load;
    none.why = why;
    p = none;
}

// Why the point at `mhz` with `load` has no figures, or null: the checks in
// the order of ExactLinePoint's list, those of the line, source and power
// taken beforehand by SetUpExactLine.
const char *Refusal(const ExactLineSetup &setup, double mhz, const Complex &load) {
    if (!setup.finite || !std::isfinite(mhz + load.Re + load.Im)) {
        if (!setup.finite || !std::isfinite(mhz) || !std::isfinite(load.Re) ||
            !std::isfinite(load.Im))
            return "an input is not a number";
    }
    if (mhz == 0) return "the frequency is 0";
    if (mhz < 0) return "the frequency is negative";
    if (setup.lineWhy) return setup.lineWhy;
    if (load.Re < 0) return "the load resistance is negative";
    if (setup.powerWhy) return setup.powerWhy;
    if (setup.lossless && load.Re == 0)
        return "a lossless line into a load without resistance takes no power";
    return nullptr;
}

} // namespace

ExactPoint ExactLinePoint(const ExactFeedline &line, double mhz, const Complex &load,
                          double sourceOhms, double watts) {
    ExactPoint p;
    ExactLinePointInto(p, line, mhz, load, sourceOhms, watts);
    return p;
}

void ExactLinePointInto(ExactPoint &p, const ExactFeedline &line, double mhz, const Complex &load,
                        double sourceOhms, double watts) {
    ExactLinePointInto(p, SetUpExactLine(line, sourceOhms, watts), mhz, load);
}

ExactLineSetup SetUpExactLine(const ExactFeedline &line, double sourceOhms, double watts) {
    ExactLineSetup s;
    // A finite sum shows every term finite (a NaN or an infinity carries
    // through, two opposite infinities give a NaN); only a sum that is not
    // looks at each.
    s.finite = std::isfinite(line.r0 + line.lengthFeet + line.vf + line.lossDb100 + line.lossMhz +
                             sourceOhms + watts);
    if (!s.finite) {
        s.finite = true;
        for (const double v :
             {line.r0, line.lengthFeet, line.vf, line.lossDb100, line.lossMhz, sourceOhms, watts})
            s.finite = s.finite && std::isfinite(v);
    }
    if (line.r0 == 0)
        s.lineWhy = "the line impedance ZR is 0";
    else if (line.r0 < 0)
        s.lineWhy = "the line impedance ZR is negative";
    else if (line.lengthFeet < 0)
        s.lineWhy = "the line length is negative";
    else if (line.vf == 0)
        s.lineWhy = "the velocity factor is 0";
    else if (line.vf < 0)
        s.lineWhy = "the velocity factor is negative";
    else if (!line.table && line.lossDb100 < 0)
        s.lineWhy = "the line loss is negative";
    else if (!line.table && line.lossDb100 > 0 && line.lossMhz == 0)
        s.lineWhy = "the loss frequency is 0";
    else if (!line.table && line.lossDb100 > 0 && line.lossMhz < 0)
        s.lineWhy = "the loss frequency is negative";
    if (sourceOhms < 0)
        s.powerWhy = "the source resistance is negative";
    else if (watts < 0)
        s.powerWhy = "the input power is negative";
    s.lossless = !line.table && line.lossDb100 == 0;
    s.table = line.table.get();
    s.r0 = line.r0;
    s.lengthFeet = line.lengthFeet;
    s.len = line.lengthFeet * kMetresPerFoot;
    s.sourceOhms = sourceOhms;
    s.watts = watts;
    // Only what the checks let through is used; the rest may be anything.
    s.beta0PerMhz = kTwoPi / (line.vf * kExactLightSpeed);
    s.zcScaleMhz = line.r0 / s.beta0PerMhz;
    if (!s.lossless && !s.table) {
        s.dbPerFootPerRootMhz = line.lossDb100 / (kFeetPer100 * std::sqrt(line.lossMhz));
        const double alphaPerRootMhz = s.dbPerFootPerRootMhz * kNepersPerDbFoot;
        s.alphaSqPerMhz = alphaPerRootMhz * alphaPerRootMhz;
    }
    return s;
}

void ExactLinePointInto(ExactPoint &p, const ExactLineSetup &setup, double mhz,
                        const Complex &load) {
    p.mhz = mhz;
    p.load = load;
    if (const char *why = Refusal(setup, mhz, load)) return Without(p, why);
    const double sourceOhms = setup.sourceOhms, watts = setup.watts;

    // Loss per foot at f (dB), attenuation and phase per metre. The
    // reciprocal of f is taken at once, beside the rest: R0/β0 then needs no
    // division after β0.
    const double perMhz = 1 / mhz;
    double dbPerFoot = 0, alphaSq = 0;
    if (setup.table) {
        double db100 = 0;
        try {
            db100 = LossAt(*setup.table, mhz).dbPer100Ft;
        } catch (const NoResult &) {
            db100 = std::numeric_limits<double>::quiet_NaN();
        }
        if (!std::isfinite(db100))
            return Without(p, "the table has no loss figure at this frequency");
        dbPerFoot = db100 / kFeetPer100;
        alphaSq = dbPerFoot * kNepersPerDbFoot * (dbPerFoot * kNepersPerDbFoot);
    } else if (!setup.lossless) {
        dbPerFoot = std::sqrt(mhz) * setup.dbPerFootPerRootMhz;
        // α² = f·(α at 1 MHz)²: β need not wait for the root of f.
        alphaSq = mhz * setup.alphaSqPerMhz;
    }
    const double alpha = dbPerFoot * kNepersPerDbFoot;
    const double beta0 = mhz * setup.beta0PerMhz;
    const double beta = std::sqrt(beta0 * beta0 + alphaSq);
    const double len = setup.len;
    const double zcScale = setup.zcScaleMhz * perMhz;
    // A lossless line's Zc is R0 itself, exactly: a load of R0 is then
    // matched to the last bit (an SWR of 1, not 1 + 10⁻¹⁶).
    const Complex zc =
        alpha == 0 ? Complex{setup.r0, -0.0} : Complex{zcScale * beta, -zcScale * alpha};
    const double al = alpha * len, bl = beta * len;
    p.zc = zc;
    p.gammaL = {al, bl};
    p.matchedLossDb = dbPerFoot * setup.lengthFeet;
    if (!Finite(zc) || !std::isfinite(bl) || !std::isfinite(p.matchedLossDb))
        return Without(p, "the line figures are out of range");

    // e = e^(−2γl); Zin by the hyperbolic form over 2e^(−γl).
    // e^(−2αl): for a line of little loss (below 0.07 dB) by the series.
    double e3 = 0, eBack = 0;
    ExpPairNear(-2 * al, e3, eBack);
    double sin2bl = 0, cos2bl = 0;
    SinCosLine(2 * bl, sin2bl, cos2bl);
    const Complex e{e3 * cos2bl, -e3 * sin2bl};
    const Complex onePlus{1 + e.Re, e.Im}, oneMinus{1 - e.Re, -e.Im};
    const Complex num = CAdd(CMul(load, onePlus), CMul(zc, oneMinus));
    const Complex den = CAdd(CMul(load, oneMinus), CMul(zc, onePlus));
    const double denSq = CAbsSq(den);
    if (!Finite(num) || !std::isfinite(denSq)) return Without(p, "the figures are out of range");
    if (denSq == 0) return Without(p, "the input is an open circuit: no power flows in");
    // Zin = Zc·num·conj(den)/|den|². P_in = |I_in|²·Re Zin needs
    // 1/(|den|²·Re Zin) = 1/Re(Zc·num·conj(den)), taken beside 1/|den|²
    // rather than after it.
    const Complex numDen = CMul(num, CConj(den));
    const double perDenSq = 1 / denSq;
    const double inRe = zc.Re * numDen.Re - zc.Im * numDen.Im;
    const double perInRe = 1 / inRe;
    p.zin = CMul(zc, CScale(numDen, perDenSq));
    if (!Finite(p.zin)) return Without(p, "the figures are out of range");
    if (!(p.zin.Re > 0)) return Without(p, "the input takes no power");

    // Reflection at the load against Zc, carried to the input: Γin = Γ·e.
    // 1 − Γin = den / (ZL + Zc), so |1 − Γin|² = |den|² / |ZL + Zc|².
    const Complex sum = CAdd(load, zc);
    const double sumSq = CAbsSq(sum);
    // Γ = (ZL − Zc)·conj(ZL + Zc)/|ZL + Zc|²; its phase needs no division.
    const Complex gammaNum = CMul(CSub(load, zc), CConj(sum));
    const Complex gamma = CScale(gammaNum, 1 / sumSq);
    const double psi = Atan2Line(gammaNum.Im, gammaNum.Re);
    const Complex gammaIn = CMul(gamma, e);
    const double zcSq = CAbsSq(zc);
    // |a|² per watt from P_in = |I_in|²·Re Zin, I_in = a·(1 − Γin)/Zc.
    const double perInput = std::isfinite(inRe) ? perInRe : 1 / (denSq * p.zin.Re);
    const double a2PerWatt = zcSq * sumSq * perInput;
    const double a2 = watts * a2PerWatt;
    // |a|²/|Zc|² for the current, without a division after the search.
    const double a2PerZcSq = watts * (sumSq * perInput);

    p.swrTx = SwrAgainst(p.zin, sourceOhms);
    p.swrAnt = SwrAgainst(load, setup.r0);
    p.wattsIn = watts;
    if (alpha == 0) {
        p.wattsLoad = watts;
        p.totalLossDb = 0;
    } else {
        // P_load / P_in = e^(−2αl)·q with P_load = |I_L|²·R_L, I_L = 2a·e^(−γl)/(ZL + Zc).
        const double q = 4 * load.Re * zcSq * perInput;
        p.wattsLoad = watts * e3 * q;
        // 10·log10 q as (10/ln 10)·ln q: the natural logarithm is the
        // library's quicker one.
        constexpr double kDbPerNeper10 = 10 / std::numbers::ln10;
        if (q > 0) p.totalLossDb = p.matchedLossDb - kDbPerNeper10 * std::log(q);
    }
    p.wattsLine = std::max(0.0, watts - p.wattsLoad);

    const Wave wave(alpha, beta, len, std::sqrt(CAbsSq(gamma)), e3);
    const auto sq = [](double re, double im) { return re * re + im * im; };
    // |V|²/|a|² at the load is e3·|1 + Γ|², at the input |1 + Γin|²; |I|²|Zc|²/|a|²
    // likewise with 1 − Γ.
    Wave::Search volts =
        wave.Begin(psi, e3 * sq(1 + gamma.Re, gamma.Im), sq(1 + gammaIn.Re, gammaIn.Im));
    Wave::Search amps = wave.Begin(psi + std::numbers::pi, e3 * sq(1 - gamma.Re, -gamma.Im),
                                   sq(1 - gammaIn.Re, -gammaIn.Im));
    wave.HighestOfBoth(volts, amps);
    p.volts.rms = std::sqrt(a2 * volts.best);
    // Metres back to feet may round a place at the input an ulp beyond it.
    p.volts.feetFromLoad = std::min(volts.where / kMetresPerFoot, setup.lengthFeet);
    p.amps.rms = std::sqrt(a2PerZcSq * amps.best);
    p.amps.feetFromLoad = std::min(amps.where / kMetresPerFoot, setup.lengthFeet);
    p.volts.peak = p.volts.rms * std::numbers::sqrt2;
    p.amps.peak = p.amps.rms * std::numbers::sqrt2;

    for (const double v : {p.zin.Re, p.zin.Im, p.wattsLoad, p.wattsLine, p.volts.peak, p.amps.peak,
                           p.totalLossDb.value_or(0), p.swrTx.value_or(0), p.swrAnt.value_or(0)})
        if (!std::isfinite(v)) return Without(p, "the figures are out of range");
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
