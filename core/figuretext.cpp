#include "core/figuretext.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace varnok {

namespace {

// `value` as std::to_chars writes it in `format` with `precision` (< 0: the
// shortest that reads back), or "" where it does not fit: only the bytes
// to_chars wrote are returned, never the rest of the buffer. Every caller
// keeps to formats that fit (fixed only below kLargestPlainFigure).
std::string Chars(double value, std::chars_format format, int precision) {
    std::array<char, 64> buf{};
    const auto res = precision < 0
                         ? std::to_chars(buf.data(), buf.data() + buf.size(), value, format)
                         : std::to_chars(buf.data(), buf.data() + buf.size(), value, format,
                                         precision);
    if (res.ec != std::errc()) return {};
    return std::string(buf.data(), res.ptr);
}

// Trailing zeros of a fraction and a trailing point dropped ("12.300" → "12.3").
void TrimFraction(std::string &text) {
    if (text.find('.') == std::string::npos) return;
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
}

// "-0", "-0.00" and the like lose their sign: a figure shown as zero has none.
void NoNegativeZero(std::string &text) {
    if (text.empty() || text[0] != '-') return;
    if (text.find_first_not_of("0.", 1) == std::string::npos) text.erase(0, 1);
}

// The decimals ProseFigure gives a plain figure of this size (three
// significant digits, all the digits of a whole number).
int ProseDecimals(double size) {
    if (size >= 100) return 0;
    if (size >= 10) return 1;
    if (size >= 1) return 2;
    return 2 - static_cast<int>(std::floor(std::log10(size)));
}

bool Engineered(double size) {
    return size >= kLargestPlainFigure || (size > 0 && size < 1e-3);
}

// ProseFigure with `extra` more digits than it gives.
std::string Prose(double value, int extra) {
    if (!std::isfinite(value)) return "none";
    const double size = std::fabs(value);
    if (size == 0) return "0";
    // Beyond 17 decimals (a figure below 1 told from a near one) the fixed
    // form runs out of places before the figures differ: the digits go on in
    // the engineering form, which holds up to 17.
    const int decimals = ProseDecimals(size) + extra;
    if (Engineered(size) || decimals > 17) return EngineeringFigure(value, 3 + extra);
    return FixedFigure(value, decimals, true);
}

// The figure a text reads as (NaN where it reads as none).
double ReadBack(const std::string &text) {
    double v = NAN;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    // Rounded past the largest double ("180E+306"): it reads as infinite,
    // so that the digits still go on until the two figures differ.
    if (r.ec == std::errc::result_out_of_range && text.find("E+") != std::string::npos)
        return text[0] == '-' ? -HUGE_VAL : HUGE_VAL;
    return v;
}

} // namespace

std::string EngineeringFigure(double value, int digits) {
    if (!std::isfinite(value)) return {};
    if (value == 0) return "0";
    digits = std::clamp(digits, 3, 17);
    // The decimal digits and exponent, rounded as the figure will show them
    // ("9.9996e11" at three digits is "1.00e+12"), then the point moved to
    // the exponent's multiple of 3 below: exact at any size, subnormal too.
    const std::string sci = Chars(std::fabs(value), std::chars_format::scientific, digits - 1);
    const std::size_t e = sci.find('e');
    if (e == std::string::npos) return {};
    std::string mantissa;
    for (std::size_t i = 0; i < e; ++i)
        if (sci[i] != '.') mantissa += sci[i];
    const int exponent = std::atoi(sci.c_str() + e + 1);
    const int engineering = exponent >= 0 ? exponent / 3 * 3 : -((-exponent + 2) / 3 * 3);
    const std::size_t whole = static_cast<std::size_t>(exponent - engineering) + 1; // 1 to 3
    std::string text = value < 0 ? "-" : "";
    text += mantissa.substr(0, whole);
    std::string fraction = mantissa.substr(whole);
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    if (!fraction.empty()) text += "." + fraction;
    text += engineering < 0 ? "E-" : "E+";
    text += std::to_string(std::abs(engineering));
    return text;
}

std::string FixedFigure(double value, int decimals, bool trim) {
    if (!std::isfinite(value)) return {};
    if (std::fabs(value) >= kLargestPlainFigure) return EngineeringFigure(value);
    std::string text = Chars(value, std::chars_format::fixed, std::clamp(decimals, 0, 17));
    if (trim) TrimFraction(text);
    NoNegativeZero(text);
    return text;
}

std::string SignificantFigure(double value, int digits) {
    if (!std::isfinite(value)) return {};
    std::string text = digits > 0 ? Chars(value, std::chars_format::general, std::min(digits, 17))
                                  : Chars(value, std::chars_format::general, -1);
    NoNegativeZero(text);
    return text;
}

std::string ProseFigure(double value) {
    return Prose(value, 0);
}

std::pair<std::string, std::string> ProseFiguresApart(double a, double b) {
    std::pair<std::string, std::string> texts{Prose(a, 0), Prose(b, 0)};
    // Seventeen more digits tell any two doubles apart.
    for (int extra = 1; extra <= 17 && a != b && std::isfinite(a) && std::isfinite(b) &&
                        ReadBack(texts.first) == ReadBack(texts.second);
         ++extra)
        texts = {Prose(a, extra), Prose(b, extra)};
    return texts;
}

} // namespace varnok
