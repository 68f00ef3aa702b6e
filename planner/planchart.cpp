/*
 * Draws a length plan as a grid and reads it back in words. LayOut turns a picture and an area
 * into geometry, and PaintPlan uses that geometry to shade one row of cells per band under an
 * all-bands row, then adds the axis, the legend and the LENGTH marker. CellText and StressText
 * turn one cell into a readout sentence. PlanChart holds the PlanPicture and rebuilds the layout
 * from its own rect on every paint and mouse event. It routes hover, click and key input through
 * LengthAt and CellText into the Readout and Chosen callbacks, keeping an optional row/length
 * cursor in range.
 */
#include "planner/planchart.h"

#include "planner/planrows.h"
#include "core/figuretext.h"
#include "ui/ratingtext.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace varnok {

namespace {

// Margin in pixels around the title, the row names, the legend's pieces and the area's edges.
constexpr double kPad = 8;
constexpr int kFontPx = 13; // the picture's text, pixels of the area drawn into
// Both legend texts are measured by LegendWidth as well as drawn, so changing either one shifts
// when the legend wraps.
const QString kUnmatchedText = QStringLiteral("the tuner cannot match the whole band");
// The trailing space is counted in the width but trimmed when drawn, which leaves a gap before the
// colour bar.
const QString kScaleText = QStringLiteral("Worst total loss: ");

// Rounds to the thousandth, then prints up to 10 significant digits with trailing zeros dropped:
// 64.2496 gives round(64249.6) = 64250, then 64.25, then "64.25".
QString Number(double v) {
    // 64.5, 100, 64.25: as many decimals as the figure has, to the thousandth.
    return QString::number(std::round(v * 1000) / 1000, 'g', 10);
}

// Always two fixed decimals: 1.5 gives "1.50 dB".
QString Db(double db) {
    return QString::number(db, 'f', 2) + QStringLiteral(" dB");
}

// A step of the axis: 1, 2 or 5 times a power of ten, for about `count` marks.
double NiceStep(double span, int count) {
    // The negated test also sends NaN spans to 1.
    if (!(span > 0)) return 1;
    // A count of zero or less is treated as 1, which avoids a division by zero.
    const double raw = span / std::max(count, 1);
    // p is the power of ten at or below raw. For span 37 and count 5, raw is 7.4 and p is 1; 7.4
    // exceeds 1, 2 and 5, so the step is 10. For span 20, raw is 4 and the step is 5.
    const double p = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (raw <= m * p) return m * p;
    // Mathematically raw is below ten times p, so this is only a fallback for floating-point
    // rounding.
    return 10 * p;
}

// The worst total loss of the counting bands at length k; `all` tells whether
// every one of them matches there (none counting: no).
double WorstAt(const PlanPicture &picture, std::size_t k, bool *all) {
    const LengthPlan &plan = picture.plan;
    // Starting at 0 means a negative loss never lowers the result below 0. Cells that do not match
    // still add their loss to the worst.
    double worst = 0;
    bool any = false;
    *all = true;
    for (int b = 0; b < plan.bandCount; ++b) {
        if (!Counts(picture.counts, b)) continue;
        // Without `any`, a plan in which no band counts would leave *all true with nothing
        // checked.
        any = true;
        const PlanCell &c = plan.At(k, b);
        if (!c.matched) *all = false;
        worst = std::max(worst, c.totalLossDb);
    }
    *all = *all && any;
    return worst;
}

// Bands past the end of bandNames get a 1-based generic name: with two names, band 2 reads "Band
// 3".
QString RowName(const PlanPicture &picture, int band) {
    return QString::fromStdString(band < static_cast<int>(picture.bandNames.size())
                                      ? picture.bandNames[band]
                                      : "Band " + std::to_string(band + 1));
}

// The width of the legend on one line: the scale with its bar, then the mark
// of not matched.
double LegendWidth(const QFontMetricsF &metrics, double barWidth, double line) {
    // Mirrors, one term after another, the x advances PaintPlan makes across the legend: scale
    // text, bar, a 3*kPad gap, a swatch two lines wide, kPad/2, then the unmatched text. It must
    // change whenever that drawing changes, or the wrap decision goes wrong.
    return metrics.horizontalAdvance(kScaleText) + barWidth + 3 * kPad + 2 * line + kPad / 2 +
           metrics.horizontalAdvance(kUnmatchedText);
}

double BarWidth(const QRectF &rows) {
    // A quarter of the rows' width, capped at 200 px. LayOut passes a rect of the rows' width
    // only, so it predicts the same bar PaintPlan later gets from l.rows.
    return std::min(200.0, rows.width() / 4);
}

} // namespace

QFont PlanFont(bool bold) {
    // Only the pixel size and the weight are set; the family is QFont's default.
    QFont f;
    f.setPixelSize(kFontPx);
    f.setBold(bold);
    return f;
}

