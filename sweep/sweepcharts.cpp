#include "sweep/sweepcharts.h"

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

namespace {

// Logical pixels (1/96 inch on the screen) of the charts' layout.
constexpr double kMargin = 10;
constexpr double kTitleHeight = 42;  // description and line legend
constexpr double kAxisWidth = 34;    // SWR labels left of a row of panels
constexpr double kPanelTitle = 18;   // band name above a panel
constexpr double kFrequencyRow = 16; // frequencies below a panel
constexpr double kGapX = 12, kGapY = 10;
constexpr double kTitlePx = 14, kLabelPx = 11;
constexpr double kTxPen = 2, kAntPen = 1.5;

const QColor kGridColor(0xd8, 0xd8, 0xd8);
const QColor kLimitColor(0x90, 0x90, 0x90); // SWR 2 and 3, the limits a ham reads
const QColor kFrameColor(0x60, 0x60, 0x60);
const QColor kTextColor(0x20, 0x20, 0x20);
const QColor kNoteColor(0x70, 0x70, 0x70);

// Okabe & Ito (2008) without yellow, then Tol's muted wine, indigo and olive.
constexpr std::array<QRgb, 10> kBandColors = {0xff0072b2, 0xffd55e00, 0xff009e73, 0xffcc79a7,
                                              0xffe69f00, 0xff56b4e9, 0xff000000, 0xff882255,
                                              0xff332288, 0xff999933};
// Measurements: Tol's muted rose, green, teal and purple, none of them a band's.
constexpr std::array<QRgb, 4> kMeasuredColors = {0xffcc6677, 0xff117733, 0xff44aa99, 0xffaa4499};

QFont Font(double pixels, bool bold = false) {
    QFont f(kFaceName);
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(std::max(1, qRound(pixels)));
    f.setBold(bold);
    return f;
}

const QString kMinus = QStringLiteral("\u2212");
const QString kOhm = QStringLiteral(" \u03a9");
const QString kDash = QStringLiteral("\u2014");
const QString kTo = QStringLiteral(" \u2013 ");

// Text with its left end, centre or right end at x, its baseline at y.
enum class Anchor { Left, Centre, Right };
void Text(QPainter &p, const QFontMetricsF &fm, double x, double y, const QString &text,
          Anchor anchor) {
    double w = anchor == Anchor::Left ? 0 : fm.horizontalAdvance(text);
    if (anchor == Anchor::Centre) w /= 2;
    p.drawText(QPointF(x - w, y), text);
}

QPen CurvePen(const QColor &colour, bool antenna) {
    QPen pen(colour, antenna ? kAntPen : kTxPen);
    // Bevel joins: a curve of 201 points turns little at each, and round
    // joins cost a curve each.
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::BevelJoin);
    if (antenna) pen.setDashPattern({4, 2.5});
    return pen;
}

// A run of a curve. Into an image (the screen, PNG) with cosmetic pens,
// which Qt's raster engine draws on a fast path several times quicker than
// it strokes a wide or dashed pen: the transmitter's curve as three one-pixel
// lines a fraction of a pixel apart, the antenna's as a dashed one-pixel
// line. Into vector devices (SVG, PDF, the printer) with the real pens.
void DrawRun(QPainter &p, const QPolygonF &run, const QColor &colour, bool antenna) {
    if (run.size() == 1) {
        p.setPen(CurvePen(colour, antenna));
        p.drawPoint(run.front());
        return;
    }
    if (p.paintEngine()->type() != QPaintEngine::Raster) {
        p.setPen(CurvePen(colour, antenna));
        p.drawPolyline(run);
        return;
    }
    QPen pen(colour, 1);
    pen.setCosmetic(true);
    if (antenna) {
        pen.setDashPattern({4, 3});
        p.setPen(pen);
        p.drawPolyline(run);
        return;
    }
    p.setPen(pen);
    for (const QPointF shift : {QPointF(0, 0), QPointF(0.7, 0), QPointF(0, 0.7)}) {
        p.translate(shift);
        p.drawPolyline(run);
        p.translate(-shift);
    }
}

