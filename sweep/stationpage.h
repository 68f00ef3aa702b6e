// The Station loss page: the line's and the tuner's loss against frequency.
#pragma once

#include <QPointF>
#include <QRectF>
#include <optional>

#include "sweep/chartdraw.h"
#include "sweep/swrpage.h"

class QPainter;

namespace varnok {

// --- the station: tuner and line loss against frequency ---------------------
//
// The same panels as the SWR page. In each, the line's loss is a filled area
// from 0 dB, the tuner's loss a darker area stacked on it, so that the top
// edge is the loss of both (in dB they add: the efficiencies multiply). Where
// the tuner cannot match, a red strip runs along the bottom of the panel with
// red hatching on a pale red wash above it, and no area is drawn. The loss axis is linear and
// shared by all panels.

// The colour of the strip and hatching that mark what the tuner cannot match.
inline constexpr QRgb kUnmatchedRgb = 0xffd00000;
// Height of that strip, logical pixels, inside the bottom of the plot.
inline constexpr double kUnmatchedStrip = 6;

SwrLayout LayOutStationChart(const QRectF &area, const ChartContent &content);
// The top of the loss axis, dB: of 0.4, 0.8, 2, 4, 8 times a power of ten, the
// least above the highest loss of tuner and line at a matched point (0.4 dB
// when there is none, at most 40 dB; a loss above it runs off the top).
double StationAxisTopDb(const ChartContent &content);
// Pixel height of a loss in dB in `plot`: y = bottom − h·dB/top.
double LossY(const QRectF &plot, double db, double topDb);
void PaintStationChart(QPainter &p, const QRectF &area, const ChartContent &content);
void PaintStationBackground(QPainter &p, const QRectF &area, const ChartContent &content);
void PaintStationCurves(QPainter &p, const QRectF &area, const ChartContent &content);
// Where a point lies on its panel: at the loss of tuner and line, or on the
// red strip where the tuner cannot match; empty for a point without figures.
std::optional<QPointF> StationPointPlace(const SwrLayout &layout, const ChartContent &content,
                                         const SweepHit &hit);

} // namespace varnok
