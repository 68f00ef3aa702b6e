#include "sweep/swrpage.h"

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

namespace {

// A run of a curve whose x never falls, reduced to what its columns can show:
// of the points in one column, the first, the lowest, the highest and the
// last, in their order. A curve of 200,000 measured points over 800 columns
// draws at most 3,200 points, with every peak and dip still drawn to its end
// and the line between columns joining the same points as before. A run of
// few points per column is drawn whole.
class ColumnRun {
  public:
    ColumnRun(QPolygonF &out, double width) : out_(out), width_(width) {}
    ~ColumnRun() { Flush(); }

    void Add(QPointF pt) {
        const double column = std::floor(pt.x() / width_);
        if (count_ > 0 && column != column_) Flush();
        if (count_ == 0) {
            column_ = column;
            first_ = low_ = high_ = last_ = {pt, 0};
        } else {
            if (pt.y() < low_.pt.y()) low_ = {pt, count_};
            if (pt.y() > high_.pt.y()) high_ = {pt, count_};
            last_ = {pt, count_};
        }
        ++count_;
    }
    void Flush() {
        if (count_ == 0) return;
        Kept kept[] = {first_, low_, high_, last_};
        std::sort(std::begin(kept), std::end(kept),
                  [](const Kept &a, const Kept &b) { return a.order < b.order; });
        int previous = -1;
        for (const Kept &k : kept)
            if (k.order != previous) {
                out_.append(k.pt);
                previous = k.order;
            }
        count_ = 0;
    }

  private:
    struct Kept {
        QPointF pt;
        int order = 0; // its place among the points of the column
    };
    QPolygonF &out_;
    double width_;
    double column_ = 0;
    int count_ = 0;
    Kept first_, low_, high_, last_;
};

bool HasSwr(const ExactPoint &pt, bool antenna) {
    return pt.Ok() && (antenna ? pt.swrAnt.has_value() : pt.swrTx.has_value());
}

// A run of a curve above the top of the SWR axis, drawn along the panel's
// top edge, just inside it, as a dotted line with a small upward arrow at its
// middle: the curve is there, off the scale.
void DrawOffScaleRun(QPainter &p, const QPolygonF &run, const QColor &colour) {
    if (run.isEmpty()) return;
    QPen pen(colour, 2, Qt::DotLine);
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    const double y = run.front().y() + 1.5;
    const double left = run.front().x(), right = run.back().x();
    if (right > left) p.drawLine(QPointF(left, y), QPointF(right, y));
    const double mid = (left + right) / 2;
    QPolygonF arrow;
    arrow << QPointF(mid, run.front().y()) << QPointF(mid - 4, y + 6) << QPointF(mid + 4, y + 6);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(arrow);
    p.setBrush(Qt::NoBrush);
}

// The curve of SWR against frequency, as runs of points that have figures.
// What lies above the top of the axis is cut where it crosses the top edge
// and shown by DrawOffScaleRun, so that no device draws outside the panel
// (an SVG file ignores the painter's clip).
void PaintSwrCurve(QPainter &p, const QRectF &plot, const SweptBand &band, bool antenna) {
    const auto &pts = band.points;
    const int n = static_cast<int>(pts.size());
    const QColor colour = SweptColor(band);
    const double top = plot.top();
    const double width = ColumnWidth(p);
    QPolygonF run, off;
    run.reserve(std::min(n, 4 * static_cast<int>(plot.width() / width + 2)));
    std::optional<ColumnRun> columns;
    // In-scale points go through the columns: a few per pixel column.
    const auto add = [&](QPointF pt) {
        if (!columns) columns.emplace(run, width);
        columns->Add(pt);
    };
    const auto flushRun = [&] {
        columns.reset();
        if (!run.isEmpty()) DrawRun(p, run, colour, antenna);
        run.clear();
    };
    const auto flushOff = [&] {
        DrawOffScaleRun(p, off, colour);
        off.clear();
    };
    bool havePrev = false;
    QPointF prev;
    for (int i = 0; i < n; ++i) {
        if (!HasSwr(pts[i], antenna)) {
            flushRun();
            flushOff();
            havePrev = false;
            continue;
        }
        const double s = antenna ? *pts[i].swrAnt : *pts[i].swrTx;
        const QPointF at(SweptX(plot, band, i), SwrY(plot, s));
        const bool above = at.y() < top;
        if (havePrev && (prev.y() < top) != above) {
            // The crossing of the top edge, straight between the two points.
            const double t = (top - prev.y()) / (at.y() - prev.y());
            const QPointF cross(prev.x() + t * (at.x() - prev.x()), top);
            if (above) {
                add(cross);
                flushRun();
                off.append(cross);
            } else {
                off.append(cross);
                flushOff();
                add(cross);
            }
        }
        if (above)
            off.append(QPointF(at.x(), top));
        else
            add(at);
        prev = at;
        havePrev = true;
    }
    flushRun();
    flushOff();
}

constexpr double kGridSwr[] = {1.5, 2, 3, 5, 10, 20, 50, 100};
constexpr double kLabelledSwr[] = {1, 1.5, 2, 3, 10, 100};

} // namespace

