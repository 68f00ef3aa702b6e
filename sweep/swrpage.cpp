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
void PaintSwrCurve(QPainter &p, const SwrPanel &panel, const SweptBand &band, PointRun points,
                   bool antenna) {
    const QRectF &plot = panel.plot;
    const auto &pts = band.points;
    const int n = static_cast<int>(std::min(points.last, pts.size()));
    const QColor colour = SweptColor(band);
    const double top = plot.top();
    const double width = ColumnWidth(p);
    QPolygonF run, off;
    run.reserve(std::min(std::max(n, 0), 4 * static_cast<int>(plot.width() / width + 2)));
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
    for (int i = static_cast<int>(points.first); i < n; ++i) {
        if (!HasSwr(pts[i], antenna)) {
            flushRun();
            flushOff();
            havePrev = false;
            continue;
        }
        const double s = antenna ? *pts[i].swrAnt : *pts[i].swrTx;
        const QPointF at(PanelX(panel, band, i), SwrY(plot, s));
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

void PaintPanelLabels(QPainter &p, const QFontMetricsF &fm, const QFont &bold, const QRectF &r,
                      const SwrPanel &panel, const std::vector<SweptBand> &bands) {
    // Frequencies at both ends and in the middle.
    const double base = r.bottom() + kLabelPx + 2;
    Text(p, fm, r.left(), base, Mhz(panel.lowMhz), Anchor::Left);
    Text(p, fm, r.center().x(), base, Mhz((panel.lowMhz + panel.highMhz) / 2), Anchor::Centre);
    Text(p, fm, r.right(), base, Mhz(panel.highMhz), Anchor::Right);

    // The band's name in its colour, with its frequencies; the marks of the
    // models drawn over it at the right, each in its colour.
    const QFontMetricsF fmBold(bold);
    p.setFont(bold);
    double right = r.right();
    for (auto it = panel.over.rbegin(); it != panel.over.rend(); ++it) {
        const SweptBand &model = bands[it->band];
        p.setPen(SweptColor(model));
        Text(p, fmBold, right, r.top() - 5, SweptTag(model), Anchor::Right);
        right -= fmBold.horizontalAdvance(SweptTag(model) + " ");
    }
    const SweptBand &band = bands[panel.band];
    p.setPen(SweptColor(band));
    Text(p, fmBold, r.left(), r.top() - 5,
         ShortTitle(fmBold, band, right - r.left(), panel.lowMhz, panel.highMhz), Anchor::Left);
}

double PanelX(const SwrPanel &panel, const SweptBand &band, int i) {
    if (!band.modelled) return SweptX(panel.plot, band, i);
    const QRectF &r = panel.plot;
    if (!(panel.highMhz > panel.lowMhz)) return r.center().x();
    return r.left() +
           r.width() * (band.points[i].mhz - panel.lowMhz) / (panel.highMhz - panel.lowMhz);
}

std::vector<SwrCurve> PanelCurves(const SwrPanel &panel) {
    std::vector<SwrCurve> curves{{panel.band, panel.run}};
    curves.insert(curves.end(), panel.over.begin(), panel.over.end());
    return curves;
}

namespace {

// Whether [low, high] lies inside the band's range (to a billionth).
bool InsideBand(const ExactBand &e, double low, double high) {
    const double slack = 1e-9 * std::max(std::abs(e.startMhz), std::abs(e.endMhz));
    return e.startMhz - slack <= low && high <= e.endMhz + slack;
}

} // namespace

SwrLayout LayOutSwrChart(const QRectF &area, const ChartContent &content) {
    SwrLayout layout{area, {}};
    const auto &bands = content.results->Bands();
    // The panels first, then their places.
    for (int k = 0; k < static_cast<int>(bands.size()); ++k) {
        const SweptBand &band = bands[k];
        const ExactBand &e = band.input.ends;
        if (!band.modelled) {
            layout.panels.push_back({k, {}, {0, band.points.size()}, e.startMhz, e.endMhz});
            continue;
        }
        const std::vector<PointRun> runs = band.Runs();
        if (runs.empty()) layout.panels.push_back({k, {}, {}, e.startMhz, e.endMhz});
        for (const PointRun &run : runs) {
            const double low = band.points[run.first].mhz, high = band.points[run.last - 1].mhz;
            SwrPanel *home = nullptr;
            if (content.modelInBands)
                for (SwrPanel &panel : layout.panels)
                    if (!bands[panel.band].Measured() &&
                        InsideBand(bands[panel.band].input.ends, low, high)) {
                        home = &panel;
                        break;
                    }
            if (home)
                home->over.push_back({k, run});
            else
                layout.panels.push_back({k, {}, run, low, high});
        }
    }
    const int n = static_cast<int>(layout.panels.size());
    if (n == 0) return layout;
    const int rows = n <= 3 ? 1 : n <= 12 ? 2 : 3;
    const int cols = (n + rows - 1) / rows;
    const QRectF body = area.adjusted(kMargin, kMargin + kTitleHeight, -kMargin, -kMargin);
    const double rowHeight = (body.height() - (rows - 1) * kGapY) / rows;
    const double colWidth = (body.width() - kAxisWidth - (cols - 1) * kGapX) / cols;
    for (int k = 0; k < n; ++k) {
        const int row = k / cols, col = k % cols;
        const double left = body.left() + kAxisWidth + col * (colWidth + kGapX);
        const double top = body.top() + row * (rowHeight + kGapY) + kPanelTitle;
        const double height = std::max(1.0, rowHeight - kPanelTitle - kFrequencyRow);
        layout.panels[k].plot = QRectF(left, top, std::max(1.0, colWidth), height);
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
    const QFontMetricsF fm(label);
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
        // The shared SWR axis, labelled left of each row.
        p.setFont(label);
        p.setPen(kTextColor);
        if (r.top() != rowTop) {
            rowTop = r.top();
            for (double s : kLabelledSwr)
                Text(p, fm, r.left() - 4, SwrY(r, s) + kLabelPx * 0.35,
                     s == 1.5 ? QStringLiteral("1.5") : QString::number(s), Anchor::Right);
        }
        PaintPanelLabels(p, fm, bold, r, panel, bands);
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
        for (const SwrCurve &curve : PanelCurves(panel)) {
            if (c.showAnt) PaintSwrCurve(p, panel, bands[curve.band], curve.run, true);
            if (c.showTx) PaintSwrCurve(p, panel, bands[curve.band], curve.run, false);
        }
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

namespace {

// The point of `run` of `band` in `panel` whose x is nearest to `x`.
int NearestInRun(const SwrPanel &panel, const SweptBand &band, PointRun run, double x) {
    const int first = static_cast<int>(run.first), last = static_cast<int>(run.last) - 1;
    if (!band.modelled && !band.Measured()) {
        // A band's points are evenly spaced across its panel.
        const int n = static_cast<int>(band.points.size());
        const double t = panel.plot.width() > 0 ? (x - panel.plot.left()) / panel.plot.width() : 0;
        return std::clamp(static_cast<int>(std::lround(t * (n - 1))), first, last);
    }
    // Frequencies rise along the run, and x with them.
    int lo = first, hi = last;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (PanelX(panel, band, mid) < x)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo > first && x - PanelX(panel, band, lo - 1) < PanelX(panel, band, lo) - x) --lo;
    return lo;
}

// The SWR a panel shows of a point, if it has one.
std::optional<double> ShownSwr(const ChartContent &c, const ExactPoint &pt) {
    const bool antenna = !c.showTx && c.showAnt;
    if (!HasSwr(pt, antenna)) return std::nullopt;
    return antenna ? pt.swrAnt : pt.swrTx;
}

} // namespace

std::optional<SweepHit> SwrPointAt(const SwrLayout &layout, const ChartContent &c, QPointF at) {
    constexpr double kReach = 6; // pixels beside a panel that still count as in it
    const auto &bands = c.results->Bands();
    for (const SwrPanel &panel : layout.panels) {
        const QRectF r = panel.plot.adjusted(-kReach, -kReach, kReach, kReach);
        if (!r.contains(at)) continue;
        // Of the curves in the panel, the point nearest in height to the mouse.
        std::optional<SweepHit> best;
        double bestDistance = 0;
        for (const SwrCurve &curve : PanelCurves(panel)) {
            if (curve.run.last <= curve.run.first) continue;
            const SweptBand &band = bands[curve.band];
            const int i = NearestInRun(panel, band, curve.run, at.x());
            const auto swr = ShownSwr(c, band.points[i]);
            const double distance =
                swr ? std::abs(std::max(panel.plot.top(), SwrY(panel.plot, *swr)) - at.y()) : 1e9;
            if (!best || distance < bestDistance) {
                best = SweepHit{curve.band, i, false};
                bestDistance = distance;
            }
        }
        return best;
    }
    return std::nullopt;
}

const SwrPanel *PanelOfHit(const SwrLayout &layout, const ChartContent &c, const SweepHit &hit) {
    const auto &bands = c.results->Bands();
    if (hit.band < 0 || hit.band >= static_cast<int>(bands.size())) return nullptr;
    if (hit.point < 0 || hit.point >= static_cast<int>(bands[hit.band].points.size()))
        return nullptr;
    for (const SwrPanel &panel : layout.panels)
        for (const SwrCurve &curve : PanelCurves(panel))
            if (curve.band == hit.band && std::size_t(hit.point) >= curve.run.first &&
                std::size_t(hit.point) < curve.run.last)
                return &panel;
    return nullptr;
}

std::optional<QPointF> SwrPointPlace(const SwrLayout &layout, const ChartContent &c,
                                     const SweepHit &hit) {
    const SwrPanel *panel = PanelOfHit(layout, c, hit);
    if (!panel) return std::nullopt;
    const SweptBand &band = c.results->Bands()[hit.band];
    const auto swr = ShownSwr(c, band.points[hit.point]);
    if (!swr) return std::nullopt;
    return QPointF(PanelX(*panel, band, hit.point),
                   std::max(panel->plot.top(), SwrY(panel->plot, *swr)));
}

} // namespace varnok
