#include "core/measured.h"
#include "core/textkind.h"
#include "core/textlines.h"

#include "core/nec.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <complex>
#include <cstdint>
#include <new>
#include <numbers>
#include <numeric>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace varnok {
namespace {

using Complex = std::complex<double>;

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kOptionExample = "\"# MHz S RI R 50\"";
constexpr std::string_view kHeadingExample = "\"Freq(MHz),R,X\"";
constexpr std::size_t kMostQuoted = 32;  // characters of a file's text shown in a message
constexpr double kDefaultReference = 50; // ohms, R n when the option line leaves it out

// A fault on a line of the file (0: the file as a whole). Thrown inside the
// reader and turned into the one MeasuredError at the top.
struct Fault {
    std::size_t line;
    std::string what;
};

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// ASCII comparison ignoring case; `lower` is written in lower case.
bool Is(std::string_view text, std::string_view lower) {
    return text.size() == lower.size() && std::equal(text.begin(), text.end(), lower.begin(),
                                                     [](char a, char b) { return Lower(a) == b; });
}

std::string_view TrimLeft(std::string_view s) {
    std::size_t k = 0;
    while (k < s.size() && IsBlank(s[k]))
        ++k;
    return s.substr(k);
}

std::string_view Trim(std::string_view s) {
    s = TrimLeft(s);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Text of the file in a message: in double quotes, bytes outside printable
// ASCII as "?", cut after kMostQuoted characters.
std::string Quoted(std::string_view text) {
    std::string out = "\"";
    for (std::size_t k = 0; k < text.size() && k < kMostQuoted; ++k) {
        const unsigned char c = static_cast<unsigned char>(text[k]);
        out += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
    }
    if (text.size() > kMostQuoted) out += "...";
    return out + "\"";
}

// Shortest text that reads back as `value`.
std::string NumberText(double value) {
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

// The next run of non-blank characters of `rest`, which is advanced past it.
bool NextWord(std::string_view &rest, std::string_view &word) {
    rest = TrimLeft(rest);
    if (rest.empty()) return false;
    std::size_t end = 0;
    while (end < rest.size() && !IsBlank(rest[end]))
        ++end;
    word = rest.substr(0, end);
    rest.remove_prefix(end);
    return true;
}

// True when a decimal number that std::from_chars found out of range lies
// below the smallest double (rather than above the largest): the power of ten
// of its first significant digit is negative.
bool BelowDoubleRange(std::string_view digits) {
    std::size_t k = 0;
    if (k < digits.size() && digits[k] == '-') ++k;
    std::int64_t power = 0;
    bool significant = false, afterPoint = false;
    for (; k < digits.size() && digits[k] != 'e' && digits[k] != 'E'; ++k) {
        if (digits[k] == '.') {
            afterPoint = true;
        } else if (!significant) {
            if (afterPoint) --power;
            if (digits[k] != '0') significant = true;
        } else if (!afterPoint && power < (std::int64_t{1} << 40)) {
            ++power;
        }
    }
    if (k < digits.size()) { // the exponent, clamped far beyond the double range
        ++k;
        const bool negative = k < digits.size() && digits[k] == '-';
        if (k < digits.size() && (digits[k] == '-' || digits[k] == '+')) ++k;
        std::int64_t exponent = 0;
        for (; k < digits.size(); ++k)
            exponent = std::min<std::int64_t>(exponent * 10 + (digits[k] - '0'), 1 << 30);
        power += negative ? -exponent : exponent;
    }
    return power < 0;
}

enum class NumberRead { Ok, NotNumber, NotFinite };

// The whole of `text` as a decimal number ("+" allowed before it),
// independently of the locale. "inf", "nan" and magnitudes beyond the double
// range are not finite; a magnitude below the smallest double reads as 0.
NumberRead ReadDecimal(std::string_view text, double &value) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') return NumberRead::NotNumber;
    }
    if (text.empty()) return NumberRead::NotNumber;
    const char *first = text.data(), *last = first + text.size();
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
    if (end != last) return NumberRead::NotNumber;
    if (error == std::errc::result_out_of_range) {
        if (!BelowDoubleRange(text)) return NumberRead::NotFinite;
        value = text.front() == '-' ? -0.0 : 0.0;
        return NumberRead::Ok;
    }
    if (error != std::errc()) return NumberRead::NotNumber;
    return std::isfinite(value) ? NumberRead::Ok : NumberRead::NotFinite;
}

// A number on line `line`; `where` says where it stands, as in " in the R column".
double Number(std::string_view text, std::size_t line, std::string_view where = {},
              std::string_view hint = {}) {
    double value = 0;
    switch (ReadDecimal(text, value)) {
    case NumberRead::Ok:
        return value;
    case NumberRead::NotNumber:
        throw Fault{line,
                    Quoted(text) + std::string(where) + " is not a number" + std::string(hint)};
    case NumberRead::NotFinite:
        break;
    }
    throw Fault{line, Quoted(text) + std::string(where) + " is not a finite number"};
}

enum class Unit { Hz, KHz, MHz, GHz, None }; // None: no unit named, read as MHz

// A frequency unit word, case ignored.
bool UnitOf(std::string_view word, Unit &unit) {
    if (Is(word, "hz")) return unit = Unit::Hz, true;
    if (Is(word, "khz")) return unit = Unit::KHz, true;
    if (Is(word, "mhz")) return unit = Unit::MHz, true;
    if (Is(word, "ghz")) return unit = Unit::GHz, true;
    return false;
}

// `f` in `unit` as MHz. Dividing by the exact powers of ten keeps whole Hz
// and kHz figures exact to the last bit, so 14200000 Hz is the double 14.2.
double InMhz(double f, Unit unit) {
    switch (unit) {
    case Unit::Hz:
        return f / 1e6;
    case Unit::KHz:
        return f / 1e3;
    case Unit::MHz:
    case Unit::None:
        return f;
    case Unit::GHz:
        break;
    }
    return f * 1e3;
}

// A frequency read from the file, as MHz; negative ones are refused. -0
// becomes 0.
double Frequency(double f, Unit unit, std::string_view text, std::size_t line) {
    if (f < 0) throw Fault{line, "negative frequency " + Quoted(text)};
    const double mhz = InMhz(f, unit) + 0.0;
    if (!std::isfinite(mhz)) throw Fault{line, "the frequency " + Quoted(text) + " is too large"};
    return mhz;
}

// The points in file order and the line of each, then sorted by frequency.
class Collected {
  public:
    // Room for the points `text` may hold, so that the vectors are not grown
    // step by step (which touches twice the memory): one per LF line end, no
    // more than one per 6 bytes (the shortest data line, "0 0 0" and its line
    // end), and no more than kReserved up front.
    explicit Collected(std::string_view text) {
        constexpr std::size_t kReserved = std::size_t{1} << 20;
        const auto lineEnds = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
        const std::size_t room = std::min({lineEnds + 1, text.size() / 6 + 1, kReserved});
        points_.reserve(room);
        lines_.reserve(room);
    }

