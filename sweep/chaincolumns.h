// The feed chain's loss element by element in the sweep view: the band
// table's column, the hover readout's line and the names of the CSV's
// columns. Shown only when the chain is more than the main window's line, or
// the tuner sits at the antenna; with the line alone nothing here shows.
#pragma once

#include <QString>

#include <span>
#include <string>
#include <vector>

#include "sweep/sweepdata.h"
#include "tuner/stationsweep.h"

namespace varnok {

// The elements' names from the antenna ("main line", "4:1 balun", "RG-8X
// 10 ft"), or none when the chain is the main line alone with the tuner at the
// transmitter.
std::vector<std::string> ChainColumnNames(const SweepInputs &inputs);

QString ChainTableHeader();
// Each element's loss range over a band's points (`loss`: points × names),
// "main line 0.52–0.61; 4:1 balun 0.20".
QString ChainTableCell(const std::vector<std::string> &names, std::span<const double> loss);
// The point's loss element by element, then the tuner's when `station` has
// it; empty when the point has none.
QString ChainReadout(const std::vector<std::string> &names, std::span<const double> loss,
                     int point, const StationPoint *station);

} // namespace varnok
