#include "sweep/chartdraw.h"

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

// Okabe & Ito (2008) without yellow, then Tol's muted wine, indigo and olive.
constexpr std::array<QRgb, 10> kBandColors = {0xff0072b2, 0xffd55e00, 0xff009e73, 0xffcc79a7,
                                              0xffe69f00, 0xff56b4e9, 0xff000000, 0xff882255,
                                              0xff332288, 0xff999933};
// Measurements: Tol's muted rose, green, teal and purple, none of them a band's.
constexpr std::array<QRgb, 4> kMeasuredColors = {0xffcc6677, 0xff117733, 0xff44aa99, 0xffaa4499};

} // namespace

namespace chartdraw {

QFont Font(double pixels, bool bold) {
    QFont f(kFaceName);
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(std::max(1, qRound(pixels)));
    f.setBold(bold);
    return f;
}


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
    // The feedline, source and power right of the description, so that a
    // picture names the line it was drawn for.
    const QFontMetricsF fmTitle(Font(kTitlePx, true));
    const double left = area.left() + kMargin + fmTitle.horizontalAdvance(title) + 16;
    const double right = area.right() - kMargin;
    const QString note = QString::fromStdString(FeedlineNote(in));
    if (!c.wholeTexts) {
        // On the screen on one line, shortened: the window shows it whole above.
        if (right - left > 40)
            p.drawText(QPointF(left, area.top() + kMargin + kTitlePx),
                       fm.elidedText(note, Qt::ElideRight, right - left));
        return;
    }
    // Whole: on from the description's row to the legend's (right of the
    // legend), in smaller type until it fits; the smallest type has room for
    // more rows under the legend, across the width.
    const double bottom = area.top() + kMargin + kTitleHeight;
    const double legendEnd = std::max(left, x - 8);
    constexpr double kSmallestNotePx = 6;
    for (double px = kLabelPx;; px -= 0.5) {
        const bool last = px <= kSmallestNotePx;
        const QFont font = Font(px);
        const QFontMetricsF f(font);
        struct Row {
            double left, baseline;
        };
        std::vector<Row> rows{{left, area.top() + kMargin + kTitlePx}, {legendEnd, y}};
        if (last)
            for (double b = y + f.lineSpacing(); b + f.descent() <= bottom; b += f.lineSpacing())
                rows.push_back({area.left() + kMargin, b});
        QStringList words = note.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        std::vector<QString> texts;
        for (const Row &row : rows) {
            QString text;
            while (!words.isEmpty()) {
                const QString longer = text.isEmpty() ? words.front() : text + ' ' + words.front();
                if (f.horizontalAdvance(longer) > right - row.left) break;
                text = longer;
                words.pop_front();
            }
            texts.push_back(text);
        }
        if (!words.isEmpty() && !last) continue;
        if (!words.isEmpty()) // nothing smaller can be read: the last row says it goes on
            texts.back() = f.elidedText(texts.back() + ' ' + words.join(' '), Qt::ElideRight,
                                        right - rows.back().left);
        p.setFont(font);
        p.setPen(kTextColor);
        for (std::size_t k = 0; k < rows.size(); ++k)
            if (!texts[k].isEmpty()) p.drawText(QPointF(rows[k].left, rows[k].baseline), texts[k]);
        return;
    }
}

// The feedline, source and power right of the description, so that a
// picture names the line it was drawn for. Drawn with the curves, not into the
// background, since an edit of the line changes it.
void PaintFeedlineNote(QPainter &p, const QRectF &area, const ChartContent &c) {
    const SweepInputs &in = c.results->Inputs();
    const QString title = in.description.empty() ? QStringLiteral("VARNOK sweep")
                                                 : QString::fromStdString(in.description);
    const QFont label = Font(kLabelPx);
    const QFontMetricsF fm(label), fmTitle(Font(kTitlePx, true));
    const double left = area.left() + kMargin + fmTitle.horizontalAdvance(title) + 16;
    const double room = area.right() - kMargin - left;
    if (room > 40) {
        p.setFont(label);
        p.setPen(kTextColor);
        p.drawText(QPointF(left, area.top() + kMargin + kTitlePx),
                   fm.elidedText(QString::fromStdString(FeedlineNote(in)), Qt::ElideRight, room));
    }
}