    void Add(MeasuredPoint point, std::size_t line) {
        points_.push_back(point);
        lines_.push_back(line);
    }

    // The highest frequency so far, MHz (0 for none).
    double Highest() const {
        double most = 0;
        for (const MeasuredPoint &p : points_)
            most = std::max(most, p.mhz);
        return most;
    }
    // Every frequency divided by `divisor` (a power of ten: exact for whole Hz).
    void Divide(double divisor) {
        for (MeasuredPoint &p : points_)
            p.mhz /= divisor;
    }

    // The points sorted by frequency. A frequency that repeats is a fault on
    // the later of the two lines (the earliest such line when there are more).
    std::vector<MeasuredPoint> Sorted() && {
        if (points_.empty()) throw Fault{0, "no data points"};
        const auto rising = [](const MeasuredPoint &a, const MeasuredPoint &b) {
            return a.mhz < b.mhz;
        };
        if (std::adjacent_find(points_.begin(), points_.end(),
                               [&](auto &a, auto &b) { return !rising(a, b); }) == points_.end()) {
            if (points_.size() < points_.capacity() / 2) points_.shrink_to_fit();
            return std::move(points_);
        }

        std::vector<std::size_t> order(points_.size());
        std::iota(order.begin(), order.end(), std::size_t{0});
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return points_[a].mhz < points_[b].mhz;
        });
        // Equal frequencies stand next to each other in file order.
        std::size_t repeat = 0, first = 0; // indices of points_; repeat 0: none
        for (std::size_t k = 1; k < order.size(); ++k) {
            const std::size_t now = order[k], before = order[k - 1];
            if (points_[now].mhz == points_[before].mhz && (repeat == 0 || now < repeat)) {
                repeat = now;
                first = before;
            }
        }
        if (repeat != 0)
            throw Fault{lines_[repeat], "the frequency " + NumberText(points_[repeat].mhz) +
                                            " MHz is already on line " +
                                            std::to_string(lines_[first])};
        std::vector<MeasuredPoint> sorted;
        sorted.reserve(order.size());
        for (std::size_t k : order)
            sorted.push_back(points_[k]);
        return sorted;
    }

  private:
    std::vector<MeasuredPoint> points_;
    std::vector<std::size_t> lines_;
};

// ---- Touchstone version 1 -------------------------------------------------

enum class Parameter { S, Y, Z };
enum class Pair { RI, MA, DB };

struct Options {
    Unit unit = Unit::GHz;
    Parameter parameter = Parameter::S;
    Pair pair = Pair::MA;
    double reference = kDefaultReference; // R n, ohms
};

