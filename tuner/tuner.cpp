#include "tuner/tuner.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

namespace varnok {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kHzPerMhz = 1e6;
constexpr double kFaradsPerPf = 1e-12;
constexpr double kHenriesPerUh = 1e-6;
// Penalty per neper of range excess (ln(needed / limit)) in the search of the
// T's free setting, in dB. Far above any slope of the loss against ln C2, so
// the least penalised design lies in the ranges or on their edge, and the
// penalty stays continuous at the edge for the search to home in on it.
constexpr double kPenaltyDb = 100;
constexpr double kNoDesign = 1e300; // objective where no design exists
// Bracketing samples of ln C2 over its range, both ends included, before the
// golden-section search between the neighbours of the best one.
constexpr int kBracket = 5;
// The golden-section search stops when its interval of ln C2 is this narrow:
// 1e-4 is 0.01 % of C2, far below any dial, and the loss there differs from
// the least by well under 0.001 dB.
constexpr double kSearchTol = 1e-4;
// The warm start's first bracket, ±0.5 % of C2 around the neighbour's, and how
// often it may move and double before the full search takes over.
constexpr double kWarmStep = 0.005;
constexpr int kWarmMoves = 4;
constexpr double kInvPhi = 0.6180339887498949; // 1/φ of the golden section
constexpr double kDbPerNeperPower = 10 / std::numbers::ln10; // 10·log10(x) = this · ln(x)

bool Finite(const Complex &z) {
    return std::isfinite(z.Re) && std::isfinite(z.Im);
}

Complex Inv(const Complex &z) {
    const double r = 1 / CAbsSq(z);
    return {z.Re * r, -z.Im * r};
}

// A part as it sits in the ladder: a series impedance or a shunt admittance,
// ohms or siemens, with its kind, role and value (pF or µH).
struct Element {
    bool shunt = false;
    Complex z; // series: Z; shunt: Y
    PartKind kind = PartKind::Capacitor;
    const char *role = "";
    double value = 0;
    const PartRange *range = nullptr;
};

struct Design {
    int n = 0;
    Element e[3]; // from the transmitter side
    bool exists = false;
    double efficiency = 0; // P_out / P_in
    double lossDb = 0;
    double violation = 0; // Σ ln(needed / limit) over the parts out of range
    int worst = -1;       // the part furthest out of its range, or −1
    double Objective() const {
        return exists ? lossDb + kPenaltyDb * violation : kNoDesign;
    }
    bool Feasible() const { return exists && violation == 0; }
};

// The shapes k of the parts: Z = X·k (see tuner.h).
struct Shapes {
    Complex cap1, cap2, coil;
};

Complex CapShape(double q) {
    return {1 / q, -1};
}

Complex CoilShape(double q, CoilLoss loss) {
    const double d = 1 / q;
    if (loss == CoilLoss::Series) return {d, 1};
    const double s = 1 / (1 + d * d);
    return {d * s, s};
}

// The reals t > 0, u > 0 with 1/(base + t·a) = target − u·l: a part of shape
// a added to the known `base`, then seen through its reciprocal, must land on
// the ray from `target` along −l that the second part (of shape l) covers.
// With D = base + t·a and W = 1/D − target = −u·l, W·l̄ is real:
//   Im(D·l) + Im(target·l̄)·|D|² = 0,
// a quadratic in t:  A·t² + B·t + C = 0 with s = Im(target·l̄),
//   A = s·|a|²,  B = Im(a·l) + 2s·Re(base·ā),  C = Im(base·l) + s·|base|²;
// then u = −Re(W·l̄) / |l|². Roots are taken in the stable form
// q = −(B + sgn(B)·√disc)/2, t = q/A and C/q. A double root (disc a hair below
// 0 from rounding) counts once. Returns the number of pairs (0 to 2).
int SolvePair(const Complex &base, const Complex &a, const Complex &target, const Complex &l,
              double t[2], double u[2]) {
    const double s = target.Im * l.Re - target.Re * l.Im; // Im(target·l̄)
    const double A = s * CAbsSq(a);
    const double B = (a.Re * l.Im + a.Im * l.Re) + 2 * s * (base.Re * a.Re + base.Im * a.Im);
    const double C = (base.Re * l.Im + base.Im * l.Re) + s * CAbsSq(base);
    double roots[2];
    int nRoots = 0;
    const double scale = std::fabs(B) + std::sqrt(std::fabs(A * C));
    if (!(scale > 0) || !std::isfinite(scale)) return 0;
    if (std::fabs(A) <= 1e-14 * scale) {
        if (B != 0) roots[nRoots++] = -C / B;
    } else {
        double disc = B * B - 4 * A * C;
        if (disc < 0 && disc > -1e-12 * B * B) disc = 0;
        if (disc < 0) return 0;
        const double q = -0.5 * (B + std::copysign(std::sqrt(disc), B));
        roots[nRoots++] = q / A;
        if (disc > 0 && q != 0) roots[nRoots++] = C / q;
    }
    const double ll = CAbsSq(l);
    int n = 0;
    for (int i = 0; i < nRoots; ++i) {
        const double ti = roots[i];
        if (!(ti > 0) || !std::isfinite(ti)) continue;
        const Complex w = CSub(Inv(CAdd(base, CScale(a, ti))), target);
        const double ui = -(w.Re * l.Re + w.Im * l.Im) / ll;
        if (!(ui > 0) || !std::isfinite(ui)) continue;
        t[n] = ti;
        u[n] = ui;
        ++n;
    }
    return n;
}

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
    const double out = v.Re * i.Re + v.Im * i.Im;
    if (!(out > 0) || !std::isfinite(out)) return;
    d.exists = true;
    d.efficiency = std::min(out, 1.0);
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

// What the solver works with: ω, the source, the load the network sees, the
// tuner and its part shapes.
struct Problem {
    const Tuner *tuner = nullptr;
    double omega = 0; // rad/s
    double rs = 0;    // ohms
    Complex load;     // ohms, through the balun
    Shapes k;
    Complex mCoil; // 1/k of the coil: its admittance shape as a shunt part
};

Element Capacitor(const Problem &p, double x, bool shunt, const char *role,
                  const PartRange &range, const Complex &shape) {
    Element e;
    e.shunt = shunt;
    e.z = shunt ? CScale(Inv(shape), 1 / x) : CScale(shape, x);
    e.kind = PartKind::Capacitor;
    e.role = role;
    e.value = 1 / (p.omega * x) / kFaradsPerPf;
    e.range = &range;
    return e;
}

Element Coil(const Problem &p, double x, bool shunt, const char *role) {
    Element e;
    e.shunt = shunt;
    e.z = shunt ? CScale(p.mCoil, 1 / x) : CScale(p.k.coil, x);
    e.kind = PartKind::Coil;
    e.role = role;
    e.value = x / p.omega / kHenriesPerUh;
    e.range = &p.tuner->coil;
    return e;
}

// Keeps the better of `d` and `best`: a design in range beats one out of it;
// among designs in range the one of less loss, otherwise the one of the least
// penalised objective.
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
        Element series = seriesCoil ? Coil(p, xSeries, false, "series coil")
                                    : Capacitor(p, xSeries, false, "series capacitor", tn.cap1,
                                                p.k.cap1);
        Element shunt = seriesCoil ? Capacitor(p, xShunt, true, "shunt capacitor", tn.cap1, p.k.cap1)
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

// The T with its output capacitor at c2 pF: the L network "series C1, shunt L
// across the line" into Z_L + X2·k_C2.
Design TWithC2(const Problem &p, double c2) {
    const Tuner &tn = *p.tuner;
    const double x2 = 1 / (p.omega * c2 * kFaradsPerPf);
    const Complex loaded = CAdd(p.load, CScale(p.k.cap2, x2));
    const Complex yl = Inv(loaded);
    Design best;
    if (!Finite(yl)) return best;
    double t[2], u[2];
    const int n = SolvePair(yl, p.mCoil, {p.rs, 0}, p.k.cap1, t, u);
    for (int i = 0; i < n; ++i) {
        Design d;
        d.n = 3;
        d.e[0] = Capacitor(p, u[i], false, "input capacitor", tn.cap1, p.k.cap1);
        d.e[1] = Coil(p, 1 / t[i], true, "coil");
        d.e[2] = Capacitor(p, x2, false, "output capacitor", tn.cap2, p.k.cap2);
        d.e[2].value = c2; // as set, not as rounded through X2
        Rate(d, p.load);
        Keep(d, best);
    }
    return best;
}

// The T with its input capacitor at c1 pF: what follows C1 must show
// Rs − X1·k_C1, so 1/(Z_L + X2·k_C2) = 1/(Rs − X1·k_C1) − y·m_L.
Design TWithC1(const Problem &p, double c1) {
    const Tuner &tn = *p.tuner;
    const double x1 = 1 / (p.omega * c1 * kFaradsPerPf);
    const Complex rest = Inv(CSub({p.rs, 0}, CScale(p.k.cap1, x1)));
    Design best;
    double t[2], u[2];
    const int n = SolvePair(p.load, p.k.cap2, rest, p.mCoil, t, u);
    for (int i = 0; i < n; ++i) {
        Design d;
        d.n = 3;
        d.e[0] = Capacitor(p, x1, false, "input capacitor", tn.cap1, p.k.cap1);
        d.e[0].value = c1;
        d.e[1] = Coil(p, 1 / u[i], true, "coil");
        d.e[2] = Capacitor(p, t[i], false, "output capacitor", tn.cap2, p.k.cap2);
        Rate(d, p.load);
        Keep(d, best);
    }
    return best;
}

// The objective of the T's search at C2 = e^s pF, in dB: the loss of the
// better of the (up to two) designs plus kPenaltyDb per neper out of range;
// kNoDesign where none exists. `feasibleLoss` gets the least loss of a design
// in range, or kNoDesign. Cheaper than building the designs: with 1 W into
// Zin = Rs, I_in² = 1/Rs, the node behind C1 is at V = I_in·(Rs − X1·k_C1), the
// load's current is V·Y where Y = 1/(Z_L + X2·k_C2), so
//   P_out / P_in = |Rs − X1·k_C1|²·|Y|²·Re Z_L / Rs.
double TObjective(const Problem &p, double s, double &feasibleLoss) {
    const Tuner &tn = *p.tuner;
    feasibleLoss = kNoDesign;
    const double c2 = std::clamp(std::exp(s), tn.cap2.min, tn.cap2.max);
    const double x2 = 1 / (p.omega * c2 * kFaradsPerPf);
    const Complex yl = Inv(CAdd(p.load, CScale(p.k.cap2, x2)));
    if (!Finite(yl)) return kNoDesign;
    double t[2], u[2];
    const int n = SolvePair(yl, p.mCoil, {p.rs, 0}, p.k.cap1, t, u);
    double best = kNoDesign;
    for (int i = 0; i < n; ++i) {
        const double c1 = 1 / (p.omega * u[i] * kFaradsPerPf);
        const double uh = 1 / (t[i] * p.omega * kHenriesPerUh);
        const double violation = Excess(c1, tn.cap1) + Excess(uh, tn.coil);
        const double eff = CAbsSq(CSub({p.rs, 0}, CScale(p.k.cap1, u[i]))) * CAbsSq(yl) *
                           p.load.Re / p.rs;
        if (!(eff > 0) || !std::isfinite(eff)) continue;
        const double loss = kDbPerNeperPower * -std::log(std::min(eff, 1.0));
        best = std::min(best, loss + kPenaltyDb * violation);
        if (violation == 0) feasibleLoss = std::min(feasibleLoss, loss);
    }
    return best;
}

// The T's free setting: C2 of least loss. The objective over s = ln C2 (see
// TObjective) is sampled at kBracket points, both ends of C2's range among
// them, to find the neighbourhood of the least; a golden-section search
// between the neighbours of the best sample refines it. The design of least
// loss met in range is then built in full. Where C1 runs into a range limit,
// the design with C1 exactly at that limit is solved as well (its C2 and L in
// closed form), so that an optimum on that edge is met exactly, not to the
// search's tolerance.
Design SolveT(const Problem &p) {
    const Tuner &tn = *p.tuner;
    const double lo = std::log(tn.cap2.min), hi = std::log(tn.cap2.max);
    double bestLoss = kNoDesign, bestS = lo; // the least loss in range, and where
    double leastObjective = kNoDesign, leastS = lo;
    auto at = [&](double s, double *feasible = nullptr) {
        double loss;
        const double f = TObjective(p, s, loss);
        if (feasible) *feasible = loss;
        if (loss < bestLoss) {
            bestLoss = loss;
            bestS = s;
        }
        if (f < leastObjective) {
            leastObjective = f;
            leastS = s;
        }
        return f;
    };
    double s[kBracket], f[kBracket], fl[kBracket];
    for (int i = 0; i < kBracket; ++i) {
        s[i] = lo + (hi - lo) * i / (kBracket - 1);
        f[i] = at(s[i], &fl[i]);
    }
    // C1 at either end of its range, solved exactly (C2 and L in closed form).
    Design edges;
    if (hi > lo && leastObjective < kNoDesign) {
        int ib = 0;
        for (int i = 1; i < kBracket; ++i)
            if (f[i] < f[ib]) ib = i;
        double a = s[std::max(ib - 1, 0)], b = s[std::min(ib + 1, kBracket - 1)];
        // The least usually lies on an edge: an end of C2's range or C1 at a
        // limit. An edge in range inside [a, b] that a step of kSearchTol
        // inwards does not improve is the least of the (unimodal) bracket, and
        // the search is not needed. The ends of C2's range are tried first;
        // C1's limits only when they do not settle it.
        bool settled = false;
        if ((ib == 0 || ib == kBracket - 1) && fl[ib] == f[ib]) {
            const double inward = ib == 0 ? s[0] + kSearchTol : s[ib] - kSearchTol;
            settled = at(inward) >= f[ib];
        }
        if (!settled) {
            for (const double c1 : {tn.cap1.max, tn.cap1.min}) {
                const Design d = TWithC1(p, c1);
                if (d.Feasible()) Keep(d, edges);
            }
            if (edges.exists) {
                const double se = std::log(edges.e[2].value);
                if (se >= a && se <= b && edges.lossDb <= f[ib]) {
                    const double below = se - kSearchTol > a ? at(se - kSearchTol) : kNoDesign;
                    const double above = se + kSearchTol < b ? at(se + kSearchTol) : kNoDesign;
                    settled = below >= edges.lossDb && above >= edges.lossDb;
                }
            }
        }
        if (!settled) {
            double c = b - kInvPhi * (b - a), e = a + kInvPhi * (b - a);
            double fc = at(c), fe = at(e);
            while (b - a > kSearchTol) {
                if (fc <= fe) {
                    b = e;
                    e = c;
                    fe = fc;
                    c = b - kInvPhi * (b - a);
                    fc = at(c);
                } else {
                    a = c;
                    c = e;
                    fc = fe;
                    e = a + kInvPhi * (b - a);
                    fe = at(e);
                }
            }
        }
    }
    // Built in full: the best design in range, else the least out of range
    // (for the reason it gives).
    const double sBuilt = bestLoss < kNoDesign ? bestS : leastS;
    Design best = TWithC2(p, std::clamp(std::exp(sBuilt), tn.cap2.min, tn.cap2.max));
    Keep(edges, best);
    return best;
}

// The T's free setting found from a neighbour's: along a sweep the C2 of
// least loss moves little from one point to the next, so the search starts at
// the neighbour's C2 (`hintPf`) instead of sampling the whole range.
//   At an end of C2's range: if a step of kSearchTol inwards does not lower
//   the loss, the end is kept (as SolveT keeps an end that wins its samples).
//   Inside: a bracket of ±kWarmStep in ln C2 around the hint, moved and
//   doubled towards lower loss until its middle is the least of its three;
//   then C1's limits solved exactly, or a golden-section search within it.
// Where the design at the hint is out of range, the bracket runs into an end
// of C2's range, or it does not close within a few moves, the full search
// (SolveT) decides.
Design SolveTNear(const Problem &p, double hintPf) {
    const Tuner &tn = *p.tuner;
    const double lo = std::log(tn.cap2.min), hi = std::log(tn.cap2.max);
    if (!(hintPf > 0) || !std::isfinite(hintPf) || !(hi > lo)) return SolveT(p);
    const double s0 = std::clamp(std::log(hintPf), lo, hi);
    double bestLoss = kNoDesign, bestS = s0;
    auto at = [&](double s) {
        double loss;
        const double f = TObjective(p, s, loss);
        if (loss < bestLoss) {
            bestLoss = loss;
            bestS = s;
        }
        return f;
    };
    const auto built = [&] {
        return TWithC2(p, std::clamp(std::exp(bestS), tn.cap2.min, tn.cap2.max));
    };
    const double f0 = at(s0);
    if (!(bestLoss < kNoDesign) || bestLoss != f0) return SolveT(p); // out of range there
    const bool atLow = s0 - lo < kSearchTol, atHigh = hi - s0 < kSearchTol;
    if (atLow || atHigh) {
        const double inward = atLow ? lo + kSearchTol : hi - kSearchTol;
        if (at(inward) >= f0) return built();
        return SolveT(p);
    }
    double step = kWarmStep;
    double a = s0 - step, m = s0, b = s0 + step;
    if (a <= lo || b >= hi) return SolveT(p);
    double fa = at(a), fm = f0, fb = at(b);
    for (int move = 0; !(fm <= fa && fm <= fb); ++move) {
        if (move == kWarmMoves) return SolveT(p);
        step *= 2;
        if (fa < fb) {
            b = m, fb = fm, m = a, fm = fa, a = m - step;
            if (a <= lo) return SolveT(p);
            fa = at(a);
        } else {
            a = m, fa = fm, m = b, fm = fb, b = m + step;
            if (b >= hi) return SolveT(p);
            fb = at(b);
        }
    }
    // C1 at a limit within the bracket, solved exactly, as SolveT does.
    Design edges;
    for (const double c1 : {tn.cap1.max, tn.cap1.min}) {
        const Design d = TWithC1(p, c1);
        if (d.Feasible()) Keep(d, edges);
    }
    bool settled = false;
    if (edges.exists) {
        const double se = std::log(edges.e[2].value);
        if (se >= a && se <= b && edges.lossDb <= fm) {
            const double below = se - kSearchTol > a ? at(se - kSearchTol) : kNoDesign;
            const double above = se + kSearchTol < b ? at(se + kSearchTol) : kNoDesign;
            settled = below >= edges.lossDb && above >= edges.lossDb;
        }
    }
    if (!settled) {
        double c = b - kInvPhi * (b - a), e = a + kInvPhi * (b - a);
        double fc = at(c), fe = at(e);
        while (b - a > kSearchTol) {
            if (fc <= fe) {
                b = e;
                e = c;
                fe = fc;
                c = b - kInvPhi * (b - a);
                fc = at(c);
            } else {
                a = c;
                c = e;
                fc = fe;
                e = a + kInvPhi * (b - a);
                fe = at(e);
            }
        }
    }
    Design best = built();
    Keep(edges, best);
    return best;
}

// A figure with about three significant digits, without exponent, in the C
// locale whatever the user's: 410, 45.2, 3.51, 0.0123.
std::string Figure(double v) {
    char buf[64];
    int decimals = 0;
    const double a = std::fabs(v);
    if (a < 100) decimals = 1;
    if (a < 10) decimals = 2;
    if (a < 1) decimals = a > 0 ? std::min(12, 2 - static_cast<int>(std::floor(std::log10(a)))) : 0;
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    std::string text(buf, r.ptr);
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0') text.pop_back();
        if (text.back() == '.') text.pop_back();
    }
    return text;
}

