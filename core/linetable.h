// The feedline table: characteristic impedance, velocity factor and matched
// loss of the lines hams use, read from plain text files that a user can edit
// (Feedlines.txt that comes with the program, and the user's own lines in
// Feedlines-user.txt of the same form).
//
// The form, one row per line, cells separated by "|", blanks around a cell
// dropped; a line whose first non-blank character is "#" is a comment, a blank
// line is skipped:
//
//   Line | Group | Z0 | VF | 1.8 | 3.5 | ... | 440 | k1 | k2 | K0 | Source
//   LMR-400 class | coax | 50 | 0.85 | 0.16 | ... | 2.68 | 0.12229 | 0.00026 | | maker's ...
//
// A header row (first cell "Line") names the frequencies in MHz, increasing,
// at which the loss cells of the rows below it are stated; a file may hold
// several headers. A row: its name, "coax" or "parallel", Z0 in ohms, the
// velocity factor, the matched loss in dB per 100 ft at each frequency of the
// header (a cell may be empty; at least two are needed), the fit coefficients
// (empty when there is no fit) and where the figures come from.
//
// A malformed row is skipped and reported with its line number; the rest of
// the file is read. A malformed header is reported once, and the rows below it
// up to the next header are skipped.
//
// Plain C++: the caller reads the file and passes its text.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/units.h"

namespace varnok {

inline constexpr const char *kLineTableFile = "Feedlines.txt";          // shipped with the program
inline constexpr const char *kUserLineTableFile = "Feedlines-user.txt"; // the user's own lines

enum class LineGroup { Coax, Parallel };

// "coax" or "parallel", as the table writes the group.
const char *GroupName(LineGroup group);

// The matched loss of a line at one frequency, from the table.
struct LossPoint {
    double mhz = 0;
    double dbPer100Ft = 0;
};

// A fit of the matched loss in dB/100 ft over the frequency f in MHz:
//   k1·√f + k2·f                           (no K0: conductor and dielectric loss)
//   Re √(K0² + 2j·k1²·f) + k2·f            (with K0)
// The second form tends to K0 at low frequency and to k1·√f + k2·f at high
// frequency: the loss of copper-clad-steel wire, in which the current at low
// HF still flows in the steel, so the loss stays nearly flat there.
struct LossFit {
    double k1 = 0;
    double k2 = 0;
    std::optional<double> k0;
};

struct Feedline {
    std::string name;
    LineGroup group = LineGroup::Coax;
    double z0 = 0;                 // ohms, above 0
    double vf = 0;                 // above 0, at most 1
    std::vector<LossPoint> points; // frequencies increasing, at least two points
    std::optional<LossFit> fit;    // for frequencies outside the points
    std::string source;            // where the figures come from; may be empty
    std::string file;              // the file the row was read from
    int lineNumber = 0;            // its line there, from 1
};

// A row or header that could not be read.
struct LineTableProblem {
    std::string file;
    int lineNumber = 0; // from 1
    std::string what;   // in plain words, e.g. "VF must be above 0 and at most 1 (it reads 1.2)"

    // "Feedlines-user.txt, line 7: " followed by `what`.
    std::string Text() const;
};

struct LineTable {
    std::vector<Feedline> lines; // in the order of the file
    std::vector<LineTableProblem> problems;
};

// Reads the table text of the file `fileName` (the name is used only in
// messages and in Feedline::file). Line ends may be CR LF, LF or CR; a UTF-8
// byte order mark at the start is skipped. UTF-16 text is one problem, in line
// 1, and no lines. A header's frequencies lie from 0.1 to 10,000 MHz.
LineTable ParseLineTable(std::string_view text, std::string_view fileName);

// Appends the lines and problems of `more` to `table`. A line whose name is
// already in `table` (ignoring ASCII case) takes the place of that line: the
// user's own figures for a cable beat the shipped ones.
void AddLines(LineTable &table, const LineTable &more);

// The line named `name`, ignoring ASCII case and blanks around it; nullptr when
// the table has none.
const Feedline *FindLine(const LineTable &table, std::string_view name);

struct TableLoss {
    double dbPer100Ft = 0;
    bool extrapolated = false; // outside the tabulated frequencies
};

// Matched loss of `line` at `mhz`, dB per 100 ft. At a tabulated frequency it
// is the table's figure itself; between two tabulated frequencies f1 < f < f2
// it is interpolated on log-log scales, L = L1 · (f / f1)^s with
// s = ln(L2 / L1) / ln(f2 / f1). Outside the tabulated range it is the fit
// when the line has one, else the nearest end segment's log-log line carried
// on; either way marked extrapolated. Throws NoResult when `mhz` is not a
// number above 0, when the extrapolated figure overflows, and outside the
// points of a line with neither a fit nor two points (which ParseLineTable
// never gives).
TableLoss LossAt(const Feedline &line, double mhz);

// `line` as a table of its own: a header naming its frequencies, then its row,
// every figure in the shortest form that reads back to the same number.
// ParseLineTable reads it back to the same line (name, group, Z0, VF, loss
// points, fit and source), so a chosen line can be kept as text.
std::string LineAsTable(const Feedline &line);

// The fit's loss at `mhz` (see LossFit), dB per 100 ft.
double FitLoss(const LossFit &fit, double mhz);

// dB per 100 ft as dB per 100 m: 100 m is 100 / 0.3048 ft.
inline double DbPer100Metres(double dbPer100Ft) {
    return dbPer100Ft / kMetresPerFoot;
}

} // namespace varnok
