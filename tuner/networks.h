// Inside the tuner library (callers include tuner/tuner.h): the ladder of
// parts a network is built from, its designs and how they are rated, and the
// closed-form L network every network here reduces to (networks.cpp).
#pragma once

#include <cmath>
#include <numbers>

#include "tuner/tuner.h"

namespace varnok::tuning {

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

inline bool Finite(const Complex &z) {
    return std::isfinite(z.Re) && std::isfinite(z.Im);
}

inline Complex Inv(const Complex &z) {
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
    double Objective() const { return exists ? lossDb + kPenaltyDb * violation : kNoDesign; }
    bool Feasible() const { return exists && violation == 0; }
};

// The shapes k of the parts: Z = X·k (see tuner.h).
struct Shapes {
    Complex cap1, cap2, coil;
};

// The shape k of a capacitor of quality Q: Z = X·(1/Q − j).
Complex CapShape(double q);
// The shape k of a coil of quality Q, its loss counted as `loss` says.
Complex CoilShape(double q, CoilLoss loss);

// What the solver works with: ω, the source, the load the network sees, the
// tuner and its part shapes.
struct Problem {
    const Tuner *tuner = nullptr;
    double omega = 0; // rad/s
    // A capacitor of X ohms is pfPerOhm / X pF; a coil of X ohms is X · uhPerOhm µH.
    double pfPerOhm = 0; // 1/(ω·1 pF)
    double uhPerOhm = 0; // 1/(ω·1 µH)
    double rs = 0;       // ohms
    Complex load;        // ohms, through the balun
    Shapes k;
    Complex mCoil;                   // 1/k of the coil: its admittance shape as a shunt part
    double lnC2Min = 0, lnC2Max = 0; // the T's C2 range, ln pF
};

// The T's reactances: C1, the coil, C2 (ohms); and a capacitor's value as set
// (pF; 0: as its reactance gives it), not as rounded through its reactance.
struct TSetting {
    double x1 = 0, xl = 0, x2 = 0;
    double c2 = 0;
    double c1 = 0;
    double efficiency = 0; // P_out / P_in
};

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
// PairRoots gives the roots t alone (those > 0), PairSecond the u of one,
// SolvePair the pairs.
inline int PairRoots(const Complex &base, const Complex &a, const Complex &target, const Complex &l,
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
inline double PairSecond(const Complex &base, const Complex &a, const Complex &target,
                         const Complex &l, double t, Complex *inverse = nullptr) {
    const Complex d = Inv(CAdd(base, CScale(a, t)));
    if (inverse) *inverse = d;
    const Complex w = CSub(d, target);
    return -(w.Re * l.Re + w.Im * l.Im) / CAbsSq(l);
}

int SolvePair(const Complex &base, const Complex &a, const Complex &target, const Complex &l,
              double t[2], double u[2]);

// P_out / P_in of the T whose input shows Rs: with 1 W into Zin = Rs,
// I_in² = 1/Rs, the node behind C1 is at V = I_in·(Rs − X1·k_C1), the load's
// current is V·Y where Y = 1/(Z_L + X2·k_C2), so
//   P_out / P_in = |Rs − X1·k_C1|²·|Y|²·Re Z_L / Rs.
inline double TEfficiency(const Problem &p, double x1, const Complex &y) {
    return CAbsSq(CSub({p.rs, 0}, CScale(p.k.cap1, x1))) * CAbsSq(y) * p.load.Re / p.rs;
}

// Keeps the better of `d` and `best`: a design in range beats one out of it;
// among designs in range the one of less loss, otherwise the one of the least
// penalised objective.
void Keep(const Design &d, Design &best);

// The best design of an L network (any but the T and the automatic tuner).
Design SolveAnyL(const Problem &p);

// The T of these reactances as a design, rated (as Rate does, by
// TEfficiency: the ladder's own figure where its input shows Rs).
Design TDesign(const Problem &p, const TSetting &t, const Complex &y);

// The T with its output capacitor at c2 pF: the L network "series C1, shunt L
// across the line" into Z_L + X2·k_C2.
Design TWithC2(const Problem &p, double c2);

// The T with its input capacitor at c1 pF, the best of its designs in range
// (Feasible), else none: what follows C1 must show Rs − X1·k_C1, so
// 1/(Z_L + X2·k_C2) = 1/(Rs − X1·k_C1) − y·m_L. A root with a part out of
// range is not built.
Design TWithC1InRange(const Problem &p, double c1);

// The solution with the stress of each part at `watts` into the tuner: the
// figures of Rate at 1 W scaled by √watts (volts, amperes) and watts (power).
TunerSolution Realise(const Design &d, const Problem &p, double watts);

} // namespace varnok::tuning