std::string Impedance(const Complex &z) {
    return Figure(z.Re) + (z.Im < 0 ? " - j" : " + j") + Figure(std::fabs(z.Im)) + " ohms";
}

// Why the best design found is not within range, as "needs 410 pF; the output
// capacitor reaches 250 pF".
std::string OutOfRange(const Design &d) {
    const Element &e = d.e[d.worst];
    const char *unit = e.kind == PartKind::Capacitor ? " pF" : " uH";
    const bool high = e.value > e.range->max;
    return "needs " + Figure(e.value) + unit + "; the " + e.role +
           (high ? " reaches " + Figure(e.range->max) : " goes down to " + Figure(e.range->min)) +
           unit;
}

// The solution with the stress of each part at `watts` into the tuner: the
// figures of Rate at 1 W scaled by √watts (volts, amperes) and watts (power).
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

TunerSolution NotMatched(std::string why, const Complex &seen, double watts) {
    TunerSolution sol;
    sol.why = std::move(why);
    sol.zSeen = seen;
    sol.wattsIn = watts;
    return sol;
}

bool RangeOk(const PartRange &r) {
    return std::isfinite(r.min) && std::isfinite(r.max) && r.min > 0 && r.max >= r.min &&
           r.q > 0; // an infinite Q is a lossless part
}

} // namespace

