/*
 * Draws the station chart: for each band panel, line loss as a light area, tuner loss stacked on
 * it in a darker shade, their total as the top edge, and red marks where the tuner cannot match.
 * Panels come from LayOutSwrChart, so x positions match the SWR chart. StationAxisTopDb picks one
 * loss-axis top shared by all panels, and LossY maps decibels to y for both drawing and
 * StationPointPlace. The station figures are indexed like the result bands, band for band and
 * point for point.
 */
#include "sweep/stationpage.h"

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

// --- the station: tuner and line loss against frequency ---------------------

namespace {

// The station's point i of band b, if the content has one.
const StationPoint *StationOf(const ChartContent &c, int b, int i) {
    // Returns nullptr when there are no station figures or either index is out of range.
    if (!c.station || b < 0 || b >= static_cast<int>(c.station->size())) return nullptr;
    const auto &pts = (*c.station)[b];
    return i >= 0 && i < static_cast<int>(pts.size()) ? &pts[i] : nullptr;
}

// A point the tuner cannot match: the line has figures there, the tuner none.
bool Unmatched(const ExactPoint &pt, const StationPoint &s) {
    // Only points that have line figures are marked, so points with no figures at all stay
    // unmarked.
    return pt.Ok() && !s.station.matched;
}

// The stretch of frequency that point i of n stands for: from half way to
// its neighbour below to half way to its neighbour above, the ends of the plot
// at the first and last points.
std::pair<double, double> Stretch(const SwrPanel &panel, const SweptBand &band, int i) {
    const int first = static_cast<int>(panel.run.first), last = static_cast<int>(panel.run.last);
    const double x = PanelX(panel, band, i);
    // Neighbouring points split the gap at its midpoint, and the first and last points reach the
    // plot's edges. With points at x = 100, 110 and 120, the middle one covers 105 to 115.
    const double left = i > first ? (PanelX(panel, band, i - 1) + x) / 2 : panel.plot.left();
    const double right = i + 1 < last ? (PanelX(panel, band, i + 1) + x) / 2 : panel.plot.right();
    return {left, right};
}

// The total loss of a model's run drawn over a band's panel: its top edge
// alone, dashed, run by run of matched points.
void PaintLossEdge(QPainter &p, const SwrPanel &panel, const SweptBand &band,
                   const std::vector<StationPoint> &st, PointRun run, double top) {
    QPolygonF edge;
    const auto flush = [&] {
        if (edge.size() > 1) {
            p.setPen(QPen(SweptColor(band), 1.5, Qt::DashLine));
            p.drawPolyline(edge);
        }
        edge.clear();
    };
    // `k < st.size()` guards against a band with fewer station points than the run covers.
    for (std::size_t k = run.first; k < run.last && k < st.size(); ++k) {
        // An unmatched or non-finite point ends the current piece, and pieces of a single point
        // are not drawn.
        if (!st[k].station.matched || !std::isfinite(st[k].station.totalLossDb)) {
            flush();
            continue;
        }
        edge << QPointF(PanelX(panel, band, static_cast<int>(k)),
                        LossY(panel.plot, st[k].station.totalLossDb, top));
    }
    flush();
}

QString LossLabel(double db) {
    // Whole values print with no decimals and others with one, so 2 reads "2" and 0.5 reads "0.5".
    // The 1e-9 tolerance absorbs rounding in top·q/4.
    return Fixed(db, db == 0 ? 0 : std::fabs(db - std::round(db)) < 1e-9 ? 0 : 1);
}

} // namespace

SwrLayout LayOutStationChart(const QRectF &area, const ChartContent &content) {
    return LayOutSwrChart(area, content);
}

// The highest total loss over matched, finite points, never below 0.
double StationAxisTopDb(const ChartContent &c) {
    double highest = 0;
    if (c.station)
        for (const auto &band : *c.station)
            for (const StationPoint &s : band)
                if (s.station.matched && std::isfinite(s.station.totalLossDb))
                    highest = std::max(highest, s.station.totalLossDb);
    constexpr double kLargest = 40;
    // The candidate tops are 0.4, 0.8, 2, 4, 8, 20, 40 and so on, capped at 40. A highest loss of
    // 3 dB gives 4, 0 gives 0.4, and 50 reaches 80, which is capped to 40.
    for (double decade = 0.1; decade < kLargest; decade *= 10)
        for (const double step : {4.0, 8.0, 20.0}) {
            const double top = step * decade;
            if (top >= highest) return std::min(top, kLargest);
        }
    return kLargest;
}

double LossY(const QRectF &plot, double db, double topDb) {
    // Negative losses clamp to the bottom. topDb is at least 0.4 when it comes from
    // StationAxisTopDb, so the division is safe, and losses above it land above the plot.
    return plot.bottom() - plot.height() * std::max(0.0, db) / topDb;
}

