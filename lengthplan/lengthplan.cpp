#include "lengthplan/lengthplan.h"
#include "core/figuretext.h"

#include "linemath/exactsweep.h"
#include "linemath/feedline.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <limits>
#include <string_view>
#include <thread>

namespace varnok {

namespace {

constexpr double kProbeFeet = 100; // the length at which the line's constants are read

bool Finite(const Complex &z) {
    return std::isfinite(z.Re) && std::isfinite(z.Im);
}

Complex Div(const Complex &a, const Complex &b) {
    const double d = CAbsSq(b);
    return {(a.Re * b.Re + a.Im * b.Im) / d, (a.Im * b.Re - a.Re * b.Im) / d};
}

Complex Exp(const Complex &z) {
    const double m = std::exp(z.Re);
    return {m * std::cos(z.Im), m * std::sin(z.Im)};
}

// One point of a band as the scan carries it along the lengths.
struct Point {
    bool ok = false;  // the line has figures here
    double mhz = 0;
    Complex load;     // ZL
    Complex zc;       // characteristic impedance
    Complex gamma;    // (ZL − Zc)/(ZL + Zc)
    Complex gammaPerFoot; // γ, nepers and radians per foot
    Complex e;        // e^(−2γL) at the current length
    Complex stepE;    // e^(−2γ·step)
    double gain = 0;  // |1 − Γ|²·Re ZL, the numerator of P_antenna/P_in without |e|
    double nearC2 = NAN;  // ln of the T's C2 (pF) at the last length, where it matched; NaN: none
    int band = 0;      // index into the inputs' bands
    TunerAt tuner;     // the tuner at this frequency
    double beforeGain = 1; // P out / P in of the chain's elements before the section
    const FeedChain *after = nullptr; // the elements after it, guarded for the band; null: none
    // The tuner at the antenna's feedpoint: matched to the antenna once, the
    // section loaded with SOURCE carried through the elements before it.
    bool remote = false;
    TunerMatch remoteMatch;
    double remoteSwr = 0; // the antenna's SWR against SOURCE (0: none)
};

// The SWR of `z` against the resistance `rs`; 0 where there is none.
double SwrAgainst(const Complex &z, double rs) {
    const double rho = std::sqrt(CAbsSq(CSub(z, {rs, 0})) / CAbsSq(CAdd(z, {rs, 0})));
    return rho < 1 ? (1 + rho) / (1 - rho) : 0;
}

// The antenna carried through the chain's elements before the section: the
// section's load, and the part of the power that reaches the antenna.
struct Before {
    bool ok = true;
    Complex load;
    double gain = 1;
};
Before CarryBefore(const FeedChain &before, double mhz, const Complex &antenna, double sourceOhms) {
    if (before.empty()) return {true, antenna, 1};
    const ChainPoint c = ChainForward(before, mhz, antenna, sourceOhms, 1);
    if (!c.Ok()) return {false, {}, 0};
    return {true, c.zin, c.wattsLoad};
}

// The section's input carried through the chain's elements after it: what
// the tuner sees, and the part of the power that leaves them into the section.
struct After {
    bool ok = true;
    Complex zin;
    double gain = 1;
};
After CarryAfter(const FeedChain *after, double mhz, const Complex &zin, double sourceOhms) {
    if (!after || after->empty()) return {true, zin, 1};
    const ChainPoint c = ChainForward(*after, mhz, zin, sourceOhms, 1);
    if (!c.Ok()) return {false, {}, 0};
    return {true, c.zin, c.wattsLoad};
}

Point Prepare(const ExactFeedline &guarded, const Tuner &tuner, double mhz, const Complex &load,
              double sourceOhms, double watts, double stepFeet) {
    Point p;
    p.mhz = mhz;
    p.load = load;
    ExactFeedline probe = guarded;
    probe.lengthFeet = kProbeFeet;
    const ExactPoint line = ExactLinePoint(probe, mhz, load, sourceOhms, watts > 0 ? watts : 1);
    if (!line.Ok() || !(load.Re > 0)) return p; // no figures, or no power reaches the antenna
    const Complex gammaPerFoot = CScale(line.gammaL, 1 / kProbeFeet);
    p.gammaPerFoot = gammaPerFoot;
    p.zc = line.zc;
    p.gamma = Div(CSub(load, p.zc), CAdd(load, p.zc));
    p.stepE = Exp(CScale(gammaPerFoot, -2 * stepFeet));
    const Complex oneMinus = {1 - p.gamma.Re, -p.gamma.Im};
    p.gain = CAbsSq(oneMinus) * load.Re;
    p.ok = Finite(p.gamma) && Finite(p.stepE) && std::isfinite(p.gain);
    p.tuner = TunerAt(tuner, sourceOhms, mhz, watts);
    return p;
}

// The match's tightest part, into `tight` where it has less room than what
// `tight` holds.
void KeepTightest(const TunerMatch &t, PlanTight &tight) {
    if (!t.hasTight || (tight.role && !(t.room < tight.room))) return;
    const TunerMatch::Setting &s = t.tight;
    const bool nearMax = s.min > 0 && s.max > 0 ? s.value * s.value > s.min * s.max
                                                : 2 * s.value > s.min + s.max;
    tight = {s.role, s.kind, s.value, nearMax ? s.max : s.min, t.room, tight.band};
}

// A worker's points and the cells it fills from them: per length and band, the
// points it matched and the worst of their figures.
struct Share {
    std::vector<Point> points;
    std::vector<PlanCell> cells;
    bool cancelled = false;
};

// Workers for a scan of `work` length-points: one per core, up to four, and
// one for a scan too small to be worth a thread.
int Workers(std::size_t work) {
    constexpr std::size_t kWorthAThread = 20000; // some milliseconds of tuning
    if (work < kWorthAThread) return 1;
    const unsigned cores = std::thread::hardware_concurrency();
    return static_cast<int>(std::clamp(cores, 1u, 4u));
}

void Scan(const PlanInputs &in, const std::vector<double> &lengths, int bandCount, Share &share,
          const std::atomic<bool> *cancel, const PlanProgress &progress) {
    const double rs = in.sourceOhms;
    const int count = static_cast<int>(lengths.size());
    for (int k = 0; k < count; ++k) {
        if (cancel && cancel->load(std::memory_order_relaxed)) {
            share.cancelled = true;
            return;
        }
        // e^(−2γL) is carried from the last length by one product, and taken
        // afresh every 64 lengths, so that the products' rounding stays far
        // below any figure shown (a few parts in 10^14).
        const bool fresh = k % 64 == 0;
        // data(): with no bands there are no cells, and no element to point at.
        PlanCell *cells = share.cells.data() + static_cast<std::size_t>(k) * bandCount;
        for (Point &p : share.points) {
            if (!p.ok) continue;
            if (fresh)
                p.e = Exp(CScale(p.gammaPerFoot, -2 * lengths[k]));
            else
                p.e = CMul(p.e, p.stepE);
            PlanCell &cell = cells[p.band];
            const Complex ge = CMul(p.gamma, p.e);
            const Complex den = {1 - ge.Re, -ge.Im};
            const Complex section = CMul(p.zc, Div({1 + ge.Re, ge.Im}, den));
            if (!Finite(section)) continue;
            const After after = CarryAfter(p.after, p.mhz, section, rs);
            if (!after.ok) continue;
            const Complex zin = after.zin;
            // SWR of what the tuner sees against SOURCE: the chain's input,
            // or the antenna itself for a tuner at the antenna.
            const double swr = p.remote ? p.remoteSwr : SwrAgainst(zin, rs);
            cell.swrAtTuner = std::max(cell.swrAtTuner, swr);
            if (!(zin.Re > 0)) continue;
            if (!(section.Re > 0)) continue;
            const double lineEff = std::sqrt(CAbsSq(p.e)) * p.gain / (CAbsSq(den) * section.Re) *
                                   p.beforeGain * after.gain;
            if (!(lineEff > 0) || !std::isfinite(lineEff)) continue;
            TunerMatch solved;
            const TunerMatch *match = &p.remoteMatch;
            if (!p.remote) {
                // One step of length turns the input a little, so the T's
                // least-loss C2 of the last length is a close start.
                solved = p.tuner.Match(zin, p.nearC2);
                p.nearC2 = solved.lnC2;
                match = &solved;
            }
            const TunerMatch &t = *match;
            if (!t.matched) continue;
            ++cell.matchedPoints;
            KeepTightest(t, cell.tight);
            const double lineDb = -10 * std::log10(std::min(lineEff, 1.0));
            const double tunerDb = t.hasLossFigure ? t.lossDb : 0;
            cell.tunerLossDb = std::max(cell.tunerLossDb, tunerDb);
            cell.totalLossDb = std::max(cell.totalLossDb, tunerDb + lineDb);
        }
        if (progress) progress(k + 1, count);
    }
}

} // namespace

PlanBand PlanBandFromTable(const std::string &name, const ExactBand &band, int points) {
    PlanBand b;
    b.name = name;
    b.lineStartMhz = band.startMhz;
    const bool single = !(band.endMhz > band.startMhz) || points < 2;
    const int n = single ? 1 : std::min(points, kExactSweepMaxPoints);
    for (int i = 0; i < n; ++i) {
        const double t = n == 1 ? 0 : static_cast<double>(i) / (n - 1);
        b.mhz.push_back(band.startMhz + (band.endMhz - band.startMhz) * t);
        b.load.push_back({band.loadStart.Re + (band.loadEnd.Re - band.loadStart.Re) * t,
                          band.loadStart.Im + (band.loadEnd.Im - band.loadStart.Im) * t});
    }
    return b;
}

PlanBand PlanBandFromMeasured(const std::string &name, std::span<const MeasuredPoint> points,
                              int maxPoints) {
    PlanBand b;
    b.name = name;
    std::vector<const MeasuredPoint *> above;
    for (const MeasuredPoint &p : points)
        if (p.mhz > 0) above.push_back(&p);
    const std::size_t n = above.size();
    const std::size_t keep = maxPoints >= 2 ? std::min(n, static_cast<std::size_t>(maxPoints)) : n;
    for (std::size_t i = 0; i < keep; ++i) {
        const MeasuredPoint &p = *above[keep < 2 ? i : i * (n - 1) / (keep - 1)];
        if (b.mhz.empty()) b.lineStartMhz = p.mhz;
        b.mhz.push_back(p.mhz);
        b.load.push_back({p.r, p.x});
    }
    return b;
}

PlanBand PlanBandFromMeasuredBehind(const std::string &name, std::span<const MeasuredPoint> points,
                                    const FeedChain &chain, std::size_t behind, int maxPoints) {
    if (behind == 0 || chain.empty()) return PlanBandFromMeasured(name, points, maxPoints);
    const double lowest = LowestMhz(points);
    const FeedChain guarded = GuardedChain(chain, lowest);
    std::vector<MeasuredPoint> antenna;
    antenna.reserve(points.size());
    for (const MeasuredPoint &p : points) {
        if (!(p.mhz > 0)) continue;
        const CarriedBack back = ChainBack(guarded, std::min(behind, chain.size()), p.mhz, {p.r, p.x});
        if (back.Ok()) antenna.push_back({p.mhz, back.z.Re, back.z.Im});
    }
    PlanBand b = PlanBandFromMeasured(name, antenna, maxPoints);
    if (!antenna.empty()) b.lineStartMhz = lowest; // the sweep's guard, whichever points were kept
    return b;
}

double PlanStepFeet(const PlanInputs &inputs) {
    double highest = 0;
    for (const PlanBand &b : inputs.bands)
        for (double f : b.mhz)
            if (std::isfinite(f)) highest = std::max(highest, f);
    const double vf = inputs.line.vf > 0 ? inputs.line.vf : kVfWhenZero;
    if (!(highest > 0) || !std::isfinite(vf)) return kPlanStepFeet;
    // 2βΔL in degrees = 720°·ΔL/λ, λ = VF·c/f in feet.
    const double lambdaFeet = vf * kExactLightSpeed / highest * kFeetPerMetre;
    const double most = lambdaFeet * kPlanMaxTurnDegrees / 720;
    for (double step : {kPlanStepFeet, 0.25, 0.2, 0.1, 0.05, 0.02, 0.01})
        if (step <= most) return step;
    return most;
}

int LengthPlan::NearestLength(double feet) const {
    if (lengths.empty()) return -1;
    const auto it = std::lower_bound(lengths.begin(), lengths.end(), feet);
    if (it == lengths.end()) return static_cast<int>(lengths.size()) - 1;
    if (it == lengths.begin()) return 0;
    const auto k = it - lengths.begin();
    return static_cast<int>(feet - lengths[k - 1] <= lengths[k] - feet ? k - 1 : k);
}

LengthPlan PlanLengths(const PlanInputs &in, const std::atomic<bool> *cancel,
                       const PlanProgress &progress) {
    LengthPlan plan;
    plan.bandCount = static_cast<int>(in.bands.size());
    const double step = in.stepFeet;
    if (!(step > 0) || !std::isfinite(step) || !std::isfinite(in.fromFeet) ||
        !std::isfinite(in.toFeet) || !(in.fromFeet >= 0) || in.toFeet < in.fromFeet)
        return plan;
    const double span = (in.toFeet - in.fromFeet) / step;
    if (!(span < kPlanMaxLengths - 1)) return plan;
    const int count = static_cast<int>(std::floor(span + 1e-6)) + 1;
    plan.lengths.reserve(count);
    for (int k = 0; k < count; ++k)
        plan.lengths.push_back(in.fromFeet + step * k);

    // The per-frequency constants of every point, once.
    std::vector<Point> points;
    std::vector<int> firstPoint; // index of each band's first point, and the end
    std::vector<FeedChain> after(in.bands.size()); // each band's, guarded
    for (std::size_t b = 0; b < in.bands.size(); ++b) {
        const PlanBand &band = in.bands[b];
        firstPoint.push_back(static_cast<int>(points.size()));
        const ExactFeedline guarded = GuardedFeedline(in.line, band.lineStartMhz);
        const FeedChain before = GuardedChain(in.before, band.lineStartMhz);
        after[b] = GuardedChain(in.after, band.lineStartMhz);
        const std::size_t n = std::min(band.mhz.size(), band.load.size());
        for (std::size_t i = 0; i < n; ++i) {
            const bool remote = in.place == TunerPlace::Antenna;
            const Complex antenna = band.load[i];
            // At the antenna, the matched tuner's input (SOURCE) loads the chain.
            const Before load = CarryBefore(before, band.mhz[i],
                                            remote ? Complex{in.sourceOhms, 0} : antenna, in.sourceOhms);
            points.push_back(Prepare(guarded, in.tuner, band.mhz[i], load.load, in.sourceOhms,
                                     in.watts, step));
            Point &p = points.back();
            p.band = static_cast<int>(b);
            p.ok = p.ok && load.ok && load.gain > 0;
            p.beforeGain = load.gain;
            p.after = after[b].empty() ? nullptr : &after[b];
            if (remote && p.ok) {
                p.remote = true;
                p.remoteSwr = Finite(antenna) ? SwrAgainst(antenna, in.sourceOhms) : 0;
                if (Finite(antenna) && antenna.Re > 0) p.remoteMatch = p.tuner.Match(antenna, NAN);
            }
        }
    }
    firstPoint.push_back(static_cast<int>(points.size()));

    // The points are dealt to the workers in turn, so that each has a share
    // of every band; each worker carries its own points along all lengths
    // (the warm start goes from one length to the next) into cells of its own,
    // which are then put together. Worker 0 is this thread and reports the
    // progress.
    const int workers = Workers(static_cast<std::size_t>(count) * points.size());
    std::vector<Share> shares(workers);
    for (int w = 0; w < workers; ++w) {
        shares[w].cells.resize(static_cast<std::size_t>(count) * plan.bandCount);
        for (std::size_t i = w; i < points.size(); i += workers)
            shares[w].points.push_back(points[i]);
    }
    {
        std::vector<std::jthread> others;
        for (int w = 1; w < workers; ++w)
            others.emplace_back([&, w] { Scan(in, plan.lengths, plan.bandCount, shares[w], cancel, {}); });
        Scan(in, plan.lengths, plan.bandCount, shares[0], cancel, progress);
    }
    plan.cells.resize(static_cast<std::size_t>(count) * plan.bandCount);
    for (const Share &share : shares) {
        if (share.cancelled) {
            plan.cancelled = true;
            plan.cells.clear();
            return plan;
        }
        for (std::size_t c = 0; c < plan.cells.size(); ++c) {
            PlanCell &cell = plan.cells[c];
            const PlanCell &part = share.cells[c];
            cell.matchedPoints += part.matchedPoints;
            cell.tunerLossDb = std::max(cell.tunerLossDb, part.tunerLossDb);
            cell.totalLossDb = std::max(cell.totalLossDb, part.totalLossDb);
            cell.swrAtTuner = std::max(cell.swrAtTuner, part.swrAtTuner);
            if (part.tight.role && (!cell.tight.role || part.tight.room < cell.tight.room))
                cell.tight = part.tight;
        }
    }
    for (std::size_t c = 0; c < plan.cells.size(); ++c) {
        const int band = static_cast<int>(c % plan.bandCount);
        const int n = firstPoint[band + 1] - firstPoint[band];
        plan.cells[c].matched = n > 0 && plan.cells[c].matchedPoints == n;
    }
    plan.ranges = MatchedRanges(plan);
    return plan;
}

namespace {

// Every band matched at length k.
bool AllMatched(const LengthPlan &plan, std::size_t k) {
    for (int b = 0; b < plan.bandCount; ++b)
        if (!plan.At(k, b).matched) return false;
    return true;
}

// The distance between two neighbouring lengths of the plan (0 for fewer than two).
double StepOf(const LengthPlan &plan) {
    return plan.lengths.size() > 1 ? plan.lengths[1] - plan.lengths[0] : 0;
}

// The stretch of lengths first..last (indices), every band matched along it:
// its figures and the length it offers (see PlanRange).
PlanRange Stretch(const LengthPlan &plan, std::size_t first, std::size_t last) {
    const double step = StepOf(plan);
    const double below = first > 0 ? plan.lengths[first - 1] : plan.lengths[first] - step;
    const double above = last + 1 < plan.lengths.size() ? plan.lengths[last + 1] : plan.lengths[last] + step;
    struct At {
        double worst = -1;
        int worstBand = 0;
        double toEnd = 0;
        PlanTight tight;
    };
    std::vector<At> at(last - first + 1);
    double least = std::numeric_limits<double>::infinity(), mostToEnd = 0, mostRoom = 0;
    for (std::size_t k = first; k <= last; ++k) {
        At &a = at[k - first];
        for (int b = 0; b < plan.bandCount; ++b) {
            const PlanCell &c = plan.At(k, b);
            if (c.totalLossDb > a.worst) {
                a.worst = c.totalLossDb;
                a.worstBand = b;
            }
            if (c.tight.role && (!a.tight.role || c.tight.room < a.tight.room)) {
                a.tight = c.tight;
                a.tight.band = b;
            }
        }
        a.toEnd = std::min(plan.lengths[k] - below, above - plan.lengths[k]);
        least = std::min(least, a.worst);
        mostToEnd = std::max(mostToEnd, a.toEnd);
        mostRoom = std::max(mostRoom, a.tight.room);
    }
    PlanRange r;
    r.fromFeet = plan.lengths[first];
    r.toFeet = plan.lengths[last];
    r.leastLossDb = least;
    double bestScore = -1;
    const At *best = nullptr;
    for (std::size_t k = first; k <= last; ++k) {
        const At &a = at[k - first];
        if (a.worst > least + kPlanLossSlackDb) continue;
        // Parts that sit at a limit all along the stretch leave only the ends to go by.
        const double limits = mostRoom > 0 ? a.tight.room / mostRoom : 1;
        const double ends = mostToEnd > 0 ? a.toEnd / mostToEnd : 1;
        const double score = std::min(ends, limits);
        if (score > bestScore || (score == bestScore && a.worst < best->worst)) {
            bestScore = score;
            best = &a;
            r.bestFeet = plan.lengths[k];
        }
    }
    r.worstLossDb = best->worst;
    r.worstBand = best->worstBand;
    r.roomFeet = best->toEnd;
    r.tight = best->tight;
    return r;
}

} // namespace

std::vector<PlanRange> MatchedRanges(const LengthPlan &plan) {
    std::vector<PlanRange> ranges;
    if (plan.bandCount == 0) return ranges;
    const std::size_t n = plan.lengths.size();
    std::size_t k = 0;
    while (k < n) {
        if (!AllMatched(plan, k)) {
            ++k;
            continue;
        }
        const std::size_t first = k;
        while (k + 1 < n && AllMatched(plan, k + 1)) ++k;
        ranges.push_back(Stretch(plan, first, k));
        ++k;
    }
    std::stable_sort(ranges.begin(), ranges.end(), [](const PlanRange &a, const PlanRange &b) {
        return a.worstLossDb != b.worstLossDb ? a.worstLossDb < b.worstLossDb
                                              : a.fromFeet < b.fromFeet;
    });
    return ranges;
}

FeedChain PlanChainAt(const PlanInputs &in, double feet) {
    FeedChain chain = in.before;
    ExactFeedline section = in.line;
    section.lengthFeet = feet;
    chain.push_back(ChainLine{section, false, {}});
    chain.insert(chain.end(), in.after.begin(), in.after.end());
    return chain;
}

namespace {

// The range a solved part is set within: the coil's, the T's output
// capacitor's (its third part), or the first capacitor's.
const PartRange &RangeOf(const Tuner &tuner, const TunerSolution &s, int k) {
    if (s.parts[k].kind == PartKind::Coil) return tuner.coil;
    return tuner.network == TunerNetwork::HighPassT && k == 2 ? tuner.cap2 : tuner.cap1;
}

} // namespace

std::vector<PlanPartSpan> PlanPartsAt(const PlanInputs &in, double feet, const std::vector<bool> &only) {
    std::vector<PlanPartSpan> spans;
    if (!std::isfinite(feet) || !(feet >= 0)) return spans;
    const FeedChain whole = PlanChainAt(in, feet);
    for (std::size_t b = 0; b < in.bands.size(); ++b) {
        if (b < only.size() && !only[b]) continue;
        const PlanBand &band = in.bands[b];
        const FeedChain chain = GuardedChain(whole, band.lineStartMhz);
        const std::size_t n = std::min(band.mhz.size(), band.load.size());
        double nearC2 = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const ChainStationPoint s = ChainStationAt(in.tuner, in.place, chain, band.mhz[i],
                                                       band.load[i], in.sourceOhms, in.watts, nearC2);
            const TunerSolution &t = s.tuner;
            nearC2 = in.tuner.network == TunerNetwork::HighPassT && t.matched && t.partCount == 3
                         ? t.parts[2].value
                         : 0;
            if (!t.matched || !s.station.matched) continue;
            const int where = static_cast<int>(b);
            for (int k = 0; k < t.partCount; ++k) {
                const TunedPart &part = t.parts[k];
                auto it = std::find_if(spans.begin(), spans.end(), [&](const PlanPartSpan &x) {
                    return std::string_view(x.role) == part.role;
                });
                if (it == spans.end()) {
                    const PartRange &r = RangeOf(in.tuner, t, k);
                    const bool free = in.tuner.network == TunerNetwork::HighPassT && k == 2;
                    spans.push_back({part.role, part.kind, part.value, part.value, r.min, r.max, free,
                                     where, where, part, band.mhz[i], where});
                    continue;
                }
                if (part.value < it->lowest) {
                    it->lowest = part.value;
                    it->lowestBand = where;
                }
                if (part.value > it->highest) {
                    it->highest = part.value;
                    it->highestBand = where;
                }
                if (part.RatedStress() > it->stressed.RatedStress()) {
                    it->stressed = part;
                    it->stressMhz = band.mhz[i];
                    it->stressBand = where;
                }
            }
        }
    }
    return spans;
}

