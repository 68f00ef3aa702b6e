/*
 * Turns a sweep's results into the band table: first as text, then as painted sheets.
 * BandTableText builds one row of strings per band, joined with the station columns when they are
 * given. LayOutTable splits that text into sheets that fit the room left under the heading, and
 * PaintSheet draws one sheet cell by cell, leading each name cell with the band's chart colour.
 * The heading is measured by the same function that draws it, called with a null painter, so the
 * room used for layout matches what is painted.
 */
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

#include "sweep/stationcolumns.h"
#include "ui/toolkit.h"

namespace varnok {

using namespace chartdraw;

namespace {
constexpr double kSwatch = 8; // the side of a row's colour before its name
} // namespace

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
    // The cell is a dash while the band has no lowest SWR and "none" when there is no span.
    // Otherwise it is the width in kHz, prefixed with the ≥ sign when lowCut or highCut is set.
    const auto span = [&s](const std::optional<SwrSpan> &w) {
        if (!s.lowestSwrTx) return kDash;
        if (!w) return QStringLiteral("none");
        const double khz = w->WidthMhz() * 1000;
        // Widths under 10 kHz get one decimal: 0.0075 MHz gives 7.5, while 0.25 MHz gives 250.
        return (w->lowCut || w->highCut ? QStringLiteral("\u2265 ") : QString()) +
               Fixed(khz, khz < 10 ? 1 : 0);
    };
    QStringList row;
    // Measured bands show their name; other bands show their number.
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

TextTable BandTableText(const SweepResults &results, const std::vector<StationSummary> *station) {
    TextTable t;
    t.header = BandTableHeader();
    if (station) t.header += StationTableHeader();
    t.nameIndent = kSwatch + 4;
    const auto &bands = results.Bands();
    for (std::size_t r = 0; r < bands.size(); ++r) {
        QStringList row = BandTableRow(bands[r]);
        // Station summaries are matched to bands by index. Bands past the end of the summary list,
        // and any row shorter than the header, are padded with empty cells so every row has as
        // many cells as the header.
        if (station && r < station->size()) row += StationTableRow((*station)[r]);
        while (row.size() < t.header.size())
            row << QString();
        t.rows.push_back(row);
        // "M2 " stays in front of a measurement's name shortened.
        t.keep.push_back(bands[r].Measured() ? int(SweptTag(bands[r]).size()) + 1 : 0);
    }
    return t;
}

namespace {

// The description and the whole feedline line, each wrapped to the width of
// `area`, at its top; drawn where `p` is given. Returns the height they take
// with the space below them.
double TableHeading(QPainter *p, const QRectF &area, const SweepInputs &in) {
    const QFont title = Font(kTitlePx, true), label = Font(kLabelPx);
    const QFontMetricsF ft(title), fl(label);
    const double width = area.width() - 2 * kMargin;
    // An empty description falls back to a fixed title.
    const QString description = in.description.empty()
                                    ? QStringLiteral("VARNOK sweep")
                                    : QString::fromStdString(in.description);
    double y = area.top() + kMargin;
    const auto lines = [&](const QFont &font, const QFontMetricsF &fm, const QString &text) {
        for (const QString &line : WrapWords(fm, text, width)) {
            // With a null painter, nothing is drawn but y still advances; this is how TableRoom
            // measures the heading.
            if (p) {
                p->setFont(font);
                p->drawText(QPointF(area.left() + kMargin, y + fm.ascent()), line);
            }
            y += fm.lineSpacing();
        }
    };
    if (p) p->setPen(kTextColor);
    lines(title, ft, description);
    y += 4;
    lines(label, fl, QString::fromStdString(FeedlineNote(in)));
    // The height is measured from the area's top and includes 8 px below the feedline line; a
    // heading ending at top + 40 yields 48.
    return y + 8 - area.top();
}

// The room for the table below the heading.
QSizeF TableRoom(const QRectF &area, const SweepInputs &in) {
    // Both sides are kept at 1 or more, so layout never gets an empty room. The height also leaves
    // a margin and a label line below the table.
    return {std::max(1.0, area.width() - 2 * kMargin),
            std::max(1.0, area.height() - TableHeading(nullptr, area, in) - kMargin - kLabelPx - 6)};
}

// One sheet of `t` with its top left corner at `at`.
void PaintSheet(QPainter &p, QPointF at, const TableSheet &s, const TextTable &t,
                const std::vector<QColor> &colours) {
    const QFont label = Font(s.px), bold = Font(s.px, true);
    const QFontMetricsF fm(label), fb(bold);
    const double line = std::max(fm.lineSpacing(), fb.lineSpacing());
    double top = at.y();
    // r = -1 is the header row; heights and lines are indexed r + 1 because their entry 0 holds
    // the header.
    for (int r = -1; r < s.rowCount; ++r) {
        // row indexes the whole table and the colours, and is -1 for the header.
        const int row = r < 0 ? -1 : s.firstRow + r;
        const double h = s.heights[r + 1];
        double x = at.x();
        for (std::size_t k = 0; k < s.columns.size(); ++k) {
            const QRectF cell(x, top, s.widths[k], h);
            p.setPen(QPen(kGridColor, 1));
            p.drawRect(cell);
            const QStringList &text = s.lines[k][r + 1];
            // Only body cells whose table column is 0 get the colour swatch and the name indent.
            const bool name = row >= 0 && s.columns[k] == 0;
            double left = cell.left() + tablelayout::kPadX;
            // Lines are centred vertically: a 3-line cell of height 60 with a line spacing of 15
            // starts at top + 7.5.
            const double first = cell.top() + (h - text.size() * line) / 2;
            if (name) {
                // The row's colour as in the charts, before its name.
                p.fillRect(QRectF(left, first + (line - kSwatch) / 2, kSwatch, kSwatch),
                           colours[row]);
                left += t.nameIndent;
            }
            p.setPen(name ? colours[row] : kTextColor);
            // The header and the names are bold, and a name is drawn in its band's colour.
            p.setFont(row < 0 || name ? bold : label);
            const QFontMetricsF &f = row < 0 || name ? fb : fm;
            for (int i = 0; i < text.size(); ++i)
                p.drawText(QPointF(left, first + i * line + (line - f.height()) / 2 + f.ascent()),
                           text[i]);
            x += s.widths[k];
        }
        top += h;
    }
}

} // namespace

std::vector<TableSheet> LayOutBandTablePages(QSizeF page, const SweepResults &results,
                                             const std::vector<StationSummary> *station) {
    const QRectF area(QPointF(0, 0), page);
    return LayOutTable(BandTableText(results, station), TableRoom(area, results.Inputs()),
                       kLabelPx, kTablePagePx);
}

void PaintBandTable(QPainter &p, const QRectF &area, const SweepResults &results,
                    const std::vector<StationSummary> *station, int sheet) {
    p.save();
    p.fillRect(area, Qt::white);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    const SweepInputs &in = results.Inputs();
    const double headingHeight = TableHeading(&p, area, in);
    const QPointF at(area.left() + kMargin, area.top() + headingHeight);
    // With no bands, only a note is drawn under the heading.
    if (results.Bands().empty()) {
        p.setFont(Font(kLabelPx));
        p.setPen(kNoteColor);
        p.drawText(at + QPointF(0, kLabelPx + 4), QStringLiteral("No band has a start frequency."));
        p.restore();
        return;
    }
    const TextTable t = BandTableText(results, station);
    std::vector<QColor> colours;
    for (const SweptBand &band : results.Bands())
        colours.push_back(SweptColor(band));
    const QSizeF room = TableRoom(area, in);
    // A negative sheet asks for one picture. Every sheet is stacked with kGapY between them and
    // laid out with kTablePicturePx instead of kTablePagePx.
    if (sheet < 0) {
        // One picture: every sheet, one under another.
        double top = at.y();
        for (const TableSheet &s : LayOutTable(t, room, kLabelPx, kTablePicturePx)) {
            PaintSheet(p, QPointF(at.x(), top), s, t, colours);
            top += s.Height() + kGapY;
        }
        p.restore();
        return;
    }
    const std::vector<TableSheet> sheets = LayOutTable(t, room, kLabelPx, kTablePagePx);
    // A sheet number past the last sheet paints only the heading.
    if (sheet < static_cast<int>(sheets.size())) {
        const TableSheet &s = sheets[sheet];
        PaintSheet(p, at, s, t, colours);
        if (sheets.size() > 1) {
            // Where this sheet belongs, below it.
            p.setFont(Font(kLabelPx));
            p.setPen(kNoteColor);
            // sheet + 1 makes the label start at 1: sheet 0 of 3 reads "part 1 of 3".
            p.drawText(at + QPointF(0, s.Height() + kLabelPx + 4),
                       QStringLiteral("Band table, part %1 of %2").arg(sheet + 1).arg(sheets.size()));
        }
    }
    p.restore();
}

} // namespace varnok
