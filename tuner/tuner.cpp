// The tuner's public answers (tuner.h): the load through the balun, the
// network's design (networks.cpp; the T's setting by tsearch.cpp), its
// verdict for a scan, and the station's figures.
#include "tuner/tuner.h"

#include <algorithm>
#include <cmath>

#include "tuner/networks.h"
#include "tuner/reasons.h"
#include "tuner/tsearch.h"

namespace varnok {

using namespace tuning;

namespace {

// The load as the network sees it, through the balun (as given where the
// ratio is unusable: Unusable says so).
Complex Seen(const Tuner &tuner, const Complex &load) {
    const double balun = tuner.balun;
    return std::isfinite(balun) && balun > 0 ? CScale(load, 1 / balun) : load;
}

// SWR against SOURCE: (1 + |Γ|)/(1 − |Γ|), Γ = (Z − Rs)/(Z + Rs); infinite
// where |Γ| reaches 1.
double SwrAgainst(const Complex &seen, double sourceOhms) {
    const double rho =
        std::sqrt(CAbsSq(CSub(seen, {sourceOhms, 0})) / CAbsSq(CAdd(seen, {sourceOhms, 0})));
    return rho < 1 ? (1 + rho) / (1 - rho) : INFINITY;
}

bool AutomaticMatches(const Tuner &tuner, double swr) {
    return swr <= tuner.autoMaxSwr * (1 + 1e-12);
}

TunerAt::Ready MakeReady(const Tuner &tuner, double mhz) {
    TunerAt::Ready r;
    r.omega = kTwoPi * mhz * kHzPerMhz;
    r.pfPerOhm = 1 / (r.omega * kFaradsPerPf);
    r.uhPerOhm = 1 / (r.omega * kHenriesPerUh);
    r.cap1 = CapShape(tuner.cap1.q);
    r.cap2 = CapShape(tuner.cap2.q);
    r.coil = CoilShape(tuner.coil.q, tuner.coilLoss);
    r.coilAdmittance = Inv(r.coil);
    if (tuner.network == TunerNetwork::HighPassT) {
        // A sweep asks for the same range at every point: its logarithms are
        // kept from the last time.
        thread_local PartRange last{NAN, NAN};
        thread_local double lnMin = NAN, lnMax = NAN;
        if (!(tuner.cap2.min == last.min && tuner.cap2.max == last.max)) {
            last = tuner.cap2;
            lnMin = std::log(tuner.cap2.min);
            lnMax = std::log(tuner.cap2.max);
        }
        r.lnC2Min = lnMin;
        r.lnC2Max = lnMax;
    }
    return r;
}

Problem MakeProblem(const Tuner &tuner, const TunerAt::Ready &r, const Complex &seen,
                    double sourceOhms) {
    Problem p;
    p.tuner = &tuner;
    p.omega = r.omega;
    p.pfPerOhm = r.pfPerOhm;
    p.uhPerOhm = r.uhPerOhm;
    p.rs = sourceOhms;
    p.load = seen;
    p.k = {r.cap1, r.cap2, r.coil};
    p.mCoil = r.coilAdmittance;
    p.lnC2Min = r.lnC2Min;
    p.lnC2Max = r.lnC2Max;
    return p;
}

TunerMatch::Setting SettingOf(const Element &e) {
    return {e.kind, e.role, e.value, e.range->min, e.range->max, false};
}

// The design's parts' settings and ranges into the verdict.
void KeepSettings(const Design &d, TunerMatch &m) {
    m.partCount = std::min(d.n, static_cast<int>(m.parts.size()));
    for (int k = 0; k < m.partCount; ++k)
        m.parts[k] = SettingOf(d.e[k]);
}

// A design in range as the roomiest so far (TunerMatch::room) where its
// tightest part has more room than the verdict holds.
void KeepRoomier(const Design &d, TunerMatch &m) {
    if (!d.Feasible()) return;
    int tightest = 0;
    double room = 2;
    for (int k = 0; k < d.n; ++k) {
        const double r = PartRoom(d.e[k].value, d.e[k].range->min, d.e[k].range->max);
        if (r < room) {
            room = r;
            tightest = k;
        }
    }
    if (m.hasTight && !(room > m.room)) return;
    m.room = room;
    m.tight = SettingOf(d.e[tightest]);
    m.hasTight = true;
}

// The T's roomiest setting (TunerMatch::room) over its output capacitor's
// range: kRoomSamples evenly in ln C2, both ends among them, and the least-loss
// design; then steps halving from the best of them, kRoomRefinements times,
// kept where they gain. The room along C2 rises and falls smoothly between
// the places where a part meets its limit, so the samples find its top to
// some thousandths.
void RoomiestT(const Problem &p, const Design &leastLoss, TunerMatch &m) {
    constexpr int kRoomSamples = 16;
    constexpr int kRoomRefinements = 6;
    KeepRoomier(leastLoss, m);
    const double width = p.lnC2Max - p.lnC2Min;
    double bestS = std::log(leastLoss.e[2].value);
    for (int i = 0; i <= kRoomSamples; ++i) {
        const double s = p.lnC2Min + width * i / kRoomSamples;
        const double before = m.room;
        KeepRoomier(TWithC2(p, std::exp(s)), m);
        if (m.room > before) bestS = s;
    }
    double step = width / kRoomSamples / 2;
    for (int i = 0; i < kRoomRefinements; ++i, step /= 2)
        for (const double s : {bestS - step, bestS + step}) {
            if (s < p.lnC2Min || s > p.lnC2Max) continue;
            const double before = m.room;
            KeepRoomier(TWithC2(p, std::exp(s)), m);
            if (m.room > before) {
                bestS = s;
                break;
            }
        }
}

// ln of a C2 in pF; NaN for none (0 or below).
double LnPf(double pf) {
    return pf > 0 ? std::log(pf) : NAN;
}

} // namespace

double PartRoom(double value, double min, double max) {
    if (!(value >= min && value <= max) || !(max > min)) return 0;
    if (min > 0)
        return std::min(std::log(value / min), std::log(max / value)) / (std::log(max / min) / 2);
    return std::min(value - min, max - value) / ((max - min) / 2);
}

TunerSolution SolveTuner(const Tuner &tuner, const Complex &loadAtTunerOutput, double sourceOhms,
                         double mhz, double watts) {
    return SolveTunerNear(tuner, loadAtTunerOutput, sourceOhms, mhz, watts, 0);
}

TunerSolution SolveTunerNear(const Tuner &tuner, const Complex &loadAtTunerOutput,
                             double sourceOhms, double mhz, double watts, double nearC2Pf,
                             bool carried) {
    const Complex seen = Seen(tuner, loadAtTunerOutput);
    if (const char *why = Unusable(tuner, seen, sourceOhms, mhz, watts))
        return NotMatched(why, seen, watts);

    if (tuner.network == TunerNetwork::Automatic) {
        const double swr = SwrAgainst(seen, sourceOhms);
        if (!AutomaticMatches(tuner, swr)) {
            TunerSolution sol = NotMatched(AboveAutomaticSwr(swr, tuner.autoMaxSwr), seen, watts);
            sol.hasLossFigure = false;
            return sol;
        }
        TunerSolution sol;
        sol.matched = true;
        sol.zSeen = seen;
        sol.hasLossFigure = false;
        sol.wattsIn = watts;
        sol.wattsOut = watts;
        return sol;
    }

    const Problem p = MakeProblem(tuner, MakeReady(tuner, mhz), seen, sourceOhms);
    const Design d =
        tuner.network == TunerNetwork::HighPassT
            ? SearchT(p, LnPf(nearC2Pf), carried ? TSearch::kCarriedStep : TSearch::kWarmStep)
                  .Built()
            : SolveAnyL(p);
    if (!d.exists) return NotMatched(NoSetting(tuner.network, seen, sourceOhms), seen, watts);
    if (!d.Feasible()) return NotMatched(OutOfRange(d), seen, watts);
    return Realise(d, p, watts);
}

TunerMatch MatchTunerNear(const Tuner &tuner, const Complex &loadAtTunerOutput, double sourceOhms,
                          double mhz, double watts, double nearC2Pf) {
    return TunerAt(tuner, sourceOhms, mhz, watts).Match(loadAtTunerOutput, LnPf(nearC2Pf));
}

TunerAt::TunerAt(const Tuner &tuner, double sourceOhms, double mhz, double watts)
    : tuner_(tuner), sourceOhms_(sourceOhms) {
    // Any load will do to ask whether the rest is usable.
    usable_ = !Unusable(tuner, {1, 0}, sourceOhms, mhz, watts);
    if (usable_ && tuner.network != TunerNetwork::Automatic) ready_ = MakeReady(tuner, mhz);
}

TunerMatch TunerAt::Match(const Complex &loadAtTunerOutput, double nearLnC2) const {
    TunerMatch m;
    m.hasLossFigure = tuner_.network != TunerNetwork::Automatic;
    const Complex seen = Seen(tuner_, loadAtTunerOutput);
    if (!usable_ || !Finite(seen) || !(seen.Re >= kLeastLoadOhms)) return m;
    if (tuner_.network == TunerNetwork::Automatic) {
        m.matched = AutomaticMatches(tuner_, SwrAgainst(seen, sourceOhms_));
        return m;
    }
    const Problem p = MakeProblem(tuner_, ready_, seen, sourceOhms_);
    if (tuner_.network == TunerNetwork::HighPassT) {
        const TSearch search = SearchT(p, nearLnC2);
        if (search.Matched()) {
            m.matched = true;
            m.lossDb = search.LossDb();
            m.c2Pf = search.C2Pf();
            m.lnC2 = search.LnC2();
            const Design leastLoss = search.Built();
            KeepSettings(leastLoss, m);
            m.parts[2].free = true;
            RoomiestT(p, leastLoss, m);
        }
        return m;
    }
    const Design d = SolveAnyL(p);
    if (d.Feasible()) {
        m.matched = true;
        m.lossDb = d.lossDb;
        KeepSettings(d, m);
        KeepRoomier(d, m);
    }
    return m;
}

StationFigures StationAt(const TunerSolution &solution, const ExactPoint &line) {
    StationFigures f;
    f.wattsIn = solution.wattsIn;
    if (!solution.matched || !line.Ok() || !line.totalLossDb || !(solution.wattsIn > 0) ||
        !(line.wattsIn > 0))
        return f;
    f.matched = true;
    f.wattsAntenna = line.wattsLoad * (solution.wattsOut / line.wattsIn);
    f.tunerLossDb = solution.lossDb;
    f.lineLossDb = *line.totalLossDb;
    f.efficiency = f.wattsAntenna / solution.wattsIn;
    f.totalLossDb = f.efficiency > 0 ? -10 * std::log10(f.efficiency) : 0;
    return f;
}

} // namespace varnok
