// The station with its whole feed: the tuner at the transmitter (matching
// what the chain's transmitter end shows) or at the antenna's feedpoint (a
// remote tuner matching the antenna itself to SOURCE, so that the chain
// behind it is loaded with SOURCE), and the power that reaches the antenna.
#pragma once

#include <span>
#include <vector>

#include "chain/feedchain.h"
#include "tuner/tuner.h"

namespace varnok {

enum class TunerPlace {
    Transmitter, // between the transmitter and the chain
    Antenna,     // at the feedpoint, between the chain and the antenna
};

struct ChainStationPoint {
    ChainPoint chain;       // its powers as the station drives it
    TunerSolution tuner;
    StationFigures station; // lineLossDb: the whole chain's loss
};

// The station at `mhz` with the antenna `antenna`, SOURCE `sourceOhms` and
// PW IN `watts`. At the transmitter: the tuner solved for the chain's input,
// the chain driven with the tuner's output. At the antenna: the chain carries
// SOURCE (the matched tuner's input) to the transmitter and is driven with
// PW IN; the tuner, solved for the antenna, takes what the chain delivers.
// The T's search starts from `nearC2Pf` (SolveTunerNear; 0 for none).
ChainStationPoint ChainStationAt(const Tuner &tuner, TunerPlace place,
                                 std::span<const ChainElement> chain, double mhz,
                                 const Complex &antenna, double sourceOhms, double watts,
                                 double nearC2Pf = 0);

// The station along the points of a sweep (the antennas at their frequencies),
// each point's T search started from the last matched one's C2.
std::vector<ChainStationPoint> ChainStationSweep(const Tuner &tuner, TunerPlace place,
                                                 std::span<const ChainElement> chain,
                                                 std::span<const ExactPoint> antennas,
                                                 double sourceOhms, double watts);

// "transmitter" or "antenna", as the station file writes it.
const char *TunerPlaceKey(TunerPlace place);

} // namespace varnok
