/*
 * Reads numbers out of typed text and writes them in the program's fixed forms. ScanAt recognises
 * the number grammar, ScanNumber skips leading blanks in front of it, and ReadNumber converts the
 * scanned text with from_chars, using DecimalOrder to choose between the largest double and 0 when
 * the magnitude is out of range. For output, Decompose rounds a magnitude to 15 significant
 * digits, and Unsigned lays those digits out as plain or exponent text. BoxForm and
 * BlankBeforeForm then add the sign and choose the leading-zero style.
 */
#include "core/numtext.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace varnok {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Scans a number at `text[0]`; returns its length or 0.
std::size_t ScanAt(std::string_view text) {
    std::size_t i = 0;
    // A sign with no digit after it, as in "-" or "+.", still leaves digits at 0, so the scan
    // gives 0.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < text.size() && IsDigit(text[i]))
        ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i]))
            ++i, ++digits;
    }
    // "." alone gives 0 here, while ".5" and "5." each count one digit and are numbers.
    if (digits == 0) return 0;
    // An exponent counts only when at least one digit follows it.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        // j looks ahead, and i moves only when an exponent digit is found, so "2e" and "2e+" scan
        // as length 1 and leave the "e" behind.
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < text.size() && IsDigit(text[j])) {
            while (j < text.size() && IsDigit(text[j]))
                ++j;
            i = j;
        }
    }
    return i;
}

// Decimal digits (no trailing zeros) and exponent of |value| rounded to 15
// significant digits: value = 0.d1d2d3... * 10^(exponent + 1).
struct Digits {
    std::string digits;
    int exponent = 0;
};

Digits Decompose(double magnitude) {
    char buf[64];
    // Scientific form with 14 decimals gives one digit before the point and 14 after, which is 15
    // significant digits: 0.91 becomes "9.10000000000000e-01".
    auto [end, ec] =
        std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, 14);
    (void)ec;
    std::string_view text(buf, static_cast<std::size_t>(end - buf));
    Digits d;
    std::size_t e = text.find('e');
    // Only the digits of the mantissa are kept and the point is dropped, so "9.10000000000000"
    // becomes "910000000000000".
    for (char c : text.substr(0, e))
        if (IsDigit(c)) d.digits += c;
    // A leading '+' of the exponent is skipped because from_chars for an integer accepts '-' but
    // not '+': "e+20" reads 20 and "e-01" reads -1.
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+'), text.data() + text.size(),
                    d.exponent);
    // Trailing zeros are trimmed but one digit always stays: "910000000000000" becomes "91".
    while (d.digits.size() > 1 && d.digits.back() == '0')
        d.digits.pop_back();
    return d;
}

// Unsigned text of a finite |value|; `leadingZero` decides "0.5" or ".5".
std::string Unsigned(double magnitude, bool leadingZero) {
    if (magnitude == 0) return "0";
    Digits d = Decompose(magnitude);
    const int e = d.exponent;
    const int n = static_cast<int>(d.digits.size());
    // Exponent form, as in 1e20, which gives digits "1" and e 20, so "1E+20"; 1.5e-16 gives
    // "1.5E-16".
    if (e >= 15 || e < -15) {
        std::string s(1, d.digits[0]);
        if (n > 1) s += '.' + d.digits.substr(1);
        s += e < 0 ? "E-" : "E+";
        if (std::abs(e) < 10) s += '0';
        return s.append(std::to_string(std::abs(e)));
    }
    // Below 1: 0.05 has digits "5" and e -2, giving "0." plus one zero plus "5", which is "0.05",
    // or ".05" without the leading zero.
    if (e < 0) {
        std::string s = leadingZero ? "0." : ".";
        s.append(static_cast<std::size_t>(-e - 1), '0');
        return s + d.digits;
    }
    // A whole number pads zeros: 1200 has digits "12" and e 3, which gives "1200".
    if (n <= e + 1) return d.digits + std::string(static_cast<std::size_t>(e + 1 - n), '0');
    // The point falls inside the digits: 7.2 has digits "72" and e 0, which gives "7.2".
    return d.digits.substr(0, static_cast<std::size_t>(e + 1)) + '.' +
           d.digits.substr(static_cast<std::size_t>(e + 1));
}