// The words of an option line after its "#", comment removed.
Options ReadOptionLine(std::string_view text, std::size_t line) {
    Options options;
    bool unit = false, parameter = false, pair = false, reference = false;
    const auto once = [&](bool &given, std::string_view word, const char *what) {
        if (given)
            throw Fault{line, Quoted(word) + " in the option line: the " + std::string(what) +
                                  " is already given"};
        given = true;
    };
    std::string_view word;
    while (NextWord(text, word)) {
        if (UnitOf(word, options.unit)) {
            once(unit, word, "frequency unit");
        } else if (Is(word, "s") || Is(word, "y") || Is(word, "z")) {
            once(parameter, word, "parameter");
            options.parameter = Is(word, "s")   ? Parameter::S
                                : Is(word, "y") ? Parameter::Y
                                                : Parameter::Z;
        } else if (Is(word, "g") || Is(word, "h")) {
            throw Fault{line,
                        Quoted(word) + " parameters cannot be read, only S, Y or Z of a one-port"};
        } else if (Is(word, "ri") || Is(word, "ma") || Is(word, "db")) {
            once(pair, word, "format");
            options.pair = Is(word, "ri") ? Pair::RI : Is(word, "ma") ? Pair::MA : Pair::DB;
        } else if (Is(word, "r")) {
            once(reference, word, "reference resistance");
            std::string_view value;
            if (!NextWord(text, value))
                throw Fault{line, "\"R\" in the option line is not followed by the reference "
                                  "resistance"};
            options.reference = Number(value, line, " after \"R\" in the option line");
            if (!(options.reference > 0))
                throw Fault{line, "the reference resistance " + Quoted(value) + " is not above 0"};
        } else {
            throw Fault{line, "unknown word " + Quoted(word) + " in the option line"};
        }
    }
    return options;
}

// cos and sin of `degrees`, exact at multiples of 90°: 1∠0° and 1∠360° are
// exactly 1 (an open circuit), 1∠180° exactly −1.
Complex Cis(double degrees) {
    double turn = std::fmod(degrees, 360.0); // exact
    if (turn < 0) turn += 360.0;
    const double quarter = std::nearbyint(turn / 90.0); // 0 to 4
    // |rest| <= 45°; turn − 90·quarter is exact (Sterbenz).
    const double rest = (turn - 90.0 * quarter) * (std::numbers::pi / 180.0);
    const double c = std::cos(rest), s = std::sin(rest);
    switch (static_cast<int>(quarter) % 4) {
    case 1:
        return {-s, c};
    case 2:
        return {-c, -s};
    case 3:
        return {s, -c};
    default:
        return {c, s};
    }
}

// The pair (a, b) of a data line as a complex number: a + jb (RI), a∠b° (MA),
// 10^(a/20)∠b° (DB).
Complex ValueOf(double a, double b, Pair pair) {
    switch (pair) {
    case Pair::RI:
        return {a, b};
    case Pair::MA:
        return a * Cis(b);
    case Pair::DB:
        break;
    }
    return std::pow(10.0, a / 20.0) * Cis(b);
}

// Impedance in ohms of a value normalised to R (version 1 normalises Y and Z
// as well as S): R·(1 + S)/(1 − S), R/y, R·z.
Complex ImpedanceOf(Complex value, const Options &options, std::size_t line) {
    const double r = options.reference;
    Complex z;
    switch (options.parameter) {
    case Parameter::S:
        if (value == Complex(1, 0))
            throw Fault{line, "S = 1 (an open circuit) has no finite impedance"};
        z = r * (1.0 + value) / (1.0 - value);
        break;
    case Parameter::Y:
        if (value == Complex(0, 0))
            throw Fault{line, "Y = 0 (an open circuit) has no finite impedance"};
        z = r / value;
        break;
    case Parameter::Z:
        z = r * value;
        break;
    }
    if (!std::isfinite(z.real()) || !std::isfinite(z.imag()))
        throw Fault{line, "no finite impedance results from these values"};
    return z;
}

std::vector<MeasuredPoint> ReadTouchstone(std::string_view text) {
    Collected collected(text);
    std::optional<Options> options;
    TextLines lines(text);
    while (lines.Next()) {
        const std::size_t line = lines.Number();
        std::string_view rest = TrimLeft(lines.Text());
        rest = rest.substr(0, rest.find('!'));
        if (Trim(rest).empty()) continue;
        if (rest.front() == '#') {
            // Only the first option line counts; the format ignores later ones.
            if (!options) options = ReadOptionLine(rest.substr(1), line);
            continue;
        }
        if (rest.front() == '[') {
            // "[Number of Ports]" whole; without its "]", the first word.
            const std::size_t close = rest.find(']');
            std::string_view keyword = rest.substr(0, close + 1);
            if (close == std::string_view::npos) NextWord(rest, keyword);
            throw Fault{line, "Touchstone version 2 keyword " + Quoted(keyword) +
                                  ": only version 1 files can be read"};
        }
        if (!options)
            throw Fault{line, "data before the option line (such as " +
                                  std::string(kOptionExample) + ")"};

        double values[3] = {};
        std::string_view word, frequency;
        std::size_t count = 0;
        while (NextWord(rest, word)) {
            const double value = Number(word, line);
            if (count < 3) values[count] = value;
            if (count == 0) frequency = word;
            ++count;
        }
        if (count != 3)
            throw Fault{line, std::to_string(count) + (count == 1 ? " number" : " numbers") +
                                  " where a one-port data line has 3 (frequency and two values)"};
        const double mhz = Frequency(values[0], options->unit, frequency, line);
        const Complex z = ImpedanceOf(ValueOf(values[1], values[2], options->pair), *options, line);
        collected.Add({mhz, z.real(), z.imag()}, line);
    }
    return std::move(collected).Sorted();
}

