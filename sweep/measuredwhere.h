// The dialog of File, Measured where… in the sweep view: which measured
// antenna, and where along the feed chain it was measured (at the antenna,
// after a chosen element, or at the transmitter end).
#pragma once

#include <QStringList>

#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace varnok {

struct MeasuredWhere {
    int antenna = 0; // index into the list of antennas
    int after = 0;   // AntennaSources::Antenna::measuredAfter
};

// The places a measurement can be taken along a chain of `elements` (named
// from the antenna), as the dialog lists them, and the `after` of each.
QStringList MeasuredPlaces(const std::vector<std::string> &elements);
int MeasuredPlaceAfter(int place, std::size_t elements);
int MeasuredPlaceOf(int after, std::size_t elements);

// Asks; empty when the user cancels. `current[k]` is where antenna k is
// marked now.
std::optional<MeasuredWhere> AskMeasuredWhere(QWidget *parent, const QStringList &antennas,
                                              const std::vector<int> &current,
                                              const std::vector<std::string> &elements);

} // namespace varnok
