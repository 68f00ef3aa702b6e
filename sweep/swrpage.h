// The SWR page: the SWR against frequency in one panel per band and
// measurement, on a shared logarithmic axis. A modelled antenna, which has
// figures only where it was computed (the bands' ranges), has a panel for
// each run of points it holds, or, when the content asks for it, each run
// drawn in the panel of the band it lies in; a curve never joins two runs.
#pragma once

#include <QPointF>
#include <QRectF>
#include <optional>

#include "sweep/chartdraw.h"

class QPainter;

namespace varnok {

// --- SWR against frequency --------------------------------------------------

// A run of points of an entry of Bands() drawn in a panel.
struct SwrCurve {
    int band = -1; // index into Bands()
    PointRun run;
};

struct SwrPanel {
    int band = -1;                   // index into Bands(): the entry the panel is named after
    QRectF plot;                     // the plotting area; x from the first to the last point
    PointRun run = {};               // the points of `band` drawn in it
    double lowMhz = 0, highMhz = 0;  // the frequencies at its left and right edges
    std::vector<SwrCurve> over = {}; // model runs drawn in this band's panel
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
// x of point i of `band` in `panel`: SweptX for the entry the panel is
// named after, by frequency between the panel's edges for a run drawn over it.
double PanelX(const SwrPanel &panel, const SweptBand &band, int i);
// A panel's frequencies below it and its band's name above it, with the tags
// of the models drawn over it, each in its colour (the SWR and Station pages).
void PaintPanelLabels(QPainter &p, const QFontMetricsF &fm, const QFont &bold, const QRectF &r,
                      const SwrPanel &panel, const std::vector<SweptBand> &bands);
// The curves of a panel: its own run first, then those drawn over it.
std::vector<SwrCurve> PanelCurves(const SwrPanel &panel);
// The panel a curve of which holds `hit`'s point; null for a hit outside the
// bands or their points, or on no panel's curve.
const SwrPanel *PanelOfHit(const SwrLayout &layout, const ChartContent &content,
                           const SweepHit &hit);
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
