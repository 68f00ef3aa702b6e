// A band or a measured antenna carried through the whole feed chain, point by
// point, as the sweep view shows it: each point's figures as one line's
// (ChainAsLinePoint) and each element's own loss beside them.
//
// A chain that is the main window's line alone is swept exactly as the line
// is (ExactSweep, MeasuredSweep), so that its figures are the line's to the
// last digit. A measurement taken behind some elements of the chain (at the
// transmitter end, or after a chosen element) is first carried back to the
// antenna (ChainBack); a point where that cannot be done has no figures and
// says why.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "chain/chainstation.h"
#include "chain/feedchain.h"
#include "core/measured.h"
#include "linemath/exactsweep.h"
#include "tuner/stationsweep.h"

namespace varnok {

// Where a measurement was taken: behind how many elements of the chain, from
// the antenna. 0: at the antenna's feedpoint; kMeasuredAtTransmitter: behind
// all of them, however many the chain has.
inline constexpr int kMeasuredAtTransmitter = -1;

// The elements behind which a measurement marked `after` lies in a chain of
// `elements` elements: `after` itself (at most `elements`), all of them for
// kMeasuredAtTransmitter, none for anything else below 0.
std::size_t MeasuredBehind(int after, std::size_t elements);

struct ChainSweep {
    std::vector<ExactPoint> points; // as ExactSweep or MeasuredSweep gives them
    // Each element's loss at each point, dB: points × elements, point by
    // point; NaN where a point has no figures or no power leaves the element.
    // None (elements 0) for the main line alone, whose loss is the points'.
    std::vector<double> elementLossDb;
    std::size_t elements = 0;

    double LossDb(std::size_t point, std::size_t element) const {
        return elementLossDb[point * elements + element];
    }
};

// Whether `chain` (resolved: the main line in it) is the main line alone.
bool MainLineAlone(std::span<const ChainElement> chain);

// The index of the main window's line in a resolved chain (0 when none is marked).
std::size_t MainLineIndex(std::span<const ChainElement> chain);

// The band through the resolved chain at `points` points, frequencies and
// loads exactly as ExactSweep takes them; each line section guarded with the
// band's start frequency (GuardedChain). The SWR at the antenna is against the
// main line's ZR, Zc and γl are the main line's.
ChainSweep ChainBandSweep(const ExactBand &band, const FeedChain &chain, double sourceOhms,
                          double watts, int points = kExactSweepPoints);

// A measured antenna through the resolved chain, guarded with its lowest
// frequency above 0 as MeasuredSweep does; measured behind `after` elements
// (MeasuredBehind), each point is first carried back to the antenna, and the
// points' loads are the antenna's own impedance so found.
ChainSweep ChainMeasuredSweep(std::span<const MeasuredPoint> points, const FeedChain &chain,
                              double sourceOhms, double watts, int after = 0);

// The station with its tuner at the antenna's feedpoint along swept points
// (their frequencies and antennas; a point without figures keeps its reason):
// ChainStationAt at each, the chain guarded with `guardMhz` as the sweep
// guarded it, each T search started from the last matched point's C2. Each
// element's loss is the chain's as the matched tuner loads it with SOURCE.
struct RemoteTunerSweep {
    std::vector<StationPoint> points;
    std::vector<double> elementLossDb; // points × elements, as ChainSweep's
    std::size_t elements = 0;
};
RemoteTunerSweep RemoteTunerAlong(const Tuner &tuner, const FeedChain &chain, double guardMhz,
                                  std::span<const ExactPoint> antennas, double sourceOhms,
                                  double watts);

// One band's rows of a CSV and its elements' losses there (points ×
// elements, as ChainSweep holds them; empty: none known).
struct CsvLosses {
    std::size_t rows = 0;
    std::span<const double> lossDb;
};

// The CSV text `csv` of SweepCsv or StationCsv (notes, header, one row per
// point, bands in order) with a column per element of the chain after each
// row: "loss <name> (dB)" in the header, and on the rows of each band its
// losses point by point; a loss that is NaN, or not known, leaves its field
// empty. `digits` significant digits (0: the shortest form that reads back).
std::string WithElementColumns(const std::string &csv, std::span<const std::string> names,
                               std::span<const CsvLosses> bands, int digits);

// The chain's elements in one line, from the antenna: "line, 4:1 balun, RG-8X
// 10 ft"; `main` names the main window's line.
std::string ChainNames(std::span<const ChainElement> chain, const std::string &main = "line");

} // namespace varnok