// ---- CSV --------------------------------------------------------------------

enum class Split { Ok, OpenQuote, AfterQuote };

// The fields of `line` between the separators `sep`, blanks around them and
// double quotes around a quoted field removed (inside a quoted field, a
// separator is text and "" stands for one quote). `fields` is reused.
Split SplitFields(std::string_view line, char sep, std::vector<std::string_view> &fields) {
    fields.clear();
    const auto blank = [sep](char c) { return c != sep && IsBlank(c); };
    std::size_t k = 0;
    for (;;) {
        while (k < line.size() && blank(line[k]))
            ++k;
        if (k < line.size() && line[k] == '"') {
            std::size_t close = k + 1;
            for (;;) {
                close = line.find('"', close);
                if (close == std::string_view::npos) return Split::OpenQuote;
                if (close + 1 < line.size() && line[close + 1] == '"') {
                    close += 2;
                    continue;
                }
                break;
            }
            fields.push_back(Trim(line.substr(k + 1, close - k - 1)));
            k = close + 1;
            while (k < line.size() && blank(line[k]))
                ++k;
            if (k < line.size() && line[k] != sep) return Split::AfterQuote;
        } else {
            const std::size_t end = std::min(line.find(sep, k), line.size());
            fields.push_back(Trim(line.substr(k, end - k)));
            k = end;
        }
        if (k >= line.size()) return Split::Ok;
        ++k; // past the separator
    }
}

void SplitOrFault(std::string_view line, char sep, std::vector<std::string_view> &fields,
                  std::size_t number) {
    switch (SplitFields(line, sep, fields)) {
    case Split::Ok:
        return;
    case Split::OpenQuote:
        throw Fault{number, "a double quote (\") is not closed"};
    case Split::AfterQuote:
        break;
    }
    throw Fault{number, "text after the closing double quote of a field"};
}

// The separator of a line: ";" when it holds one outside double quotes,
// else ",", else a tab; 0 when it holds none of them.
char SeparatorOf(std::string_view heading) {
    bool quoted = false, comma = false, tab = false;
    for (char c : heading) {
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (c == ';') return ';';
        comma = comma || c == ',';
        tab = tab || c == '\t';
    }
    return comma ? ',' : tab ? '\t' : 0;
}

// Where the separator is ";" or a tab, a comma in a number is its decimal
// point, as spreadsheets write in locales that use one.
bool DecimalComma(char sep) {
    return sep == ';' || sep == '\t';
}

// A field as a number, one decimal comma read as the point where the
// separator allows it ("14,2" is 14.2 then; "1,234.5" never is). `scratch`
// is reused for the rewritten text.
NumberRead ReadField(std::string_view field, char sep, std::string &scratch, double &value) {
    if (DecimalComma(sep) && std::count(field.begin(), field.end(), ',') == 1 &&
        field.find('.') == std::string_view::npos) {
        scratch.assign(field);
        scratch[scratch.find(',')] = '.';
        return ReadDecimal(scratch, value);
    }
    return ReadDecimal(field, value);
}

// The runs of ASCII letters of `text`, one after the other.
bool NextLetters(std::string_view &rest, std::string_view &word) {
    std::size_t k = 0;
    while (k < rest.size() && !IsLetter(rest[k]))
        ++k;
    if (k == rest.size()) return false;
    std::size_t end = k;
    while (end < rest.size() && IsLetter(rest[end]))
        ++end;
    word = rest.substr(k, end - k);
    rest.remove_prefix(end);
    return true;
}

// What a column holds. R and X are the impedance itself; the others give it
// in pairs: the reflection coefficient S11 as real and imaginary part, |Z|
// and its phase, or |S11| (linear, in dB, or as return loss) and its phase.
enum class Column {
    Other,
    Frequency,
    R,
    X,
    SReal,
    SImag,
    ZMagnitude,
    ZPhase,
    SMagnitude,
    SDb,
    ReturnLoss,
    SPhase,
    Count
};
constexpr auto kColumnKinds = static_cast<std::size_t>(Column::Count);

