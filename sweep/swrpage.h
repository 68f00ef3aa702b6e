// The SWR page: the SWR against frequency in one panel per band and
// measurement, on a shared logarithmic axis.
#pragma once

#include <QPointF>
#include <QRectF>
#include <optional>

#include "sweep/chartdraw.h"

class QPainter;

namespace varnok {

// --- SWR against frequency --------------------------------------------------

struct SwrPanel {
    int band = -1; // index into Bands()
    QRectF plot;   // the plotting area; x from the first to the last point
};

struct SwrLayout {
    QRectF area;
    std::vector<SwrPanel> panels;
};

// Panels in one row for up to three bands, else in two rows.
SwrLayout LayOutSwrChart(const QRectF &area, const ChartContent &content);
// Pixel height of an SWR of 1 or more in `plot`: y = bottom − h·ln(s)/ln(top).
double SwrY(const QRectF &plot, double swr);
// x of point i of n in `plot`.
double PointX(const QRectF &plot, int i, int n);
// x of point i of a swept band in `plot`: PointX for a band (its points are
// evenly spaced), at its frequency for a measurement, whose first and last
// frequencies are the ends of the plot.
double SweptX(const QRectF &plot, const SweptBand &band, int i);
// The chart is its background (titles, legend, grid, labels), which an edit
// of the line leaves as it is, and its curves over it.
void PaintSwrChart(QPainter &p, const QRectF &area, const ChartContent &content);
void PaintSwrBackground(QPainter &p, const QRectF &area, const ChartContent &content);
void PaintSwrCurves(QPainter &p, const QRectF &area, const ChartContent &content);
// The point of the panel under `at` whose frequency is nearest, if any.
std::optional<SweepHit> SwrPointAt(const SwrLayout &layout, const ChartContent &content,
                                   QPointF at);
// Where a point lies on its panel (at the SWR at the transmitter, or at the
// antenna when only that is shown); empty for a point without that SWR.
std::optional<QPointF> SwrPointPlace(const SwrLayout &layout, const ChartContent &content,
                                     const SweepHit &hit);

} // namespace varnok