void PaintStationBackground(QPainter &p, const QRectF &area, const ChartContent &c) {
    p.save();
    p.fillRect(area, Qt::white);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::Antialiasing, true);
    const SweepInputs &in = c.results->Inputs();
    PaintHeading(p, area, in, QStringLiteral("VARNOK station"));
    // The legend: the two areas and the mark of what the tuner cannot match.
    const QFont label = Font(kLabelPx);
    const QFontMetricsF fm(label);
    p.setFont(label);
    double x = area.left() + kMargin;
    // The legend row sits under the heading.
    const double y = area.top() + kMargin + kTitlePx + 6 + kLabelPx;
    const QColor grey(kTextColor);
    // The alphas 70 and 170 match the band fills drawn by PaintStationCurves. Grey stands in for
    // any band's colour.
    QColor light = grey, dark = grey;
    light.setAlpha(70);
    dark.setAlpha(170);
    struct Key {
        QBrush brush;
        QString text;
    };
    const Key keys[] = {
        {QBrush(light), QStringLiteral("line loss")},
        {QBrush(dark), QStringLiteral("tuner loss, on top (the top edge: both)")},
        {QBrush(QColor::fromRgb(kUnmatchedRgb)),
         QStringLiteral("the tuner cannot match it to SOURCE %1%2").arg(Fixed(in.sourceOhms, 1), kOhm)},
    };
    for (const Key &k : keys) {
        p.fillRect(QRectF(x, y - 9, 18, 10), k.brush);
        p.setPen(kTextColor);
        p.drawText(QPointF(x + 24, y), k.text);
        // Each key advances x by its swatch, its text width and a 20 px gap.
        x += 24 + fm.horizontalAdvance(k.text) + 20;
    }
    p.restore();
}

