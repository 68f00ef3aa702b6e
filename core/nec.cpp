/*
 * Prepares decks for nec2c and reads its printed output back as measured points. NecImpedanceDeck
 * keeps a deck's structure and source cards and appends one linear frequency sweep. ScanNecOutput
 * takes the first input-impedance row after each printed frequency and snaps that frequency to the
 * echoed FR card. ReadNecRun then checks the points against the sweep that was asked for and
 * stores the asked frequencies. The range functions and MergeRuns relate several sweeps by
 * frequency, CheckNecDeck and NecWorkUnits size a deck before it runs, and the Doublet functions
 * write a deck for a centre-fed wire.
 */
#include "core/nec.h"
#include "core/textkind.h"
#include "core/textlines.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <numbers>
#include <optional>

namespace varnok {
namespace {

// Metres per microsecond, so λ in metres is this over f in MHz: 14 MHz gives about 21.41 m.
constexpr double kLightMetresPerMicrosecond = 299.792458; // c, so λ = c/f with f in MHz
constexpr int kLeastDoubletSegments = 21;
// Printed NEC figures have five significant digits: a printed frequency lies
// within half a unit of its last digit, 5e-5 of its own size, of the true one.
constexpr double kPrintedRelative = 1e-4;

char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Shortest text that reads back as `value` (-0 as 0), without an exponent
// where the figure is of a size a deck holds (0.0008 rather than 8e-04).
std::string Figure(double value) {
    char buffer[64];
    // Adding 0.0 turns -0 into +0. Fixed notation with no precision still gives the shortest
    // round-trip digits, so 0.0008 stays "0.0008", while 1e-6, below the fixed range, becomes
    // "1e-06".
    value += 0.0;
    const double size = std::abs(value);
    const auto format = size == 0 || (size >= 1e-5 && size < 1e15) ? std::chars_format::fixed
                                                                   : std::chars_format::general;
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, format).ptr;
    return std::string(buffer, end);
}

// A figure to four significant digits, for messages: "0.5047", "1.905".
std::string Rounded(double value) {
    char buffer[64];
    // On a to_chars error the text falls back to Figure's full form.
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value + 0.0, std::chars_format::general, 4);
    return ec == std::errc() ? std::string(buffer, end) : Figure(value);
}

// The card's two-letter name in capitals, or "" for a blank line.
std::string CardName(std::string_view line) {
    // Takes at most the first two characters and stops at a blank or a comma: "gw 1 ..." gives
    // "GW", and "G,1" gives "G".
    line = Trim(line);
    std::string name;
    for (std::size_t k = 0; k < line.size() && k < 2; ++k) {
        if (IsBlank(line[k]) || line[k] == ',') break;
        name += Upper(line[k]);
    }
    return name;
}

bool OneOf(std::string_view name, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The numbers of a printed line, in order. NEC's E format may run a minus
// sign into the figure before it ("1.0E+00-2.7E+01"), so a sign that does
// not follow an exponent's E starts a new figure. False when a run of
// characters is not a number.
bool Figures(std::string_view line, std::vector<double> &out) {
    // A word always takes the character at k, so a leading sign stays in it; a leading "+" is
    // stepped over because from_chars refuses it. "1.0E+00-2.7E+01" gives 1 and -27. On false,
    // `out` holds the figures read so far.
    out.clear();
    std::size_t k = 0;
    while (k < line.size()) {
        while (k < line.size() && IsBlank(line[k]))
            ++k;
        if (k >= line.size()) break;
        std::size_t end = k + 1;
        while (end < line.size() && !IsBlank(line[end]) &&
               !((line[end] == '-' || line[end] == '+') && line[end - 1] != 'E' &&
                 line[end - 1] != 'e'))
            ++end;
        const std::string_view word = line.substr(k, end - k);
        const char *first = word.data() + (word.front() == '+' ? 1 : 0);
        double value = 0;
        const auto [ptr, ec] = std::from_chars(first, word.data() + word.size(), value);
        if (ec != std::errc() || ptr != word.data() + word.size() || !std::isfinite(value))
            return false;
        out.push_back(value);
        k = end;
    }
    return true;
}

// Position just after `word` in `line` (capitals as NEC prints them), or npos.
std::size_t After(std::string_view line, std::string_view word) {
    const std::size_t at = line.find(word);
    return at == std::string_view::npos ? at : at + word.size();
}

// The tolerance is twice the printed rounding: near 28 MHz, printed values within 0.0028 agree,
// and an exact 0 agrees only with a printed 0.
bool Agrees(double printed, double exact) {
    return std::abs(printed - exact) <= kPrintedRelative * std::abs(exact);
}

} // namespace

