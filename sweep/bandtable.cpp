#include "sweep/bandtable.h"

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