// The width of a column of the decimated curves, in the painter's units: a
// pixel on an image, an eighth of a unit on a vector device (SVG, PDF, the
// printer), whose pictures are scaled or zoomed.
double ColumnWidth(QPainter &p) {
    const double scale = std::max(std::hypot(p.transform().m11(), p.transform().m12()), 1e-9);
    return (p.paintEngine()->type() == QPaintEngine::Raster ? 1.0 : 0.125) / scale;
}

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

QString SwrText(double swr) {
    return Fixed(swr, swr < 10 ? 2 : swr < 100 ? 1 : 0);
}

QString SwrOrDash(const std::optional<double> &swr) {
    return swr ? SwrText(*swr) : kDash;
}

QString BandRange(const ExactBand &b) {
    return Mhz(b.startMhz) + kTo + Mhz(b.endMhz);
}

// The description (`untitled` where there is none) as a picture's title, at
// the top left of `area` in the title font; returns the title drawn.
QString PaintHeading(QPainter &p, const QRectF &area, const SweepInputs &in,
                     const QString &untitled) {
    p.setPen(kTextColor);
    p.setFont(Font(kTitlePx, true));
    const QString title =
        in.description.empty() ? untitled : QString::fromStdString(in.description);
    p.drawText(QPointF(area.left() + kMargin, area.top() + kMargin + kTitlePx), title);
    return title;
}

// The description and the legend of the line styles, in the title rows.
void PaintTitle(QPainter &p, const QRectF &area, const ChartContent &c, const QString &txLabel,
                const QString &antLabel) {
    const SweepInputs &in = c.results->Inputs();
    const QString title = PaintHeading(p, area, in, QStringLiteral("VARNOK sweep"));

    const QFont label = Font(kLabelPx);
    const QFontMetricsF fm(label);
    p.setFont(label);
    // The feedline, source and power right of the description, so that a
    // picture names the line it was drawn for.
    {
        const QFontMetricsF fmTitle(Font(kTitlePx, true));
        const double left = area.left() + kMargin + fmTitle.horizontalAdvance(title) + 16;
        const double room = area.right() - kMargin - left;
        if (room > 40)
            p.drawText(QPointF(left, area.top() + kMargin + kTitlePx),
                       fm.elidedText(QString::fromStdString(FeedlineNote(in)), Qt::ElideRight,
                                     room));
    }
    double x = area.left() + kMargin;
    const double y = area.top() + kMargin + kTitlePx + 6 + kLabelPx;
    for (const bool antenna : {false, true}) {
        if (antenna ? !c.showAnt : !c.showTx) continue;
        QPen pen(kTextColor, antenna ? kAntPen : kTxPen);
        if (antenna) pen.setDashPattern({4, 2.5});
        p.setPen(pen);
        p.drawLine(QPointF(x, y - 4), QPointF(x + 24, y - 4));
        p.setPen(kTextColor);
        const QString &text = antenna ? antLabel : txLabel;
        p.drawText(QPointF(x + 30, y), text);
        x += 30 + fm.horizontalAdvance(text) + 24;
    }
}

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

// Why a band has no figures anywhere (the first point's reason), or empty.
QString NoFiguresNote(const SweptBand &band) {
    if (band.sweeping) return QStringLiteral("sweeping\u2026");
    for (const ExactPoint &pt : band.points)
        if (pt.Ok()) return {};
    if (band.points.empty()) return QStringLiteral("no points");
    return QStringLiteral("no figures: ") + QString::fromUtf8(band.points.front().why);
}

constexpr double kGridSwr[] = {1.5, 2, 3, 5, 10, 20, 50, 100};
constexpr double kLabelledSwr[] = {1, 1.5, 2, 3, 10, 100};

} // namespace

QColor BandColor(int band) {
    if (band < kFirstBand || band > kLastBand) return QColor(kNoteColor);
    return QColor::fromRgb(kBandColors[band - kFirstBand]);
}

QColor SweptColor(const SweptBand &band) {
    if (band.Measured())
        return QColor::fromRgb(kMeasuredColors[(band.measured - 1) % kMeasuredColors.size()]);
    return BandColor(band.input.number);
}

QString SweptTag(const SweptBand &band) {
    return band.Measured() ? QStringLiteral("M%1").arg(band.measured)
                           : QString::number(band.input.number);
}