const char *TunerNetworkName(TunerNetwork network) {
    switch (network) {
    case TunerNetwork::HighPassT: return "High-pass T";
    case TunerNetwork::LSeriesLShuntCTx: return "L: shunt C at the transmitter, series L";
    case TunerNetwork::LSeriesLShuntCLine: return "L: series L, shunt C at the line";
    case TunerNetwork::LSeriesCShuntLTx: return "L: shunt L at the transmitter, series C";
    case TunerNetwork::LSeriesCShuntLLine: return "L: series C, shunt L at the line";
    case TunerNetwork::LSeriesLShuntCAuto: return "L: series L, shunt C switched to either side";
    case TunerNetwork::Automatic: return "Automatic tuner (no loss figure)";
    }
    return "";
}

TunerSolution SolveTuner(const Tuner &tuner, const Complex &loadAtTunerOutput, double sourceOhms,
                         double mhz, double watts) {
    return SolveTunerNear(tuner, loadAtTunerOutput, sourceOhms, mhz, watts, 0);
}

TunerSolution SolveTunerNear(const Tuner &tuner, const Complex &loadAtTunerOutput,
                             double sourceOhms, double mhz, double watts, double nearC2Pf) {
    const double balun = tuner.balun;
    Complex seen = loadAtTunerOutput;
    if (std::isfinite(balun) && balun > 0) seen = CScale(seen, 1 / balun);
    if (!(std::isfinite(balun) && balun > 0)) return NotMatched("the balun ratio must be above 0", seen, watts);
    if (!(std::isfinite(sourceOhms) && sourceOhms > 0))
        return NotMatched("SOURCE must be above 0 ohms", seen, watts);
    if (!(std::isfinite(mhz) && mhz > 0)) return NotMatched("the frequency must be above 0", seen, watts);
    if (!(std::isfinite(watts) && watts >= 0)) return NotMatched("PW IN must not be negative", seen, watts);
    if (!Finite(seen)) return NotMatched("the load is too large to compute with", seen, watts);
    if (seen.Re < 0) return NotMatched("the load has negative resistance", seen, watts);
    if (!(seen.Re > 0)) return NotMatched("the load has no resistance: it takes no power", seen, watts);

    if (tuner.network == TunerNetwork::Automatic) {
        // SWR against SOURCE: (1 + |Γ|)/(1 − |Γ|), Γ = (Z − Rs)/(Z + Rs).
        const double rho = std::sqrt(CAbsSq(CSub(seen, {sourceOhms, 0})) /
                                     CAbsSq(CAdd(seen, {sourceOhms, 0})));
        const double swr = rho < 1 ? (1 + rho) / (1 - rho) : INFINITY;
        if (!(swr <= tuner.autoMaxSwr * (1 + 1e-12))) {
            TunerSolution sol = NotMatched("the SWR is " + (std::isfinite(swr) ? Figure(swr) : std::string("too high")) +
                                  "; the tuner matches up to " + Figure(tuner.autoMaxSwr) + ":1",
                              seen, watts);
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

    const bool isT = tuner.network == TunerNetwork::HighPassT;
    if (!RangeOk(tuner.coil)) return NotMatched("the coil's range or Q is not usable", seen, watts);
    if (!RangeOk(tuner.cap1) || (isT && !RangeOk(tuner.cap2)))
        return NotMatched("a capacitor's range or Q is not usable", seen, watts);

    Problem p;
    p.tuner = &tuner;
    p.omega = kTwoPi * mhz * kHzPerMhz;
    p.rs = sourceOhms;
    p.load = seen;
    p.k = {CapShape(tuner.cap1.q), CapShape(tuner.cap2.q), CoilShape(tuner.coil.q, tuner.coilLoss)};
    p.mCoil = Inv(p.k.coil);

    Design d;
    switch (tuner.network) {
    case TunerNetwork::HighPassT: d = nearC2Pf > 0 ? SolveTNear(p, nearC2Pf) : SolveT(p); break;
    case TunerNetwork::LSeriesLShuntCTx: d = SolveL(p, true, true); break;
    case TunerNetwork::LSeriesLShuntCLine: d = SolveL(p, true, false); break;
    case TunerNetwork::LSeriesCShuntLTx: d = SolveL(p, false, true); break;
    case TunerNetwork::LSeriesCShuntLLine: d = SolveL(p, false, false); break;
    case TunerNetwork::LSeriesLShuntCAuto:
        d = SolveL(p, true, true);
        Keep(SolveL(p, true, false), d);
        break;
    case TunerNetwork::Automatic: break;
    }
    if (!d.exists)
        return NotMatched(std::string(TunerNetworkName(tuner.network)) + " cannot match " +
                              Impedance(seen) + " to " + Figure(sourceOhms) + " ohms at any setting",
                          seen, watts);
    if (!d.Feasible()) return NotMatched(OutOfRange(d), seen, watts);
    return Realise(d, p, watts);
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
