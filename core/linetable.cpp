/*
 * Reads feedline tables from text and gives a line's loss at a frequency. ParseLineTable walks the
 * text line by line. A row whose first cell is "Line" is a header, and ReadHeader turns it into
 * the frequencies of its loss columns. The rows below it are read by ReadRow against the last good
 * header. Each failure is thrown as Bad and caught into the table's problem list with its file and
 * line number, so a bad row costs only itself. AddLines merges a further table, LossAt
 * interpolates or extends a line's loss points, and LineAsTable writes one line back in the
 * table's layout.
 */
#include "core/linetable.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>

#include "core/noresult.h"
#include "core/textkind.h"

namespace varnok {

namespace {

// Columns of a header besides the frequencies: four before them, four after.
constexpr std::string_view kLeadColumns[] = {"Line", "Group", "Z0", "VF"};
constexpr std::string_view kTrailColumns[] = {"k1", "k2", "K0", "Source"};
// A header is kLead + its frequencies + kTrail cells wide, and ReadRow demands exactly that many
// in every row below it: a header with five frequencies gives rows of 13 cells.
constexpr std::size_t kLead = std::size(kLeadColumns);
constexpr std::size_t kTrail = std::size(kTrailColumns);
constexpr std::size_t kFewestPoints = 2; // a log-log segment needs two
// The frequencies a header may name, MHz: from below the 160 m band to far
// above any line's published loss.
constexpr double kFewestHeaderMhz = 0.1;
constexpr double kMostHeaderMhz = 10000;

constexpr std::string_view kBlanks = " \t";

// Only blanks and tabs are cut. An all-blank cell becomes empty, which OptionalCell reads as a
// value not given.
std::string_view Trim(std::string_view s) {
    const std::size_t first = s.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Only ASCII letters are folded; other bytes, such as those of UTF-8 letters, must match exactly.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return LowerAscii(x) == LowerAscii(y);
           });
}

// Always at least one cell, so cells[0] is safe for any line. A line without a bar is one cell,
// and a trailing bar gives an empty last cell: "a | b |" splits into "a", "b" and "".
std::vector<std::string_view> SplitCells(std::string_view line) {
    std::vector<std::string_view> cells;
    for (;;) {
        const std::size_t bar = line.find('|');
        cells.push_back(Trim(line.substr(0, bar)));
        if (bar == std::string_view::npos) return cells;
        line.remove_prefix(bar + 1);
    }
}

