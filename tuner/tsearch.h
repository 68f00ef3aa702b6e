// Inside the tuner library: the search for the high-pass T's one free
// setting, its output capacitor C2 of least loss (tsearch.cpp).
#pragma once

#include <algorithm>
#include <cmath>

#include "tuner/networks.h"

namespace varnok::tuning {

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

    // The warm start's first step from a neighbour's C2 (2 % of C2), and from
    // a start carried on along a sweep (ln C2 moving on as it moved between
    // the two points before), which usually lands within 0.5 % of the least:
    // samples that close let a parabola through them settle it at once.
    static constexpr double kWarmStep = 0.02;
    static constexpr double kCarriedStep = 0.005;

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
    //   Otherwise steps of `firstStep`, doubling, walk downhill until the loss
    //   rises again or an end of the range is met; the bracket found is settled
    //   as Full settles its own.
    // False where it cannot start (no usable hint, no design in range near it)
    // or the walk does not end within kWarmMoves: Full must decide.
    bool Near(double lnHint, double firstStep = kWarmStep);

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
    Design Built() const;

  private:
    double Clamped(double s) const {
        return std::clamp(std::exp(s), p_.tuner->cap2.min, p_.tuner->cap2.max);
    }
    // The objective of C1's edge.
    double EdgeF() const { return edges_.exists ? 1 - edges_.efficiency : kNoDesign; }

    // The objective at s; `feasible` gets its least in range there.
    double At(double s, double &feasible, double *slope = nullptr);
    double At(double s);

    // The designs with C1 at either limit, once.
    void C1Edges();

    // True where C1's edge lies in [a, b], is no worse than `least` and a step
    // of kSearchTol to either side does not improve it.
    bool EdgeSettles(double a, double b, double least);

    // Brent's search for the least within [a.s, b.s], from the least known
    // point x and both ends: parabolas through the three best points where
    // they step well inside the interval, golden sections where not (near a
    // range limit the objective has a kink). It stops when the least is known
    // to kSearchTol, as a golden-section search would, in about a third of the
    // steps on a smooth stretch.
    void Brent(Sample a, Sample x, Sample b);

    // The parabola through three points opens upwards (and they are distinct).
    static bool Convex(const Sample &x, const Sample &w, const Sample &v);

    // [a.s, b.s] holds the least of the objective, x the least known in it.
    // C1's edge is tried only where `edgeNear` (a design met on the way was out
    // of range): with every one of them in range C1 does not cross a limit in
    // between.
    void Settle(Sample a, Sample x, Sample b, bool edgeNear);

    const Problem &p_;
    const double lo_, hi_;
    double bestF_ = kNoDesign, bestS_ = lo_; // the least objective in range, and where
    TSetting best_;                          // the design there
    double leastObjective_ = kNoDesign, leastS_ = lo_;
    bool edgesTried_ = false;
    Design edges_;
    double edgeS_ = 0;         // ln of its C2
    bool edgeSettled_ = false; // shown to be the least around it
};

// The T's search, from a neighbour's C2 (ln pF; NaN: none), its first step
// `firstStep` (TSearch::Near).
TSearch SearchT(const Problem &p, double nearLnC2, double firstStep = TSearch::kWarmStep);

} // namespace varnok::tuning
