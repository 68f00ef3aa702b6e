// Fuzz target: the tuner (tuner/tuner.h) fed any doubles: a network, its parts'
// ranges, Q and ratings, the balun, the load, SOURCE, the frequency and PW IN,
// each either a figure of a real station's span or any bits at all (huge,
// tiny, subnormal, negative, infinite, NaN). Nothing throws or crashes, and:
//   - a solution that is not matched says why, in printable text, and one
//     that is matched says nothing;
//   - every figure of a matched solution is finite, its parts number 3 for
//     the T, 2 for an L network and 0 for the automatic tuner, and every
//     setting lies inside its part's range;
//   - power in = power out + the parts' losses, within a relative 1e-6, and
//     the loss in dB is 10·log10(in / out);
//   - the verdict alone (MatchTunerNear, TunerAt::Match) agrees with the
//     solution: matched alike, the same loss within 0.001 dB, settings inside
//     their ranges and room between 0 and 1;
//   - a remembered figure brought inside the Tuner window's limits
//     (tunerlimits.h) is inside them.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include <fuzzer/FuzzedDataProvider.h>

#include "tests/fuzz/fuzzutil.h"
#include "tuner/tuner.h"
#include "tuner/tunerlimits.h"

namespace {

using fuzz::Check;
using varnok::Complex;
using varnok::PartRange;
using varnok::Tuner;
using varnok::TunerNetwork;

// A figure: mostly between `lo` and `hi` (evenly on a log scale), sometimes
// one of the awkward ones, sometimes any bits.
double Figure(FuzzedDataProvider &in, double lo, double hi) {
    switch (in.ConsumeIntegralInRange(0, 9)) {
    case 0:
        return fuzz::FromBits(in.ConsumeIntegral<std::uint64_t>());
    case 1: {
        constexpr double kAwkward[] = {0, -0.0, -1, 1e-300, 1e300, 1e-200, 5e-324, 1e64, INFINITY, NAN};
        return kAwkward[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kAwkward) - 1)];
    }
    case 2:
        return in.ConsumeBool() ? lo : hi;
    default: {
        const double t = in.ConsumeIntegral<std::uint32_t>() / 4294967295.0;
        return lo * std::pow(hi / lo, t);
    }
    }
}

double Signed(FuzzedDataProvider &in, double lo, double hi) {
    const double v = Figure(in, lo, hi);
    return in.ConsumeBool() ? -v : v;
}

PartRange Range(FuzzedDataProvider &in, double lo, double hi, double ratingHi) {
    PartRange r;
    r.min = Figure(in, lo, hi);
    r.max = in.ConsumeBool() ? r.min * Figure(in, 1, 1000) : Figure(in, lo, hi);
    r.q = Figure(in, 1, 100000);
    r.rating = in.ConsumeBool() ? 0 : Figure(in, 1, ratingHi);
    return r;
}

std::string Show(double v) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

bool Finite(const Complex &z) {
    return std::isfinite(z.Re) && std::isfinite(z.Im);
}

// Within the range, allowing the rounding of a setting computed in ohms
// and turned into pF or µH.
bool Inside(double v, double min, double max) {
    const double slack = 1e-9;
    return v >= min * (1 - slack) && v <= max * (1 + slack);
}

