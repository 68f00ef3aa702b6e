#include "sweep/tablelayout.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "sweep/chartdraw.h"

namespace varnok {

using namespace tablelayout;

namespace {

// A pixel to spare in every measure: the printer's and the PDF's text may
// come out a little wider than the screen's metrics say.
constexpr double kSlack = 1;

struct ColumnNeeds {
    std::vector<double> least;   // the longest word (the name whole), padded
    std::vector<double> natural; // the longest text on one line, padded
};

double Widest(const QFontMetricsF &fm, const QString &text) {
    return fm.horizontalAdvance(text);
}

// The words of `text`, a range ("0.57 – 0.91") kept as one.
QStringList Words(const QString &text) {
    static const QString kDash = QStringLiteral("\u2013");
    QStringList words;
    bool glue = false;
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (!words.isEmpty() && (glue || word == kDash))
            words.back() += QLatin1Char(' ') + word;
        else
            words << word;
        glue = word == kDash;
    }
    return words;
}

double LongestWord(const QFontMetricsF &fm, const QString &text) {
    double most = 0;
    for (const QString &word : Words(text))
        most = std::max(most, fm.horizontalAdvance(word));
    return most;
}

ColumnNeeds Needs(const TextTable &t, double px, double roomWidth) {
    const QFontMetricsF fm(chartdraw::Font(px)), bold(chartdraw::Font(px, true));
    const int n = static_cast<int>(t.header.size());
    ColumnNeeds needs{std::vector<double>(n, 0), std::vector<double>(n, 0)};
    for (int c = 0; c < n; ++c) {
        // A heading wraps freely: only its longest word counts.
        double least = LongestWord(bold, t.header[c]), natural = least;
        for (const QStringList &row : t.rows) {
            if (c >= row.size()) continue;
            if (c == 0) {
                // A name is not wrapped: all of it, up to its share of the width.
                const double whole = Widest(bold, row[c]) + t.nameIndent;
                const double most = std::min(kNameShare * roomWidth, kNameEms * px) - 2 * kPadX;
                least = std::max(least, std::min(whole, most));
            } else {
                least = std::max(least, LongestWord(fm, row[c]));
                natural = std::max(natural, Widest(fm, row[c]));
            }
        }
        if (c == 0) natural = std::max(natural, least);
        needs.least[c] = least + 2 * kPadX + kSlack;
        needs.natural[c] = std::max(natural + 2 * kPadX + kSlack, needs.least[c]);
    }
    return needs;
}

// Columns 1.. in groups that fit `width` beside column 0, in order.
std::vector<std::vector<int>> Group(const ColumnNeeds &needs, double width) {
    std::vector<std::vector<int>> groups;
    const int n = static_cast<int>(needs.least.size());
    std::vector<int> group{0};
    double used = needs.least[0];
    for (int c = 1; c < n; ++c) {
        if (group.size() > 1 && used + needs.least[c] > width) {
            groups.push_back(group);
            group = {0};
            used = needs.least[0];
        }
        group.push_back(c);
        used += needs.least[c];
    }
    groups.push_back(group);
    return groups;
}

// The widths of a group's columns in `width`: each its least, the rest of the
// width first to the columns that wrap, as far as their text on one line, then
// to all in proportion.
std::vector<double> Widths(const ColumnNeeds &needs, const std::vector<int> &group, double width) {
    double least = 0, wanting = 0, natural = 0;
    for (int c : group) {
        least += needs.least[c];
        wanting += needs.natural[c] - needs.least[c];
        natural += needs.natural[c];
    }
    const double extra = std::max(0.0, width - least);
    std::vector<double> widths;
    for (int c : group) {
        const double want = needs.natural[c] - needs.least[c];
        if (extra <= wanting)
            widths.push_back(needs.least[c] + (wanting > 0 ? extra * want / wanting : 0));
        else
            widths.push_back(needs.natural[c] + (extra - wanting) * needs.natural[c] / natural);
    }
    return widths;
}

// The sheets of one group: its cells' lines, its rows in runs that fit `height`.
void AddSheets(const TextTable &t, double px, const std::vector<int> &group,
               const std::vector<double> &widths, double height, std::vector<TableSheet> *sheets) {
    const QFontMetricsF fm(chartdraw::Font(px)), bold(chartdraw::Font(px, true));
    const double line = std::max(fm.lineSpacing(), bold.lineSpacing());
    const auto cellLines = [&](int row, std::size_t k) {
        const int c = group[k];
        const double inner = widths[k] - 2 * kPadX - kSlack;
        if (row < 0) return WrapWords(bold, t.header[c], inner);
        const QStringList &cells = t.rows[row];
        const QString text = c < cells.size() ? cells[c] : QString();
        if (c == 0) {
            const int keep = row < static_cast<int>(t.keep.size()) ? t.keep[row] : 0;
            return QStringList{KeepEnds(bold, text, keep, inner - t.nameIndent)};
        }
        return WrapWords(fm, text, inner);
    };
    const auto heightOf = [&](const std::vector<QStringList> &cells) {
        qsizetype most = 1;
        for (const QStringList &l : cells)
            most = std::max(most, l.size());
        return most * line + 2 * kPadY;
    };
    std::vector<QStringList> header;
    for (std::size_t k = 0; k < group.size(); ++k)
        header.push_back(cellLines(-1, k));
    const int rows = static_cast<int>(t.rows.size());
    int row = 0;
    do {
        TableSheet s;
        s.px = px;
        s.columns = group;
        s.widths = widths;
        s.firstRow = row;
        s.lines.assign(group.size(), {});
        for (std::size_t k = 0; k < group.size(); ++k)
            s.lines[k].push_back(header[k]);
        s.heights.push_back(heightOf(header));
        double used = s.heights.back();
        for (; row < rows; ++row) {
            std::vector<QStringList> cells;
            for (std::size_t k = 0; k < group.size(); ++k)
                cells.push_back(cellLines(row, k));
            const double h = heightOf(cells);
            if (s.rowCount > 0 && used + h > height) break; // on the next sheet
            for (std::size_t k = 0; k < group.size(); ++k)
                s.lines[k].push_back(cells[k]);
            s.heights.push_back(h);
            used += h;
            ++s.rowCount;
        }
        sheets->push_back(std::move(s));
    } while (row < rows);
}

std::vector<TableSheet> Sheets(const TextTable &t, QSizeF room, double px) {
    const ColumnNeeds needs = Needs(t, px, room.width());
    std::vector<TableSheet> sheets;
    for (const std::vector<int> &group : Group(needs, room.width()))
        AddSheets(t, px, group, Widths(needs, group, room.width()), room.height(), &sheets);
    return sheets;
}

// The most lines of any cell of a row (the header's may have more).
qsizetype MostLines(const TableSheet &s) {
    qsizetype most = 0;
    for (const std::vector<QStringList> &column : s.lines)
        for (std::size_t r = 1; r < column.size(); ++r)
            most = std::max(most, column[r].size());
    return most;
}

} // namespace

