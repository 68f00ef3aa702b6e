// A table of text laid out for a page or a picture: the type size, the
// column widths and the line breaks that show every cell whole, and where the
// table continues on a further sheet when no type size that can still be read
// lets it fit one. A column is never cut: a sheet holds whole columns, the
// first (the names of the rows) on every sheet, and whole rows.
#pragma once

#include <QSizeF>
#include <QString>
#include <QStringList>
#include <vector>

class QFontMetricsF;

namespace varnok {

// A table of text: the header, then the rows. The first column names each
// row on one line, in the bold face like the header; a name too wide for its
// room (tablelayout::kNameShare, kNameEms) keeps its first `keep`
// characters and its end, with an ellipsis between (KeepEnds). Every other
// cell is wrapped between its words (WrapWords).
struct TextTable {
    QStringList header;
    std::vector<QStringList> rows;
    std::vector<int> keep;  // per row: the characters a shortened name keeps at its start
    double nameIndent = 0;  // room before a row's name (its colour), logical pixels
};

// One sheet of a table: some of its columns and some of its rows.
struct TableSheet {
    double px = 11;             // the type size, logical pixels
    std::vector<int> columns;   // into the header, column 0 first
    std::vector<double> widths; // per entry of columns
    int firstRow = 0, rowCount = 0;
    // The lines of each cell, per entry of columns: the header's, then those
    // of rows firstRow, firstRow + 1, ...
    std::vector<std::vector<QStringList>> lines;
    std::vector<double> heights; // the header's, then each row's
    double Width() const;
    double Height() const;
};

namespace tablelayout {
inline constexpr double kPadX = 4, kPadY = 3; // inside a cell, each side
// The most a name takes: this share of the width, and this many times the
// type size (about 48 characters).
inline constexpr double kNameShare = 0.32, kNameEms = 28;
inline constexpr double kStepPx = 0.5;        // the type is made smaller in these steps
inline constexpr int kMostLines = 3;          // in a cell, before smaller type is tried
} // namespace tablelayout

// The sheets that show `table` in `room`: one, at the largest type from
// `largestPx` down to `smallestPx` that lets it fit one with no cell of a row
// over kMostLines lines, or failing that fit one at all; else the fewest
// sheets any type in that range needs, at the largest type that needs no
// more. Columns go to the sheets in their order, then rows. The width beyond
// each column's longest word goes first to the columns that wrap, up to
// their longest cell on one line, in proportion to what they lack.
std::vector<TableSheet> LayOutTable(const TextTable &table, QSizeF room, double largestPx,
                                    double smallestPx);

// The words of `text` in lines no wider than `width` in `fm`; a word wider
// than that stands on a line of its own. A range ("0.57 – 0.91") is not
// broken.
QStringList WrapWords(const QFontMetricsF &fm, const QString &text, double width);
// `text` in `width` of `fm`: whole where it fits, else its first `keep`
// characters, an ellipsis and as much of its end as fits ("M2 …le40-2.s1p"),
// so that names that begin alike stay apart.
QString KeepEnds(const QFontMetricsF &fm, const QString &text, int keep, double width);

} // namespace varnok