// Start 14, end 14.35 and count 8 give steps of 0.05, so At(3) is 14.15; a count of 0 or 1 gives
// the start.
double NecSweep::At(int k) const {
    if (count <= 1) return startMhz;
    return startMhz + (endMhz - startMhz) * k / (count - 1);
}

NecDeck NecImpedanceDeck(std::string_view deck, const NecSweep &sweep) {
    NecDeck out;
    std::vector<std::string_view> kept;
    bool geometry = false, geometryEnd = false, source = false, comments = true, closed = false;
    TextLines lines(deck);
    while (lines.Next()) {
        const std::string_view line = Trim(lines.Text());
        const std::string name = CardName(line);
        if (name.empty()) continue;
        // Cards after EN are ignored and EN itself is not kept, because the text gets its own EN
        // at the end.
        if (name == "EN") break;
        if (comments && name != "CM" && name != "CE") comments = false;
        if (name == "CE") closed = true;
        if (OneOf(name, {"GW", "GA", "GH", "SP", "SM", "GF"})) geometry = true;
        if (name == "GE") geometryEnd = true;
        if (name == "EX") source = true;
        // Cards with these names are dropped, so the only FR, PT and XQ the run sees are those
        // appended below.
        if (OneOf(name, {"FR", "RP", "XQ", "NE", "NH", "PL", "PQ", "PT", "CP", "WG"})) continue;
        if (name == "NX") break; // a next structure: this run stops at the first
        kept.push_back(line);
    }
    if (!geometry) {
        out.error = "the deck has no wires (no GW card or other geometry)";
        return out;
    }
    if (!geometryEnd) {
        out.error = "the deck has no GE card ending its geometry";
        return out;
    }
    if (!source) {
        out.error = "the deck has no EX card: without a source NEC computes no feed-point "
                    "impedance";
        return out;
    }
    // The text must open with comments closed by CE. A deck that opens with another card gets a
    // bare CE first, and a deck with opening CM cards and no CE anywhere gets CE after them. A
    // deck that opens with CM and has a CE is copied as it stands.
    std::size_t k = 0;
    if (kept.empty() || (CardName(kept.front()) != "CM" && CardName(kept.front()) != "CE")) {
        out.text += "CE\n";
    } else if (!closed) {
        // CM cards that no CE ends: close them before the first other card.
        while (k < kept.size() && CardName(kept[k]) == "CM")
            out.text += std::string(kept[k++]) + "\n";
        out.text += "CE\n";
    }
    for (; k < kept.size(); ++k)
        out.text += std::string(kept[k]) + "\n";
    // Start 14, end 14.35 and count 8 give "FR 0 8 0 0 14 0.05", where the leading 0 asks for
    // linear steps; a single frequency has step 0.
    const int count = std::max(sweep.count, 1);
    const double step = count > 1 ? (sweep.endMhz - sweep.startMhz) / (count - 1) : 0;
    // PT -1 keeps NEC from printing the current on every segment.
    out.text += "PT -1 0 0 0\n";
    out.text += "FR 0 " + std::to_string(count) + " 0 0 " + Figure(sweep.startMhz) + " " +
                Figure(step) + "\n";
    out.text += "XQ\nEN\n";
    return out;
}

