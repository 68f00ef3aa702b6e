// What the sweep view's pictures share: what a chart shows and which point
// is meant, the colours and names that tell curves apart, the texts of
// figures and of a point's readout, and (in chartdraw::) the layout, faces
// and pieces that every picture draws.
#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QFontMetricsF>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "core/figuretext.h"
#include "sweep/sweepdata.h"
#include "tuner/stationsweep.h"

class QFont;
class QPainter;
class QPen;
class QPolygonF;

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
    // A modelled antenna's runs drawn in the panels of the bands they lie in,
    // rather than in panels of their own (the SWR and Station pages).
    bool modelInBands = false;
    // Every text whole: the feedline line wrapped into the title rows (in
    // smaller type where it needs it) rather than shortened. The pages of the
    // PDF and the printer, which cannot be widened or hovered.
    bool wholeTexts = false;
};

// A point of the sweep: band index into SweepResults::Bands() and point index.
struct SweepHit {
    int band = -1;
    int point = -1;
    bool antenna = false; // the antenna end's curve (Smith chart)
};

// The SWR axis: logarithmic from 1 to kSwrAxisTop; an SWR above it runs off
// the top of its panel.
inline constexpr double kSwrAxisTop = 200;

// --- texts ----------------------------------------------------------------------

// The figures of one point in a few lines: frequency, impedance and SWR at
// both ends, total and matched loss, power at the antenna, voltage and current
// maxima; or why the point has none.
// A panel's or legend line's title, "Name: start – end MHz", in `width`
// pixels of `fm`: too long, it keeps the band number or M-number and the end
// of the rest, so that names that begin alike stay apart.
QString ShortTitle(const QFontMetricsF &fm, const SweptBand &band, double width);
// The same for the stretch from `lowMhz` to `highMhz` of it (a run of a model).
QString ShortTitle(const QFontMetricsF &fm, const SweptBand &band, double width, double lowMhz,
                   double highMhz);

QString PointReadout(const SweepResults &results, const SweepHit &hit);

// These are core/figuretext.h's figures as a window shows them: a minus sign
// (U+2212) for "-" and a dash where there is no figure.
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


// What the pictures' files share and nothing else needs: the layout in
// logical pixels (1/96 inch on the screen), the colours and faces, and the
// pieces every picture draws.
namespace chartdraw {

inline constexpr double kMargin = 10;
inline constexpr double kTitleHeight = 42;  // description and line legend
inline constexpr double kAxisWidth = 34;    // SWR labels left of a row of panels
inline constexpr double kPanelTitle = 18;   // band name above a panel
inline constexpr double kFrequencyRow = 16; // frequencies below a panel
inline constexpr double kGapX = 12, kGapY = 10;
inline constexpr double kTitlePx = 14, kLabelPx = 11;
inline constexpr double kTxPen = 2, kAntPen = 1.5;

inline const QColor kGridColor(0xd8, 0xd8, 0xd8);
inline const QColor kLimitColor(0x90, 0x90, 0x90); // SWR 2 and 3, the limits a ham reads
inline const QColor kFrameColor(0x60, 0x60, 0x60);
inline const QColor kTextColor(0x20, 0x20, 0x20);
inline const QColor kNoteColor(0x70, 0x70, 0x70);

inline const QString kMinus = QStringLiteral("\u2212");
inline const QString kOhm = QStringLiteral(" \u03a9");
inline const QString kDash = QStringLiteral("\u2014");
inline const QString kTo = QStringLiteral(" \u2013 ");

// The interface face at `pixels` logical pixels.
QFont Font(double pixels, bool bold = false);

// Text with its left end, centre or right end at x, its baseline at y.
enum class Anchor { Left, Centre, Right };
void Text(QPainter &p, const QFontMetricsF &fm, double x, double y, const QString &text,
          Anchor anchor);

// The pen of a curve: solid at the transmitter, dashed at the antenna.
QPen CurvePen(const QColor &colour, bool antenna);
// A run of a curve, with the pens that suit the device (see the definition).
void DrawRun(QPainter &p, const QPolygonF &run, const QColor &colour, bool antenna);
// The width of a column of the decimated curves, in the painter's units.
double ColumnWidth(QPainter &p);

QString SwrText(double swr);
QString SwrOrDash(const std::optional<double> &swr);
QString BandRange(const ExactBand &b);

// The description (`untitled` where there is none) as a picture's title, at
// the top left of `area` in the title font; returns the title drawn.
QString PaintHeading(QPainter &p, const QRectF &area, const SweepInputs &in,
                     const QString &untitled);
// The description and the legend of the line styles, in the title rows.
void PaintTitle(QPainter &p, const QRectF &area, const ChartContent &c, const QString &txLabel,
                const QString &antLabel);
// The feedline, source and power right of the title PaintTitle drew: drawn
// over the background with the curves.
void PaintFeedlineNote(QPainter &p, const QRectF &area, const ChartContent &c);
// Why a band has no figures anywhere (the first point's reason), or empty.
QString NoFiguresNote(const SweptBand &band);

} // namespace chartdraw

} // namespace varnok