QString SweptName(const SweptBand &band) {
    return band.Measured() ? SweptTag(band) + " " + QString::fromStdString(band.name)
                           : QStringLiteral("Band %1").arg(band.input.number);
}

// "Name: start – end MHz" in `width` pixels. A title too long keeps the band
// number or M-number and the end of the rest ("M2 …le40-2.s1p: 7 – 7.3
// MHz"), so that two measurements whose names begin alike stay apart.
QString ShortTitle(const QFontMetricsF &fm, const SweptBand &band, double width) {
    const QString full = QStringLiteral("%1: %2 MHz").arg(SweptName(band), BandRange(band.input.ends));
    if (fm.horizontalAdvance(full) <= width) return full;
    const QString tag = band.Measured() ? SweptTag(band) + " " : QString();
    const QString rest = full.mid(tag.size());
    return tag + fm.elidedText(rest, Qt::ElideLeft, std::max(0.0, width - fm.horizontalAdvance(tag)));
}

QString Engineering(double value) {
    if (!std::isfinite(value)) return kDash;
    if (value == 0) return QStringLiteral("0");
    const double size = std::fabs(value);
    int exponent = static_cast<int>(std::floor(std::log10(size) / 3)) * 3;
    double mantissa = size / std::pow(10.0, exponent);
    // Rounded to three digits, 999.6 is 1.00 of the next power.
    QString digits = QString::number(mantissa, 'g', 3);
    if (digits.toDouble() >= 1000) {
        exponent += 3;
        mantissa /= 1000;
        digits = QString::number(mantissa, 'g', 3);
    }
    if (digits.contains('e')) digits = QString::number(mantissa, 'f', 0); // never "1e+03"
    return (value < 0 ? kMinus : QString()) + digits +
           QStringLiteral("E%1%2").arg(exponent < 0 ? '-' : '+').arg(std::abs(exponent));
}

QString Fixed(double value, int decimals) {
    if (!std::isfinite(value)) return kDash;
    if (std::fabs(value) >= kLargestPlainFigure) return Engineering(value);
    QString s = QString::number(value, 'f', decimals);
    // A figure that rounds to zero is shown without a sign.
    if (s.startsWith('-') && QString::number(-value, 'f', decimals).toDouble() == 0) s.remove(0, 1);
    return s.startsWith('-') ? kMinus + s.mid(1) : s;
}

QString Ohms(const Complex &z) {
    const QString x = Fixed(std::fabs(z.Im), 1);
    return Fixed(z.Re, 1) + (z.Im < 0 && x != QLatin1String("0.0") ? " " + kMinus + " j" : " + j") +
           x + kOhm;
}

QString Mhz(double mhz) {
    if (!std::isfinite(mhz)) return kDash;
    if (std::fabs(mhz) >= kLargestPlainFigure) return Engineering(mhz);
    QString s = QString::number(mhz, 'f', 4);
    if (s.contains('.')) {
        while (s.endsWith('0'))
            s.chop(1);
        if (s.endsWith('.')) s.chop(1);
    }
    if (s == QLatin1String("-0")) s = "0";
    return s.startsWith('-') ? kMinus + s.mid(1) : s;
}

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

// --- Smith chart -------------------------------------------------------------

namespace {

constexpr double kSmithLegend = 220; // width of the legend right of the chart
constexpr double kSmithLabelRoom = 22;
constexpr double kGridR[] = {0.2, 0.5, 1, 2, 5};
constexpr double kGridX[] = {0.2, 0.5, 1, 2, 5};

QPointF Place(const SmithLayout &l, double gr, double gi) {
    return {l.centre.x() + l.radius * gr, l.centre.y() - l.radius * gi};
}

// The point's impedance at the end the hit names, if it has one.
std::optional<Complex> EndImpedance(const ExactPoint &pt, bool antenna) {
    if (!pt.Ok()) return std::nullopt;
    return antenna ? pt.load : pt.zin;
}

QString Trimmed(double v) {
    return QString::number(v, 'g', 3);
}

} // namespace

