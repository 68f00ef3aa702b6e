// The station's columns of the sweep view's band table: whether the tuner
// matches the whole band, the tuner's loss and the loss of tuner and line
// together, the efficiency, and the highest stress on the tuner's parts.
#pragma once

#include <QStringList>

#include "tuner/stationsweep.h"

namespace varnok {

QStringList StationTableHeader();
QStringList StationTableRow(const StationSummary &summary);
// The tooltip of the "matches" cell: where and why the tuner does not match.
QString StationTableWhy(const StationSummary &summary);
// The station at one point, for the hover readout: the tuner's settings with
// the stress on each part, its loss, and the power at the antenna; or why the
// tuner does not match.
QString StationReadout(const StationPoint &point);

} // namespace varnok
