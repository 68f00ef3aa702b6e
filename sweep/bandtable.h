// The band table: one row of figures per band and measurement.
#pragma once

#include <QPointF>
#include <QRectF>
#include <optional>

#include "sweep/chartdraw.h"

class QPainter;

namespace varnok {

// The band table: header and one row per band. "—" where a band has no
// figure, "none" for a bandwidth whose SWR limit is never reached, "≥" before
// a bandwidth that reaches the end of the sweep.
QStringList BandTableHeader();
QStringList BandTableRow(const SweptBand &band);
void PaintBandTable(QPainter &p, const QRectF &area, const SweepResults &results);

} // namespace varnok
