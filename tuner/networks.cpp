// The tuner's networks in closed form: the pair problem of the L network,
// every network's ladder of parts, its loss and its parts' stress.
#include "tuner/networks.h"

#include <algorithm>

namespace varnok::tuning {

Complex CapShape(double q) {
    return {1 / q, -1};
}

Complex CoilShape(double q, CoilLoss loss) {
    const double d = 1 / q;
    if (loss == CoilLoss::Series) return {d, 1};
    const double s = 1 / (1 + d * d);
    return {d * s, s};
}

int SolvePair(const Complex &base, const Complex &a, const Complex &target, const Complex &l,
              double t[2], double u[2]) {
    double roots[2];
    const int nRoots = PairRoots(base, a, target, l, roots);
    int n = 0;
    for (int i = 0; i < nRoots; ++i) {
        const double ui = PairSecond(base, a, target, l, roots[i]);
        if (!(ui > 0) || !std::isfinite(ui)) continue;
        t[n] = roots[i];
        u[n] = ui;
        ++n;
    }
    return n;
}

namespace {

// ln of how far `value` lies outside `range` (0 inside).
double Excess(double value, const PartRange &range) {
    if (value > range.max) return std::log(value / range.max);
    if (value < range.min) return std::log(range.min / value);
    return 0;
}

// Impedances from the load back to the input: z[i] is what the ladder from
// part i on shows, z[n] the load.
void BackImpedances(const Design &d, const Complex &load, Complex z[4]) {
    z[d.n] = load;
    for (int i = d.n - 1; i >= 0; --i)
        z[i] = d.e[i].shunt ? Inv(CAdd(Inv(z[i + 1]), d.e[i].z)) : CAdd(z[i + 1], d.e[i].z);
}

// The design with P_out/P_in = `efficiency` (at 1 W in): whether it exists
// (a positive, finite efficiency), its loss, how far out of range its parts
// are and which part is furthest out.
void Judge(Design &d, double efficiency) {
    d.exists = false;
    if (!(efficiency > 0) || !std::isfinite(efficiency)) return;
    d.exists = true;
    d.efficiency = std::min(efficiency, 1.0);
    d.lossDb = -10 * std::log10(d.efficiency);
    d.violation = 0;
    d.worst = -1;
    double worst = 0;
    for (int k = 0; k < d.n; ++k) {
        const double x = Excess(d.e[k].value, *d.e[k].range);
        d.violation += x;
        if (x > worst) {
            worst = x;
            d.worst = k;
        }
    }
}

// Fills the design's efficiency, loss, range violation and worst part. With 1 W
// into the input: I = 1/√(Re Zin); along the ladder a series part takes I·Z
// of the voltage and dissipates |I|²·Re Z, a shunt part draws V·Y and
// dissipates |V|²·Re Y; P_out = Re(V·Ī) at the output.
void Rate(Design &d, const Complex &load) {
    Complex z[4];
    BackImpedances(d, load, z);
    d.exists = false;
    if (!Finite(z[0]) || !(z[0].Re > 0)) return;
    Complex i = {1 / std::sqrt(z[0].Re), 0};
    Complex v = CMul(i, z[0]);
    for (int k = 0; k < d.n; ++k) {
        if (d.e[k].shunt)
            i = CSub(i, CMul(v, d.e[k].z));
        else
            v = CSub(v, CMul(i, d.e[k].z));
    }
    Judge(d, v.Re * i.Re + v.Im * i.Im);
}

Element Capacitor(const Problem &p, double x, bool shunt, const char *role, const PartRange &range,
                  const Complex &shape) {
    Element e;
    e.shunt = shunt;
    e.z = shunt ? CScale(Inv(shape), 1 / x) : CScale(shape, x);
    e.kind = PartKind::Capacitor;
    e.role = role;
    e.value = p.pfPerOhm / x;
    e.range = &range;
    return e;
}

Element Coil(const Problem &p, double x, bool shunt, const char *role) {
    Element e;
    e.shunt = shunt;
    e.z = shunt ? CScale(p.mCoil, 1 / x) : CScale(p.k.coil, x);
    e.kind = PartKind::Coil;
    e.role = role;
    e.value = x * p.uhPerOhm;
    e.range = &p.tuner->coil;
    return e;
}

// The L networks. seriesCoil: series L and shunt C (else series C, shunt L);
// shuntAtTx: the shunt part across the transmitter (else across the line).
// Shunt across the line: 1/(Y_L + y·m) = Rs − X·k_series (y = 1/X_shunt, m the
// shunt part's admittance shape); across the transmitter:
// 1/(Z_L + X·k_series) = 1/Rs − y·m. Both are SolvePair.
Design SolveL(const Problem &p, bool seriesCoil, bool shuntAtTx) {
    const Tuner &tn = *p.tuner;
    const Complex kSeries = seriesCoil ? p.k.coil : p.k.cap1;
    const Complex kShunt = seriesCoil ? p.k.cap1 : p.k.coil;
    const Complex mShunt = Inv(kShunt);
    double t[2], u[2];
    int n = 0;
    if (shuntAtTx) {
        n = SolvePair(p.load, kSeries, {1 / p.rs, 0}, mShunt, t, u);
    } else {
        const Complex yl = Inv(p.load);
        if (Finite(yl)) n = SolvePair(yl, mShunt, {p.rs, 0}, kSeries, t, u);
    }
    Design best;
    for (int i = 0; i < n; ++i) {
        const double xSeries = shuntAtTx ? t[i] : u[i];
        const double xShunt = 1 / (shuntAtTx ? u[i] : t[i]);
        Element series = seriesCoil
                             ? Coil(p, xSeries, false, "series coil")
                             : Capacitor(p, xSeries, false, "series capacitor", tn.cap1, p.k.cap1);
        Element shunt = seriesCoil
                            ? Capacitor(p, xShunt, true, "shunt capacitor", tn.cap1, p.k.cap1)
                            : Coil(p, xShunt, true, "shunt coil");
        Design d;
        d.n = 2;
        d.e[0] = shuntAtTx ? shunt : series;
        d.e[1] = shuntAtTx ? series : shunt;
        Rate(d, p.load);
        Keep(d, best);
    }
    return best;
}

} // namespace

void Keep(const Design &d, Design &best) {
    if (!d.exists) return;
    if (!best.exists) {
        best = d;
        return;
    }
    if (d.Feasible() != best.Feasible()) {
        if (d.Feasible()) best = d;
        return;
    }
    if (d.Feasible() ? d.lossDb < best.lossDb : d.Objective() < best.Objective()) best = d;
}

Design SolveAnyL(const Problem &p) {
    switch (p.tuner->network) {
    case TunerNetwork::LSeriesLShuntCTx:
        return SolveL(p, true, true);
    case TunerNetwork::LSeriesLShuntCLine:
        return SolveL(p, true, false);
    case TunerNetwork::LSeriesCShuntLTx:
        return SolveL(p, false, true);
    case TunerNetwork::LSeriesCShuntLLine:
        return SolveL(p, false, false);
    case TunerNetwork::LSeriesLShuntCAuto: {
        Design d = SolveL(p, true, true);
        Keep(SolveL(p, true, false), d);
        return d;
    }
    case TunerNetwork::HighPassT:
    case TunerNetwork::Automatic:
        break;
    }
    return {};
}

Design TDesign(const Problem &p, const TSetting &t, const Complex &y) {
    const Tuner &tn = *p.tuner;
    Design d;
    d.n = 3;
    d.e[0] = Capacitor(p, t.x1, false, "input capacitor", tn.cap1, p.k.cap1);
    d.e[1] = Coil(p, t.xl, true, "coil");
    d.e[2] = Capacitor(p, t.x2, false, "output capacitor", tn.cap2, p.k.cap2);
    if (t.c1 > 0) d.e[0].value = t.c1;
    if (t.c2 > 0) d.e[2].value = t.c2;
    Judge(d, TEfficiency(p, t.x1, y));
    return d;
}

Design TWithC2(const Problem &p, double c2) {
    const double x2 = p.pfPerOhm / c2;
    const Complex yl = Inv(CAdd(p.load, CScale(p.k.cap2, x2)));
    Design best;
    if (!Finite(yl)) return best;
    double t[2], u[2];
    const int n = SolvePair(yl, p.mCoil, {p.rs, 0}, p.k.cap1, t, u);
    for (int i = 0; i < n; ++i)
        Keep(TDesign(p, {u[i], 1 / t[i], x2, c2}, yl), best);
    return best;
}

namespace {

// Excess(value, range) == 0, without its logarithm: inside the range, or so
// near a limit that value/limit rounds to 1.
bool NoExcess(double value, const PartRange &range) {
    if (value > range.max) return value / range.max == 1;
    if (value < range.min) return range.min / value == 1;
    return true;
}

} // namespace

Design TWithC1InRange(const Problem &p, double c1) {
    const double x1 = p.pfPerOhm / c1;
    const Complex rest = Inv(CSub({p.rs, 0}, CScale(p.k.cap1, x1)));
    Design best;
    double t[2], u[2];
    const int n = SolvePair(p.load, p.k.cap2, rest, p.mCoil, t, u);
    for (int i = 0; i < n; ++i) {
        // The parts' values as TDesign sets them: a root with one out of
        // range is not built.
        if (!NoExcess(c1, p.tuner->cap1) || !NoExcess(p.pfPerOhm / t[i], p.tuner->cap2) ||
            !NoExcess(1 / u[i] * p.uhPerOhm, p.tuner->coil))
            continue;
        const Complex y = Inv(CAdd(p.load, CScale(p.k.cap2, t[i])));
        const Design d = TDesign(p, {x1, 1 / u[i], t[i], 0, c1}, y);
        if (d.Feasible()) Keep(d, best);
    }
    return best;
}

TunerSolution Realise(const Design &d, const Problem &p, double watts) {
    TunerSolution sol;
    sol.zSeen = p.load;
    sol.wattsIn = watts;
    Complex z[4];
    BackImpedances(d, p.load, z);
    const double k = std::sqrt(watts);
    Complex i = {1 / std::sqrt(z[0].Re), 0};
    Complex v = CMul(i, z[0]);
    for (int n = 0; n < d.n; ++n) {
        const Element &e = d.e[n];
        TunedPart &part = sol.parts[n];
        part.kind = e.kind;
        part.role = e.role;
        part.value = e.value;
        part.rating = e.range->rating;
        Complex across, through;
        if (e.shunt) {
            across = v;
            through = CMul(v, e.z);
            i = CSub(i, through);
        } else {
            through = i;
            across = CMul(i, e.z);
            v = CSub(v, across);
        }
        part.rmsVolts = k * std::sqrt(CAbsSq(across));
        part.rmsAmps = k * std::sqrt(CAbsSq(through));
        part.peakVolts = part.rmsVolts * std::numbers::sqrt2;
        part.peakAmps = part.rmsAmps * std::numbers::sqrt2;
        part.wattsLost = watts * (across.Re * through.Re + across.Im * through.Im);
    }
    sol.partCount = d.n;
    sol.matched = true;
    sol.lossDb = d.lossDb;
    sol.wattsOut = watts * d.efficiency;
    return sol;
}

} // namespace varnok::tuning