// Decimal order of magnitude of an unsigned number text (1 for "12", -1 for
// ".05", 400 for "1e400"), used only to tell overflow from underflow.
long long DecimalOrder(std::string_view number) {
    std::size_t epos = number.find_first_of("eE");
    long long exponent = 0;
    if (epos != std::string_view::npos) {
        std::string_view e = number.substr(epos + 1);
        const bool minus = !e.empty() && e[0] == '-';
        if (!e.empty() && (e[0] == '+' || e[0] == '-')) e.remove_prefix(1);
        auto [p, ec] = std::from_chars(e.data(), e.data() + e.size(), exponent);
        (void)p;
        // Far beyond the double range every exponent tells the same; the bound
        // also keeps order + exponent below overflow ("1e9223372036854775807").
        if (ec != std::errc() || exponent > 1000000000) exponent = 1000000000;
        if (minus) exponent = -exponent;
    }
    std::string_view mantissa = number.substr(0, epos);
    std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    // The position of the first significant digit, with zeros and the point skipped. "12" has
    // point 2 and first 0, so its order is 2; ".05" has point 0 and first 2, so its order is
    // -(2-0)+1 = -1.
    std::size_t first = mantissa.find_first_not_of("0.");
    if (first == std::string_view::npos) return -1000000000; // all zeros
    long long order = first < point ? static_cast<long long>(point - first)
                                    : -static_cast<long long>(first - point) + 1;
    return order + exponent;
}

} // namespace

std::size_t ScanNumber(std::string_view text, std::size_t *start) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    if (start) *start = i;
    return ScanAt(text.substr(i));
}

double ReadNumber(std::string_view text) {
    std::size_t start = 0;
    std::size_t length = ScanNumber(text, &start);
    // Text without a number reads 0, and anything after the number is ignored: "7.5 ft" reads 7.5.
    if (length == 0) return 0;
    std::string_view number = text.substr(start, length);
    // The sign is taken off before from_chars, which does not accept a leading '+', and is put
    // back afterwards so the clamped values keep it.
    const bool negative = number[0] == '-';
    if (number[0] == '+' || number[0] == '-') number.remove_prefix(1);
    double value = 0;
    auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    (void)ptr;
    // "1e400" has order 401, above 0, so it reads as the largest double; "1e-400" has order -399
    // and reads as 0.
    if (ec == std::errc::result_out_of_range)
        value = DecimalOrder(number) > 0 ? std::numeric_limits<double>::max() : 0.0;
    return negative ? -value : value;
}

bool IsDecimalNumber(std::string_view text) {
    // No blanks are skipped and the scan must cover every byte, so " 7", "7 " and "7e" all fail.
    return !text.empty() && ScanAt(text) == text.size();
}

std::string BoxForm(double value) {
    // -0.0 compares equal to 0, so it also gives "0" and never "-0".
    if (!std::isfinite(value) || value == 0) return "0";
    std::string s(value < 0 ? "-" : "");
    return s.append(Unsigned(std::fabs(value), true));
}

std::string BlankBeforeForm(double value) {
    if (!std::isfinite(value)) value = 0;
    // A blank stands where the sign would be: 0.75 gives " .75", 0 gives " 0", and -0.0 gives " 0"
    // too, because -0.0 < 0 is false.
    std::string s(value < 0 ? "-" : " ");
    return s.append(Unsigned(std::fabs(value), false));
}

std::string FileForm(double value) {
    return BlankBeforeForm(value) + ' ';
}

double RoundHalfUp(double x, int k) {
    // Exact powers of ten, as the literals 10, 100 and 1000 of the figures.
    static constexpr double scale[] = {1, 10, 100, 1000};
    // k from 0 to 3 uses the exact table and any other k uses pow. Halves go up for negative
    // values as well: -2.5 with k 0 gives floor(-2.0) = -2.
    const double s = k >= 0 && k <= 3 ? scale[k] : std::pow(10.0, k);
    return std::floor(x * s + 0.5) / s;
}

int RoundIndex(double x, int most) {
    // Written as !(x > 0) so that NaN as well as 0 and negatives give 0.
    if (!(x > 0)) return 0;
    if (x >= most) return most;
    // In the default rounding mode nearbyint sends halves to the even neighbour, so 2.5 gives 2.
    return static_cast<int>(std::nearbyint(x));
}

} // namespace varnok
