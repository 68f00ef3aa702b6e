// The sweep view's pictures: the SWR against frequency in one panel per band,
// the Smith chart of the same sweep and the band table, each drawn by one
// function with a QPainter into a logical area of any size, so that the
// screen, PNG, SVG, PDF and the printer get the same picture. Beside each
// drawing, its geometry, which the screen uses to find the point under the
// mouse, and the texts that describe a point or a band.
#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QFontMetricsF>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "sweep/sweepdata.h"
#include "tuner/stationsweep.h"

class QPainter;

namespace varnok {

// The colour of band 1..10: the seven colours of Okabe and Ito's palette that
// read on white (their yellow does not), then three dark colours of Paul Tol's
// muted scheme. They stay apart for the common colour-vision deficiencies as
// far as ten colours can; colour is never the only cue, since every panel and
// every Smith curve also carries its band number.
QColor BandColor(int band);

// What tells a curve apart: a band's colour, number and name ("Band 3"), or
// for the k-th measurement (1..) one of four colours kept apart from the
// bands' (Tol's muted rose, green, teal and purple, in turn), the mark "Mk"
// and the mark with the file's name ("M1 dipole.s1p").
QColor SweptColor(const SweptBand &band);
QString SweptTag(const SweptBand &band);
QString SweptName(const SweptBand &band);

// What a chart shows of the results.
struct ChartContent {
    const SweepResults *results = nullptr;
    bool showTx = true;  // SWR / impedance at the transmitter end
    bool showAnt = true; // SWR / impedance at the antenna end
    // The station at every point, per entry of results->Bands() (the Station
    // page); null when there is no station.
    const std::vector<std::vector<StationPoint>> *station = nullptr;
};

// A point of the sweep: band index into SweepResults::Bands() and point index.
struct SweepHit {
    int band = -1;
    int point = -1;
    bool antenna = false; // the antenna end's curve (Smith chart)
};

// --- SWR against frequency --------------------------------------------------

// The SWR axis: logarithmic from 1 to kSwrAxisTop; an SWR above it runs off
// the top of its panel.
inline constexpr double kSwrAxisTop = 200;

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

// --- Smith chart -------------------------------------------------------------

struct SmithLayout {
    QRectF area;
    QPointF centre; // Γ = 0
    double radius = 0;
    QRectF legend;
};

SmithLayout LayOutSmithChart(const QRectF &area);
// The reflection coefficient of z against the real reference `ohms`,
// Γ = (z − R)/(z + R), placed on the chart: x right for Re Γ, y up for Im Γ.
// Empty when z + R is 0.
std::optional<QPointF> SmithPlace(const SmithLayout &layout, const Complex &z, double ohms);
void PaintSmithChart(QPainter &p, const QRectF &area, const ChartContent &content);
void PaintSmithBackground(QPainter &p, const QRectF &area, const ChartContent &content);
void PaintSmithCurves(QPainter &p, const QRectF &area, const ChartContent &content);

// What the backgrounds of both charts depend on besides their size, as a text
// that differs when they differ: the description, SOURCE and ZR, the ends
// shown, and each band's number and frequencies.
QString BackgroundKey(const ChartContent &content);
// The plotted point nearest to `at` within `reach` pixels, if any.
std::optional<SweepHit> SmithPointAt(const SmithLayout &layout, const ChartContent &content,
                                     QPointF at, double reach = 12);
std::optional<QPointF> SmithPointPlace(const SmithLayout &layout, const ChartContent &content,
                                       const SweepHit &hit);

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

// --- texts ----------------------------------------------------------------------

// The figures of one point in a few lines: frequency, impedance and SWR at
// both ends, total and matched loss, power at the antenna, voltage and current
// maxima; or why the point has none.
// A panel's or legend line's title, "Name: start – end MHz", in `width`
// pixels of `fm`: too long, it keeps the band number or M-number and the end
// of the rest, so that names that begin alike stay apart.
QString ShortTitle(const QFontMetricsF &fm, const SweptBand &band, double width);

QString PointReadout(const SweepResults &results, const SweepHit &hit);

// The band table: header and one row per band. "—" where a band has no
// figure, "none" for a bandwidth whose SWR limit is never reached, "≥" before
// a bandwidth that reaches the end of the sweep.
QStringList BandTableHeader();
QStringList BandTableRow(const SweptBand &band);
void PaintBandTable(QPainter &p, const QRectF &area, const SweepResults &results);

// Figures at or beyond this size are shown in engineering notation: no loss,
// voltage, current or frequency of a real station comes near it, and written
// out they would fill a cell with dozens of digits.
inline constexpr double kLargestPlainFigure = 1e9;

// A number with `decimals` places and a dot, never "-0"; from
// kLargestPlainFigure on, Engineering.
QString Fixed(double value, int decimals);
// A number as three significant digits and a power of ten that is a multiple
// of 3, "76.3E+72", "−1.5E+12": at most 10 characters for any finite double.
QString Engineering(double value);
// An impedance as "R + jX Ω" with one decimal.
QString Ohms(const Complex &z);
// A frequency in MHz with up to four decimals, trailing zeros dropped; from
// kLargestPlainFigure on, Engineering.
QString Mhz(double mhz);

} // namespace varnok