// The cell as a finite number when all of it is one ("0.66", ".66", "1e-3",
// "+2"); independent of the user's locale.
std::optional<double> Number(std::string_view cell) {
    // from_chars takes no leading plus, so it is removed here. "+-2" keeps it and fails, and so
    // does a lone "+".
    if (cell.size() > 1 && cell[0] == '+' && cell[1] != '-') cell.remove_prefix(1);
    double value = 0;
    const auto [end, ec] = std::from_chars(cell.data(), cell.data() + cell.size(), value);
    // A trailing character ("0.66x") or an overflow fails here, and the finiteness test rejects
    // "inf" and "nan", which from_chars would accept.
    if (ec != std::errc() || end != cell.data() + cell.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::string Quoted(std::string_view cell) {
    return "\"" + ShownText(cell) + "\"";
}

// A row that cannot be taken: the reason, for the problem list.
struct Bad {
    std::string what;
};

// The figures of a header: the frequencies of its loss columns.
struct Header {
    std::vector<double> mhz;
    std::vector<std::string> mhzText; // as written, for messages
    // Set by ParseLineTable once ReadHeader returns; it is used only in ReadRow's column-count
    // message.
    int lineNumber = 0;
};

Header ReadHeader(const std::vector<std::string_view> &cells) {
    const std::string shape = "a header row reads Line | Group | Z0 | VF, two frequencies in MHz "
                              "or more, then k1 | k2 | K0 | Source";
    // At least 4 + 2 + 4 = 10 cells.
    if (cells.size() < kLead + kFewestPoints + kTrail) throw Bad{shape};
    for (std::size_t i = 0; i < kLead; ++i)
        if (!SameIgnoringCase(cells[i], kLeadColumns[i])) throw Bad{shape};
    for (std::size_t i = 0; i < kTrail; ++i)
        if (!SameIgnoringCase(cells[cells.size() - kTrail + i], kTrailColumns[i])) throw Bad{shape};
    Header h;
    for (std::size_t i = kLead; i < cells.size() - kTrail; ++i) {
        const std::optional<double> f = Number(cells[i]);
        // Beyond these no feedline's loss is published or meaningful; a
        // figure carried out to them is a number that fills a box with digits.
        if (!f || !(*f >= kFewestHeaderMhz && *f <= kMostHeaderMhz))
            throw Bad{"the frequency " + Quoted(cells[i]) +
                      " is not a number of MHz from 0.1 to "
                      "10000"};
        // Strictly increasing. LossAt's lower_bound needs the order, and equal frequencies would
        // make LogLog divide by ln(1) = 0.
        if (!h.mhz.empty() && *f <= h.mhz.back())
            throw Bad{"the frequencies must increase from left to right (" + std::string(cells[i]) +
                      " comes after " + h.mhzText.back() + ")"};
        h.mhz.push_back(*f);
        h.mhzText.emplace_back(cells[i]);
    }
    return h;
}

double NumberCell(std::string_view cell, const std::string &what) {
    const std::optional<double> v = Number(cell);
    if (!v) throw Bad{what + " is not a number (it reads " + Quoted(cell) + ")"};
    return *v;
}

std::optional<double> OptionalCell(std::string_view cell, const std::string &what) {
    if (cell.empty()) return std::nullopt;
    return NumberCell(cell, what);
}

// A loss point is made only where the cell is not empty, so a row may leave out any frequencies as
// long as it keeps two.
Feedline ReadRow(const std::vector<std::string_view> &cells, const Header &h) {
    const std::size_t columns = kLead + h.mhz.size() + kTrail;
    if (cells.size() != columns)
        throw Bad{"the row has " + std::to_string(cells.size()) + " columns, the header in line " +
                  std::to_string(h.lineNumber) + " has " + std::to_string(columns)};
    Feedline line;
    line.name = cells[0];
    if (line.name.empty()) throw Bad{"the name of the line is empty"};

    if (SameIgnoringCase(cells[1], "coax"))
        line.group = LineGroup::Coax;
    else if (SameIgnoringCase(cells[1], "parallel"))
        line.group = LineGroup::Parallel;
    else
        throw Bad{"the group must be coax or parallel (it reads " + Quoted(cells[1]) + ")"};

    line.z0 = NumberCell(cells[2], "Z0");
    if (line.z0 <= 0) throw Bad{"Z0 must be above 0 ohms (it reads " + Quoted(cells[2]) + ")"};
    line.vf = NumberCell(cells[3], "VF");
    if (line.vf <= 0 || line.vf > 1)
        throw Bad{"VF must be above 0 and at most 1 (it reads " + Quoted(cells[3]) + ")"};

    for (std::size_t i = 0; i < h.mhz.size(); ++i) {
        const std::string_view cell = cells[kLead + i];
        const std::string what = "the loss at " + h.mhzText[i] + " MHz";
        const std::optional<double> db = OptionalCell(cell, what);
        if (!db) continue; // not known at this frequency
        // A loss must be positive because LogLog takes the logarithm of the ratio of two losses.
        if (*db <= 0) throw Bad{what + " must be above 0 (it reads " + Quoted(cell) + ")"};
        line.points.push_back({h.mhz[i], *db});
    }
    if (line.points.size() < kFewestPoints)
        throw Bad{"the row needs the loss at two frequencies at least"};

    const std::size_t k = kLead + h.mhz.size();
    const std::optional<double> k1 = OptionalCell(cells[k], "k1");
    const std::optional<double> k2 = OptionalCell(cells[k + 1], "k2");
    const std::optional<double> k0 = OptionalCell(cells[k + 2], "K0");
    // A fit exists only with k1. A missing k2 counts as 0, and a missing K0 stays absent, which
    // selects FitLoss's plain form.
    if (k1) {
        if (*k1 <= 0) throw Bad{"k1 must be above 0 (it reads " + Quoted(cells[k]) + ")"};
        if (k2 && *k2 < 0)
            throw Bad{"k2 must not be below 0 (it reads " + Quoted(cells[k + 1]) + ")"};
        if (k0 && *k0 < 0)
            throw Bad{"K0 must not be below 0 (it reads " + Quoted(cells[k + 2]) + ")"};
        line.fit = LossFit{*k1, k2.value_or(0), k0};
    } else if (k2 || k0) {
        throw Bad{"k2 and K0 belong to a fit, which needs k1 too"};
    }
    line.source = cells[k + 3];
    return line;
}

// Re √(a + jb), the principal root: √((|a + jb| + a) / 2).
double RealRoot(double a, double b) {
    // hypot keeps a² + b² from overflowing. Where a ≥ 0, as in FitLoss, the root is real.
    return std::sqrt((std::hypot(a, b) + a) / 2);
}

// The log-log straight line through a and b, at f: L_a · (f / f_a)^s with
// s = ln(L_b / L_a) / ln(f_b / f_a).
double LogLog(const LossPoint &a, const LossPoint &b, double f) {
    // Example: points (10 MHz, 1 dB) and (100 MHz, 3 dB) give s = ln 3 / ln 10 ≈ 0.477, so at 30
    // MHz the loss is 1 · 3^0.477 ≈ 1.69 dB.
    const double s = std::log(b.dbPer100Ft / a.dbPer100Ft) / std::log(b.mhz / a.mhz);
    return a.dbPer100Ft * std::pow(f / a.mhz, s);
}

} // namespace

const char *GroupName(LineGroup group) {
    return group == LineGroup::Parallel ? "parallel" : "coax";
}

std::string LineTableProblem::Text() const {
    return file + ", line " + std::to_string(lineNumber) + ": " + what;
}

LineTable ParseLineTable(std::string_view text, std::string_view fileName) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    // The byte order mark is cut before the UTF-16 test. Lines end at CR LF, LF or CR, and each
    // such ending counts one line number.
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());

    LineTable table;
    const std::string file(fileName);
    auto problem = [&](int n, std::string what) {
        table.problems.push_back({file, n, std::move(what)});
    };
    // Text in UTF-16 gives one problem and an empty table.
    if (IsUtf16(text)) {
        problem(1, kUtf16Text);
        return table;
    }

    // Rows are taken under a good header; under a bad one (or none yet) they
    // are skipped, and only the first such row without any header says so.
    enum class Under { Nothing, Good, Bad } under = Under::Nothing;
    Header header;

    int n = 0;
    while (!text.empty()) {
        ++n;
        const std::size_t end = text.find_first_of("\r\n");
        const std::string_view raw = text.substr(0, end);
        if (end == std::string_view::npos)
            text = {};
        else
            text.remove_prefix(end + (text.substr(end, 2) == "\r\n" ? 2 : 1));

        const std::string_view line = Trim(raw);
        if (line.empty() || line.front() == '#') continue;
        const std::vector<std::string_view> cells = SplitCells(line);

        // A header is recognised by its first cell alone. A malformed one switches to Bad, so the
        // rows under it are skipped rather than read under an earlier good header.
        if (SameIgnoringCase(cells[0], kLeadColumns[0])) {
            try {
                header = ReadHeader(cells);
                header.lineNumber = n;
                under = Under::Good;
            } catch (const Bad &bad) {
                problem(n, bad.what + "; the rows below it up to the next header are skipped");
                under = Under::Bad;
            }
            continue;
        }
        // Only the first row before any header reports; setting Bad silences the rest.
        if (under == Under::Nothing) {
            problem(n, "the row comes before any header row (Line | Group | Z0 | VF | ...); "
                       "the rows up to the first header are skipped");
            under = Under::Bad;
        }
        if (under == Under::Bad) continue;

        try {
            Feedline row = ReadRow(cells, header);
            // Names are checked, ignoring case, against rows already taken from this text. The
            // first row keeps the name and the later one becomes a problem.
            if (const Feedline *same = FindLine(table, row.name))
                throw Bad{"the name " + Quoted(row.name) + " is already used in line " +
                          std::to_string(same->lineNumber)};
            row.file = file;
            row.lineNumber = n;
            table.lines.push_back(std::move(row));
        } catch (const Bad &bad) {
            problem(n, bad.what);
        }
    }
    return table;
}