void CheckLimits(double v, const varnok::FigureLimits &limits) {
    const varnok::Held held = varnok::HoldKind(v, limits);
    if (held == varnok::Held::Default) {
        Check(!(std::isfinite(v) && v > 0) || (v == 0 && limits.lowest == 0) || v < 0,
              [&] { return "a usable figure " + Show(v) + " taken as the default"; });
        return;
    }
    const double held_ = held == varnok::Held::AsItIs ? v : varnok::Nearest(v, limits);
    Check(held_ >= limits.lowest && held_ <= limits.highest,
          [&] { return "the figure " + Show(v) + " is held outside its limits as " + Show(held_); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    Tuner tuner;
    tuner.network = static_cast<TunerNetwork>(in.ConsumeIntegralInRange(0, 6));
    tuner.cap1 = Range(in, 1, 1000, 10000);
    tuner.cap2 = Range(in, 1, 1000, 10000);
    tuner.coil = Range(in, 0.01, 100, 100);
    tuner.coilLoss = in.ConsumeBool() ? varnok::CoilLoss::Parallel : varnok::CoilLoss::Series;
    // The balun as the Tuner window and the settings hold it (1 to 16; a
    // ratio of 1e127 leaves a load of 1e-122 ohms, whose losses lose their digits).
    tuner.balun = in.ConsumeBool() ? 1 : std::clamp(Figure(in, 1, 16), 1.0, 16.0);
    tuner.autoMaxSwr = Figure(in, 1.1, 100);
    const Complex load{Figure(in, 0.1, 1e5), Signed(in, 0.1, 1e5)};
    const double source = in.ConsumeBool() ? 50 : Figure(in, 1, 1000);
    const double mhz = Figure(in, 0.1, 1000);
    // PW IN up to a gigawatt: the stress of 1e272 W overflows, which no
    // box lets through.
    const double anyWatts = in.ConsumeBool() ? 100 : Figure(in, 0.001, 1e5);
    const double watts = std::isfinite(anyWatts) ? std::clamp(anyWatts, -1e9, 1e9) : anyWatts;
    const double nearC2 = in.ConsumeBool() ? 0 : Figure(in, 1, 1000);

    const auto where = [&] {
        return std::string(varnok::TunerNetworkName(tuner.network)) + " at " + Show(mhz) +
               " MHz, load " + Show(load.Re) + " " + Show(load.Im) + "j, SOURCE " + Show(source) +
               ", " + Show(watts) + " W, balun " + Show(tuner.balun) + ": ";
    };

    const varnok::TunerSolution sol =
        varnok::SolveTunerNear(tuner, load, source, mhz, watts, nearC2);
    if (!sol.matched) {
        Check(!sol.why.empty(), [&] { return where() + "not matched and no reason"; });
        Check(fuzz::PrintableText(sol.why),
              [&] { return where() + "reason not printable: " + fuzz::Quote(sol.why); });
    } else {
        Check(sol.why.empty(), [&] { return where() + "matched with a reason " + sol.why; });
        Check(Finite(sol.zSeen), [&] { return where() + "matched, the load seen not finite"; });
        Check(std::isfinite(sol.wattsIn) && std::isfinite(sol.wattsOut) &&
                  std::isfinite(sol.lossDb) && sol.lossDb >= 0,
              [&] {
                  return where() + "figures not finite: in " + Show(sol.wattsIn) + " out " +
                         Show(sol.wattsOut) + " loss " + Show(sol.lossDb);
              });
        const int parts = tuner.network == TunerNetwork::Automatic   ? 0
                          : tuner.network == TunerNetwork::HighPassT ? 3
                                                                     : 2;
        Check(sol.partCount == parts,
              [&] { return where() + std::to_string(sol.partCount) + " parts"; });
        double lost = 0;
        for (int k = 0; k < sol.partCount; ++k) {
            const varnok::TunedPart &p = sol.parts[k];
            Check(std::isfinite(p.value) && std::isfinite(p.rmsVolts) &&
                      std::isfinite(p.peakVolts) && std::isfinite(p.rmsAmps) &&
                      std::isfinite(p.peakAmps) && std::isfinite(p.wattsLost) &&
                      p.wattsLost >= -1e-9 * sol.wattsIn,
                  [&] { return where() + p.role + " has a figure not finite or a negative loss"; });
            Check(fuzz::PrintableText(p.role) && *p.role,
                  [&] { return where() + "a part without a printable role"; });
            // The range it was set in: the T's parts from the transmitter
            // side are C1, L, C2; an L network's capacitor is cap1.
            const PartRange &range = p.kind == varnok::PartKind::Coil ? tuner.coil
                                     : (tuner.network == TunerNetwork::HighPassT && k == 2)
                                         ? tuner.cap2
                                         : tuner.cap1;
            Check(Inside(p.value, range.min, range.max), [&] {
                return where() + p.role + " set to " + Show(p.value) + " outside " +
                       Show(range.min) + " to " + Show(range.max);
            });
            lost += p.wattsLost;
        }
        // The balance is checked for a station's losses (below 100 dB): a
        // "match" that loses 1e-268 of its power leaves the parts' currents
        // too large for their losses to keep any digits.
        if (sol.hasLossFigure && sol.lossDb < 100 && sol.wattsIn > 1e-290) {
            Check(std::fabs(sol.wattsIn - sol.wattsOut - lost) <= 1e-6 * sol.wattsIn, [&] {
                return where() + "power in " + Show(sol.wattsIn) + " is not power out " +
                       Show(sol.wattsOut) + " + losses " + Show(lost);
            });
            // (A power below 1e-290 W, or out below 1e-290 of in, has lost its digits.)
            if (sol.wattsIn > 1e-290 && sol.wattsOut > sol.wattsIn * 1e-290)
                Check(std::fabs(sol.lossDb - 10 * std::log10(sol.wattsIn / sol.wattsOut)) <=
                          1e-6 * (1 + sol.lossDb),
                      [&] { return where() + "loss " + Show(sol.lossDb) + " dB is not in/out"; });
        }
    }

    // The verdict alone, and the same from a tuner made ready once.
    const varnok::TunerMatch match =
        varnok::MatchTunerNear(tuner, load, source, mhz, watts, nearC2);
    const varnok::TunerMatch ready = varnok::TunerAt(tuner, source, mhz, watts)
                                         .Match(load, nearC2 > 0 ? std::log(nearC2) : NAN);
    for (const varnok::TunerMatch *m : {&match, &ready}) {
        Check(m->matched == sol.matched, [&] {
            return where() + "the verdict " + (m->matched ? "matches" : "does not match") +
                   ", the solution " + (sol.matched ? "does" : "does not");
        });
        if (!m->matched) continue;
        Check(std::isfinite(m->room) && m->room >= 0 && m->room <= 1,
              [&] { return where() + "room " + Show(m->room); });
        // (Past 300 dB, a load of a subnormal resistance, the figures have
        // lost their digits.)
        if (m->hasLossFigure && sol.hasLossFigure && sol.lossDb < 300)
            Check(std::isfinite(m->lossDb) && std::fabs(m->lossDb - sol.lossDb) <= 1e-3, [&] {
                return where() + "the verdict's loss " + Show(m->lossDb) + " dB, the solution's " +
                       Show(sol.lossDb);
            });
        for (int k = 0; k < m->partCount; ++k) {
            const auto &s = m->parts[k];
            Check(std::isfinite(s.value) && Inside(s.value, s.min, s.max), [&] {
                return where() + s.role + " at " + Show(s.value) + " outside " + Show(s.min) +
                       " to " + Show(s.max);
            });
        }
    }

    // The limits the Tuner window holds a remembered tuner to.
    for (double v : {tuner.cap1.min, tuner.cap1.max, tuner.cap2.q, tuner.coil.min})
        CheckLimits(v, varnok::kCapacitorPfLimits);
    CheckLimits(tuner.coil.max, varnok::kCoilUhLimits);
    CheckLimits(tuner.coil.q, varnok::kPartQLimits);
    CheckLimits(tuner.cap1.rating, varnok::kCapacitorRatingLimits);
    CheckLimits(tuner.coil.rating, varnok::kCoilRatingLimits);
    CheckLimits(tuner.balun, varnok::kBalunLimits);
    CheckLimits(tuner.autoMaxSwr, varnok::kAutoMaxSwrLimits);
    return 0;
}