const char *ColumnName(Column column) {
    switch (column) {
    case Column::Frequency:
        return "frequency";
    case Column::R:
        return "R";
    case Column::X:
        return "X";
    case Column::SReal:
        return "real part";
    case Column::SImag:
        return "imaginary part";
    case Column::ZMagnitude:
        return "|Z|";
    case Column::ZPhase:
        return "phase of Z";
    case Column::SMagnitude:
        return "magnitude";
    case Column::SDb:
        return "magnitude (dB)";
    case Column::ReturnLoss:
        return "return loss";
    case Column::SPhase:
        return "phase";
    case Column::Other:
    case Column::Count:
        break;
    }
    return "other";
}

// The pairs that give the impedance, in the order they are preferred when a
// file has several (an export with R, X, |Z| and phase is read by R and X).
constexpr std::pair<Column, Column> kImpedancePairs[] = {
    {Column::R, Column::X},
    {Column::SReal, Column::SImag},
    {Column::ZMagnitude, Column::ZPhase},
    {Column::ReturnLoss, Column::SPhase},
    {Column::SDb, Column::SPhase},
    {Column::SMagnitude, Column::SPhase},
};

struct Heading {
    std::size_t fields = 0;
    std::size_t frequency = 0; // column index of the frequency
    std::size_t a = 0, b = 0;  // column indices of the impedance pair
    Column first = Column::R, second = Column::X;
    Unit unit = Unit::MHz;
    bool unitGiven = false;  // the heading names the frequency's unit
    bool headerless = false; // frequency (MHz), R and X without a heading
};

// Frequencies without a unit from this figure up are in Hz: no analyser
// sweeps 100 GHz, and exports that leave the unit out ("Frequency") write Hz.
constexpr double kHzWithoutUnit = 1e5;

// What a heading field names. The frequency, R and X are named by the first
// word ("Freq", "MHz", "Rs", "zreal", ...), and then only words that column
// may carry (a unit, "in", "ohm") may follow. The other columns are named by
// the words they hold: "S11_Real", "Re(Z)", "|Z|", "Theta", "Return
// Loss(dB)", "Phase(deg)"; a field none of this fits is another column.
Column ColumnOf(std::string_view field, Unit &unit, std::size_t line) {
    std::string_view rest = field, word;
    if (!NextLetters(rest, word)) return Column::Other;
    Column column = Column::Other;
    bool unitGiven = false;
    if (Is(word, "f") || Is(word, "freq") || Is(word, "frequency")) {
        column = Column::Frequency;
    } else if (UnitOf(word, unit)) {
        column = Column::Frequency;
        unitGiven = true;
    } else if (Is(word, "r") || Is(word, "rs") || Is(word, "resistance") || Is(word, "zreal")) {
        column = Column::R;
    } else if (Is(word, "x") || Is(word, "xs") || Is(word, "jx") || Is(word, "reactance") ||
               Is(word, "zimag")) {
        column = Column::X;
    }
    if (column != Column::Other) {
        while (NextLetters(rest, word)) {
            if (Is(word, "in")) continue;
            if (column == Column::Frequency && !unitGiven && UnitOf(word, unit)) {
                unitGiven = true;
                continue;
            }
            if (column != Column::Frequency && (Is(word, "ohm") || Is(word, "ohms"))) continue;
            throw Fault{line, "unknown word " + Quoted(word) + " in the heading " + Quoted(field)};
        }
        return column;
    }

    bool z = false, re = false, im = false, mag = false, db = false, loss = false, phase = false,
         theta = false, words = false, others = false;
    rest = field;
    while (NextLetters(rest, word)) {
        words = true;
        if (Is(word, "z") || Is(word, "impedance"))
            z = true;
        else if (Is(word, "zmag"))
            z = mag = true;
        else if (Is(word, "zphase"))
            z = phase = true;
        else if (Is(word, "re") || Is(word, "real"))
            re = true;
        else if (Is(word, "im") || Is(word, "imag") || Is(word, "imaginary"))
            im = true;
        else if (Is(word, "mag") || Is(word, "magnitude") || Is(word, "abs"))
            mag = true;
        else if (Is(word, "db") || Is(word, "logmag"))
            db = true;
        else if (Is(word, "loss"))
            loss = true;
        else if (Is(word, "phase") || Is(word, "angle") || Is(word, "ang") || Is(word, "arg"))
            phase = true;
        else if (Is(word, "theta"))
            theta = true;
        else if (!Is(word, "s") && !Is(word, "return") && !Is(word, "deg") &&
                 !Is(word, "degrees") && !Is(word, "ohm") && !Is(word, "ohms"))
            others = true;
    }
    if (!words || (re && im)) return Column::Other;
    if (theta) return z || !(re || im || mag || db || loss) ? Column::ZPhase : Column::Other;
    if (z) {
        if (re) return Column::R;
        if (im) return Column::X;
        if (phase) return Column::ZPhase;
        if (!others && !db && !loss) return Column::ZMagnitude; // "|Z|", "Z (ohm)", "zmag"
        return Column::Other;
    }
    if (others) return Column::Other; // "Trace_Real" is named by its last word below
    if (re) return Column::SReal;
    if (im) return Column::SImag;
    if (loss) return Column::ReturnLoss;
    if (db) return phase ? Column::Other : Column::SDb;
    if (mag) return Column::SMagnitude;
    if (phase) return Column::SPhase;
    return Column::Other;
}

