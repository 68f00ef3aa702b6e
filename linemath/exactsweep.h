// The fine sweep of one band through the exact line model (exactline.h), and
// the summary of a band: lowest SWR, 2:1 and 3:1 bandwidths, loss range and
// the highest voltage and current on the line.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "core/measured.h"
#include "linemath/exactline.h"

namespace varnok {

inline constexpr int kExactSweepPoints = 201;       // points per band unless told otherwise
inline constexpr int kExactSweepMaxPoints = 100001; // more points than this are not swept

// One band as the band table holds it: the load at the start and at the end
// frequency, in ohms; frequencies in MHz.
struct ExactBand {
    double startMhz = 0;
    double endMhz = 0;
    Complex loadStart;
    Complex loadEnd;
};

// Point i of a band swept at n points (n ≥ 2): f_i = f0 + (f1 − f0)·i/(n − 1),
// the load in the same step. Every sweep of a band takes its points here, so
// that the line's and the chain's agree to the bit.
inline void BandPointAt(const ExactBand &band, int i, int n, double &mhz, Complex &load) {
    const double steps = n - 1;
    mhz = band.startMhz + (band.endMhz - band.startMhz) * i / steps;
    load = {band.loadStart.Re + (band.loadEnd.Re - band.loadStart.Re) * i / steps,
            band.loadStart.Im + (band.loadEnd.Im - band.loadStart.Im) * i / steps};
}

// The band swept at `points` evenly spaced frequencies from its start to its
// end frequency, both included: f_i = f0 + (f1 − f0)·i/(n − 1), the load
// interpolated linearly in the same step, Z_i = Z0 + (Z1 − Z0)·i/(n − 1).
// `line` is taken through GuardedFeedline with the start frequency first (a
// velocity factor of 0 as 0.1, a loss frequency below 1 MHz as the start
// frequency), `sourceOhms` is the reference of the SWR at the transmitter and
// `watts` the power into the line; see ExactLinePoint.
// A start frequency of 0 sweeps nothing: the result is empty. An end frequency
// of 0 (an empty box) sweeps from the start frequency down to 0 MHz, as the
// main window's sweep does; its last point has no figures. Fewer than 2 points
// are taken as 2, more than kExactSweepMaxPoints as that many.
std::vector<ExactPoint> ExactSweep(const ExactBand &band, const ExactFeedline &line,
                                   double sourceOhms, double watts, int points = kExactSweepPoints);

// The lowest frequency above 0 among `points` (MHz); 0 when there is none.
// The start frequency the guards of a measured sweep are taken at.
double LowestMhz(std::span<const MeasuredPoint> points);
double LowestMhz(std::span<const ExactPoint> points); // the same of swept points

// A measured antenna through the line: at each measured frequency the
// figures of ExactLinePoint with the measured impedance as the load, in the
// order of the points. `line` is taken through GuardedFeedline with the lowest
// measured frequency above 0 as the start frequency, as ExactSweep takes a
// band's. A point at 0 MHz keeps its place without figures.
std::vector<ExactPoint> MeasuredSweep(std::span<const MeasuredPoint> points,
                                      const ExactFeedline &line, double sourceOhms, double watts);

// A figure and the frequency (MHz) where it occurs.
struct AtFrequency {
    double value = 0;
    double mhz = 0;
};

// The frequency range around the lowest SWR in which the SWR at the
// transmitter stays at or below a limit. Each edge lies where the SWR,
// taken as a straight line between neighbouring points, crosses the limit.
// An edge that reaches the end of the sweep, or a point without an SWR, stops
// there and is marked cut: the range may go on beyond it.
struct SwrSpan {
    double lowMhz = 0;
    double highMhz = 0;
    bool lowCut = false;
    bool highCut = false;
    double WidthMhz() const { return highMhz - lowMhz; }
};

// The greatest voltage or current of a band and the frequency where it occurs.
struct LineHighest {
    LineMaximum max;
    double mhz = 0;
};

struct LossRange {
    double minDb = 0;
    double maxDb = 0;
};

inline constexpr double kSwrLimit2 = 2; // the 2:1 bandwidth
inline constexpr double kSwrLimit3 = 3; // the 3:1 bandwidth

// The summary of a swept band. Every figure is taken over the points that have
// it; each is empty when no point has it (an empty sweep, or no point with
// figures), and a bandwidth is empty when the SWR never comes down to its limit.
struct BandSummary {
    std::optional<AtFrequency> lowestSwrTx; // lowest SWR at the transmitter (first one)
    std::optional<SwrSpan> span2;           // SWR at the transmitter ≤ 2
    std::optional<SwrSpan> span3;           // SWR at the transmitter ≤ 3
    std::optional<LossRange> totalLoss;     // lowest and highest total loss, dB
    std::optional<LineHighest> highestVolts;
    std::optional<LineHighest> highestAmps;
    int pointsWithoutFigures = 0;
};

BandSummary SummariseBand(const std::vector<ExactPoint> &points);

// The span of SwrSpan around the lowest SWR at the transmitter for `limit`;
// empty when no point has an SWR at or below it.
std::optional<SwrSpan> SwrSpanAtMost(const std::vector<ExactPoint> &points, double limit);

} // namespace varnok