void PaintStationCurves(QPainter &p, const QRectF &area, const ChartContent &c) {
    p.save();
    const SwrLayout layout = LayOutStationChart(area, c);
    const QFont label = Font(kLabelPx), bold = Font(kLabelPx, true);
    const QFontMetricsF fm(label);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    if (layout.panels.empty()) {
        p.setFont(label);
        p.setPen(kNoteColor);
        p.drawText(area.adjusted(kMargin, kMargin + kTitleHeight, -kMargin, -kMargin),
                   Qt::AlignCenter, QStringLiteral("No band has a start frequency."));
        p.restore();
        return;
    }
    const double top = StationAxisTopDb(c);
    const auto &bands = c.results->Bands();
    const QColor unmatched = QColor::fromRgb(kUnmatchedRgb);
    // Tracks the top of the last labelled row, so each row's axis is labelled only once, at its
    // first panel.
    double rowTop = -1;
    for (const SwrPanel &panel : layout.panels) {
        const QRectF &r = panel.plot;
        const SweptBand &band = bands[panel.band];
        // Grid: quarters of the loss axis and of the band.
        p.setRenderHint(QPainter::Antialiasing, false);
        QVector<QLineF> grid;
        for (int q = 1; q < 4; ++q) {
            const double y = r.bottom() - r.height() * q / 4;
            grid.append(QLineF(r.left(), y, r.right(), y));
            const double x = r.left() + r.width() * q / 4;
            grid.append(QLineF(x, r.top(), x, r.bottom()));
        }
        p.setPen(QPen(kGridColor, 1));
        p.drawLines(grid);

        const int n = static_cast<int>(band.points.size());
        // Station figures are used only when the band's station vector has exactly as many points
        // as the band.
        const bool has = StationOf(c, panel.band, 0) && n > 0 &&
                         static_cast<int>((*c.station)[panel.band].size()) == n;
        if (has) {
            // The areas, run by run of matched points.
            const QColor colour = SweptColor(band);
            QColor light = colour, dark = colour;
            light.setAlpha(70);
            dark.setAlpha(170);
            p.setRenderHint(QPainter::Antialiasing, true);
            p.save();
            p.setClipRect(r);
            const auto &st = (*c.station)[panel.band];
            // Clamps the run's end to the band's point count.
            const int end = static_cast<int>(std::min<std::size_t>(panel.run.last, n));
            int i = static_cast<int>(panel.run.first);
            while (i < end) {
                if (!st[i].station.matched) {
                    ++i;
                    continue;
                }
                // j advances to the last point of the consecutive matched stretch that starts at
                // i.
                int j = i;
                while (j + 1 < end && st[j + 1].station.matched)
                    ++j;
                QPolygonF lineArea, tunerArea, edge;
                // The line-loss polygon runs from the bottom under i, along the line-loss curve,
                // and back to the bottom under j.
                lineArea << QPointF(PanelX(panel, band, i), r.bottom());
                for (int k = i; k <= j; ++k) {
                    const double x = PanelX(panel, band, k);
                    lineArea << QPointF(x, LossY(r, st[k].station.lineLossDb, top));
                    edge << QPointF(x, LossY(r, st[k].station.totalLossDb, top));
                }
                lineArea << QPointF(PanelX(panel, band, j), r.bottom());
                // The tuner area follows the total loss forward and the line loss backward,
                // closing the band between the two curves.
                tunerArea = edge;
                for (int k = j; k >= i; --k)
                    tunerArea << QPointF(PanelX(panel, band, k),
                                         LossY(r, st[k].station.lineLossDb, top));
                p.setPen(Qt::NoPen);
                p.setBrush(light);
                p.drawPolygon(lineArea);
                p.setBrush(dark);
                p.drawPolygon(tunerArea);
                p.setBrush(Qt::NoBrush);
                // A single matched point gets a round dot, since a polyline of one point draws
                // nothing.
                if (edge.size() == 1) {
                    p.setPen(QPen(colour, 3, Qt::SolidLine, Qt::RoundCap));
                    p.drawPoint(edge.front());
                } else {
                    p.setPen(QPen(colour, 1.5));
                    p.drawPolyline(edge);
                }
                i = j + 1;
            }
            // The loss edges of other bands' runs are overlaid on this panel. Bands with no
            // station vector are skipped.
            for (const SwrCurve &over : panel.over)
                if (over.band < static_cast<int>(c.station->size()))
                    PaintLossEdge(p, panel, bands[over.band], (*c.station)[over.band], over.run,
                                  top);
            // Drops the clip to the plot rectangle.
            p.restore();
            // What the tuner cannot match: red hatching over the panel's
            // height and a solid red strip along its bottom, drawn without
            // antialiasing so that its edges are the stretch's own.
            p.setRenderHint(QPainter::Antialiasing, false);
            // Consecutive unmatched points are merged into one rectangle, from the first point's
            // left to the last point's right. Setting k = m resumes the loop after the stretch.
            for (int k = static_cast<int>(panel.run.first); k < end; ++k) {
                if (!Unmatched(band.points[k], st[k])) continue;
                int m = k;
                while (m + 1 < end && Unmatched(band.points[m + 1], st[m + 1]))
                    ++m;
                const double left = Stretch(panel, band, k).first,
                             right = Stretch(panel, band, m).second;
                // A stretch is at least 1 px wide, so it stays visible.
                const QRectF whole(left, r.top(), std::max(1.0, right - left), r.height());
                QColor wash = unmatched;
                wash.setAlpha(40);
                p.fillRect(whole, wash);
                p.fillRect(whole, QBrush(unmatched, Qt::BDiagPattern));
                p.fillRect(QRectF(left, r.bottom() - kUnmatchedStrip, whole.width(), kUnmatchedStrip),
                           unmatched);
                k = m;
            }
        }
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(kFrameColor, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);

        // The shared loss axis, labelled left of each row.
        p.setFont(label);
        p.setPen(kTextColor);
        if (r.top() != rowTop) {
            rowTop = r.top();
            // The unit on the top label: the axis has no room of its own.
            for (int q = 0; q <= 4; ++q)
                Text(p, fm, r.left() - 4, r.bottom() - r.height() * q / 4 + kLabelPx * 0.35,
                     LossLabel(top * q / 4) + (q == 4 ? QStringLiteral(" dB") : QString()),
                     Anchor::Right);
        }
        PaintPanelLabels(p, fm, bold, r, panel, bands);

        QString note = NoFiguresNote(band);
        // The band's own note comes first. Failing that, missing figures are explained as too many
        // points when a station exists, otherwise as no station.
        if (note.isEmpty() && !has)
            note = c.station ? QStringLiteral("no station figures: too many points to follow "
                                              "the tuner along")
                             : QStringLiteral("no station");
        if (!note.isEmpty()) {
            p.setFont(label);
            p.setPen(kNoteColor);
            p.drawText(r.adjusted(4, 4, -4, -4), Qt::AlignCenter | Qt::TextWordWrap, note);
        }
    }
    p.restore();
}

void PaintStationChart(QPainter &p, const QRectF &area, const ChartContent &c) {
    PaintStationBackground(p, area, c);
    PaintStationCurves(p, area, c);
}

std::optional<QPointF> StationPointPlace(const SwrLayout &layout, const ChartContent &c,
                                         const SweepHit &hit) {
    // No panel for the hit means no place.
    const SwrPanel *panel = PanelOfHit(layout, c, hit);
    if (!panel) return std::nullopt;
    const SweptBand &band = c.results->Bands()[hit.band];
    const StationPoint *s = StationOf(c, hit.band, hit.point);
    if (!s || !band.points[hit.point].Ok()) return std::nullopt;
    const double x = PanelX(*panel, band, hit.point);
    // An unmatched point is placed in the middle of the red strip along the bottom.
    if (!s->station.matched) return QPointF(x, panel->plot.bottom() - kUnmatchedStrip / 2);
    // Recomputes the same axis top as the drawing, so the point sits on the drawn edge.
    return QPointF(x, LossY(panel->plot, s->station.totalLossDb, StationAxisTopDb(c)));
}

} // namespace varnok