// A line whose name, ignoring case, is already in `table` replaces that entry in its place, so the
// table passed later wins. Both problem lists are kept, in order.
void AddLines(LineTable &table, const LineTable &more) {
    for (const Feedline &line : more.lines) {
        auto same = std::find_if(table.lines.begin(), table.lines.end(), [&](const Feedline &l) {
            return SameIgnoringCase(l.name, line.name);
        });
        if (same != table.lines.end())
            *same = line;
        else
            table.lines.push_back(line);
    }
    table.problems.insert(table.problems.end(), more.problems.begin(), more.problems.end());
}

// The table's names were already trimmed by SplitCells, so trimming the query lets " RG-58 " find
// "rg-58".
const Feedline *FindLine(const LineTable &table, std::string_view name) {
    name = Trim(name);
    for (const Feedline &line : table.lines)
        if (SameIgnoringCase(line.name, name)) return &line;
    return nullptr;
}

double FitLoss(const LossFit &fit, double mhz) {
    // Without K0: k1·√f + k2·f. With K0: Re √(K0² + j·2k1²·f) + k2·f, which is K0 at f = 0 and
    // tends to k1·√f + k2·f as f grows.
    if (!fit.k0) return fit.k1 * std::sqrt(mhz) + fit.k2 * mhz;
    const double k0 = *fit.k0;
    return RealRoot(k0 * k0, 2 * fit.k1 * fit.k1 * mhz) + fit.k2 * mhz;
}