// A column named after a trace, as "Trace1_Real" or "S11 Imaginary": the
// last word says what it holds when the earlier ones name no other kind.
Column TraceColumnOf(std::string_view field) {
    std::string_view rest = field, word, last;
    while (NextLetters(rest, word))
        last = word;
    if (Is(last, "real") || Is(last, "re")) return Column::SReal;
    if (Is(last, "imaginary") || Is(last, "imag") || Is(last, "im")) return Column::SImag;
    return Column::Other;
}

Heading ReadHeading(std::string_view text, std::size_t line, char sep,
                    std::vector<std::string_view> &fields) {
    SplitOrFault(text, sep, fields, line);
    Heading heading;
    heading.fields = fields.size();
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::size_t at[kColumnKinds], again[kColumnKinds];
    std::fill(std::begin(at), std::end(at), kNone);
    std::fill(std::begin(again), std::end(again), kNone);
    Unit frequencyUnit = Unit::None;
    for (std::size_t k = 0; k < fields.size(); ++k) {
        Unit unit = Unit::None;
        Column column = ColumnOf(fields[k], unit, line);
        if (column == Column::Other) column = TraceColumnOf(fields[k]);
        if (column == Column::Other) continue;
        const auto c = static_cast<std::size_t>(column);
        if (at[c] == kNone) {
            at[c] = k;
            if (column == Column::Frequency) frequencyUnit = unit;
        } else if (again[c] == kNone) {
            again[c] = k;
        }
    }
    // Two columns of one kind are a fault where that kind is read.
    const auto use = [&](Column column) {
        const auto c = static_cast<std::size_t>(column);
        if (again[c] != kNone)
            throw Fault{line, "two " + std::string(ColumnName(column)) +
                                  " columns in the heading (" + std::to_string(at[c] + 1) +
                                  " and " + std::to_string(again[c] + 1) + ")"};
        return at[c];
    };
    const auto found = [&](Column column) { return at[static_cast<std::size_t>(column)] != kNone; };
    const std::string example = " (such as " + std::string(kHeadingExample) + ")";
    if (!found(Column::Frequency))
        throw Fault{line, "the heading names no frequency column" + example};
    heading.frequency = use(Column::Frequency);
    heading.unitGiven = frequencyUnit != Unit::None;
    heading.unit = heading.unitGiven ? frequencyUnit : Unit::MHz;
    for (const auto &[a, b] : kImpedancePairs) {
        if (!found(a) || !found(b)) continue;
        heading.first = a;
        heading.second = b;
        heading.a = use(a);
        heading.b = use(b);
        return heading;
    }
    if (found(Column::R) || found(Column::X))
        throw Fault{line, "the heading names no " + std::string(found(Column::R) ? "X" : "R") +
                              " column" + example};
    throw Fault{line, "the heading names no R and X columns, nor the real and imaginary part or "
                      "magnitude and phase of S11 or Z" +
                          example};
}

// The impedance of a data line from the pair of columns the heading chose;
// S11 is taken against 50 ohms, as the analysers that write it measure.
Complex CsvImpedance(Column first, double a, double b, std::size_t line) {
    Options s;
    s.parameter = Parameter::S;
    switch (first) {
    case Column::R:
        return {a, b};
    case Column::SReal:
        return ImpedanceOf({a, b}, s, line);
    case Column::ZMagnitude: {
        const Complex z = a * Cis(b);
        if (!std::isfinite(z.real()) || !std::isfinite(z.imag()))
            throw Fault{line, "no finite impedance results from these values"};
        return z;
    }
    case Column::ReturnLoss: // |S11| = 10^(−RL/20), written with either sign
        return ImpedanceOf(std::pow(10.0, -std::abs(a) / 20.0) * Cis(b), s, line);
    case Column::SDb:
        return ImpedanceOf(std::pow(10.0, a / 20.0) * Cis(b), s, line);
    default:
        break;
    }
    return ImpedanceOf(a * Cis(b), s, line);
}

// A line of numbers only, as an analyser's serial dump writes them.
bool AllNumbers(const std::vector<std::string_view> &fields, char sep, std::string &scratch) {
    double value = 0;
    return std::all_of(fields.begin(), fields.end(), [&](std::string_view field) {
        return ReadField(field, sep, scratch, value) == NumberRead::Ok;
    });
}