// --- SWR against frequency --------------------------------------------------

double SwrY(const QRectF &plot, double swr) {
    const double s = std::max(1.0, swr);
    return plot.bottom() - plot.height() * std::log(s) / std::log(kSwrAxisTop);
}

double PointX(const QRectF &plot, int i, int n) {
    return n <= 1 ? plot.center().x() : plot.left() + plot.width() * i / (n - 1);
}

double SweptX(const QRectF &plot, const SweptBand &band, int i) {
    const int n = static_cast<int>(band.points.size());
    if (!band.Measured() || n <= 1) return PointX(plot, i, n);
    const double f0 = band.points.front().mhz, f1 = band.points.back().mhz;
    return plot.left() + plot.width() * (band.points[i].mhz - f0) / (f1 - f0);
}

SwrLayout LayOutSwrChart(const QRectF &area, const ChartContent &content) {
    SwrLayout layout{area, {}};
    const int n = static_cast<int>(content.results->Bands().size());
    if (n == 0) return layout;
    const int rows = n <= 3 ? 1 : 2;
    const int cols = (n + rows - 1) / rows;
    const QRectF body = area.adjusted(kMargin, kMargin + kTitleHeight, -kMargin, -kMargin);
    const double rowHeight = (body.height() - (rows - 1) * kGapY) / rows;
    const double colWidth = (body.width() - kAxisWidth - (cols - 1) * kGapX) / cols;
    for (int k = 0; k < n; ++k) {
        const int row = k / cols, col = k % cols;
        const double left = body.left() + kAxisWidth + col * (colWidth + kGapX);
        const double top = body.top() + row * (rowHeight + kGapY) + kPanelTitle;
        const double height = std::max(1.0, rowHeight - kPanelTitle - kFrequencyRow);
        layout.panels.push_back({k, QRectF(left, top, std::max(1.0, colWidth), height)});
    }
    return layout;
}