QString ShortRowName(const QFontMetricsF &metrics, const QString &name, double width) {
    // A name that fits is returned unchanged.
    if (metrics.horizontalAdvance(name) <= width) return name;
    // The band number ("Band 3:") or M-number ("M2 ") stays whole.
    const qsizetype colon = name.indexOf(':');
    // Names starting "Band " keep everything through the colon. Other names keep everything
    // through the first space. A name with no space gives indexOf -1 + 1 = 0, so no tag is kept
    // and the whole name is elided.
    const qsizetype cut = name.startsWith(QStringLiteral("Band ")) && colon > 0
                              ? colon + 1
                              : std::max<qsizetype>(name.indexOf(' ') + 1, 0);
    const QString tag = name.left(cut);
    // ElideLeft drops the start of the rest of the name and keeps its end, so the ellipsis comes
    // right after the tag. The width left for the rest is floored at 0.
    return tag + metrics.elidedText(name.mid(cut), Qt::ElideLeft,
                                    std::max(0.0, width - metrics.horizontalAdvance(tag)));
}

QString LengthNumber(double feet, LengthUnit unit) {
    // Metres to the centimetre, feet to the thousandth (the steps are exact there).
    if (unit == LengthUnit::Metres) return QString::number(std::round(feet * kMetresPerFoot * 100) / 100, 'g', 10);
    // Feet go through Number, so at most three decimals. In metres, a length of 19.6596 m becomes
    // 1965.96, then 1966, then 19.66.
    return Number(feet);
}

QString LengthText(double feet, LengthUnit unit) {
    // The number and the unit symbol are joined by a single space.
    return LengthNumber(feet, unit) + ' ' + QString::fromUtf8(UnitSymbol(unit));
}

double PlanLayout::X(double feet) const {
    // A degenerate range (to not above from, NaN, or the empty plan's 0..0) pins every length to
    // the left edge.
    if (!(toFeet > fromFeet)) return rows.left();
    // Linear map across the rows. With fromFeet 10, toFeet 110, left 100 and width 400, a length
    // of 60 ft lands at 100 + 50/100*400 = 300.
    return rows.left() + (feet - fromFeet) / (toFeet - fromFeet) * rows.width();
}

double PlanLayout::Feet(double x) const {
    // The inverse of X. A rows rect with no width returns fromFeet rather than dividing by zero.
    if (!(rows.width() > 0)) return fromFeet;
    return fromFeet + (x - rows.left()) / rows.width() * (toFeet - fromFeet);
}

PlanLayout LayOut(const PlanPicture &picture, const QRectF &area, const QFontMetricsF &metrics) {
    PlanLayout l;
    const LengthPlan &plan = picture.plan;
    // The name column fits the widest of "All bands" and the band names, capped at a third of the
    // area.
    double nameWidth = metrics.horizontalAdvance(QStringLiteral("All bands"));
    for (const std::string &name : picture.bandNames)
        nameWidth = std::max(nameWidth, metrics.horizontalAdvance(QString::fromStdString(name)));
    nameWidth = std::min(nameWidth, area.width() / 3);
    const double line = metrics.height();
    // The title wrapped to the width, never cut; then LENGTH's label.
    const QFontMetricsF bold(PlanFont(true));
    const double textWidth = std::max(1.0, area.width() - 2 * kPad);
    // The bold title is measured at the text width with a practically unbounded height, so a long
    // title wraps onto more lines instead of being clipped.
    const QRectF title = bold.boundingRect(QRectF(0, 0, textWidth, 1e6),
                                           Qt::AlignLeft | Qt::TextWordWrap, picture.title);
    l.title = QRectF(area.left() + kPad, area.top() + kPad, textWidth,
                     std::max(line * 1.4, title.height() + line * 0.4));
    // The 1.4 lines above the rows hold the LENGTH label, which PaintPlan draws one line plus 2 px
    // above rows.top.
    const double top = l.title.bottom() + line * 1.4;
    const double left = area.left() + kPad + nameWidth + kPad;
    // Half the width of "000" is left on the right so an axis number centred on the right edge is
    // not clipped.
    const double right = area.right() - kPad - metrics.horizontalAdvance(QStringLiteral("000")) / 2;
    const double barWidth = BarWidth(QRectF(left, 0, std::max(1.0, right - left), 1));
    // The legend wraps when its one-line width, started at the rows' left, would pass the right
    // margin.
    l.legendWraps = left + LegendWidth(metrics, barWidth, line) > area.right() - kPad;
    // Axis labels, its title and the legend.
    const double bottom = area.bottom() - kPad - line * (l.legendWraps ? 5.6 : 4.4);
    // The rows stay at least 1 px wide and tall, so rowHeight and the X/Feet maps keep working in
    // a tiny area.
    l.rows = QRectF(QPointF(left, top), QPointF(std::max(left + 1, right), std::max(top + 1, bottom)));
    const int rowCount = plan.bandCount + 1;
    l.rowHeight = l.rows.height() / rowCount;
    if (!plan.lengths.empty()) {
        // Each length is a cell centred on it, half a step either side.
        const double half = plan.lengths.size() > 1 ? (plan.lengths[1] - plan.lengths[0]) / 2 : 0.5;
        l.fromFeet = plan.lengths.front() - half;
        l.toFeet = plan.lengths.back() + half;
    }
    return l;
}