double FeetToUnmatched(const LengthPlan &plan, std::size_t k, int band) {
    const auto matched = [&](std::size_t at) {
        return band < 0 ? AllMatched(plan, at) : plan.At(at, band).matched;
    };
    if (k >= plan.lengths.size() || band >= plan.bandCount || !matched(k)) return NAN;
    double nearest = std::numeric_limits<double>::infinity();
    for (std::size_t i = k; i-- > 0;)
        if (!matched(i)) {
            nearest = plan.lengths[k] - plan.lengths[i];
            break;
        }
    for (std::size_t i = k + 1; i < plan.lengths.size(); ++i)
        if (!matched(i)) {
            nearest = std::min(nearest, plan.lengths[i] - plan.lengths[k]);
            break;
        }
    return nearest;
}

namespace {

// Through the one formatter: a length of 1e300 ft is "1E+300", not 63 of
// its 303 digits.
std::string Fixed(double v, int decimals) {
    return FixedFigure(v, decimals);
}

// Decimals of the lengths in the CSV: feet to the hundredth and metres to the
// millimetre (a 0.5 ft step is 152.4 mm), or more where the step needs them:
// as many as write the step exactly, or at least two digits' room between
// neighbours, so that no two lengths read the same.
int LengthDecimals(const LengthPlan &plan, LengthUnit unit) {
    int d = unit == LengthUnit::Metres ? 3 : 2;
    if (plan.lengths.size() < 2) return d;
    const double first = ToUnit(plan.lengths[0], Measure::Length, unit);
    const double step = ToUnit(plan.lengths[1], Measure::Length, unit) - first;
    if (!(step > 0)) return d;
    for (; d < 9; ++d) {
        const double scale = std::pow(10.0, d), s = step * scale, f = first * scale;
        const bool exact = s >= 1 - 1e-6 && std::fabs(s - std::round(s)) < 1e-6 &&
                           std::fabs(f - std::round(f)) < 1e-6;
        if (exact || s >= 2) break;
    }
    return d;
}

// A length of the CSV. From 1e9 on the figure is written with three
// digits, which near the largest double can round past it ("180E+306") and
// read back as infinite: there it takes as many digits as it needs to read
// back as a number.
std::string LengthText(double v, int decimals) {
    std::string text = Fixed(v, decimals);
    for (int digits = 4; digits <= 17 && !std::isfinite(std::strtod(text.c_str(), nullptr));
         ++digits)
        text = EngineeringFigure(v, digits);
    return text;
}

std::string Quoted(const std::string &text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string q = "\"";
    for (char c : text) {
        if (c == '"') q += '"';
        q += c;
    }
    return q + '"';
}

} // namespace

std::string PlanCsv(const LengthPlan &plan, const std::vector<std::string> &bandNames,
                    LengthUnit unit) {
    std::string out = std::string("Length (") + UnitSymbol(unit) + "),Band,Matched across the band,Worst tuner loss (dB),"
                      "Worst total loss (dB),Worst SWR at the tuner (against SOURCE)\r\n";
    const int decimals = LengthDecimals(plan, unit);
    for (std::size_t k = 0; k < plan.lengths.size(); ++k)
        for (int b = 0; b < plan.bandCount; ++b) {
            const PlanCell &c = plan.At(k, b);
            out += LengthText(ToUnit(plan.lengths[k], Measure::Length, unit), decimals);
            out += ',';
            out += Quoted(b < static_cast<int>(bandNames.size()) ? bandNames[b]
                                                                  : "Band " + std::to_string(b + 1));
            out += c.matched ? ",yes," : ",no,";
            if (c.matched) out += Fixed(c.tunerLossDb, 3) + ',' + Fixed(c.totalLossDb, 3);
            else out += ',';
            out += ',';
            if (c.swrAtTuner >= 1) out += Fixed(c.swrAtTuner, 2);
            out += "\r\n";
        }
    return out;
}

} // namespace varnok
