// Inside the readers of measured files (core/measured.h is what callers
// include): the pieces the Touchstone reader (touchstone.cpp), the CSV reader
// (measuredcsv.cpp) and the dispatch (measured.cpp) share. Defined in
// measuredread.cpp where not here.
#pragma once

#include <algorithm>
#include <charconv>
#include <cmath>
#include <complex>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/measured.h"

namespace varnok::measuredread {

using Complex = std::complex<double>;

constexpr double kDefaultReference = 50; // ohms, R n when the option line leaves it out

// A fault on a line of the file (0: the file as a whole). Thrown inside the
// reader and turned into the one MeasuredError at the top.
struct Fault {
    std::size_t line;
    std::string what;
};

inline bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

inline bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

inline char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// ASCII comparison ignoring case; `lower` is written in lower case.
inline bool Is(std::string_view text, std::string_view lower) {
    return text.size() == lower.size() && std::equal(text.begin(), text.end(), lower.begin(),
                                                     [](char a, char b) { return Lower(a) == b; });
}

inline std::string_view TrimLeft(std::string_view s) {
    std::size_t k = 0;
    while (k < s.size() && IsBlank(s[k]))
        ++k;
    return s.substr(k);
}

inline std::string_view Trim(std::string_view s) {
    s = TrimLeft(s);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Text of the file in a message: in double quotes, bytes outside printable
// ASCII as "?", cut after kMostQuoted characters.
std::string Quoted(std::string_view text);

// Shortest text that reads back as `value`.
std::string NumberText(double value);

// The next run of non-blank characters of `rest`, which is advanced past it.
inline bool NextWord(std::string_view &rest, std::string_view &word) {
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
bool BelowDoubleRange(std::string_view digits);

enum class NumberRead { Ok, NotNumber, NotFinite };

// The whole of `text` as a decimal number ("+" allowed before it),
// independently of the locale. "inf", "nan" and magnitudes beyond the double
// range are not finite; a magnitude below the smallest double reads as 0.
inline NumberRead ReadDecimal(std::string_view text, double &value) {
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
              std::string_view hint = {});

enum class Unit { Hz, KHz, MHz, GHz, None }; // None: no unit named, read as MHz

// A frequency unit word, case ignored.
bool UnitOf(std::string_view word, Unit &unit);

// A frequency read from the file, as MHz; negative ones are refused. -0
// becomes 0.
double Frequency(double f, Unit unit, std::string_view text, std::size_t line);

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
    std::vector<MeasuredPoint> Sorted() &&;

  private:
    std::vector<MeasuredPoint> points_;
    std::vector<std::size_t> lines_;
};

// ---- Touchstone's values, which the CSV reader's S11 columns share ----------

enum class Parameter { S, Y, Z };
enum class Pair { RI, MA, DB };

struct Options {
    Unit unit = Unit::GHz;
    Parameter parameter = Parameter::S;
    Pair pair = Pair::MA;
    double reference = kDefaultReference; // R n, ohms
};

// cos and sin of `degrees`, exact at multiples of 90°: 1∠0° and 1∠360° are
// exactly 1 (an open circuit), 1∠180° exactly −1.
Complex Cis(double degrees);

// Impedance in ohms of a value normalised to R (version 1 normalises Y and Z
// as well as S): R·(1 + S)/(1 − S), R/y, R·z.
Complex ImpedanceOf(Complex value, const Options &options, std::size_t line);

// ---- The readers --------------------------------------------------------------

// The points of a Touchstone version 1 one-port file (touchstone.cpp).
std::vector<MeasuredPoint> ReadTouchstone(std::string_view text);

// True when the text after a line's "#" starts as a Touchstone option line
// does (nothing, or a word of one), rather than as a CSV heading behind "#"
// ("#Frequency(MHz);R;X").
bool OptionLineStart(std::string_view rest);

// The points of a CSV export, in any of its layouts (measuredcsv.cpp).
std::vector<MeasuredPoint> ReadCsv(std::string_view text);

} // namespace varnok::measuredread