NecPrinted ScanNecOutput(std::string_view output) {
    NecPrinted out;
    // Each failure returns a copy of out with no points, the message and its line (0 for the whole
    // output).
    const auto fail = [&](std::size_t line, std::string what) {
        out.points.clear();
        out.lines.clear();
        out.error = std::move(what);
        out.errorLine = line;
        return out;
    };
    // The FR card echoed last: frequency k is f0 + k·df (linear) or f0·df^k.
    struct Echo {
        bool multiplied = false;
        double f0 = 0, df = 0;
        // count stays 0 until an FR card is echoed, so no frequency is snapped before that.
        double count = 0;
        double At(double k) const { return multiplied ? f0 * std::pow(df, k) : f0 + df * k; }
    } echo;
    std::vector<double> figures;
    double nextEchoed = 0;
    std::optional<double> frequency;
    bool wantRow = false, taken = false;
    TextLines lines(output);
    while (lines.Next()) {
        const std::string_view line = lines.Text();
        const std::size_t number = lines.Number();
        if (const std::size_t card = After(line, "DATA CARD No:"); card != std::string_view::npos) {
            std::string_view rest = Trim(line.substr(card));
            // "  2 FR   0     3     0     0  1.40000E+01  1.00000E-01 ..."
            const std::size_t fr = rest.find("FR");
            // "FR 0 3 0 0 1.40000E+01 1.00000E-01" gives 0, 3, 0, 0, 14 and 0.1: a first figure of
            // 1 means multiplied steps, the second is the count, and the fifth and sixth are f0
            // and df. A later echo replaces the earlier one and restarts the count.
            if (fr != std::string_view::npos && Figures(rest.substr(fr + 2), figures) &&
                figures.size() >= 6) {
                echo = {figures[0] == 1, figures[4], figures[5], std::floor(figures[1])};
                nextEchoed = 0;
            }
            continue;
        }
        if (const std::size_t at = After(line, "FREQUENCY"); at != std::string_view::npos) {
            std::string_view rest = Trim(line.substr(at));
            // A line that holds FREQUENCY with no ":" or "=" after it is passed over.
            if (rest.empty() || (rest.front() != ':' && rest.front() != '=')) continue;
            rest = Trim(rest.substr(1));
            const std::size_t unit = std::min(rest.find_first_of("Mm"), rest.size());
            if (!Figures(rest.substr(0, unit), figures) || figures.size() != 1)
                return fail(number, "the frequency of this line cannot be read");
            double f = figures[0];
            if (!(f > 0)) return fail(number, "the frequency is not above 0");
            // The next echoed frequency replaces the printed one only when the two agree, and only
            // then is it used up. With f0 14 and df 0.1, a printed 14.100 at k = 1 becomes 14 +
            // 0.1 from the card. A printed frequency that does not agree keeps its own value and
            // uses up nothing.
            if (nextEchoed < echo.count) {
                const double echoed = echo.At(nextEchoed);
                if (std::isfinite(echoed) && echoed > 0 && Agrees(f, echoed)) {
                    f = echoed;
                    ++nextEchoed;
                }
            }
            frequency = f;
            taken = false;
            wantRow = false;
            continue;
        }
        if (line.find("ANTENNA INPUT PARAMETERS") != std::string_view::npos) {
            // Only the first input-parameter table after a frequency yields a row; later tables
            // for the same frequency are skipped.
            wantRow = !taken;
            continue;
        }
        if (!wantRow) continue;
        const std::string_view text = Trim(line);
        if (text.empty()) continue;
        if (!(text.front() >= '0' && text.front() <= '9')) {
            // Table headings ("TAG SEG ..."); a text that is no heading ends the table.
            if (text.starts_with("TAG") || text.starts_with("NO") || text.starts_with("No"))
                continue;
            wantRow = false;
            continue;
        }
        if (!Figures(text, figures) || figures.size() < 10)
            return fail(number, "the row of the antenna input parameters does not hold the "
                                "10 or 11 figures NEC prints (tag, segment, voltage, current, "
                                "impedance, admittance, power)");
        if (!frequency) return fail(number, "an antenna input impedance before any frequency");
        // Figures 6 and 7 are the impedance's real and imaginary parts, after tag, segment,
        // voltage and current. Clearing wantRow means only the first row of a table is taken.
        out.points.push_back({*frequency, figures[6], figures[7]});
        out.lines.push_back(number);
        wantRow = false;
        taken = true;
    }
    if (out.points.empty())
        return fail(0, "no feed-point impedance in the output (no table of \"ANTENNA INPUT "
                       "PARAMETERS\"): is there an EX card, and did the run end?");
    return out;
}

bool LooksLikeNecOutput(std::string_view bytes) {
    return bytes.find("ANTENNA INPUT PARAMETERS") != std::string_view::npos ||
           bytes.find("NUMERICAL ELECTROMAGNETICS CODE") != std::string_view::npos;
}