QColor LossColour(double lossDb, double topDb) {
    // Pale green for no loss to dark green at the top of the scale.
    const double t = std::clamp(topDb > 0 ? lossDb / topDb : 0, 0.0, 1.0);
    const QColor low(200, 240, 200), high(20, 95, 40);
    // Each channel blends linearly. With topDb 2 and a loss of 1, t = 0.5 and the red channel
    // lands halfway between 200 and 20, at 110 out of 255.
    return QColor::fromRgbF(low.redF() + (high.redF() - low.redF()) * t,
                            low.greenF() + (high.greenF() - low.greenF()) * t,
                            low.blueF() + (high.blueF() - low.blueF()) * t);
}

double LossScaleTop(const LengthPlan &plan, const std::vector<bool> &counts) {
    // The losses of most cells, not the few worst: one lossy band (160 m on
    // a short doublet) would leave every other band the palest shade. A band
    // that does not count (an antenna shown for comparison) sets no shade.
    std::vector<double> losses;
    for (std::size_t k = 0; k < plan.lengths.size(); ++k)
        for (int b = 0; b < plan.bandCount; ++b)
            if (const PlanCell &c = plan.At(k, b); c.matched && Counts(counts, b))
                losses.push_back(c.totalLossDb);
    // No matched, counting cell: the scale is 1 dB.
    if (losses.empty()) return 1;
    // The index is computed in integers: 11 losses give (10*9)/10 = 9, and a single loss gives 0.
    const auto at = losses.begin() + static_cast<std::ptrdiff_t>((losses.size() - 1) * 9 / 10);
    // nth_element puts the value of that rank at `at` without a full sort. It reorders only this
    // local vector.
    std::nth_element(losses.begin(), at, losses.end());
    const double top = *at;
    // A zero, negative or NaN level falls back to 1.
    if (!(top > 0)) return 1;
    const double p = std::pow(10.0, std::floor(std::log10(top)));
    // Rounds up to 1, 2 or 5 times a power of ten, as NiceStep does: 0.73 has p = 0.1 and passes
    // 0.1, 0.2 and 0.5, so the top is 1. A level of 2.3 gives 5.
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (top <= m * p) return m * p;
    return 10 * p;
}