SmithLayout LayOutSmithChart(const QRectF &area) {
    SmithLayout l;
    l.area = area;
    const QRectF body = area.adjusted(kMargin, kMargin + kTitleHeight, -kMargin, -kMargin);
    const double legend = body.width() > 2 * kSmithLegend ? kSmithLegend : 0;
    const QRectF chart(body.left(), body.top(), body.width() - legend, body.height());
    l.radius = std::max(1.0, std::min(chart.width(), chart.height()) / 2 - kSmithLabelRoom);
    l.centre = chart.center();
    l.legend = QRectF(chart.right(), body.top(), legend, body.height());
    return l;
}

std::optional<QPointF> SmithPlace(const SmithLayout &l, const Complex &z, double ohms) {
    const double nr = z.Re - ohms, dr = z.Re + ohms;
    const double den = dr * dr + z.Im * z.Im;
    if (!(den > 0) || !std::isfinite(den)) return std::nullopt;
    // Γ = (z − R)/(z + R) = (z − R)·conj(z + R)/|z + R|².
    double gr = (nr * dr + z.Im * z.Im) / den;
    double gi = (z.Im * dr - nr * z.Im) / den;
    if (!std::isfinite(gr) || !std::isfinite(gi)) return std::nullopt;
    const double m = std::hypot(gr, gi);
    if (m > 1) gr /= m, gi /= m; // a passive impedance lies inside; rounding may not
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
    for (double r : kGridR)
        p.drawEllipse(Place(l, r / (1 + r), 0), R / (1 + r), R / (1 + r));
    // The circle of reactance x has its centre at Γ = 1 + j/x and radius 1/x;
    // inside the rim it runs from Γ = 1 (at −90° seen from its centre) to
    // Γ = ((x² − 1) + 2jx)/(x² + 1), clockwise for x > 0. Angles in Γ's plane
    // are Qt's arc angles, both counted anticlockwise as seen.
    for (double x : kGridX) {
        const double d = x * x + 1;
        double end = std::atan2((x * x - 1) / (x * d), -2 / d) * 180 / std::numbers::pi;
        if (end > -90) end -= 360;
        const double span = end + 90; // negative: clockwise
        for (double sign : {1.0, -1.0}) {
            const QPointF centre = Place(l, 1, sign / x);
            const QRectF box(centre.x() - R / x, centre.y() - R / x, 2 * R / x, 2 * R / x);
            p.drawArc(box, qRound(-90 * sign * 16), qRound(span * sign * 16));
        }
    }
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
            const QPointF at = Place(l, 1.07 * (xx * xx - 1) / d, 1.07 * 2 * xx / d);
            Text(p, fmSmall, at.x(), at.y() + kLabelPx * 0.35,
                 (sign < 0 ? kMinus : QString("+")) + "j" + Trimmed(x), Anchor::Centre);
        }

    // The SWR circles 2:1 and 3:1 against the reference.
    for (double s : {2.0, 3.0}) {
        const double g = (s - 1) / (s + 1);
        p.setPen(QPen(kLimitColor, 1.2, Qt::DashLine));
        p.drawEllipse(o, R * g, R * g);
        p.setPen(kTextColor);
        const QPointF at = Place(l, g * 0.71, -g * 0.71);
        Text(p, fmSmall, at.x() + 3, at.y() + kLabelPx, QStringLiteral("%1:1").arg(s),
             Anchor::Left);
    }

    if (!(ref > 0)) {
        p.setFont(label);
        p.setPen(kNoteColor);
        p.drawText(QRectF(o.x() - R, o.y() - R, 2 * R, 2 * R), Qt::AlignCenter | Qt::TextWordWrap,
                   QStringLiteral("No chart: SOURCE must be above 0 ohms."));
    }
    // Legend: one line per band, then what the dot marks.
    const auto &bands = c.results->Bands();
    if (l.legend.width() > 0) {
        double y = l.legend.top() + kLabelPx + 4;
        const double x = l.legend.left() + 8;
        p.setFont(label);
        for (const SweptBand &band : bands) {
            p.setPen(CurvePen(SweptColor(band), false));
            p.drawLine(QPointF(x, y - 4), QPointF(x + 20, y - 4));
            p.setPen(kTextColor);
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
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    const double ref = c.results->Inputs().sourceOhms;
    const SmithLayout l = LayOutSmithChart(area);
    const QFont bold = Font(kLabelPx, true);
    const QFontMetricsF fmBold(bold);
    const auto &bands = c.results->Bands();
    if (ref > 0) {
        for (const SweptBand &band : bands) {
            for (const bool antenna : {true, false}) {
                if (antenna ? !c.showAnt : !c.showTx) continue;
                // A point in the same cell of the column width as the point
                // drawn before it adds nothing the picture can show, except
                // the last point of a run, where the curve ends.
                const double cell = ColumnWidth(p);
                const auto sameCell = [cell](QPointF a, QPointF b) {
                    return std::floor(a.x() / cell) == std::floor(b.x() / cell) &&
                           std::floor(a.y() / cell) == std::floor(b.y() / cell);
                };
                QPolygonF run;
                std::optional<QPointF> skipped;
                const auto flush = [&] {
                    if (skipped) run.append(*skipped);
                    skipped.reset();
                    if (!run.isEmpty()) DrawRun(p, run, SweptColor(band), antenna);
                    run.clear();
                };
                std::optional<QPointF> first;
                for (const ExactPoint &pt : band.points) {
                    const auto z = EndImpedance(pt, antenna);
                    const auto at = z ? SmithPlace(l, *z, ref) : std::nullopt;
                    if (!at) {
                        flush();
                        continue;
                    }
                    if (!first) first = at;
                    if (!run.isEmpty() && sameCell(run.back(), *at)) {
                        skipped = at;
                        continue;
                    }
                    skipped.reset();
                    run.append(*at);
                }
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
                    Text(p, fmBold, first->x() + 5, first->y() - 4,
                         SweptTag(band) + (antenna ? "a" : ""), Anchor::Left);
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
    double bestD2 = reach * reach;
    const auto &bands = c.results->Bands();
    for (int b = 0; b < static_cast<int>(bands.size()); ++b)
        for (const bool antenna : {false, true}) {
            if (antenna ? !c.showAnt : !c.showTx) continue;
            const auto &pts = bands[b].points;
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
    if (hit.band < 0 || hit.band >= static_cast<int>(bands.size())) return std::nullopt;
    const auto &pts = bands[hit.band].points;
    if (hit.point < 0 || hit.point >= static_cast<int>(pts.size())) return std::nullopt;
    const auto z = EndImpedance(pts[hit.point], hit.antenna);
    return z ? SmithPlace(l, *z, c.results->Inputs().sourceOhms) : std::nullopt;
}

QString BackgroundKey(const ChartContent &c) {
    const SweepInputs &in = c.results->Inputs();
    QString key = QString::fromStdString(in.description + "|" + FeedlineNote(in));
    key += QStringLiteral("|%1|%2|%3%4")
               .arg(in.sourceOhms, 0, 'g', 17)
               .arg(in.line.r0, 0, 'g', 17)
               .arg(int(c.showTx))
               .arg(int(c.showAnt));
    for (const SweptBand &band : c.results->Bands())
        key += QStringLiteral("|%1:%2:%3")
                   .arg(SweptName(band))
                   .arg(band.input.ends.startMhz, 0, 'g', 17)
                   .arg(band.input.ends.endMhz, 0, 'g', 17);
    return key;
}

// --- the station: tuner and line loss against frequency ---------------------

namespace {

// The station's point i of band b, if the content has one.
const StationPoint *StationOf(const ChartContent &c, int b, int i) {
    if (!c.station || b < 0 || b >= static_cast<int>(c.station->size())) return nullptr;
    const auto &pts = (*c.station)[b];
    return i >= 0 && i < static_cast<int>(pts.size()) ? &pts[i] : nullptr;
}

// A point the tuner cannot match: the line has figures there, the tuner none.
bool Unmatched(const ExactPoint &pt, const StationPoint &s) {
    return pt.Ok() && !s.station.matched;
}

// The stretch of frequency that point i of n stands for: from half way to
// its neighbour below to half way to its neighbour above, the ends of the plot
// at the first and last points.
std::pair<double, double> Stretch(const QRectF &plot, const SweptBand &band, int i) {
    const int n = static_cast<int>(band.points.size());
    const double x = SweptX(plot, band, i);
    const double left = i > 0 ? (SweptX(plot, band, i - 1) + x) / 2 : plot.left();
    const double right = i + 1 < n ? (SweptX(plot, band, i + 1) + x) / 2 : plot.right();
    return {left, right};
}

QString LossLabel(double db) {
    return Fixed(db, db == 0 ? 0 : std::fabs(db - std::round(db)) < 1e-9 ? 0 : 1);
}

} // namespace

SwrLayout LayOutStationChart(const QRectF &area, const ChartContent &content) {
    return LayOutSwrChart(area, content);
}

double StationAxisTopDb(const ChartContent &c) {
    double highest = 0;
    if (c.station)
        for (const auto &band : *c.station)
            for (const StationPoint &s : band)
                if (s.station.matched && std::isfinite(s.station.totalLossDb))
                    highest = std::max(highest, s.station.totalLossDb);
    constexpr double kLargest = 40;
    for (double decade = 0.1; decade < kLargest; decade *= 10)
        for (const double step : {4.0, 8.0, 20.0}) {
            const double top = step * decade;
            if (top >= highest) return std::min(top, kLargest);
        }
    return kLargest;
}

double LossY(const QRectF &plot, double db, double topDb) {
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
    const double y = area.top() + kMargin + kTitlePx + 6 + kLabelPx;
    const QColor grey(kTextColor);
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
        x += 24 + fm.horizontalAdvance(k.text) + 20;
    }
    p.restore();
}

void PaintStationCurves(QPainter &p, const QRectF &area, const ChartContent &c) {
    p.save();
    const SwrLayout layout = LayOutStationChart(area, c);
    const QFont label = Font(kLabelPx), bold = Font(kLabelPx, true);
    const QFontMetricsF fm(label), fmBold(bold);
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
            int i = 0;
            while (i < n) {
                if (!st[i].station.matched) {
                    ++i;
                    continue;
                }
                int j = i;
                while (j + 1 < n && st[j + 1].station.matched)
                    ++j;
                QPolygonF lineArea, tunerArea, edge;
                lineArea << QPointF(SweptX(r, band, i), r.bottom());
                for (int k = i; k <= j; ++k) {
                    const double x = SweptX(r, band, k);
                    lineArea << QPointF(x, LossY(r, st[k].station.lineLossDb, top));
                    edge << QPointF(x, LossY(r, st[k].station.totalLossDb, top));
                }
                lineArea << QPointF(SweptX(r, band, j), r.bottom());
                tunerArea = edge;
                for (int k = j; k >= i; --k)
                    tunerArea << QPointF(SweptX(r, band, k), LossY(r, st[k].station.lineLossDb, top));
                p.setPen(Qt::NoPen);
                p.setBrush(light);
                p.drawPolygon(lineArea);
                p.setBrush(dark);
                p.drawPolygon(tunerArea);
                p.setBrush(Qt::NoBrush);
                if (edge.size() == 1) {
                    p.setPen(QPen(colour, 3, Qt::SolidLine, Qt::RoundCap));
                    p.drawPoint(edge.front());
                } else {
                    p.setPen(QPen(colour, 1.5));
                    p.drawPolyline(edge);
                }
                i = j + 1;
            }
            p.restore();
            // What the tuner cannot match: red hatching over the panel's
            // height and a solid red strip along its bottom, drawn without
            // antialiasing so that its edges are the stretch's own.
            p.setRenderHint(QPainter::Antialiasing, false);
            for (int k = 0; k < n; ++k) {
                if (!Unmatched(band.points[k], st[k])) continue;
                int m = k;
                while (m + 1 < n && Unmatched(band.points[m + 1], st[m + 1]))
                    ++m;
                const double left = Stretch(r, band, k).first, right = Stretch(r, band, m).second;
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
        const double base = r.bottom() + kLabelPx + 2;
        const ExactBand &e = band.input.ends;
        Text(p, fm, r.left(), base, Mhz(e.startMhz), Anchor::Left);
        Text(p, fm, r.center().x(), base, Mhz((e.startMhz + e.endMhz) / 2), Anchor::Centre);
        Text(p, fm, r.right(), base, Mhz(e.endMhz), Anchor::Right);
        p.setFont(bold);
        p.setPen(SweptColor(band));
        Text(p, fmBold, r.left(), r.top() - 5,
             fmBold.elidedText(QStringLiteral("%1: %2 MHz").arg(SweptName(band), BandRange(e)),
                               Qt::ElideMiddle, r.width()),
             Anchor::Left);

        QString note = NoFiguresNote(band);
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
    for (const SwrPanel &panel : layout.panels) {
        if (panel.band != hit.band) continue;
        const SweptBand &band = c.results->Bands()[hit.band];
        if (hit.point < 0 || hit.point >= static_cast<int>(band.points.size())) return std::nullopt;
        const StationPoint *s = StationOf(c, hit.band, hit.point);
        if (!s || !band.points[hit.point].Ok()) return std::nullopt;
        const double x = SweptX(panel.plot, band, hit.point);
        if (!s->station.matched)
            return QPointF(x, panel.plot.bottom() - kUnmatchedStrip / 2);
        return QPointF(x, LossY(panel.plot, s->station.totalLossDb, StationAxisTopDb(c)));
    }
    return std::nullopt;
}

// --- texts ----------------------------------------------------------------------

QString PointReadout(const SweepResults &results, const SweepHit &hit) {
    const auto &bands = results.Bands();
    if (hit.band < 0 || hit.band >= static_cast<int>(bands.size())) return {};
    const SweptBand &band = bands[hit.band];
    const int n = static_cast<int>(band.points.size());
    if (hit.point < 0 || hit.point >= n) return {};
    const ExactPoint &pt = band.points[hit.point];
    const SweepInputs &in = results.Inputs();
    QString s = QStringLiteral("%1, %2 MHz (%3point %4 of %5)")
                    .arg(SweptName(band))
                    .arg(Mhz(pt.mhz))
                    .arg(band.Measured() ? QStringLiteral("measured ") : QString())
                    .arg(hit.point + 1)
                    .arg(n);
    if (!pt.Ok()) return s + QStringLiteral(": no figures, ") + QString::fromUtf8(pt.why) + ".";
    const auto offScale = [](const std::optional<double> &swr) {
        return swr && *swr > kSwrAxisTop ? QStringLiteral(" (off the scale)") : QString();
    };
    s += QStringLiteral("\nAt the transmitter: Z %1, SWR %2%4 against %3")
             .arg(Ohms(pt.zin), SwrOrDash(pt.swrTx), Fixed(in.sourceOhms, 1) + kOhm,
                  offScale(pt.swrTx));
    s += QStringLiteral("\nAt the antenna: Z %1, SWR %2%4 against %3")
             .arg(Ohms(pt.load), SwrOrDash(pt.swrAnt), Fixed(in.line.r0, 1) + kOhm,
                  offScale(pt.swrAnt));
    s += QStringLiteral("\nLoss %1 dB in all, %2 dB matched; %3 W of %4 W reach the antenna")
             .arg(pt.totalLossDb ? Fixed(*pt.totalLossDb, 2) : kDash, Fixed(pt.matchedLossDb, 2),
                  Fixed(pt.wattsLoad, 1), Fixed(pt.wattsIn, 1));
    const auto distance = [&in](double feet) {
        return Fixed(ToUnit(feet, Measure::Length, in.unit), 1) + QLatin1Char(' ') +
               QLatin1StringView(UnitSymbol(in.unit));
    };
    s += QStringLiteral("\nHighest voltage %1 V RMS (%2 V peak), %3 from the antenna; highest "
                        "current %4 A RMS (%5 A peak), %6 from the antenna")
             .arg(Fixed(pt.volts.rms, 0), Fixed(pt.volts.peak, 0), distance(pt.volts.feetFromLoad),
                  Fixed(pt.amps.rms, 2), Fixed(pt.amps.peak, 2), distance(pt.amps.feetFromLoad));
    return s;
}

QStringList BandTableHeader() {
    return {QStringLiteral("Band"),
            QStringLiteral("Frequencies (MHz)"),
            QStringLiteral("Lowest SWR at TX"),
            QStringLiteral("at (MHz)"),
            QStringLiteral("2:1 bandwidth (kHz)"),
            QStringLiteral("3:1 bandwidth (kHz)"),
            QStringLiteral("Total loss (dB)"),
            QStringLiteral("Highest V RMS at PW IN"),
            QStringLiteral("Highest I RMS at PW IN"),
            QStringLiteral("Points without figures")};
}

QStringList BandTableRow(const SweptBand &band) {
    const BandSummary &s = band.summary;
    const auto span = [&s](const std::optional<SwrSpan> &w) {
        if (!s.lowestSwrTx) return kDash;
        if (!w) return QStringLiteral("none");
        const double khz = w->WidthMhz() * 1000;
        return (w->lowCut || w->highCut ? QStringLiteral("\u2265 ") : QString()) +
               Fixed(khz, khz < 10 ? 1 : 0);
    };
    QStringList row;
    row << (band.Measured() ? SweptName(band) : QString::number(band.input.number))
        << BandRange(band.input.ends)
        << (s.lowestSwrTx   ? SwrText(s.lowestSwrTx->value)
            : band.sweeping ? QStringLiteral("sweeping\u2026")
                            : kDash)
        << (s.lowestSwrTx ? Mhz(s.lowestSwrTx->mhz) : kDash) << span(s.span2) << span(s.span3)
        << (s.totalLoss ? Fixed(s.totalLoss->minDb, 2) + kTo + Fixed(s.totalLoss->maxDb, 2) : kDash)
        << (s.highestVolts ? QStringLiteral("%1 V at %2 MHz")
                                 .arg(Fixed(s.highestVolts->max.rms, 0), Mhz(s.highestVolts->mhz))
                           : kDash)
        << (s.highestAmps ? QStringLiteral("%1 A at %2 MHz")
                                .arg(Fixed(s.highestAmps->max.rms, 2), Mhz(s.highestAmps->mhz))
                          : kDash)
        << QString::number(s.pointsWithoutFigures);
    return row;
}

void PaintBandTable(QPainter &p, const QRectF &area, const SweepResults &results) {
    p.save();
    p.fillRect(area, Qt::white);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    const SweepInputs &in = results.Inputs();
    PaintHeading(p, area, in, QStringLiteral("VARNOK sweep"));
    const QFont label = Font(kLabelPx), bold = Font(kLabelPx, true);
    p.setFont(label);
    p.drawText(QPointF(area.left() + kMargin, area.top() + kMargin + kTitlePx + 6 + kLabelPx),
               QFontMetricsF(label).elidedText(QString::fromStdString(FeedlineNote(in)),
                                               Qt::ElideRight, area.width() - 2 * kMargin));

    // Column widths in proportion to what they hold.
    constexpr double kWeights[] = {0.6, 1.4, 1, 0.9, 1.1, 1.1, 1.3, 1.6, 1.6, 1};
    double total = 0;
    for (double w : kWeights)
        total += w;
    const QRectF body = area.adjusted(kMargin, kMargin + kTitleHeight, -kMargin, -kMargin);
    const double rowHeight = 2 * kLabelPx + 10;
    const QStringList header = BandTableHeader();
    // `colour` is the curve's, invalid for the header.
    const auto row = [&](const QStringList &cells, double top, bool isHeader, QColor colour) {
        double x = body.left();
        for (int k = 0; k < cells.size() && k < static_cast<int>(std::size(kWeights)); ++k) {
            const double w = body.width() * kWeights[k] / total;
            const QRectF cell(x, top, w, rowHeight);
            p.setPen(QPen(kGridColor, 1));
            p.drawRect(cell);
            QRectF inner = cell.adjusted(4, 2, -4, -2);
            if (k == 0 && colour.isValid()) {
                // The band's colour as in the charts, before its number.
                const double side = kLabelPx;
                p.fillRect(QRectF(inner.left(), inner.center().y() - side / 2, side, side), colour);
                inner.setLeft(inner.left() + side + 4);
            }
            p.setPen(k == 0 && colour.isValid() ? colour : kTextColor);
            p.setFont(isHeader || k == 0 ? bold : label);
            p.drawText(inner, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap, cells[k]);
            x += w;
        }
    };
    double top = body.top();
    row(header, top, true, QColor());
    for (const SweptBand &band : results.Bands()) {
        top += rowHeight;
        row(BandTableRow(band), top, false, SweptColor(band));
    }
    if (results.Bands().empty()) {
        p.setPen(kNoteColor);
        p.drawText(QPointF(body.left(), top + rowHeight + kLabelPx + 4),
                   QStringLiteral("No band has a start frequency."));
    }
    p.restore();
}

} // namespace varnok