Measurement ReadNecRun(std::string_view output, std::string_view name, const NecSweep &sweep) {
    Measurement m;
    const auto fail = [&](std::size_t line, std::string what) {
        m.points.clear();
        m.error = MeasuredError{std::string(name), line, std::move(what)};
        return m;
    };
    NecPrinted printed = ScanNecOutput(output);
    if (!printed.error.empty()) return fail(printed.errorLine, printed.error);
    // The points must match the sweep one for one and in order. Each must agree with At(k), and it
    // then takes the asked value, so 14.05 asked and 14.050 printed is stored as 14.05.
    const auto count = static_cast<std::size_t>(std::max(sweep.count, 1));
    if (printed.points.size() != count)
        return fail(0, "nec2c printed " + std::to_string(printed.points.size()) +
                           " impedances where " + std::to_string(count) +
                           " frequencies were asked for");
    for (std::size_t k = 0; k < count; ++k) {
        const double asked = sweep.At(static_cast<int>(k));
        if (!Agrees(printed.points[k].mhz, asked))
            return fail(printed.lines[k], "nec2c computed " + Figure(printed.points[k].mhz) +
                                              " MHz where " + Figure(asked) + " MHz was asked for");
        printed.points[k].mhz = asked;
    }
    m.points = std::move(printed.points);
    return m;
}

std::string NecFailureText(std::string_view output) {
    // A window of the last three non-blank trimmed lines, joined by newlines.
    std::vector<std::string_view> last;
    TextLines lines(output);
    while (lines.Next()) {
        const std::string_view text = Trim(lines.Text());
        if (text.empty()) continue;
        last.push_back(text);
        if (last.size() > 3) last.erase(last.begin());
    }
    std::string out;
    for (std::string_view text : last) {
        if (!out.empty()) out += '\n';
        out += ShownText(text); // a broken run may have written any bytes
    }
    return out;
}

std::vector<MeasuredPoint> MergeRuns(std::span<const std::vector<MeasuredPoint>> runs) {
    std::vector<MeasuredPoint> all;
    for (const auto &run : runs)
        all.insert(all.end(), run.begin(), run.end());
    // Stable sorting keeps equal frequencies in the order of `runs`, and std::unique keeps the
    // first of each, so a frequency computed by two runs keeps the earlier run's point.
    std::stable_sort(all.begin(), all.end(),
                     [](const MeasuredPoint &a, const MeasuredPoint &b) { return a.mhz < b.mhz; });
    all.erase(
        std::unique(all.begin(), all.end(),
                    [](const MeasuredPoint &a, const MeasuredPoint &b) { return a.mhz == b.mhz; }),
        all.end());
    return all;
}

namespace {

// The figures of a card after its name, separated by blanks or commas; a
// figure that is missing or cannot be read counts as 0, as nec2c reads it.
std::vector<double> CardFigures(std::string_view line) {
    // The first two characters of the trimmed line are taken as the card's name and dropped, and
    // commas become blanks: "GW 1 21 0 -5 10 0 5 10 0.001" gives 1, 21, 0, -5, 10, 0, 5, 10 and
    // 0.001.
    std::string text(Trim(line));
    text = text.size() > 2 ? text.substr(2) : std::string();
    std::replace(text.begin(), text.end(), ',', ' ');
    std::vector<double> out;
    std::size_t k = 0;
    while (k < text.size()) {
        while (k < text.size() && IsBlank(text[k]))
            ++k;
        std::size_t end = k;
        while (end < text.size() && !IsBlank(text[end]))
            ++end;
        if (end == k) break;
        const char *first = text.data() + k + (text[k] == '+' ? 1 : 0);
        double value = 0;
        const auto [ptr, ec] = std::from_chars(first, text.data() + end, value);
        out.push_back(ec == std::errc() && std::isfinite(value) ? value : 0);
        k = end;
    }
    return out;
}

double At(const std::vector<double> &figures, std::size_t k) {
    return k < figures.size() ? figures[k] : 0;
}

// A count of a card (segments, copies) as a whole number within reason.
long long Count(double figure) {
    constexpr double kMost = 1e9;
    // Fractions are cut, so 10.7 counts as 10; zero and negatives give 0, and the cap of 1e9 keeps
    // a product of two counts within long long.
    return figure > 0 ? static_cast<long long>(std::min(std::floor(figure), kMost)) : 0;
}

constexpr double kFillPerSquare = 160;           // free-space fill against the factoring
constexpr double kSommerfeldFillPerSquare = 640; // the ground's slower fill, added
constexpr double kSommerfeldPerFrequency = 2e7;  // the ground's grid, every frequency

} // namespace