// Why a band has no figures anywhere (the first point's reason), or empty.
QString NoFiguresNote(const SweptBand &band) {
    if (band.sweeping) return QStringLiteral("sweeping\u2026");
    for (const ExactPoint &pt : band.points)
        if (pt.Ok()) return {};
    if (band.points.empty()) return QStringLiteral("no points");
    return QStringLiteral("no figures: ") + QString::fromUtf8(band.points.front().why);
}

} // namespace chartdraw

using namespace chartdraw;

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
// or M-number and the end of the rest ("M2 …le40-2.s1p: 7 – 7.3 MHz",
// "Band 3: …7.3 MHz", or in less room "3 …MHz"), so that two measurements
// whose names begin alike stay apart and every panel says which band it is.
QString ShortTitle(const QFontMetricsF &fm, const SweptBand &band, double width) {
    return ShortTitle(fm, band, width, band.input.ends.startMhz, band.input.ends.endMhz);
}

QString ShortTitle(const QFontMetricsF &fm, const SweptBand &band, double width, double lowMhz,
                   double highMhz) {
    const QString full =
        QStringLiteral("%1: %2 MHz").arg(SweptName(band), Mhz(lowMhz) + kTo + Mhz(highMhz));
    if (fm.horizontalAdvance(full) <= width) return full;
    const QString ellipsis(QChar(0x2026));
    QString head = band.Measured() ? SweptTag(band) + " "
                                   : QStringLiteral("Band %1: ").arg(band.input.number);
    if (!band.Measured() && fm.horizontalAdvance(head + ellipsis + "MHz") > width)
        head = SweptTag(band) + " ";
    const QString rest = full.startsWith(head) ? full.mid(head.size()) : full.mid(full.indexOf(' ') + 1);
    return head + fm.elidedText(rest, Qt::ElideLeft, std::max(0.0, width - fm.horizontalAdvance(head)));
}

namespace {

// A figure of core/figuretext.h as a window shows it: a minus sign for its
// "-", a dash for no figure.
QString Shown(const std::string &figure) {
    if (figure.empty()) return kDash;
    const QString s = QString::fromLatin1(figure);
    return s.startsWith('-') ? kMinus + s.mid(1) : s;
}

} // namespace

QString Engineering(double value) {
    return Shown(EngineeringFigure(value));
}

QString Fixed(double value, int decimals) {
    return Shown(FixedFigure(value, decimals));
}

QString Ohms(const Complex &z) {
    const QString x = Fixed(std::fabs(z.Im), 1);
    return Fixed(z.Re, 1) + (z.Im < 0 && x != QLatin1String("0.0") ? " " + kMinus + " j" : " + j") +
           x + kOhm;
}

QString Mhz(double mhz) {
    return Shown(FixedFigure(mhz, 4, true));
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
    QString s;
    if (band.modelled) {
        // A model's points are counted within the band's run they belong to.
        const PointRun run = band.RunOf(hit.point).value_or(PointRun{0, std::size_t(n)});
        s = QStringLiteral("%1, %2 MHz (modelled point %3 of %4, %5 MHz)")
                .arg(SweptName(band))
                .arg(Mhz(pt.mhz))
                .arg(hit.point - static_cast<int>(run.first) + 1)
                .arg(run.last - run.first)
                .arg(Mhz(band.points[run.first].mhz) + kTo + Mhz(band.points[run.last - 1].mhz));
    } else {
        s = QStringLiteral("%1, %2 MHz (%3point %4 of %5)")
                .arg(SweptName(band))
                .arg(Mhz(pt.mhz))
                .arg(band.Measured() ? QStringLiteral("measured ") : QString())
                .arg(hit.point + 1)
                .arg(n);
    }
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
    s += QStringLiteral("\nLoss %1 dB in all, %2 dB matched; line only: %3 W of %4 W reach the antenna")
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

} // namespace varnok