double TableSheet::Width() const {
    return std::accumulate(widths.begin(), widths.end(), 0.0);
}

double TableSheet::Height() const {
    return std::accumulate(heights.begin(), heights.end(), 0.0);
}

std::vector<TableSheet> LayOutTable(const TextTable &table, QSizeF room, double largestPx,
                                    double smallestPx) {
    if (table.header.isEmpty()) return {};
    std::vector<double> sizes;
    for (double px = largestPx; px > smallestPx - 1e-9; px -= kStepPx)
        sizes.push_back(px);
    if (sizes.empty()) sizes.push_back(smallestPx);
    // One sheet in rows of a few lines; else one sheet; else the fewest.
    std::size_t fewest = SIZE_MAX;
    std::vector<std::vector<TableSheet>> tried;
    for (double px : sizes) {
        tried.push_back(Sheets(table, room, px));
        if (tried.back().size() == 1 && MostLines(tried.back().front()) <= kMostLines)
            return tried.back();
        fewest = std::min(fewest, tried.back().size());
    }
    for (std::vector<TableSheet> &sheets : tried)
        if (sheets.size() == fewest) return sheets;
    return tried.back();
}

QStringList WrapWords(const QFontMetricsF &fm, const QString &text, double width) {
    QStringList lines;
    QString line;
    for (const QString &word : Words(text)) {
        const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (line.isEmpty() || fm.horizontalAdvance(longer) <= width) {
            line = longer;
        } else {
            lines << line;
            line = word;
        }
    }
    if (!line.isEmpty() || lines.isEmpty()) lines << line;
    return lines;
}

QString KeepEnds(const QFontMetricsF &fm, const QString &text, int keep, double width) {
    if (fm.horizontalAdvance(text) <= width) return text;
    const QString head = text.left(keep);
    return head + fm.elidedText(text.mid(keep), Qt::ElideLeft,
                                std::max(0.0, width - fm.horizontalAdvance(head)));
}

} // namespace varnok