void PaintPlan(QPainter &p, const QRectF &area, const PlanPicture &picture) {
    // Every return path restores, so the caller's painter state is unchanged afterwards.
    p.save();
    p.fillRect(area, Qt::white);
    const QFontMetricsF metrics(PlanFont());
    const PlanLayout l = LayOut(picture, area, metrics);
    const LengthPlan &plan = picture.plan;
    const double line = metrics.height();

    p.setFont(PlanFont(true));
    p.setPen(Qt::black);
    p.drawText(l.title, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, picture.title);
    p.setFont(PlanFont());

    // Without lengths or bands the title is still drawn, and the note, or a default line, fills
    // the rows' area.
    if (plan.lengths.empty() || plan.bandCount == 0) {
        p.drawText(l.rows, Qt::AlignCenter | Qt::TextWordWrap,
                   picture.note.isEmpty() ? QStringLiteral("No band to plan for.") : picture.note);
        p.restore();
        return;
    }

    const double top = LossScaleTop(plan, picture.counts);
    // Every length gets an equal share of the width. This agrees with LayOut's half-step margins
    // when the lengths are evenly spaced.
    const double cellWidth = l.rows.width() / plan.lengths.size();
    // A diagonal-line brush drawn over kUnmatchedFill to mark unmatched runs in band rows and the
    // legend swatch.
    QBrush hatch(kUnmatchedHatch, Qt::BDiagPattern);
    // A cell a hair wider than its share, so that neighbours leave no seam.
    auto cellRect = [&](std::size_t k, int row) {
        const double x = l.rows.left() + k * cellWidth;
        // A 1 px inset at the top and bottom leaves a 2 px white gap between rows.
        return QRectF(x, l.rows.top() + row * l.rowHeight + 1, cellWidth + 0.5, l.rowHeight - 2);
    };
    p.setPen(Qt::NoPen);
    // Row 0 is all bands; row b + 1 is band b.
    for (int row = 0; row <= plan.bandCount; ++row) {
        // Runs of cells of the same kind are drawn as one rectangle each.
        std::size_t k = 0;
        while (k < plan.lengths.size()) {
            bool matched;
            double loss;
            if (row == 0) {
                // Here "matched" means every counting band matches. The loss is the worst over
                // those bands.
                loss = WorstAt(picture, k, &matched);
            } else {
                matched = plan.At(k, row - 1).matched;
                loss = plan.At(k, row - 1).totalLossDb;
            }
            // Matched cells are drawn one at a time because each has its own shade.
            if (matched) {
                p.fillRect(cellRect(k, row), LossColour(loss, top));
                ++k;
                continue;
            }
            std::size_t end = k + 1;
            // The run grows while cells stay unmatched. For row 0 the comma expression calls
            // WorstAt to refresh `matched` and then tests it.
            while (end < plan.lengths.size() &&
                   !(row == 0 ? (WorstAt(picture, end, &matched), matched)
                              : plan.At(end, row - 1).matched))
                ++end;
            QRectF r = cellRect(k, row);
            // The run's right edge comes from its last cell, so one rectangle covers the whole
            // run.
            r.setRight(cellRect(end - 1, row).right());
            if (row == 0) {
                // A failing all-bands cell is plain grey, not hatched, so only band rows carry the
                // red mark.
                p.fillRect(r, QColor(235, 235, 235)); // some band fails here
            } else {
                p.fillRect(r, kUnmatchedFill);
                p.fillRect(r, hatch);
            }
            // k skips past the run; the cell at `end` matches, or the row is finished.
            k = end;
        }
    }

    // Row names, grey for a row that does not count toward all bands, and
    // separators.
    for (int row = 0; row <= plan.bandCount; ++row) {
        // Each name box spans from the area's left margin to kPad short of the rows and is exactly
        // one row tall.
        const QRectF name(area.left() + kPad, l.rows.top() + row * l.rowHeight,
                          l.rows.left() - area.left() - 2 * kPad, l.rowHeight);
        const QString text = row == 0 ? QStringLiteral("All bands") : RowName(picture, row - 1);
        // The all-bands row is always black, whatever the counting flags say.
        p.setPen(row == 0 || Counts(picture.counts, row - 1) ? QColor(Qt::black)
                                                             : QColor(130, 130, 130));
        p.drawText(name, Qt::AlignRight | Qt::AlignVCenter, ShortRowName(metrics, text, name.width()));
    }
    // A pen of width 0 is cosmetic in Qt, one device pixel whatever the transform.
    p.setPen(QPen(QColor(120, 120, 120), 0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(l.rows);
    // Separates the all-bands row from the band rows.
    p.drawLine(QPointF(l.rows.left(), l.rows.top() + l.rowHeight),
               QPointF(l.rows.right(), l.rows.top() + l.rowHeight));

    // The length axis.
    // Marks at round figures of the unit shown.
    const double perFoot = picture.unit == LengthUnit::Metres ? kMetresPerFoot : 1;
    // The axis runs in the shown unit, so its marks fall on round metres or round feet.
    const double first = plan.lengths.front() * perFoot, last = plan.lengths.back() * perFoot;
    // Aims at one mark about every 70 px, and at least two. For 30 to 90 ft across 560 px, the
    // count is 8, raw is 7.5 and the step is 10, giving marks at 30, 40, …, 90.
    const double step = NiceStep(last - first, std::max(2, static_cast<int>(l.rows.width() / 70)));
    p.setPen(QPen(Qt::black, 0));
    // Starts at the first multiple of the step at or above `first`. The 1e-9 tolerances keep an
    // exact multiple from being skipped at either end by rounding error.
    for (double v = std::ceil(first / step - 1e-9) * step; v <= last + 1e-9; v += step) {
        // The value is turned back into feet because X works in feet.
        const double x = l.X(v / perFoot);
        p.drawLine(QPointF(x, l.rows.bottom()), QPointF(x, l.rows.bottom() + 4));
        p.drawText(QRectF(x - 40, l.rows.bottom() + 4, 80, line), Qt::AlignHCenter | Qt::AlignTop,
                   Number(v));
    }
    // The axis title sits one line below the numbers, centred under the rows.
    p.drawText(QRectF(l.rows.left(), l.rows.bottom() + 4 + line, l.rows.width(), line),
               Qt::AlignHCenter | Qt::AlignTop,
               QStringLiteral("Feedline length, ") + QString::fromUtf8(UnitSymbol(picture.unit)));

    // The legend: the loss scale, and the mark of not matched.
    double ly = l.rows.bottom() + 4 + 2.2 * line;
    double x = l.rows.left();
    // The box is 2 px wider than the text so the trimmed label is not clipped.
    p.drawText(QRectF(x, ly, metrics.horizontalAdvance(kScaleText) + 2, line),
               Qt::AlignLeft | Qt::AlignVCenter, kScaleText.trimmed());
    x += metrics.horizontalAdvance(kScaleText);
    const double barWidth = BarWidth(l.rows);
    // Fifty slices, each shaded at its own midpoint. The 0.5 px overlap hides seams between
    // slices.
    for (int i = 0; i < 50; ++i)
        p.fillRect(QRectF(x + barWidth * i / 50, ly + 2, barWidth / 50 + 0.5, line - 4),
                   LossColour(top * (i + 0.5) / 50, top));
    p.drawText(QRectF(x - 20, ly + line, 40, line), Qt::AlignHCenter | Qt::AlignTop, "0");
    // "or more" because LossColour gives every loss above the top the top's shade.
    const QString most = Db(top) + QStringLiteral(" or more");
    const double mostWidth = metrics.horizontalAdvance(most) + 4;
    p.drawText(QRectF(x + barWidth - mostWidth / 2, ly + line, mostWidth, line),
               Qt::AlignHCenter | Qt::AlignTop, most);
    // The 3*kPad gap matches LegendWidth's term.
    x += barWidth + 3 * kPad;
    if (l.legendWraps) {
        x = l.rows.left();
        ly += 2.2 * line;
    }
    // The swatch uses the same fill and hatch as an unmatched band run.
    const QRectF swatch(x, ly + 2, 2 * line, line - 4);
    p.fillRect(swatch, kUnmatchedFill);
    p.fillRect(swatch, hatch);
    x += swatch.width() + kPad / 2;
    p.drawText(QRectF(x, ly, metrics.horizontalAdvance(kUnmatchedText) + 4, line),
               Qt::AlignLeft | Qt::AlignVCenter, kUnmatchedText);

    // The present LENGTH.
    if (std::isfinite(picture.currentFeet) && picture.currentFeet >= l.fromFeet &&
        picture.currentFeet <= l.toFeet) {
        // Drawn only when the length is finite and inside the plotted range; the line runs 2 px
        // past the rows at both ends.
        const double xm = l.X(picture.currentFeet);
        p.setPen(QPen(kLengthMark, 2));
        p.drawLine(QPointF(xm, l.rows.top() - 2), QPointF(xm, l.rows.bottom() + 2));
        const QString label =
            QStringLiteral("LENGTH %1").arg(LengthText(picture.currentFeet, picture.unit));
        const double w = metrics.horizontalAdvance(label) + 4;
        // The label is centred on the mark but pushed inward so it stays within the rows' width.
        const double lx = std::clamp(xm - w / 2, l.rows.left(), l.rows.right() - w);
        // Drawn in the space LayOut leaves above the rows.
        p.drawText(QRectF(lx, l.rows.top() - line - 2, w, line), Qt::AlignCenter, label);
    }
    p.restore();
}

QString TightText(const PlanTight &tight) {
    // A null role means no part is counted, and the text is empty.
    if (!tight.role) return {};
    const char *unit = tight.kind == PartKind::Coil ? " µH" : " pF";
    // Room is a fraction, shown as a whole percent: 0.19 gives "19%". The limit is shown to 3
    // significant digits.
    return QStringLiteral("%1% (the %2, toward its %3%4)")
        .arg(std::round(tight.room * 100))
        .arg(QString::fromUtf8(tight.role), QString::number(tight.limit, 'g', 3),
             QString::fromUtf8(unit));
}

namespace {

// "; 12.5 ft from the nearest length where <what>", or that there is none.
QString ToUnmatchedText(const PlanPicture &picture, int band, std::size_t k, const QString &what) {
    const double feet = FeetToUnmatched(picture.plan, k, band);
    // NaN gives no text. Infinity means no unmatched length was found anywhere in the scan.
    if (std::isnan(feet)) return {};
    if (std::isinf(feet)) return QStringLiteral("; no length scanned where ") + what;
    return QStringLiteral("; %1 from the nearest length where %2")
        .arg(LengthText(feet, picture.unit), what);
}

// "; nearest limit: …", or nothing when no part is counted.
QString LimitText(const PlanTight &tight, const QString &where = {}) {
    const QString text = TightText(tight);
    // `where` (a band name in brackets) goes after the part's text, and only when there is a part.
    return text.isEmpty() ? text : QStringLiteral("; room to the tuner's limits ") + text + where;
}

} // namespace

QString StressText(const PlanPicture &picture, int band, int k) {
    const LengthPlan &plan = picture.plan;
    // Without inputs there is nothing to work stress out from. A band at or past bandCount, or a
    // length out of range, also gives "".
    if (!picture.inputs || k < 0 || k >= static_cast<int>(plan.lengths.size()) ||
        band >= plan.bandCount)
        return {};
    std::vector<bool> only(static_cast<std::size_t>(plan.bandCount));
    for (int b = 0; b < plan.bandCount; ++b)
        only[b] = band < 0 ? Counts(picture.counts, b) : b == band;
    const std::vector<PlanPartSpan> parts = PlanPartsAt(*picture.inputs, plan.lengths[k], only);
    QStringList texts;
    for (const PlanPartSpan &p : parts) {
        const TunedPart &t = p.stressed;
        // Capacitors report peak volts with no decimals; other parts report RMS amps with two.
        const bool cap = t.kind == PartKind::Capacitor;
        const QString figure = cap ? QString::fromStdString(FixedFigure(t.peakVolts, 0)) + " V peak"
                                   : QString::fromStdString(FixedFigure(t.rmsAmps, 2)) + " A RMS";
        QString where = QStringLiteral(" at %1 MHz").arg(QString::fromStdString(FixedFigure(p.stressMhz, 4, true)));
        // For all bands, the band whose point gave the peak is named.
        if (band < 0) where += QStringLiteral(" (%1)").arg(RowName(picture, p.stressBand));
        texts << QString::fromUtf8(p.role) + " " + figure + where + OverRatingText(t);
    }
    if (texts.isEmpty()) return {};
    // An empty list leaves the whole clause out, so the readout never shows a bare "the parts see
    // at most:".
    return QStringLiteral("; at PW IN %1 W the parts see at most: %2")
        .arg(QString::fromStdString(ProseFigure(picture.inputs->watts)), texts.join(QStringLiteral(", ")));
}

QString CellText(const PlanPicture &picture, int band, int k) {
    const LengthPlan &plan = picture.plan;
    if (k < 0 || k >= static_cast<int>(plan.lengths.size()) || band >= plan.bandCount) return {};
    const QString at = LengthText(plan.lengths[k], picture.unit);
    // Where the tuner sits ("tuner at the antenna"), where the picture knows.
    const QString place =
        picture.inputs ? QString::fromStdString(PlanTunerPlace(*picture.inputs)) : QString();
    // `tuner` fills the not-matched verdict and `by` follows the length in the other verdicts.
    // Both fall back when the place is unknown.
    const QString tuner = place.isEmpty() ? QStringLiteral("the tuner") : QStringLiteral("the ") + place;
    const QString by = place.isEmpty() ? QString() : QStringLiteral(" (") + place + ")";
    if (band < 0) {
        bool all;
        const double worst = WorstAt(picture, k, &all);
        // This also covers a plan in which no band counts, since WorstAt reports false then.
        if (!all) return QStringLiteral("All bands at %1: not every band counted matches%2.").arg(at, by);
        PlanTight tight;
        // The tightest part is picked across every band, counting or not, and its band is kept for
        // the bracketed name.
        for (int b = 0; b < plan.bandCount; ++b) {
            const PlanTight &t = plan.At(static_cast<std::size_t>(k), b).tight;
            if (t.role && (!tight.role || t.room < tight.room)) {
                tight = t;
                tight.band = b;
            }
        }
        const QString where =
            tight.band >= 0 ? QStringLiteral(" (%1)").arg(RowName(picture, tight.band)) : QString();
        return QStringLiteral("All bands at %1: every band counted matches%2; the worst total loss is %3%4%5%6.")
            .arg(at, by, Db(worst),
                 ToUnmatchedText(picture, -1, static_cast<std::size_t>(k),
                                 QStringLiteral("some band does not match")),
                 LimitText(tight, where), StressText(picture, -1, k));
    }
    const PlanCell &c = plan.At(k, band);
    const QString name = RowName(picture, band);
    // The SWR clause appears only for values of 1 or more; anything else, NaN included, leaves it
    // out.
    const QString swr = c.swrAtTuner >= 1
                            ? QStringLiteral("; worst SWR at the tuner %1:1")
                                  .arg(QString::number(c.swrAtTuner, 'f', 1))
                            : QString();
    // An unmatched cell gives only the tuner, the count of matched points and the SWR, without
    // losses, limits or stress.
    if (!c.matched)
        return QStringLiteral("%1 at %2: not matched (%3 matches %4 of its points)%5.")
            .arg(name, at, tuner)
            .arg(c.matchedPoints)
            .arg(swr);
    return QStringLiteral("%1 at %2: matched; worst tuner loss %3%4, worst total loss %5%6%7%8%9.")
        .arg(name, at, Db(c.tunerLossDb), by, Db(c.totalLossDb), swr,
             ToUnmatchedText(picture, band, static_cast<std::size_t>(k),
                             QStringLiteral("it is not matched")),
             LimitText(c.tight), StressText(picture, band, k));
}

PlanChart::PlanChart(QWidget *parent) : QWidget(parent) {
    // Tracking lets mouseMoveEvent fire without a pressed button, which the hover readout needs.
    setMouseTracking(true);
    // The same font as LayOut's default metrics, so paintEvent and the mouse methods compute the
    // same layout.
    setFont(PlanFont());
    setMinimumSize(480, 260);
    setCursor(Qt::CrossCursor);
    // Tab only: a click chooses a length without taking the focus.
    setFocusPolicy(Qt::TabFocus);
    // Set here too, so a chart without a picture already describes itself (the note, or "No
    // lengths scanned.").
    setAccessibleDescription(Description());
}

void PlanChart::SetPicture(PlanPicture picture) {
    picture_ = std::move(picture);
    // Clearing the hovered cell makes the next mouse move read out afresh against the new plan.
    hovered_ = {-1, -1};
    // A new scan keeps the cursor where its rows and lengths still are.
    const LengthPlan &plan = picture_.plan;
    // A row equal to bandCount is still valid, since it is the last band. Only a row or length
    // past the new plan drops the cursor.
    if (cursor_ && (cursor_->row > plan.bandCount ||
                    cursor_->length >= static_cast<int>(plan.lengths.size())))
        cursor_.reset();
    setAccessibleDescription(Description());
    update();
}

bool PlanChart::MoveByKey(int key) {
    const LengthPlan &plan = picture_.plan;
    const int lengths = static_cast<int>(plan.lengths.size());
    const int keys[] = {Qt::Key_Left,   Qt::Key_Right,    Qt::Key_Up,   Qt::Key_Down,
                        Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End,
                        Qt::Key_Return, Qt::Key_Enter,    Qt::Key_Space};
    // Any other key returns false, so keyPressEvent hands it to QWidget.
    if (std::find(std::begin(keys), std::end(keys), key) == std::end(keys)) return false;
    // With no lengths, a listed key is taken but does nothing.
    if (lengths == 0) return true;
    // Enter and Space choose the cursor's length only once a cursor exists; before that, like any
    // listed key, they just place it.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && cursor_) {
        if (Chosen) Chosen(plan.lengths[cursor_->length]);
        return true;
    }
    // The first key puts the cursor on all bands at the present LENGTH.
    Cursor c = cursor_.value_or(Cursor{0, std::max(0, plan.NearestLength(picture_.currentFeet))});
    // The first key only places the cursor and does not move it.
    if (cursor_) {
        // A page is a tenth of the lengths, at least 1: 250 lengths give 25.
        const int page = std::max(1, lengths / 10);
        switch (key) {
        case Qt::Key_Left: c.length -= 1; break;
        case Qt::Key_Right: c.length += 1; break;
        case Qt::Key_PageUp: c.length -= page; break;
        case Qt::Key_PageDown: c.length += page; break;
        case Qt::Key_Home: c.length = 0; break;
        case Qt::Key_End: c.length = lengths - 1; break;
        case Qt::Key_Up: c.row -= 1; break;
        case Qt::Key_Down: c.row += 1; break;
        default: break;
        }
    }
    // Clamping keeps moves at the ends in place and keeps the index valid for paintEvent.
    c.length = std::clamp(c.length, 0, lengths - 1);
    c.row = std::clamp(c.row, 0, plan.bandCount);
    cursor_ = c;
    update();
    // Row 0 passes band -1, which is the all-bands readout.
    if (Readout) Readout(CellText(picture_, c.row - 1, c.length));
    return true;
}

QString PlanChart::Description() const {
    const LengthPlan &plan = picture_.plan;
    // Same empty test as PaintPlan, with its own default text.
    if (plan.lengths.empty() || plan.bandCount == 0)
        return picture_.note.isEmpty() ? QStringLiteral("No lengths scanned.") : picture_.note;
    auto bandName = [this](int b) {
        return b < static_cast<int>(picture_.bandNames.size())
                   ? QString::fromStdString(picture_.bandNames[b])
                   : QStringLiteral("Band %1").arg(b + 1);
    };
    QStringList names, never;
    for (int b = 0; b < plan.bandCount; ++b) {
        names << bandName(b);
        bool matched = false;
        // Stops at the first matched length; a band lands in `never` only when no length matches.
        for (std::size_t k = 0; k < plan.lengths.size() && !matched; ++k)
            matched = plan.At(k, b).matched;
        if (!matched) never << bandName(b);
    }
    const LengthUnit unit = picture_.unit;
    QString text = QStringLiteral("Lengths from %1 to %2 for %3.")
                       .arg(LengthText(plan.lengths.front(), unit),
                            LengthText(plan.lengths.back(), unit), names.join(QStringLiteral(", ")));
    if (plan.ranges.empty()) {
        text += QStringLiteral(" At no length does every band match.");
    } else {
        // Takes the first entry of plan.ranges as the best stretch.
        const PlanRange &best = plan.ranges.front();
        text += QStringLiteral(" Every band matches in %1 stretches; the best from %2 to %3, "
                               "length offered %4, worst total loss there %5 dB (%6).")
                    .arg(plan.ranges.size())
                    .arg(LengthText(best.fromFeet, unit), LengthText(best.toFeet, unit),
                         LengthText(best.bestFeet, unit), Number(best.worstLossDb),
                         bandName(best.worstBand));
    }
    if (!never.isEmpty())
        text += QStringLiteral(" Not matched at any length: %1.").arg(never.join(QStringLiteral(", ")));
    return text + QStringLiteral(" Arrow keys read the lengths, left and right, and the rows, up "
                                 "and down; Enter uses the length.");
}

int PlanChart::LengthAt(QPointF at) const {
    // Built from the widget rect with the default metrics, the same geometry paintEvent draws.
    const PlanLayout l = LayOut(picture_, QRectF(rect()));
    if (!l.rows.contains(at) || picture_.plan.lengths.empty()) return -1;
    // Any point inside the rows maps to the nearest scanned length, margins included.
    return picture_.plan.NearestLength(l.Feet(at.x()));
}

QString PlanChart::ReadoutAt(QPointF at) const {
    const PlanLayout l = LayOut(picture_, QRectF(rect()));
    const int k = LengthAt(at);
    if (k < 0 || !(l.rowHeight > 0)) return {};
    // Row 0 is all bands, so row - 1 is the band index CellText takes, with -1 for all bands.
    const int row = static_cast<int>((at.y() - l.rows.top()) / l.rowHeight);
    return CellText(picture_, row - 1, k);
}

void PlanChart::paintEvent(QPaintEvent *) {
    QPainter p(this);
    PaintPlan(p, QRectF(rect()), picture_);
    // The focus frame and the cursor appear only with focus; the focus events repaint to add or
    // remove them.
    if (!hasFocus()) return;
    // The focus frame; the cursor's length as a line across the rows and its
    // cell outlined, in the highlight colour with a white edge.
    const QColor mark = palette().color(QPalette::Highlight);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(mark, 2, Qt::DotLine));
    p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    if (!cursor_) return;
    const PlanLayout l = LayOut(picture_, QRectF(rect()), QFontMetricsF(font()));
    // cursor_->length is in range because SetPicture drops a cursor that falls outside a new plan.
    const double x = l.X(picture_.plan.lengths[cursor_->length]);
    // An 8 px box centred on the length's line, one row tall.
    const QRectF cell(x - 4, l.rows.top() + cursor_->row * l.rowHeight, 8, l.rowHeight);
    // A 4 px white stroke under a 2 px highlight stroke keeps the mark visible over any shade.
    for (const auto &[colour, thickness] : {std::pair{QColor(Qt::white), 4}, std::pair{mark, 2}}) {
        p.setPen(QPen(colour, thickness));
        p.drawLine(QPointF(x, l.rows.top()), QPointF(x, l.rows.bottom()));
        p.drawRect(cell);
    }
}