TableLoss LossAt(const Feedline &line, double mhz) {
    // The negated test also throws for NaN.
    if (!(mhz > 0) || !std::isfinite(mhz)) throw NoResult{"the frequency is not above 0"};
    const std::vector<LossPoint> &p = line.points;
    // Inside the points' span the figure comes from the points, with false as the second value. If
    // mhz equals the first point's frequency, lower_bound returns that point as an exact match, so
    // hi − 1 is used only when hi is past the first point.
    if (!p.empty() && mhz >= p.front().mhz && mhz <= p.back().mhz) {
        const auto hi = std::lower_bound(p.begin(), p.end(), mhz,
                                         [](const LossPoint &q, double f) { return q.mhz < f; });
        if (hi->mhz == mhz) return {hi->dbPer100Ft, false};
        return {LogLog(*(hi - 1), *hi, mhz), false};
    }
    // Outside the span a fit takes precedence, and the second value is true.
    if (line.fit) return {Defined(FitLoss(*line.fit, mhz), "the line loss is out of range"), true};
    // With no fit, the nearest segment is extended, which needs two points.
    if (p.size() < kFewestPoints) throw NoResult{"the line has no loss figure at this frequency"};
    const bool below = mhz < p.front().mhz;
    // Below the first point the first two points are used, and above the last point the last two.
    // With points at 1, 10 and 100 MHz, 0.5 MHz uses the 1–10 segment and 200 MHz uses the 10–100
    // segment.
    const LossPoint &end = below ? p[0] : p[p.size() - 1];
    const LossPoint &next = below ? p[1] : p[p.size() - 2];
    return {Defined(LogLog(end, next, mhz), "the line loss is out of range"), true};
}

namespace {

// With no precision, to_chars writes the shortest text that reads back as the same double, so the
// figures written read back unchanged.
std::string Shortest(double v) {
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

} // namespace

std::string LineAsTable(const Feedline &line) {
    std::string header = "Line | Group | Z0 | VF";
    std::string row = line.name + " | " + GroupName(line.group) + " | " + Shortest(line.z0) +
                      " | " + Shortest(line.vf);
    for (const LossPoint &p : line.points) {
        header += " | " + Shortest(p.mhz);
        row += " | " + Shortest(p.dbPer100Ft);
    }
    header += " | k1 | k2 | K0 | Source\n";
    // A fit without K0 leaves the K0 cell empty, which OptionalCell reads back as no K0. Without a
    // fit, all three cells are empty.
    if (line.fit)
        row += " | " + Shortest(line.fit->k1) + " | " + Shortest(line.fit->k2) + " | " +
               (line.fit->k0 ? Shortest(*line.fit->k0) : std::string());
    else
        row += " |  |  | ";
    row += " | " + line.source + "\n";
    return header + row;
}

} // namespace varnok