std::vector<MeasuredPoint> ReadCsv(std::string_view text) {
    Collected collected(text);
    std::vector<std::string_view> fields;
    std::optional<Heading> heading;
    std::string scratch;
    char sep = 0, dataSep = 0;
    TextLines lines(text);
    while (lines.Next()) {
        const std::size_t line = lines.Number();
        std::string_view row = Trim(lines.Text());
        if (row.empty() || row.front() == '!') continue;
        if (!heading) {
            // "#Frequency(MHz);R;X": a heading may stand behind "#".
            while (!row.empty() && row.front() == '#')
                row = TrimLeft(row.substr(1));
            if (row.empty()) continue;
            if (std::count(row.begin(), row.end(), '"') % 2 != 0)
                throw Fault{line, "a double quote (\") is not closed"};
            sep = SeparatorOf(row);
            if (sep == 0)
                throw Fault{line, "the heading must separate its columns by \",\" or \";\" "
                                  "(such as " +
                                      std::string(kHeadingExample) + ")"};
            SplitOrFault(row, sep, fields, line);
            if (!AllNumbers(fields, sep, scratch)) {
                heading = ReadHeading(row, line, sep, fields);
                continue;
            }
            if (fields.size() != 3)
                throw Fault{line, std::to_string(fields.size()) +
                                      " numbers and no heading: without a heading, each line "
                                      "must hold the frequency in MHz, R and X"};
            heading = Heading{};
            heading->fields = 3;
            heading->a = 1;
            heading->b = 2;
            heading->headerless = true;
        } else if (row.front() == '#') {
            continue; // a comment after the heading
        }
        // The data may use another separator than the heading ("#Freq;R;X"
        // above "14.2,50,-10"): that of the first data line, when it does not
        // hold the heading's.
        if (dataSep == 0) {
            dataSep = sep;
            if (SeparatorOf(row) != sep && SeparatorOf(row) != 0 &&
                row.find(sep) == std::string_view::npos)
                dataSep = SeparatorOf(row);
        }
        SplitOrFault(row, dataSep, fields, line);
        if (fields.size() != heading->fields)
            throw Fault{line, std::to_string(fields.size()) +
                                  (fields.size() == 1 ? " field" : " fields") + " where the " +
                                  (heading->headerless ? "first line" : "heading") + " has " +
                                  std::to_string(heading->fields)};
        const auto value = [&](std::size_t column, Column kind) {
            const std::string_view field = fields[column];
            // The column in a message, built only for one.
            const auto where = [kind] {
                return " in the " + std::string(ColumnName(kind)) + " column";
            };
            if (field.empty()) throw Fault{line, "no value" + where()};
            double v = 0;
            switch (ReadField(field, dataSep, scratch, v)) {
            case NumberRead::Ok:
                return v;
            case NumberRead::NotNumber:
                throw Fault{line, Quoted(field) + where() + " is not a number"};
            case NumberRead::NotFinite:
                break;
            }
            throw Fault{line, Quoted(field) + where() + " is not a finite number"};
        };
        const double f = value(heading->frequency, Column::Frequency);
        const double a = value(heading->a, heading->first);
        const double b = value(heading->b, heading->second);
        const Complex z = CsvImpedance(heading->first, a, b, line);
        collected.Add(
            {Frequency(f, heading->unit, fields[heading->frequency], line), z.real(), z.imag()},
            line);
    }
    if (!heading) throw Fault{0, "no data points"};
    if (!heading->unitGiven && !heading->headerless && collected.Highest() >= kHzWithoutUnit)
        collected.Divide(1e6);
    return std::move(collected).Sorted();
}

// ---- NEC output -------------------------------------------------------------

std::vector<MeasuredPoint> ReadNecOutput(std::string_view text) {
    NecPrinted printed = ScanNecOutput(text);
    if (!printed.error.empty()) throw Fault{printed.errorLine, std::move(printed.error)};
    Collected collected(text);
    for (std::size_t k = 0; k < printed.points.size(); ++k)
        collected.Add(printed.points[k], printed.lines[k]);
    return std::move(collected).Sorted();
}

bool EndsWith(std::string_view name, std::string_view lowerTail) {
    return name.size() >= lowerTail.size() &&
           Is(name.substr(name.size() - lowerTail.size()), lowerTail);
}

// True when the text after a line's "#" starts as a Touchstone option line
// does (nothing, or a word of one), rather than as a CSV heading behind "#"
// ("#Frequency(MHz);R;X").
bool OptionLineStart(std::string_view rest) {
    std::string_view word;
    if (!NextWord(rest, word)) return true;
    Unit unit = Unit::None;
    for (std::string_view option : {"s", "y", "z", "g", "h", "ri", "ma", "db", "r"})
        if (Is(word, option)) return true;
    return UnitOf(word, unit) || word.front() == '!';
}

std::string_view WithoutMark(std::string_view bytes) {
    if (bytes.substr(0, kUtf8Mark.size()) == kUtf8Mark) bytes.remove_prefix(kUtf8Mark.size());
    return bytes;
}

// Closes a file descriptor when it goes out of scope.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int Get() const { return fd_; }

  private:
    int fd_;
};