void PlanChart::keyPressEvent(QKeyEvent *event) {
    // Keys with Ctrl, Alt or Meta, and keys MoveByKey does not take, go to QWidget.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier) ||
        !MoveByKey(event->key())) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Said to a screen reader: the chart's name carries the cell's readout.
    if (name_.isEmpty()) name_ = accessibleName();
    setAccessibleName(cursor_ ? name_ + QStringLiteral(": ") +
                                    CellText(picture_, cursor_->row - 1, cursor_->length)
                              : name_);
}

void PlanChart::focusInEvent(QFocusEvent *event) {
    QWidget::focusInEvent(event);
    // Repaint so paintEvent adds the focus frame and cursor.
    update();
}

void PlanChart::focusOutEvent(QFocusEvent *event) {
    QWidget::focusOutEvent(event);
    // Repaint so paintEvent removes the focus frame and cursor.
    update();
}

void PlanChart::mouseMoveEvent(QMouseEvent *event) {
    const PlanLayout l = LayOut(picture_, QRectF(rect()));
    const int k = LengthAt(event->position());
    // Off the rows k is -1 and row is -1, so every move off the rows reads out "" again.
    const int row = k >= 0 && l.rowHeight > 0
                        ? static_cast<int>((event->position().y() - l.rows.top()) / l.rowHeight)
                        : -1;
    // Staying in one cell skips the readout, whose StressText would work the part stress out
    // again.
    if (k >= 0 && std::pair{row, k} == hovered_) return; // the same cell: its readout stands
    hovered_ = {row, k};
    // ReadoutAt lays out and finds the length again from the same point.
    if (Readout) Readout(ReadoutAt(event->position()));
}

void PlanChart::mousePressEvent(QMouseEvent *event) {
    // Only the left button chooses a length.
    if (event->button() != Qt::LeftButton) return;
    const int k = LengthAt(event->position());
    // Clicks outside the rows choose nothing.
    if (k >= 0 && Chosen) Chosen(picture_.plan.lengths[k]);
}

void PlanChart::leaveEvent(QEvent *) {
    hovered_ = {-1, -1};
    // Clearing the hovered cell means re-entering the same cell reads it out again.
    if (Readout) Readout(QString());
}

} // namespace varnok