namespace {

// A range a little wider than computed: the sweep's last frequency, f0 + (f1
// − f0)·(n − 1)/(n − 1), may miss f1 by the last digit.
MhzRange Widened(const MhzRange &r) {
    // The slack is relative to each end, so an end at 0 MHz does not move.
    constexpr double kSlack = 1e-9;
    return {r.low - kSlack * std::abs(r.low), r.high + kSlack * std::abs(r.high)};
}

} // namespace

std::vector<MhzRange> CoveredRanges(std::span<const NecSweep> sweeps) {
    // Each sweep becomes a low-to-high range whatever its direction. After sorting by the low end,
    // ranges that overlap or touch merge: [14, 14.35], [14.2, 14.5] and [21, 21.45] give [14,
    // 14.5] and [21, 21.45].
    std::vector<MhzRange> ranges;
    for (const NecSweep &s : sweeps)
        ranges.push_back({std::min(s.startMhz, s.endMhz), std::max(s.startMhz, s.endMhz)});
    std::sort(ranges.begin(), ranges.end(),
              [](const MhzRange &a, const MhzRange &b) { return a.low < b.low; });
    std::vector<MhzRange> merged;
    for (const MhzRange &r : ranges) {
        if (!merged.empty() && r.low <= merged.back().high)
            merged.back().high = std::max(merged.back().high, r.high);
        else
            merged.push_back(r);
    }
    return merged;
}

std::vector<PointRun> RunsInRanges(std::span<const MeasuredPoint> points,
                                   std::span<const MhzRange> ranges) {
    // With no ranges, the whole list is one run; a run is the half-open index pair [first, last).
    if (ranges.empty())
        return points.empty() ? std::vector<PointRun>() : std::vector<PointRun>{{0, points.size()}};
    std::vector<PointRun> runs;
    const auto below = [](const MeasuredPoint &p, double mhz) { return p.mhz < mhz; };
    const auto above = [](double mhz, const MeasuredPoint &p) { return mhz < p.mhz; };
    // The binary searches need `points` sorted by frequency. A range that holds no point gives no
    // run: with [14, 14.5] and [21, 21.45], and points at 14, 14.2 and 28, the only run is {0, 2}.
    for (const MhzRange &r : ranges) {
        const auto first = std::lower_bound(points.begin(), points.end(), Widened(r).low, below);
        const auto last = std::upper_bound(first, points.end(), Widened(r).high, above);
        if (first != last)
            runs.push_back({static_cast<std::size_t>(first - points.begin()),
                            static_cast<std::size_t>(last - points.begin())});
    }
    return runs;
}

bool WithinOneRange(std::span<const MhzRange> ranges, double low, double high) {
    // Both ends must lie within one widened range, not across two; no ranges accept everything.
    if (ranges.empty()) return true;
    return std::any_of(ranges.begin(), ranges.end(), [&](const MhzRange &r) {
        return Widened(r).low <= low && high <= Widened(r).high;
    });
}

