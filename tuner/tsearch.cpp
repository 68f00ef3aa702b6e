// The search for the high-pass T's free setting: the loss (with a penalty
// outside the parts' ranges) as a function of ln C2, sampled and refined by
// Brent's method, or walked downhill from a neighbour's setting.
#include "tuner/tsearch.h"

namespace varnok::tuning {

namespace {

// As kPenaltyDb, for the search of the T's free setting, whose objective is the
// fraction of the power lost (1 − P_out/P_in), and whose measure of the
// excess is 1 − limit/needed (ln x's lower bound 1 − 1/x: the same near the
// edge, no logarithm in the search): 100 dB per neper is about 23 of that near
// no loss.
constexpr double kSearchPenalty = 25;
// Bracketing samples of ln C2 over its range, both ends included, before
// Brent's search between the neighbours of the best one.
constexpr int kBracket = 5;
// The search stops when it knows the least to this in ln C2: 1e-4 is 0.01 %
// of C2, far below any dial, and the loss there differs from the least by far
// less than 10⁻⁶ dB.
constexpr double kSearchTol = 1e-4;
// How often the warm start's step may double on its walk downhill: twelve
// reach e^20 from the smaller first step (0.5 %), past any range.
constexpr int kWarmMoves = 12;
constexpr double kInvPhi = 0.6180339887498949; // 1/φ of the golden section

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
        best = std::min(
            best,
            1 - eff + kSearchPenalty * (SearchExcess(c1, tn.cap1) + SearchExcess(uh[i], tn.coil)));
    }
    return best;
}

} // namespace

double TSearch::At(double s, double &feasible, double *slope) {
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

double TSearch::At(double s) {
    double feasible;
    return At(s, feasible);
}

void TSearch::C1Edges() {
    if (edgesTried_) return;
    edgesTried_ = true;
    for (const double c1 : {p_.tuner->cap1.max, p_.tuner->cap1.min}) {
        const Design d = TWithC1InRange(p_, c1);
        if (d.Feasible()) Keep(d, edges_);
    }
    if (edges_.exists) edgeS_ = std::log(edges_.e[2].value);
}

bool TSearch::EdgeSettles(double a, double b, double least) {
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

void TSearch::Brent(Sample a, Sample x, Sample b) {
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

bool TSearch::Convex(const Sample &x, const Sample &w, const Sample &v) {
    if (x.s == w.s || x.s == v.s || w.s == v.s) return false;
    const double slopeW = (w.f - x.f) / (w.s - x.s), slopeV = (v.f - x.f) / (v.s - x.s);
    return (slopeW - slopeV) / (w.s - v.s) > 0;
}

void TSearch::Settle(Sample a, Sample x, Sample b, bool edgeNear) {
    if (edgeNear && EdgeSettles(a.s, b.s, x.f)) return;
    Brent(a, x, b);
}

Design TSearch::Built() const {
    Design best;
    if (bestF_ < kNoDesign)
        best = TDesign(p_, best_, Inv(CAdd(p_.load, CScale(p_.k.cap2, best_.x2))));
    else
        best = TWithC2(p_, Clamped(leastS_));
    Keep(edges_, best);
    return best;
}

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

bool TSearch::Near(double lnHint, double firstStep) {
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
        if (x.s < y.s)
            Settle(x, least, y, edgeNear);
        else
            Settle(y, least, x, edgeNear);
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
        step = firstStep;
    } else {
        const Sample a = sample(std::max(m.s - firstStep, lo_));
        const Sample b = sample(std::min(m.s + firstStep, hi_));
        if (m.f <= a.f && m.f <= b.f) {
            Settle(a, m, b, edgeNear);
            return true;
        }
        prev = m;
        dir = a.f < b.f ? -1 : 1;
        cur = dir < 0 ? a : b;
        step = 2 * firstStep;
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

TSearch SearchT(const Problem &p, double nearLnC2, double firstStep) {
    TSearch search(p);
    if (!search.Near(nearLnC2, firstStep)) search.Full();
    search.FromEdge();
    return search;
}

} // namespace varnok::tuning