void PaintSwrBackground(QPainter &p, const QRectF &area, const ChartContent &c) {
    p.save();
    p.fillRect(area, Qt::white);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    const SweepInputs &in = c.results->Inputs();
    p.setRenderHint(QPainter::Antialiasing, true);
    PaintTitle(
        p, area, c,
        QStringLiteral("SWR at the transmitter, against SOURCE %1").arg(Fixed(in.sourceOhms, 1)) +
            kOhm,
        QStringLiteral("SWR at the antenna, against ZR %1").arg(Fixed(in.line.r0, 1)) + kOhm);
    // Level and upright lines need no antialiasing, and are drawn much
    // quicker without it.
    p.setRenderHint(QPainter::Antialiasing, false);

    const SwrLayout layout = LayOutSwrChart(area, c);
    const QFont label = Font(kLabelPx), bold = Font(kLabelPx, true);
    const QFontMetricsF fm(label), fmBold(bold);
    if (layout.panels.empty()) {
        p.setFont(label);
        p.setPen(kNoteColor);
        p.drawText(area.adjusted(kMargin, kMargin + kTitleHeight, -kMargin, -kMargin),
                   Qt::AlignCenter, QStringLiteral("No band has a start frequency."));
        p.restore();
        return;
    }

    // Grid lines of every panel in one batch, the SWR limits 2 and 3 in
    // another, the frames in a third.
    QVector<QLineF> grid, limits;
    QVector<QRectF> frames;
    for (const SwrPanel &panel : layout.panels) {
        const QRectF &r = panel.plot;
        for (double s : kGridSwr) {
            const double y = SwrY(r, s);
            (s == 2 || s == 3 ? limits : grid).append(QLineF(r.left(), y, r.right(), y));
        }
        for (int q = 1; q < 4; ++q) {
            const double x = r.left() + r.width() * q / 4;
            grid.append(QLineF(x, r.top(), x, r.bottom()));
        }
        frames.append(r);
    }
    p.setPen(QPen(kGridColor, 1));
    p.drawLines(grid);
    p.setPen(QPen(kLimitColor, 1));
    p.drawLines(limits);
    p.setPen(QPen(kFrameColor, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRects(frames);

    const auto &bands = c.results->Bands();
    double rowTop = -1;
    for (const SwrPanel &panel : layout.panels) {
        const QRectF &r = panel.plot;
        const SweptBand &band = bands[panel.band];
        // The shared SWR axis, labelled left of each row.
        p.setFont(label);
        p.setPen(kTextColor);
        if (r.top() != rowTop) {
            rowTop = r.top();
            for (double s : kLabelledSwr)
                Text(p, fm, r.left() - 4, SwrY(r, s) + kLabelPx * 0.35,
                     s == 1.5 ? QStringLiteral("1.5") : QString::number(s), Anchor::Right);
        }
        // Frequencies at both ends and in the middle.
        const double base = r.bottom() + kLabelPx + 2;
        const ExactBand &e = band.input.ends;
        Text(p, fm, r.left(), base, Mhz(e.startMhz), Anchor::Left);
        Text(p, fm, r.center().x(), base, Mhz((e.startMhz + e.endMhz) / 2), Anchor::Centre);
        Text(p, fm, r.right(), base, Mhz(e.endMhz), Anchor::Right);

        // The band's name in its colour, with its frequencies.
        p.setFont(bold);
        p.setPen(SweptColor(band));
        Text(p, fmBold, r.left(), r.top() - 5, ShortTitle(fmBold, band, r.width()), Anchor::Left);
    }
    p.restore();
}

void PaintSwrCurves(QPainter &p, const QRectF &area, const ChartContent &c) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    PaintFeedlineNote(p, area, c);
    const SwrLayout layout = LayOutSwrChart(area, c);
    const auto &bands = c.results->Bands();
    for (const SwrPanel &panel : layout.panels) {
        const QRectF &r = panel.plot;
        const SweptBand &band = bands[panel.band];
        p.save();
        p.setClipRect(r.adjusted(-kTxPen, -kTxPen, kTxPen, kTxPen));
        if (c.showAnt) PaintSwrCurve(p, r, band, true);
        if (c.showTx) PaintSwrCurve(p, r, band, false);
        p.restore();

        const QString note = NoFiguresNote(band);
        if (!note.isEmpty()) {
            p.setFont(Font(kLabelPx));
            p.setPen(kNoteColor);
            p.drawText(r.adjusted(4, 4, -4, -4), Qt::AlignCenter | Qt::TextWordWrap, note);
        }
    }
    p.restore();
}

void PaintSwrChart(QPainter &p, const QRectF &area, const ChartContent &c) {
    PaintSwrBackground(p, area, c);
    PaintSwrCurves(p, area, c);
}

std::optional<SweepHit> SwrPointAt(const SwrLayout &layout, const ChartContent &c, QPointF at) {
    constexpr double kReach = 6; // pixels beside a panel that still count as in it
    for (const SwrPanel &panel : layout.panels) {
        const QRectF r = panel.plot.adjusted(-kReach, -kReach, kReach, kReach);
        if (!r.contains(at)) continue;
        const SweptBand &band = c.results->Bands()[panel.band];
        const int n = static_cast<int>(band.points.size());
        if (n == 0) return std::nullopt;
        const double t =
            panel.plot.width() > 0 ? (at.x() - panel.plot.left()) / panel.plot.width() : 0;
        if (band.Measured()) {
            // The measured frequency nearest to the one under the mouse.
            const double f0 = band.points.front().mhz, f1 = band.points.back().mhz;
            const double f = f0 + (f1 - f0) * std::clamp(t, 0.0, 1.0);
            const auto above =
                std::lower_bound(band.points.begin(), band.points.end(), f,
                                 [](const ExactPoint &p, double mhz) { return p.mhz < mhz; });
            int i = static_cast<int>(std::min(above - band.points.begin(), std::ptrdiff_t{n - 1}));
            if (i > 0 && f - band.points[i - 1].mhz < band.points[i].mhz - f) --i;
            return SweepHit{panel.band, i, false};
        }
        const int i = std::clamp(static_cast<int>(std::lround(t * (n - 1))), 0, n - 1);
        return SweepHit{panel.band, i, false};
    }
    return std::nullopt;
}

std::optional<QPointF> SwrPointPlace(const SwrLayout &layout, const ChartContent &c,
                                     const SweepHit &hit) {
    for (const SwrPanel &panel : layout.panels) {
        if (panel.band != hit.band) continue;
        const auto &pts = c.results->Bands()[hit.band].points;
        if (hit.point < 0 || hit.point >= static_cast<int>(pts.size())) return std::nullopt;
        const ExactPoint &pt = pts[hit.point];
        const bool antenna = !c.showTx && c.showAnt;
        if (!HasSwr(pt, antenna)) return std::nullopt;
        const double s = antenna ? *pt.swrAnt : *pt.swrTx;
        return QPointF(SweptX(panel.plot, c.results->Bands()[hit.band], hit.point),
                       std::max(panel.plot.top(), SwrY(panel.plot, s)));
    }
    return std::nullopt;
}

} // namespace varnok