NecDeckCheck CheckNecDeck(std::string_view deck, std::span<const NecSweep> sweeps) {
    NecDeckCheck out;
    for (const NecSweep &s : sweeps) {
        out.frequencies += std::max(s.count, 1);
        out.highestMhz = std::max({out.highestMhz, s.startMhz, s.endMhz});
    }
    // The longest segment allowed is λ/20 at the highest frequency of all sweeps: 29.7 MHz gives
    // 299.792458/29.7/20 ≈ 0.5047 m. With no frequency above 0 it is 0, and the length check is
    // off.
    const double longest =
        out.highestMhz > 0 ? kLightMetresPerMicrosecond / out.highestMhz / 20 : 0;
    TextLines lines(deck);
    while (lines.Next()) {
        const std::string_view line = Trim(lines.Text());
        const std::string name = CardName(line);
        if (name == "EN") break;
        const std::vector<double> f = CardFigures(line);
        const std::string where =
            "line " + std::to_string(lines.Number()) + ", " + std::string(line);
        double length = -1;
        long long segments = 0;
        // GW, GA and GH count their second figure as segments, SM the product of its first two
        // figures, and SP counts one. GR multiplies everything counted so far by its copies (at
        // least 1), GM multiplies it by one more than its second figure, and GN with type 2 sets
        // sommerfeld, which a later GN can clear.
        if (name == "GW") {
            segments = Count(At(f, 1));
            // GW's length is the distance between the ends in figures 2 to 4 and 5 to 7; GA's
            // length is its radius, figure 2, times its angle span from figure 3 to figure 4, in
            // radians.
            length = std::hypot(At(f, 5) - At(f, 2), At(f, 6) - At(f, 3), At(f, 7) - At(f, 4));
        } else if (name == "GA") {
            segments = Count(At(f, 1));
            length = std::abs(At(f, 2) * (At(f, 4) - At(f, 3))) * std::numbers::pi / 180;
        } else if (name == "GH") {
            segments = Count(At(f, 1));
        } else if (name == "SP") {
            segments = 1;
        } else if (name == "SM") {
            segments = Count(At(f, 0)) * Count(At(f, 1));
        } else if (name == "GR") {
            out.segments *= std::max(Count(At(f, 1)), 1LL);
        } else if (name == "GM") {
            out.segments *= 1 + Count(At(f, 1));
        } else if (name == "GN") {
            out.sommerfeld = At(f, 0) == 2;
        }
        out.segments += segments;
        if (name != "GW" && name != "GA") continue;
        // Only the first refusal is kept; later wires are still counted and checked.
        if (out.refusal.empty() && segments == 0)
            out.refusal = where + ": the wire has no segments";
        if (out.refusal.empty() && !(length > 0))
            out.refusal = where + ": the wire has zero length (both ends at one point), on "
                                  "which nec2c computes without end";
        // The slack keeps a wire cut to exactly λ/20 per segment from being reported. A 10 m wire
        // of 11 segments at 29.7 MHz has segments of 0.909 m and needs ceil(10/0.5047) = 20
        // segments.
        if (segments > 0 && length > 0 && longest > 0 && length / segments > longest * (1 + 1e-9)) {
            const double needed = std::ceil(length / longest);
            out.longSegments += (out.longSegments.empty() ? "" : "\n") + where + ": segments of " +
                                Rounded(length / segments) +
                                " m, longer than λ/20 = " + Rounded(longest) + " m at " +
                                Figure(out.highestMhz) + " MHz (it needs " + Figure(needed) +
                                " segments)";
        }
    }
    out.workUnits = NecWorkUnits(out.segments, out.frequencies, out.sommerfeld);
    return out;
}

double NecWorkUnits(long long segments, long long frequencies, bool sommerfeld) {
    // 100 segments at one frequency in free space give 1e6 + 1.6e6 = 2.6e6.
    const double n = static_cast<double>(segments);
    double perFrequency = n * n * n + kFillPerSquare * n * n;
    if (sommerfeld) perFrequency += kSommerfeldFillPerSquare * n * n + kSommerfeldPerFrequency;
    return static_cast<double>(frequencies) * perFrequency;
}

std::string NecCalibrationDeck() {
    // A 40 m wire along y with radius 0.001, fed at segment (segments + 1)/2, which is the middle
    // segment when the count is odd; the sweep starts at 14 MHz and steps by 0.1 MHz.
    const int middle = (kNecCalibrationSegments + 1) / 2;
    return "CM the speed of nec2c: a straight wire in free space\nCE\n"
           "GW 1 " +
           std::to_string(kNecCalibrationSegments) + " 0 -20 0 0 20 0 0.001\nGE 0\nEX 0 1 " +
           std::to_string(middle) + " 0 1 0\nPT -1 0 0 0\nFR 0 " +
           std::to_string(kNecCalibrationFrequencies) + " 0 0 14 0.1\nXQ\nEN\n";
}

std::string DurationText(double seconds) {
    const auto rounded = [](double v, int decimals) {
        std::string s = Figure(std::round(v * std::pow(10, decimals)) / std::pow(10, decimals));
        return s;
    };
    // Written as !(seconds < 1e12) so that NaN also takes this branch.
    if (!(seconds < 1e12)) return "longer than anyone can wait";
    if (seconds < 1.5) return "about a second";
    if (seconds < 90) return "about " + rounded(seconds, 0) + " seconds";
    if (seconds < 90 * 60) return "about " + rounded(seconds / 60, 0) + " minutes";
    // Each band rounds in the unit it names: 100 s gives "about 2 minutes", and 5400 s, past 90
    // minutes, gives "about 1.5 hours".
    if (seconds < 72 * 3600) return "about " + rounded(seconds / 3600, 1) + " hours";
    return "about " + rounded(seconds / 86400, 0) + " days";
}