// The bytes of a regular file, at most kMostMeasuredBytes, or nothing and the
// reason in `why`. Opened without blocking, so that a pipe given an .s1p name
// cannot hang the program.
std::optional<std::string> ReadBytes(const std::filesystem::path &file, std::string &why) {
    const Descriptor fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.Get() < 0) {
        const int error = errno;
        why = error == ENOENT   ? "the file does not exist"
              : error == EACCES ? "no permission to read the file"
                                : std::generic_category().message(error);
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        why = S_ISDIR(st.st_mode) ? "it is a folder, not a file" : "it is not a plain file";
        return std::nullopt;
    }
    const std::string tooLarge =
        "the file is larger than " + std::to_string(kMostMeasuredBytes >> 20) + " MiB";
    if (static_cast<std::uintmax_t>(st.st_size) > kMostMeasuredBytes) {
        why = tooLarge;
        return std::nullopt;
    }
    // Read straight into the string. A file that grows meanwhile is read on,
    // to one byte beyond the limit at most.
    std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t got = 0;
    while (got <= kMostMeasuredBytes) {
        if (got == bytes.size())
            bytes.resize(std::min(std::max<std::size_t>(2 * got, 4096), kMostMeasuredBytes + 1));
        const ssize_t n = ::read(fd.Get(), bytes.data() + got, bytes.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            why = std::generic_category().message(errno);
            return std::nullopt;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (got > kMostMeasuredBytes) {
        why = tooLarge;
        return std::nullopt;
    }
    bytes.resize(got);
    return bytes;
}

} // namespace

std::string MeasuredError::Text() const {
    if (line == 0) return file + ": " + what;
    return file + ", line " + std::to_string(line) + ": " + what;
}

MeasuredFormat MeasuredFormatOf(std::string_view name, std::string_view bytes) {
    if (EndsWith(name, ".csv")) return MeasuredFormat::Csv;
    if (EndsWith(name, ".s1p") || EndsWith(name, ".ts")) return MeasuredFormat::Touchstone;
    if (LooksLikeNecOutput(bytes)) return MeasuredFormat::NecOutput;
    TextLines lines(WithoutMark(bytes));
    while (lines.Next()) {
        const std::string_view text = Trim(lines.Text());
        if (text.empty()) continue;
        if (text.front() == '#')
            return OptionLineStart(text.substr(1)) ? MeasuredFormat::Touchstone
                                                   : MeasuredFormat::Csv;
        const bool touchstone = text.front() == '!' || text.front() == '[';
        return touchstone ? MeasuredFormat::Touchstone : MeasuredFormat::Csv;
    }
    return MeasuredFormat::Touchstone;
}

Measurement ReadMeasured(std::string_view bytes, std::string_view name, MeasuredFormat format) {
    Measurement result;
    try {
        if (bytes.empty()) throw Fault{0, "the file is empty"};
        if (IsUtf16(bytes)) throw Fault{0, kUtf16Text};
        if (format == MeasuredFormat::Detect) format = MeasuredFormatOf(name, bytes);
        const std::string_view text = WithoutMark(bytes);
        result.points = format == MeasuredFormat::Csv         ? ReadCsv(text)
                        : format == MeasuredFormat::NecOutput ? ReadNecOutput(text)
                                                              : ReadTouchstone(text);
    } catch (Fault &fault) {
        result.points.clear();
        result.error = MeasuredError{std::string(name), fault.line, std::move(fault.what)};
    } catch (const std::bad_alloc &) {
        result.points = {};
        result.error = MeasuredError{std::string(name), 0, "not enough memory to read the file"};
    }
    return result;
}

Measurement ReadMeasuredFile(const std::filesystem::path &file, MeasuredFormat format) {
    const std::string name = file.has_filename() ? file.filename().string() : file.string();
    std::string why;
    const std::optional<std::string> bytes = ReadBytes(file, why);
    if (!bytes) {
        Measurement result;
        result.error = MeasuredError{name, 0, why};
        return result;
    }
    return ReadMeasured(*bytes, name, format);
}

std::optional<MeasuredPoint> MeasuredAt(const std::vector<MeasuredPoint> &points, double mhz) {
    if (points.empty() || !std::isfinite(mhz) || mhz < points.front().mhz ||
        mhz > points.back().mhz)
        return std::nullopt;
    // The first point at or above mhz; the one before it is below.
    const auto above = std::lower_bound(points.begin(), points.end(), mhz,
                                        [](const MeasuredPoint &p, double f) { return p.mhz < f; });
    if (above->mhz == mhz) return *above;
    const MeasuredPoint &a = *(above - 1), &b = *above;
    const double t = (mhz - a.mhz) / (b.mhz - a.mhz);
    // std::lerp: no overflow between finite figures of opposite signs, where
    // b − a would exceed the largest double.
    return MeasuredPoint{mhz, std::lerp(a.r, b.r, t), std::lerp(a.x, b.x, t)};
}

} // namespace varnok
