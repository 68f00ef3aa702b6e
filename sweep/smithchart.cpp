/*
 * Draws the sweep's Smith chart and maps plotted points to screen positions and back.
 * LayOutSmithChart derives the circle and an optional legend strip from a rectangle. The
 * background painter draws the grid, labels, SWR circles and legend, and the curve painter draws
 * each band's impedance at the antenna and transmitter ends, both normalised to SOURCE ohms.
 * Drawing, hit testing and point placement all go through SmithPlace and the same layout, so a hit
 * lands where its point was drawn. BackgroundKey sums up the inputs the background depends on as
 * text.
 */
#include "sweep/smithchart.h"

#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "ui/toolkit.h"

namespace varnok {

using namespace chartdraw;

// --- Smith chart -------------------------------------------------------------

namespace {

constexpr double kSmithLegend = 220; // width of the legend right of the chart
// The space kept between the rim and the chart's edge for the reactance labels outside the rim.
constexpr double kSmithLabelRoom = 22;
constexpr double kGridR[] = {0.2, 0.5, 1, 2, 5};
constexpr double kGridX[] = {0.2, 0.5, 1, 2, 5};

QPointF Place(const SmithLayout &l, double gr, double gi) {
    // Γ = ±1 falls on the rim. Im Γ is subtracted because screen y grows downward.
    return {l.centre.x() + l.radius * gr, l.centre.y() - l.radius * gi};
}

// The point's impedance at the end the hit names, if it has one.
std::optional<Complex> EndImpedance(const ExactPoint &pt, bool antenna) {
    // A point without figures has no impedance, so callers skip it instead of plotting a bogus
    // value.
    if (!pt.Ok()) return std::nullopt;
    return antenna ? pt.load : pt.zin;
}

QString Trimmed(double v) {
    // Up to three significant digits, so the grid values print as 0.2, 0.5, 1, 2 and 5.
    return QString::number(v, 'g', 3);
}

} // namespace

SmithLayout LayOutSmithChart(const QRectF &area) {
    SmithLayout l;
    l.area = area;
    const QRectF body = area.adjusted(kMargin, kMargin + kTitleHeight, -kMargin, -kMargin);
    // The legend is kept only when the body is wider than twice its width, more than 440 px.
    // Otherwise its width is 0 and the chart takes the whole body.
    const double legend = body.width() > 2 * kSmithLegend ? kSmithLegend : 0;
    const QRectF chart(body.left(), body.top(), body.width() - legend, body.height());
    // The radius is half the shorter side, less the label room, and never below 1. A 500 × 400
    // chart gives 200 − 22 = 178.
    l.radius = std::max(1.0, std::min(chart.width(), chart.height()) / 2 - kSmithLabelRoom);
    l.centre = chart.center();
    l.legend = QRectF(chart.right(), body.top(), legend, body.height());
    return l;
}

std::optional<QPointF> SmithPlace(const SmithLayout &l, const Complex &z, double ohms) {
    // These are the real parts of z − R and z + R. The imaginary part of both is z.Im.
    const double nr = z.Re - ohms, dr = z.Re + ohms;
    const double den = dr * dr + z.Im * z.Im;
    // `!(den > 0)` rejects both zero (z = −R) and NaN, and infinite values are rejected too.
    if (!(den > 0) || !std::isfinite(den)) return std::nullopt;
    // Γ = (z − R)/(z + R) = (z − R)·conj(z + R)/|z + R|².
    double gr = (nr * dr + z.Im * z.Im) / den;
    double gi = (z.Im * dr - nr * z.Im) / den;
    if (!std::isfinite(gr) || !std::isfinite(gi)) return std::nullopt;
    // A passive impedance lies inside; rounding may not. (|Γ|² first: the
    // root is needed only for a point outside.)
    if (const double m2 = gr * gr + gi * gi; m2 > 1) {
        // When |Γ|² overflows to infinity, hypot gives the magnitude without overflow. Dividing by
        // the magnitude moves an outside point onto the rim.
        const double m = std::isfinite(m2) ? std::sqrt(m2) : std::hypot(gr, gi);
        gr /= m, gi /= m;
    }
    return Place(l, gr, gi);
}

void PaintSmithBackground(QPainter &p, const QRectF &area, const ChartContent &c) {
    p.save();
    p.fillRect(area, Qt::white);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    const SweepInputs &in = c.results->Inputs();
    const double ref = in.sourceOhms;
    PaintTitle(p, area, c,
               QStringLiteral("at the transmitter, normalised to SOURCE %1").arg(Fixed(ref, 1)) +
                   kOhm,
               QStringLiteral("at the antenna, normalised to SOURCE too"));

    const SmithLayout l = LayOutSmithChart(area);
    const QFont label = Font(kLabelPx), small = Font(kLabelPx - 1), bold = Font(kLabelPx, true);
    const QFontMetricsF fm(label), fmSmall(small), fmBold(bold);
    const QPointF o = l.centre;
    const double R = l.radius;

    // Grid: circles of constant r and arcs of constant x, inside the rim.
    p.setPen(QPen(kGridColor, 1));
    p.setBrush(Qt::NoBrush);
    // A circle of constant r has its centre at Γ = r/(1 + r) and radius 1/(1 + r). For r = 1 that
    // is centre 0.5 and radius 0.5, touching Γ = 0 and Γ = 1.
    for (double r : kGridR)
        p.drawEllipse(Place(l, r / (1 + r), 0), R / (1 + r), R / (1 + r));
    // The circle of reactance x has its centre at Γ = 1 + j/x and radius 1/x;
    // inside the rim it runs from Γ = 1 (at −90° seen from its centre) to
    // Γ = ((x² − 1) + 2jx)/(x² + 1), clockwise for x > 0. Angles in Γ's plane
    // are Qt's arc angles, both counted anticlockwise as seen.
    for (double x : kGridX) {
        const double d = x * x + 1;
        // The end point minus the circle's centre is (−2/d, (x² − 1)/(x·d)), and atan2 gives its
        // angle in degrees. For x = 1, d = 2 and atan2(0, −1) is 180°.
        double end = std::atan2((x * x - 1) / (x * d), -2 / d) * 180 / std::numbers::pi;
        // Shifting the end to −90° or below makes the span run clockwise. For x = 1 the end
        // becomes −180° and the span −90°, a quarter arc from Γ = 1 to Γ = j.
        if (end > -90) end -= 360;
        const double span = end + 90; // negative: clockwise
        for (double sign : {1.0, -1.0}) {
            // sign −1 mirrors the circle to centre 1 − j/x, and the angles are negated to match.
            // Qt measures arc angles in sixteenths of a degree.
            const QPointF centre = Place(l, 1, sign / x);
            const QRectF box(centre.x() - R / x, centre.y() - R / x, 2 * R / x, 2 * R / x);
            p.drawArc(box, qRound(-90 * sign * 16), qRound(span * sign * 16));
        }
    }
    // The real axis is the arc of reactance 0.
    p.drawLine(Place(l, -1, 0), Place(l, 1, 0));
    p.setPen(QPen(kFrameColor, 1.2));
    p.drawEllipse(o, R, R);

    // Labels: r along the real axis, x around the rim.
    p.setFont(small);
    p.setPen(kNoteColor);
    for (double r : kGridR)
        Text(p, fmSmall, Place(l, (r - 1) / (r + 1), 0).x() + 2, o.y() - 3, Trimmed(r),
             Anchor::Left);
    for (double x : kGridX)
        for (double sign : {1.0, -1.0}) {
            const double xx = sign * x, d = xx * xx + 1;
            // The label goes 7% beyond the point where the arc meets the rim. For x = 1 that is Γ
            // = j, so the label goes at 1.07j.
            const QPointF at = Place(l, 1.07 * (xx * xx - 1) / d, 1.07 * 2 * xx / d);
            Text(p, fmSmall, at.x(), at.y() + kLabelPx * 0.35,
                 (sign < 0 ? kMinus : QString("+")) + "j" + Trimmed(x), Anchor::Centre);
        }

    // The SWR circles 2:1 and 3:1 against the reference.
    for (double s : {2.0, 3.0}) {
        // |Γ| = (s − 1)/(s + 1): 1/3 for 2:1 and 0.5 for 3:1.
        const double g = (s - 1) / (s + 1);
        p.setPen(QPen(kLimitColor, 1.2, Qt::DashLine));
        p.drawEllipse(o, R * g, R * g);
        p.setPen(kTextColor);
        // 0.71 is about 1/√2, which puts the label at −45° on its circle, below and to the right
        // of the centre.
        const QPointF at = Place(l, g * 0.71, -g * 0.71);
        Text(p, fmSmall, at.x() + 3, at.y() + kLabelPx, QStringLiteral("%1:1").arg(s),
             Anchor::Left);
    }

    // When the reference is not positive (or is NaN), the grid is still drawn, and the note takes
    // the place of curves that PaintSmithCurves will not draw.
    if (!(ref > 0)) {
        p.setFont(label);
        p.setPen(kNoteColor);
        p.drawText(QRectF(o.x() - R, o.y() - R, 2 * R, 2 * R), Qt::AlignCenter | Qt::TextWordWrap,
                   QStringLiteral("No chart: SOURCE must be above 0 ohms."));
    }
    // Legend: one line per band, then what the dot marks.
    const auto &bands = c.results->Bands();
    // The legend's width is 0 when LayOutSmithChart dropped it for lack of room.
    if (l.legend.width() > 0) {
        double y = l.legend.top() + kLabelPx + 4;
        const double x = l.legend.left() + 8;
        p.setFont(label);
        for (const SweptBand &band : bands) {
            p.setPen(CurvePen(SweptColor(band), false));
            p.drawLine(QPointF(x, y - 4), QPointF(x + 20, y - 4));
            p.setPen(kTextColor);
            // The title is shortened to fit the legend after the swatch and its gap.
            p.drawText(QPointF(x + 26, y), ShortTitle(fm, band, l.legend.width() - 38));
            y += kLabelPx + 8;
        }
        p.setPen(kNoteColor);
        y += 6;
        p.drawText(QRectF(x, y, l.legend.width() - 12, 4 * (kLabelPx + 4)), Qt::TextWordWrap,
                   QStringLiteral("A dot marks each band's start frequency; \"a\" after its "
                                  "number: the antenna end."));
    }
    p.restore();
}

void PaintSmithCurves(QPainter &p, const QRectF &area, const ChartContent &c) {
    // The layout is recomputed from `area`, so the curves line up with the background only when
    // both painters get the same rectangle.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    PaintFeedlineNote(p, area, c);
    const double ref = c.results->Inputs().sourceOhms;
    const SmithLayout l = LayOutSmithChart(area);
    const QFont bold = Font(kLabelPx, true);
    const QFontMetricsF fmBold(bold);
    const auto &bands = c.results->Bands();
    // With no valid reference no curves are drawn, matching the note in the background.
    if (ref > 0) {
        for (const SweptBand &band : bands) {
            for (const bool antenna : {true, false}) {
                if (antenna ? !c.showAnt : !c.showTx) continue;
                // A point in the same cell of the column width as the point
                // drawn before it adds nothing the picture can show, except
                // the last point of a run, where the curve ends.
                const double cell = ColumnWidth(p);
                const auto sameCell = [cell](QPointF a, QPointF b) {
                    // Points whose floored x/cell and y/cell agree share a cell. With cell 2,
                    // (10.3, 5) and (11.9, 5.5) both fall in cell (5, 2), so the second is held
                    // back.
                    return std::floor(a.x() / cell) == std::floor(b.x() / cell) &&
                           std::floor(a.y() / cell) == std::floor(b.y() / cell);
                };
                QPolygonF run;
                std::optional<QPointF> skipped;
                // The held-back point is appended first so the curve ends at its true last point.
                // The run is then drawn and cleared.
                const auto flush = [&] {
                    if (skipped) run.append(*skipped);
                    skipped.reset();
                    if (!run.isEmpty()) DrawRun(p, run, SweptColor(band), antenna);
                    run.clear();
                };
                // A model's runs are drawn apart: it has no figures between
                // them, and each starts with its own dot.
                for (const PointRun &points : band.Runs()) {
                    std::optional<QPointF> first;
                    for (std::size_t i = points.first; i < points.last; ++i) {
                        const auto z = EndImpedance(band.points[i], antenna);
                        const auto at = z ? SmithPlace(l, *z, ref) : std::nullopt;
                        // A point with no position breaks the curve, so no line is drawn across
                        // the gap.
                        if (!at) {
                            flush();
                            continue;
                        }
                        // `first` is the first placed point of the run, even when a gap follows
                        // it. The dot and number go there.
                        if (!first) first = at;
                        if (!run.isEmpty() && sameCell(run.back(), *at)) {
                            skipped = at;
                            continue;
                        }
                        skipped.reset();
                        run.append(*at);
                    }
                    // Each run is flushed on its own, so no line joins the end of one run to the
                    // start of the next.
                    flush();
                    if (first) {
                        // The start of the band: a dot and the band's number.
                        const QColor colour = SweptColor(band);
                        p.setPen(Qt::NoPen);
                        p.setBrush(colour);
                        p.drawEllipse(*first, 3.5, 3.5);
                        p.setBrush(Qt::NoBrush);
                        p.setFont(bold);
                        p.setPen(colour);
                        // The "a" suffix marks the antenna-end curve, as the legend's note
                        // explains.
                        Text(p, fmBold, first->x() + 5, first->y() - 4,
                             SweptTag(band) + (antenna ? "a" : ""), Anchor::Left);
                    }
                }
            }
        }
    }

    p.restore();
}

void PaintSmithChart(QPainter &p, const QRectF &area, const ChartContent &c) {
    PaintSmithBackground(p, area, c);
    PaintSmithCurves(p, area, c);
}

std::optional<SweepHit> SmithPointAt(const SmithLayout &l, const ChartContent &c, QPointF at,
                                     double reach) {
    const double ref = c.results->Inputs().sourceOhms;
    if (!(ref > 0)) return std::nullopt;
    std::optional<SweepHit> best;
    // Starting at reach² admits only points closer than `reach`. The strict `<` keeps the earlier
    // of two equal candidates: a lower band first, then the transmitter end before the antenna
    // end.
    double bestD2 = reach * reach;
    const auto &bands = c.results->Bands();
    for (int b = 0; b < static_cast<int>(bands.size()); ++b)
        for (const bool antenna : {false, true}) {
            if (antenna ? !c.showAnt : !c.showTx) continue;
            const auto &pts = bands[b].points;
            // Every point is tested, including those the drawing thinned out, so any swept point
            // can be hit.
            for (int i = 0; i < static_cast<int>(pts.size()); ++i) {
                const auto z = EndImpedance(pts[i], antenna);
                const auto place = z ? SmithPlace(l, *z, ref) : std::nullopt;
                if (!place) continue;
                const QPointF d = *place - at;
                const double d2 = d.x() * d.x() + d.y() * d.y();
                if (d2 < bestD2) bestD2 = d2, best = SweepHit{b, i, antenna};
            }
        }
    return best;
}

std::optional<QPointF> SmithPointPlace(const SmithLayout &l, const ChartContent &c,
                                       const SweepHit &hit) {
    const auto &bands = c.results->Bands();
    // Out-of-range indices give nullopt instead of reading past the vectors.
    if (hit.band < 0 || hit.band >= static_cast<int>(bands.size())) return std::nullopt;
    const auto &pts = bands[hit.band].points;
    if (hit.point < 0 || hit.point >= static_cast<int>(pts.size())) return std::nullopt;
    const auto z = EndImpedance(pts[hit.point], hit.antenna);
    return z ? SmithPlace(l, *z, c.results->Inputs().sourceOhms) : std::nullopt;
}

QString BackgroundKey(const ChartContent &c) {
    const SweepInputs &in = c.results->Inputs();
    QString key = QString::fromStdString(in.description);
    // 17 significant digits keep any two different doubles different in the text. The two end
    // flags are joined as digits, e.g. "10" for transmitter only.
    key += QStringLiteral("|%1|%2|%3%4")
               .arg(in.sourceOhms, 0, 'g', 17)
               .arg(in.line.r0, 0, 'g', 17)
               .arg(int(c.showTx))
               .arg(int(c.showAnt));
    key += c.modelInBands ? QStringLiteral("|in bands") : QStringLiteral("|apart");
    for (const SweptBand &band : c.results->Bands()) {
        key += QStringLiteral("|%1:%2:%3")
                   .arg(SweptName(band))
                   .arg(band.input.ends.startMhz, 0, 'g', 17)
                   .arg(band.input.ends.endMhz, 0, 'g', 17);
        // A model's panels follow its runs.
        for (const PointRun &run : band.runs)
            key += QStringLiteral(":%1-%2").arg(run.first).arg(run.last);
    }
    return key;
}

} // namespace varnok