int DoubletSegments(const Doublet &d) {
    // wanted is the count that keeps each segment within λ/20: 40 m at 29.7 MHz, with λ ≈ 10.094
    // m, gives ceil(79.25) = 80, which is made odd as 81 so that a middle segment sits at the
    // centre.
    const double wavelength = kLightMetresPerMicrosecond / d.highestMhz;
    const double wanted = std::ceil(20 * d.lengthMetres / wavelength);
    int n = kLeastDoubletSegments;
    // Counts from INT_MAX − 1 up return INT_MAX; that bound also leaves room for the +1 that makes
    // a smaller even count odd.
    if (!(wanted < INT_MAX - 1) && wanted > n) return INT_MAX; // also +inf
    if (wanted > n) n = static_cast<int>(wanted);
    return n % 2 == 0 ? n + 1 : n;
}

std::string DoubletProblem(const Doublet &d) {
    // Each test is written as !(x > 0), so NaN fails as well as 0 and negatives; the first test
    // that fails supplies the message.
    if (!(d.lengthMetres > 0) || !std::isfinite(d.lengthMetres))
        return "the length must be a number above 0";
    if (!(d.diameterMm > 0) || !std::isfinite(d.diameterMm))
        return "the wire diameter must be a number above 0";
    if (d.ground != NecGround::FreeSpace &&
        (!(d.heightMetres > 0) || !std::isfinite(d.heightMetres)))
        return "the height must be a number above 0 over ground";
    if (!(d.highestMhz > 0) || !std::isfinite(d.highestMhz)) return "no frequency to run it at";
    // The thickness test after this needs segments at least twice the diameter long: a 2 mm wire
    // needs segments of 4 mm or more.
    if (const int n = DoubletSegments(d); n > kMostDoubletSegments)
        return "a wire of " + Figure(d.lengthMetres) + " m needs " +
               (n == INT_MAX ? std::string("more than 2 billion") : std::to_string(n)) +
               " segments to keep each within λ/20 at " + Figure(d.highestMhz) +
               " MHz, and the form makes at most " + std::to_string(kMostDoubletSegments) +
               " (a shorter wire, or bands that end lower)";
    // NEC's thin-wire kernel wants segments several times longer than thick.
    if (d.diameterMm / 1000 * 2 > d.lengthMetres / DoubletSegments(d))
        return "the wire is too thick for segments of " +
               Figure(d.lengthMetres / DoubletSegments(d)) + " m";
    return {};
}

std::string DoubletDeck(const Doublet &d) {
    // The wire runs along y from -half to +half at height h on z (0 in free space), with radius
    // diameter/2000 metres; with 81 segments the feed is on segment 41.
    const int n = DoubletSegments(d);
    const bool ground = d.ground != NecGround::FreeSpace;
    const double h = ground ? d.heightMetres : 0, half = d.lengthMetres / 2;
    const char *where = d.ground == NecGround::FreeSpace ? "free space"
                        : d.ground == NecGround::Perfect ? "perfect ground"
                                                         : "average real ground";
    std::string deck = "CM Centre-fed doublet " + Figure(d.lengthMetres) + " m long";
    if (ground) deck += ", " + Figure(d.heightMetres) + " m high";
    deck += ", wire " + Figure(d.diameterMm) + " mm, over " + std::string(where) + "\n";
    // ", over " is 7 characters, so the free-space text reads ", in free space".
    if (d.ground == NecGround::FreeSpace) deck.replace(deck.find(", over "), 7, ", in ");
    deck += "CE\n";
    deck += "GW 1 " + std::to_string(n) + " 0 " + Figure(-half) + " " + Figure(h) + " 0 " +
            Figure(half) + " " + Figure(h) + " " + Figure(d.diameterMm / 2000) + "\n";
    deck += ground ? "GE 1\n" : "GE 0\n";
    if (d.ground == NecGround::Perfect) deck += "GN 1\n";
    if (d.ground == NecGround::AverageReal)
        deck += "GN 2 0 0 0 " + Figure(kAverageGroundPermittivity) + " " +
                Figure(kAverageGroundSiemensPerMetre) + "\n";
    deck += "EX 0 1 " + std::to_string((n + 1) / 2) + " 0 1 0\n";
    deck += "FR 0 1 0 0 " + Figure(d.highestMhz) + " 0\n";
    deck += "EN\n";
    return deck;
}

} // namespace varnok
