#include "tuner/tuner.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/figuretext.h"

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
// The same for the search of the T's free setting, whose objective is the
// fraction of the power lost (1 − P_out/P_in), and whose measure of the
// excess is 1 − limit/needed (ln x's lower bound 1 − 1/x: the same near the
// edge, no logarithm in the search): 100 dB per neper is about 23 of that near
// no loss.
constexpr double kSearchPenalty = 25;
constexpr double kNoDesign = 1e300; // objective where no design exists
// Bracketing samples of ln C2 over its range, both ends included, before
// Brent's search between the neighbours of the best one.
constexpr int kBracket = 5;
// The search stops when it knows the least to this in ln C2: 1e-4 is 0.01 %
// of C2, far below any dial, and the loss there differs from the least by far
// less than 10⁻⁶ dB.
constexpr double kSearchTol = 1e-4;
// The warm start's first step, 2 % of C2 from the neighbour's, and how often
// it may double on its walk downhill: twelve reach e^20, past any range.
constexpr double kWarmStep = 0.02;
constexpr int kWarmMoves = 12;
constexpr double kInvPhi = 0.6180339887498949; // 1/φ of the golden section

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
//
// PairRoots gives the roots t alone (those > 0), PairSecond the u of one.
int PairRoots(const Complex &base, const Complex &a, const Complex &target, const Complex &l,
              double t[2]) {
    const double s = target.Im * l.Re - target.Re * l.Im; // Im(target·l̄)
    const double A = s * CAbsSq(a);
    const double B = (a.Re * l.Im + a.Im * l.Re) + 2 * s * (base.Re * a.Re + base.Im * a.Im);
    const double C = (base.Re * l.Im + base.Im * l.Re) + s * CAbsSq(base);
    double roots[2];
    int nRoots = 0;
    // The quadratic is taken as linear where |A| ≤ 1e-14·(|B| + √|AC|); the
    // square root is needed only near that line: |A| > 2e-14·max(|B|, √|AC|)
    // is well clear of it.
    const double absB = std::fabs(B), absAC = std::fabs(A * C);
    if (!std::isfinite(absB) || !std::isfinite(absAC) || (absB == 0 && absAC == 0)) return 0;
    const bool quadratic = (std::fabs(A) > 2e-14 * absB && A * A > 4e-28 * absAC) ||
                           std::fabs(A) > 1e-14 * (absB + std::sqrt(absAC));
    if (!quadratic) {
        if (B != 0) roots[nRoots++] = -C / B;
    } else {
        double disc = B * B - 4 * A * C;
        if (disc < 0 && disc > -1e-12 * B * B) disc = 0;
        if (disc < 0) return 0;
        const double q = -0.5 * (B + std::copysign(std::sqrt(disc), B));
        roots[nRoots++] = q / A;
        if (disc > 0 && q != 0) roots[nRoots++] = C / q;
    }
    int n = 0;
    for (int i = 0; i < nRoots; ++i)
        if (roots[i] > 0 && std::isfinite(roots[i])) t[n++] = roots[i];
    return n;
}

// The u of the root t; not above 0 (or not finite) where there is none.
// `inverse`, where given, gets 1/(base + t·a).
double PairSecond(const Complex &base, const Complex &a, const Complex &target, const Complex &l,
                  double t, Complex *inverse = nullptr) {
    const Complex d = Inv(CAdd(base, CScale(a, t)));
    if (inverse) *inverse = d;
    const Complex w = CSub(d, target);
    return -(w.Re * l.Re + w.Im * l.Im) / CAbsSq(l);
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

// What the solver works with: ω, the source, the load the network sees, the
// tuner and its part shapes.
struct Problem {
    const Tuner *tuner = nullptr;
    double omega = 0; // rad/s
    // A capacitor of X ohms is pfPerOhm / X pF; a coil of X ohms is X · uhPerOhm µH.
    double pfPerOhm = 0;  // 1/(ω·1 pF)
    double uhPerOhm = 0;  // 1/(ω·1 µH)
    double rs = 0;    // ohms
    Complex load;     // ohms, through the balun
    Shapes k;
    Complex mCoil; // 1/k of the coil: its admittance shape as a shunt part
    double lnC2Min = 0, lnC2Max = 0; // the T's C2 range, ln pF
};

Element Capacitor(const Problem &p, double x, bool shunt, const char *role,
                  const PartRange &range, const Complex &shape) {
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
// The T's reactances: C1, the coil, C2 (ohms); and a capacitor's value as set
// (pF; 0: as its reactance gives it), not as rounded through its reactance.
struct TSetting {
    double x1 = 0, xl = 0, x2 = 0;
    double c2 = 0;
    double c1 = 0;
    double efficiency = 0; // P_out / P_in
};

// P_out / P_in of the T whose input shows Rs: with 1 W into Zin = Rs,
// I_in² = 1/Rs, the node behind C1 is at V = I_in·(Rs − X1·k_C1), the load's
// current is V·Y where Y = 1/(Z_L + X2·k_C2), so
//   P_out / P_in = |Rs − X1·k_C1|²·|Y|²·Re Z_L / Rs.
double TEfficiency(const Problem &p, double x1, const Complex &y) {
    return CAbsSq(CSub({p.rs, 0}, CScale(p.k.cap1, x1))) * CAbsSq(y) * p.load.Re / p.rs;
}

// The T of these reactances as a design, rated (as Rate does, by the
// efficiency above: the ladder's own figure where its input shows Rs).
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

// The T with its output capacitor at c2 pF: the L network "series C1, shunt L
// across the line" into Z_L + X2·k_C2.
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

// The T with its input capacitor at c1 pF: what follows C1 must show
// Rs − X1·k_C1, so 1/(Z_L + X2·k_C2) = 1/(Rs − X1·k_C1) − y·m_L.
Design TWithC1(const Problem &p, double c1) {
    const double x1 = p.pfPerOhm / c1;
    const Complex rest = Inv(CSub({p.rs, 0}, CScale(p.k.cap1, x1)));
    Design best;
    double t[2], u[2];
    const int n = SolvePair(p.load, p.k.cap2, rest, p.mCoil, t, u);
    for (int i = 0; i < n; ++i) {
        const Complex y = Inv(CAdd(p.load, CScale(p.k.cap2, t[i])));
        Keep(TDesign(p, {x1, 1 / u[i], t[i], 0, c1}, y), best);
    }
    return best;
}

// Within the range, so that Excess is 0 (without its logarithm).
bool InRange(double value, const PartRange &range) {
    return value >= range.min && value <= range.max;
}

// How far `value` lies outside `range` as the T's search measures it (0
// inside): 1 − limit/value above, 1 − value/limit below; Excess's lower bound
// (ln x ≥ 1 − 1/x), equal to it near the range.
double SearchExcess(double value, const PartRange &range) {
    if (value > range.max) return 1 - range.max / value;
    if (value < range.min) return 1 - value / range.min;
    return 0;
}

// d(1 − P_out/P_in)/ds of the T's design with C2 = e^s pF (X2 = x2 ohms), Y =
// 1/(Z_L + X2·k_C2) = `y`, the root t of the quadratic of SolvePair (the
// coil's 1/X), its u (C1's X) and inverse = 1/(Y + t·m_L). Along s:
//   dX2 = −X2,  dY = Y²·X2·k_C2,
//   dt = −(dB·t + dC)/(2A·t + B)  (the quadratic's root moves with B and C),
//   dW = −(dY + dt·m_L)·inverse²,  du = −Re(dW·k̄_C1)/|k_C1|²,
//   d(P_out/P_in) = (Re Z_L/Rs)·(2 Re(g·dḡ)·|Y|² + |g|²·2 Re(Y·dȲ)),
// g = Rs − u·k_C1, dg = −du·k_C1.
double TSlope(const Problem &p, double x2, const Complex &y, double t, double u,
              const Complex &inverse) {
    const Complex &a = p.mCoil, &l = p.k.cap1;
    const double sigma = -p.rs * l.Im; // Im(Rs·l̄)
    const double A = sigma * CAbsSq(a);
    const double B = (a.Re * l.Im + a.Im * l.Re) + 2 * sigma * (y.Re * a.Re + y.Im * a.Im);
    const Complex dy = CMul(CMul(y, y), CScale(p.k.cap2, x2));
    const double dB = 2 * sigma * (dy.Re * a.Re + dy.Im * a.Im);
    const double dC = (dy.Re * l.Im + dy.Im * l.Re) + 2 * sigma * (y.Re * dy.Re + y.Im * dy.Im);
    const double dt = -(dB * t + dC) / (2 * A * t + B);
    const Complex dW = CScale(CMul(CAdd(dy, CScale(a, dt)), CMul(inverse, inverse)), -1);
    const double du = -(dW.Re * l.Re + dW.Im * l.Im) / CAbsSq(l);
    const Complex g = CSub({p.rs, 0}, CScale(l, u));
    const Complex dg = CScale(l, -du);
    const double dEff = p.load.Re / p.rs *
                        (2 * (g.Re * dg.Re + g.Im * dg.Im) * CAbsSq(y) +
                         CAbsSq(g) * 2 * (y.Re * dy.Re + y.Im * dy.Im));
    return -dEff;
}

// The objective of the T's search at C2 = e^s pF: the fraction of the power
// lost, 1 − P_out/P_in, of the better of the (up to two) designs, plus
// kSearchPenalty per unit of SearchExcess; kNoDesign where none exists.
// `feasible` gets the least of a design in range, or kNoDesign, `setting` that
// design and `slope`, where given, its TSlope. Cheaper than building the
// designs (TEfficiency); a root whose coil's penalty alone is above a design
// in range is not solved on.
double TObjective(const Problem &p, double s, double &feasible, TSetting &setting,
                  double *slope = nullptr) {
    const Tuner &tn = *p.tuner;
    feasible = kNoDesign;
    const double c2 = std::clamp(std::exp(s), tn.cap2.min, tn.cap2.max);
    const double x2 = p.pfPerOhm / c2;
    const Complex yl = Inv(CAdd(p.load, CScale(p.k.cap2, x2)));
    if (!Finite(yl)) return kNoDesign;
    const Complex rs = {p.rs, 0};
    double t[2];
    const int n = PairRoots(yl, p.mCoil, rs, p.k.cap1, t);
    // The coil of each root first: a root whose coil is in range is taken
    // first, and one whose coil's penalty alone is above it is not solved on.
    double xl[2], uh[2];
    bool coilOk[2];
    for (int i = 0; i < n; ++i) {
        xl[i] = 1 / t[i];
        uh[i] = xl[i] * p.uhPerOhm;
        coilOk[i] = InRange(uh[i], tn.coil);
    }
    const int order[2] = {n == 2 && !coilOk[0] && coilOk[1] ? 1 : 0,
                          n == 2 && !coilOk[0] && coilOk[1] ? 0 : 1};
    double best = kNoDesign;
    for (int k = 0; k < n; ++k) {
        const int i = order[k];
        if (!coilOk[i] && kSearchPenalty * SearchExcess(uh[i], tn.coil) >= best) continue;
        Complex inverse;
        const double u = PairSecond(yl, p.mCoil, rs, p.k.cap1, t[i], &inverse);
        if (!(u > 0) || !std::isfinite(u)) continue;
        // As Capacitor() and Coil() compute them, so that a design judged in
        // range here is in range when built.
        const double c1 = p.pfPerOhm / u;
        double eff = TEfficiency(p, u, yl);
        if (!(eff > 0) || !std::isfinite(eff)) continue;
        eff = std::min(eff, 1.0);
        if (coilOk[i] && InRange(c1, tn.cap1)) {
            if (1 - eff < feasible) {
                feasible = 1 - eff;
                setting = {u, xl[i], x2, c2, 0, eff};
                if (slope) *slope = TSlope(p, x2, yl, t[i], u, inverse);
            }
            best = std::min(best, 1 - eff);
            continue;
        }
        best = std::min(best, 1 - eff + kSearchPenalty * (SearchExcess(c1, tn.cap1) +
                                                         SearchExcess(uh[i], tn.coil)));
    }
    return best;
}

// The search for the T's free setting, the output capacitor C2 of least loss,
// over s = ln C2 (the objective of TObjective). It keeps the least loss met in
// range and where, the least penalised objective and where (whose design says
// why nothing is in range), and the best design in range with C1 exactly at a
// limit of its range (solved in closed form, so that an optimum on that edge is
// met exactly, not to the search's tolerance).
class TSearch {
public:
    struct Sample {
        double s = 0; // ln C2
        double f = 0; // the objective there
    };

    explicit TSearch(const Problem &p) : p_(p), lo_(p.lnC2Min), hi_(p.lnC2Max) {}

    // The whole range: kBracket samples, both ends among them, find the
    // neighbourhood of the least; an end that a step of kSearchTol inwards does
    // not improve, or C1 at a limit that its neighbours do not improve, settles
    // it; otherwise Brent's search between the neighbours of the best sample
    // refines it.
    void Full();

    // From a neighbour's C2 (ln pF): along a sweep the least moves little
    // from one point to the next.
    //   The hint's design out of range here: its C1 has most likely crossed the
    //   limit it sat on, so the start is C1's edge, solved exactly.
    //   At an end of the range: kept if a step of kSearchTol inwards does not
    //   lower the loss (as Full keeps an end that wins its samples).
    //   Otherwise steps of kWarmStep, doubling, walk downhill until the loss
    //   rises again or an end of the range is met; the bracket found is settled
    //   as Full settles its own.
    // False where it cannot start (no usable hint, no design in range near it)
    // or the walk does not end within kWarmMoves: Full must decide.
    bool Near(double lnHint);

    // Where C1's edge beats every design met inside the range and was not
    // shown to be the least around it, the least may lie further into the
    // stretch of C2 that the edge opens (the ranges can split C2's range into
    // separate stretches, and the samples of Full can miss one): a walk down
    // from the edge, as Near walks from a neighbour's C2.
    void FromEdge() {
        if (edgesTried_ && !edgeSettled_ && EdgeF() < bestF_) Near(edgeS_);
    }

    bool Matched() const { return bestF_ < kNoDesign || edges_.exists; }
    // The least loss in range, dB, where Matched().
    double LossDb() const {
        return EdgeF() < bestF_ ? edges_.lossDb : -10 * std::log10(best_.efficiency);
    }
    // C2 of that least, pF.
    double C2Pf() const { return EdgeF() < bestF_ ? edges_.e[2].value : best_.c2; }
    double LnC2() const { return EdgeF() < bestF_ ? edgeS_ : bestS_; }
    // The design of least loss in range, else the least penalised one (for the
    // reason it gives), built in full.
    Design Built() const {
        Design best;
        if (bestF_ < kNoDesign)
            best = TDesign(p_, best_, Inv(CAdd(p_.load, CScale(p_.k.cap2, best_.x2))));
        else
            best = TWithC2(p_, Clamped(leastS_));
        Keep(edges_, best);
        return best;
    }

private:
    double Clamped(double s) const {
        return std::clamp(std::exp(s), p_.tuner->cap2.min, p_.tuner->cap2.max);
    }
    // The objective of C1's edge.
    double EdgeF() const { return edges_.exists ? 1 - edges_.efficiency : kNoDesign; }

    // The objective at s; `feasible` gets its least in range there.
    double At(double s, double &feasible, double *slope = nullptr) {
        TSetting setting;
        const double f = TObjective(p_, s, feasible, setting, slope);
        if (feasible < bestF_) {
            bestF_ = feasible;
            bestS_ = s;
            best_ = setting;
        }
        if (f < leastObjective_) {
            leastObjective_ = f;
            leastS_ = s;
        }
        return f;
    }
    double At(double s) {
        double feasible;
        return At(s, feasible);
    }

    // The designs with C1 at either limit, once.
    void C1Edges() {
        if (edgesTried_) return;
        edgesTried_ = true;
        for (const double c1 : {p_.tuner->cap1.max, p_.tuner->cap1.min}) {
            const Design d = TWithC1(p_, c1);
            if (d.Feasible()) Keep(d, edges_);
        }
        if (edges_.exists) edgeS_ = std::log(edges_.e[2].value);
    }

    // True where C1's edge lies in [a, b], is no worse than `least` and a step
    // of kSearchTol to either side does not improve it.
    bool EdgeSettles(double a, double b, double least) {
        C1Edges();
        if (!edges_.exists) return false;
        const double se = edgeS_;
        const double edge = EdgeF();
        if (!(se >= a && se <= b && edge <= least)) return false;
        const double below = se - kSearchTol > a ? At(se - kSearchTol) : kNoDesign;
        const double above = se + kSearchTol < b ? At(se + kSearchTol) : kNoDesign;
        edgeSettled_ = below >= edge && above >= edge;
        return edgeSettled_;
    }

    // Brent's search for the least within [a.s, b.s], from the least known
    // point x and both ends: parabolas through the three best points where
    // they step well inside the interval, golden sections where not (near a
    // range limit the objective has a kink). It stops when the least is known
    // to kSearchTol, as a golden-section search would, in about a third of the
    // steps on a smooth stretch.
    void Brent(Sample a, Sample x, Sample b) {
        constexpr double kGoldenPart = 1 - kInvPhi; // 0.381966...
        constexpr double kParabolaSpread = 0.01;
        constexpr double tol1 = kSearchTol / 4, tol2 = 2 * tol1;
        double lo = a.s, hi = b.s;
        // The second and third best points; an end without a design does not
        // serve a parabola.
        Sample w = a.f < kNoDesign ? a : x, v = b.f < kNoDesign ? b : x;
        if (v.f < w.f) std::swap(v, w);
        double d = 0, e = hi - lo; // this step and the one before the last
        for (int iteration = 0; iteration < 100; ++iteration) {
            const double mid = 0.5 * (lo + hi);
            if (std::fabs(x.s - mid) <= tol2 - 0.5 * (hi - lo)) return;
            bool parabolic = false;
            if (std::fabs(e) > tol1) {
                const double r = (x.s - w.s) * (x.f - v.f);
                double q = (x.s - v.s) * (x.f - w.f);
                double p = (x.s - v.s) * q - (x.s - w.s) * r;
                q = 2 * (q - r);
                if (q > 0) p = -p;
                q = std::fabs(q);
                const double before = e;
                // Taken only when it is less than half the step before last and
                // lands inside; a NaN from a degenerate parabola is not.
                if (std::fabs(p) < std::fabs(0.5 * q * before) && p > q * (lo - x.s) &&
                    p < q * (hi - x.s)) {
                    // The vertex of a parabola that holds water, through
                    // points close enough for it to follow the objective
                    // (its error grows as their spread squared), within tol1
                    // of the least point met: that point is the least to the
                    // search's tolerance, with no more steps to prove it.
                    if (std::fabs(p) < tol1 * q && std::fabs(w.s - x.s) <= kParabolaSpread &&
                        std::fabs(v.s - x.s) <= kParabolaSpread && Convex(x, w, v))
                        return;
                    e = d;
                    d = p / q;
                    const double u = x.s + d;
                    if (u - lo < tol2 || hi - u < tol2) d = std::copysign(tol1, mid - x.s);
                    parabolic = true;
                }
            }
            if (!parabolic) {
                e = x.s >= mid ? lo - x.s : hi - x.s;
                d = kGoldenPart * e;
            }
            const Sample u{std::fabs(d) >= tol1 ? x.s + d : x.s + std::copysign(tol1, d), 0};
            const double fu = At(u.s);
            if (fu <= x.f) {
                (u.s >= x.s ? lo : hi) = x.s;
                v = w;
                w = x;
                x = {u.s, fu};
            } else {
                (u.s < x.s ? lo : hi) = u.s;
                if (fu <= w.f || w.s == x.s) {
                    v = w;
                    w = {u.s, fu};
                } else if (fu <= v.f || v.s == x.s || v.s == w.s) {
                    v = {u.s, fu};
                }
            }
        }
    }

    // The parabola through three points opens upwards (and they are distinct).
    static bool Convex(const Sample &x, const Sample &w, const Sample &v) {
        if (x.s == w.s || x.s == v.s || w.s == v.s) return false;
        const double slopeW = (w.f - x.f) / (w.s - x.s), slopeV = (v.f - x.f) / (v.s - x.s);
        return (slopeW - slopeV) / (w.s - v.s) > 0;
    }

    // [a.s, b.s] holds the least of the objective, x the least known in it.
    // C1's edge is tried only where `edgeNear` (a design met on the way was out
    // of range): with every one of them in range C1 does not cross a limit in
    // between.
    void Settle(Sample a, Sample x, Sample b, bool edgeNear) {
        if (edgeNear && EdgeSettles(a.s, b.s, x.f)) return;
        Brent(a, x, b);
    }

    const Problem &p_;
    const double lo_, hi_;
    double bestF_ = kNoDesign, bestS_ = lo_; // the least objective in range, and where
    TSetting best_;                              // the design there
    double leastObjective_ = kNoDesign, leastS_ = lo_;
    bool edgesTried_ = false;
    Design edges_;
    double edgeS_ = 0; // ln of its C2
    bool edgeSettled_ = false; // shown to be the least around it
};

void TSearch::Full() {
    Sample at[kBracket];
    double feasible[kBracket];
    for (int i = 0; i < kBracket; ++i) {
        at[i].s = lo_ + (hi_ - lo_) * i / (kBracket - 1);
        at[i].f = At(at[i].s, feasible[i]);
    }
    if (!(hi_ > lo_) || !(leastObjective_ < kNoDesign)) return;
    int ib = 0;
    for (int i = 1; i < kBracket; ++i)
        if (at[i].f < at[ib].f) ib = i;
    // The least usually lies on an edge: an end of C2's range or C1 at a limit.
    // The ends of C2's range are tried first; C1's limits when they do not
    // settle it.
    if ((ib == 0 || ib == kBracket - 1) && feasible[ib] == at[ib].f) {
        const double inward = ib == 0 ? at[0].s + kSearchTol : at[ib].s - kSearchTol;
        if (At(inward) >= at[ib].f) return;
    }
    Settle(at[std::max(ib - 1, 0)], at[ib], at[std::min(ib + 1, kBracket - 1)], true);
}

bool TSearch::Near(double lnHint) {
    if (!std::isfinite(lnHint) || !(hi_ > lo_)) return false;
    Sample m{std::clamp(lnHint, lo_, hi_), 0};
    double feasible, slope = NAN;
    const bool hintAtLo = m.s - lo_ < kSearchTol, hintAtHi = hi_ - m.s < kSearchTol;
    // At an end of the range the slope there tells whether the end holds.
    m.f = At(m.s, feasible, hintAtLo || hintAtHi ? &slope : nullptr);
    bool edgeNear = false;
    if (!(feasible < kNoDesign) || feasible != m.f) {
        C1Edges();
        if (!edges_.exists) return false;
        m = {edgeS_, EdgeF()};
        edgeNear = true;
        slope = NAN; // the hint's, not the edge's
        // Most often the least is on that edge still.
        if (EdgeSettles(lo_, hi_, m.f)) return true;
    }
    const auto sample = [&](double s) {
        const Sample x{s, At(s, feasible)};
        edgeNear = edgeNear || feasible != x.f;
        return x;
    };
    const auto settle = [&](const Sample &x, const Sample &y, const Sample &least) {
        if (x.s < y.s) Settle(x, least, y, edgeNear);
        else Settle(y, least, x, edgeNear);
    };
    // The walk: downhill from `prev` to `cur` in direction `dir`, the next
    // step `step` long.
    Sample prev, cur;
    double step, dir;
    const bool atLo = m.s - lo_ < kSearchTol, atHi = hi_ - m.s < kSearchTol;
    if (atLo || atHi) {
        // The end holds where the objective rises inwards: by the slope where
        // it is known (the hint's design), else by a step of kSearchTol.
        if (feasible == m.f && std::isfinite(slope) && (atLo ? slope >= 0 : slope <= 0))
            return true;
        const Sample inward = sample(atLo ? m.s + kSearchTol : m.s - kSearchTol);
        if (inward.f >= m.f) return true;
        prev = m, cur = inward;
        dir = atLo ? 1 : -1;
        step = kWarmStep;
    } else {
        const Sample a = sample(std::max(m.s - kWarmStep, lo_));
        const Sample b = sample(std::min(m.s + kWarmStep, hi_));
        if (m.f <= a.f && m.f <= b.f) {
            Settle(a, m, b, edgeNear);
            return true;
        }
        prev = m;
        dir = a.f < b.f ? -1 : 1;
        cur = dir < 0 ? a : b;
        step = 2 * kWarmStep;
    }
    for (int move = 0; move < kWarmMoves; ++move) {
        const double end = dir > 0 ? hi_ : lo_;
        if (cur.s == end) {
            // Downhill to the end of the range: the end holds unless a step
            // of kSearchTol inwards is lower still.
            const Sample inward = sample(end - dir * kSearchTol);
            if (inward.f >= cur.f) return true;
            settle(prev, cur, inward);
            return true;
        }
        const Sample next =
            sample(dir > 0 ? std::min(cur.s + step, hi_) : std::max(cur.s - step, lo_));
        if (next.f >= cur.f) {
            settle(prev, next, cur);
            return true;
        }
        prev = cur, cur = next;
        step *= 2;
    }
    return false;
}

// A figure of a reason: about three significant digits (ProseFigure).
std::string Figure(double v) {
    return ProseFigure(v);
}

std::string Impedance(const Complex &z) {
    return Figure(z.Re) + (z.Im < 0 ? " - j" : " + j") + Figure(std::fabs(z.Im)) + " ohms";
}

// Why the best design found is not within range, as "needs 410 pF; the output
// capacitor reaches 250 pF"; the two figures never read the same.
std::string OutOfRange(const Design &d) {
    const Element &e = d.e[d.worst];
    const char *unit = e.kind == PartKind::Capacitor ? " pF" : " \xC2\xB5H"; // µH in UTF-8
    const bool high = e.value > e.range->max;
    const auto [needs, limit] = ProseFiguresApart(e.value, high ? e.range->max : e.range->min);
    return "needs " + needs + unit + "; the " + e.role + (high ? " reaches " : " goes down to ") +
           limit + unit;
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

namespace {

// The load as the network sees it, through the balun (as given where the
// ratio is unusable: Unusable says so).
Complex Seen(const Tuner &tuner, const Complex &load) {
    const double balun = tuner.balun;
    return std::isfinite(balun) && balun > 0 ? CScale(load, 1 / balun) : load;
}

// A load of less resistance (a billionth of an ohm) is taken as none: no
// aerial comes within many orders of it, and below it the parts' currents
// are too large for their losses to keep the digits a balance of powers
// needs.
constexpr double kLeastLoadOhms = 1e-9;

// Why nothing can be tuned with these inputs, or nullptr.
const char *Unusable(const Tuner &tuner, const Complex &seen, double sourceOhms, double mhz,
                     double watts) {
    if (!(std::isfinite(tuner.balun) && tuner.balun > 0)) return "the balun ratio must be above 0";
    if (!(std::isfinite(sourceOhms) && sourceOhms > 0)) return "SOURCE must be above 0 ohms";
    if (!(std::isfinite(mhz) && mhz > 0)) return "the frequency must be above 0";
    if (!(std::isfinite(watts) && watts >= 0)) return "PW IN must not be negative";
    if (!Finite(seen)) return "the load is too large to compute with";
    if (seen.Re < 0) return "the load has negative resistance";
    if (!(seen.Re > 0)) return "the load has no resistance: it takes no power";
    if (seen.Re < kLeastLoadOhms)
        return "the load's resistance is below a billionth of an ohm: too small to tune for";
    if (tuner.network == TunerNetwork::Automatic) return nullptr;
    if (!RangeOk(tuner.coil)) return "the coil's range or Q is not usable";
    if (!RangeOk(tuner.cap1) || (tuner.network == TunerNetwork::HighPassT && !RangeOk(tuner.cap2)))
        return "a capacitor's range or Q is not usable";
    return nullptr;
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
        r.lnC2Min = std::log(tuner.cap2.min);
        r.lnC2Max = std::log(tuner.cap2.max);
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
    for (int k = 0; k < m.partCount; ++k) m.parts[k] = SettingOf(d.e[k]);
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

// The T's search, from a neighbour's C2 (ln pF; NaN: none).
TSearch SearchT(const Problem &p, double nearLnC2) {
    TSearch search(p);
    if (!search.Near(nearLnC2)) search.Full();
    search.FromEdge();
    return search;
}

// ln of a C2 in pF; NaN for none (0 or below).
double LnPf(double pf) {
    return pf > 0 ? std::log(pf) : NAN;
}

// The best design of an L network (any but the T and the automatic tuner).
Design SolveAnyL(const Problem &p) {
    switch (p.tuner->network) {
    case TunerNetwork::LSeriesLShuntCTx: return SolveL(p, true, true);
    case TunerNetwork::LSeriesLShuntCLine: return SolveL(p, true, false);
    case TunerNetwork::LSeriesCShuntLTx: return SolveL(p, false, true);
    case TunerNetwork::LSeriesCShuntLLine: return SolveL(p, false, false);
    case TunerNetwork::LSeriesLShuntCAuto: {
        Design d = SolveL(p, true, true);
        Keep(SolveL(p, true, false), d);
        return d;
    }
    case TunerNetwork::HighPassT:
    case TunerNetwork::Automatic: break;
    }
    return {};
}

} // namespace

double PartRoom(double value, double min, double max) {
    if (!(value >= min && value <= max) || !(max > min)) return 0;
    if (min > 0) return std::min(std::log(value / min), std::log(max / value)) / (std::log(max / min) / 2);
    return std::min(value - min, max - value) / ((max - min) / 2);
}

TunerSolution SolveTuner(const Tuner &tuner, const Complex &loadAtTunerOutput, double sourceOhms,
                         double mhz, double watts) {
    return SolveTunerNear(tuner, loadAtTunerOutput, sourceOhms, mhz, watts, 0);
}

TunerSolution SolveTunerNear(const Tuner &tuner, const Complex &loadAtTunerOutput,
                             double sourceOhms, double mhz, double watts, double nearC2Pf) {
    const Complex seen = Seen(tuner, loadAtTunerOutput);
    if (const char *why = Unusable(tuner, seen, sourceOhms, mhz, watts))
        return NotMatched(why, seen, watts);

    if (tuner.network == TunerNetwork::Automatic) {
        const double swr = SwrAgainst(seen, sourceOhms);
        if (!AutomaticMatches(tuner, swr)) {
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

    const Problem p = MakeProblem(tuner, MakeReady(tuner, mhz), seen, sourceOhms);
    const Design d = tuner.network == TunerNetwork::HighPassT ? SearchT(p, LnPf(nearC2Pf)).Built()
                                                              : SolveAnyL(p);
    if (!d.exists)
        return NotMatched(std::string(TunerNetworkName(tuner.network)) + " cannot match " +
                              Impedance(seen) + " to " + Figure(sourceOhms) + " ohms at any setting",
                          seen, watts);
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
