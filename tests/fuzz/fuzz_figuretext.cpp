// Fuzz target: the one figure formatter (core/figuretext.h) on any double and
// any digit count. Every text is at most kLongestFigure characters of
// printable ASCII; a figure that is not finite is "" ("none" in prose), a
// finite one is never empty and never "-0"; the engineering form's power of
// ten is a multiple of 3 and its digits read back within half a unit of the
// last digit shown; the shortest significant form reads back to the same
// double; the fixed form within half a unit of its last decimal (below
// kLargestPlainFigure); and two different figures compared in a sentence
// never read as the same figure.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <fuzzer/FuzzedDataProvider.h>

#include "core/figuretext.h"
#include "tests/fuzz/fuzzutil.h"

namespace {

using fuzz::Check;
using fuzz::Quote;

std::string Show(double v) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

// The text's figure, read as the C library reads it (NaN for none).
double Read(const std::string &text) {
    if (text.empty() || text == "none") return NAN;
    char *end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() ? v : NAN;
}

void CheckText(const std::string &text, double v, const char *what, bool prose = false) {
    const auto where = [&] { return std::string(what) + "(" + Show(v) + ") = " + Quote(text); };
    Check(text.size() <= varnok::kLongestFigure, [&] { return where() + ": too long"; });
    Check(fuzz::PrintableAscii(text), [&] { return where() + ": not printable ASCII"; });
    if (!std::isfinite(v)) {
        Check(text == (prose ? "none" : ""), [&] { return where() + ": a figure that is none"; });
        return;
    }
    Check(!text.empty(), [&] { return where() + ": empty for a finite figure"; });
    Check(text.find_first_not_of("-0.") != std::string::npos || text[0] != '-',
          [&] { return where() + ": negative zero"; });
    const double back = Read(text);
    // Rounded up past the largest double ("180E+306"), it reads as infinite.
    Check(std::isfinite(back) || (std::isinf(back) && std::fabs(v) > 1e307),
          [&] { return where() + ": does not read as a figure"; });
    Check(back == 0 || std::signbit(back) == std::signbit(v),
          [&] { return where() + ": the sign is lost"; });
}

// Engineering form: mantissa of 1 to 3 whole digits, "E", a sign and a power
// of ten that is a multiple of 3, and the digits within half a unit of the
// last one shown (as a relative error, at the digits asked for).
void CheckEngineering(const std::string &text, double v, int digits) {
    if (!std::isfinite(v) || v == 0) return;
    const auto where = [&] {
        return "EngineeringFigure(" + Show(v) + ", " + std::to_string(digits) + ") = " + Quote(text);
    };
    const std::size_t e = text.find('E');
    Check(e != std::string::npos && e + 2 < text.size() && (text[e + 1] == '+' || text[e + 1] == '-'),
          [&] { return where() + ": no exponent"; });
    const int exponent = std::atoi(text.c_str() + e + 1);
    Check(exponent % 3 == 0, [&] { return where() + ": the exponent is no multiple of 3"; });
    const std::size_t sign = text[0] == '-' ? 1 : 0;
    const std::size_t point = text.find('.');
    const std::size_t whole = (point == std::string::npos ? e : point) - sign;
    Check(whole >= 1 && whole <= 3, [&] { return where() + ": not 1 to 3 whole digits"; });
    const int shown = std::clamp(digits, 3, 17);
    const double error = std::fabs(Read(text) - v) / std::fabs(v);
    // Half a unit of the last significant digit, relative, and the reading's
    // own rounding; a subnormal figure carries fewer digits than that.
    const double allowed = 0.5 * std::pow(10.0, 1 - shown) * 1.000001 + 4e-16;
    Check(error <= allowed || std::fabs(v) < 1e-307 || std::isinf(Read(text)),
          [&] { return where() + ": digits wrong"; });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const double a = fuzz::FromBits(in.ConsumeIntegral<std::uint64_t>());
    // The second figure: any double, or one near the first (the hard case for
    // ProseFiguresApart).
    const std::uint64_t other = in.ConsumeIntegral<std::uint64_t>();
    const double b = in.ConsumeBool() ? fuzz::FromBits(other)
                                      : std::isfinite(a) ? a + a * (static_cast<double>(
                                                                       static_cast<std::int64_t>(other % 2001) - 1000) *
                                                                   1e-17)
                                                         : a;
    const int digits = in.ConsumeIntegralInRange(-3, 22);
    const int decimals = in.ConsumeIntegralInRange(-3, 22);

    for (double v : {a, b}) {
        const std::string eng = varnok::EngineeringFigure(v, digits);
        CheckText(eng, v, "EngineeringFigure");
        CheckEngineering(eng, v, digits);
        for (bool trim : {false, true}) {
            const std::string fixed = varnok::FixedFigure(v, decimals, trim);
            CheckText(fixed, v, "FixedFigure");
            if (std::isfinite(v) && std::fabs(v) < varnok::kLargestPlainFigure) {
                const double unit = std::pow(10.0, -std::clamp(decimals, 0, 17));
                Check(std::fabs(Read(fixed) - v) <= unit * 0.5000001 + std::fabs(v) * 4e-16, [&] {
                    return "FixedFigure(" + Show(v) + ", " + std::to_string(decimals) + ") = " +
                           Quote(fixed) + ": more than half a unit off";
                });
            }
        }
        const std::string significant = varnok::SignificantFigure(v, digits);
        CheckText(significant, v, "SignificantFigure");
        const std::string shortest = varnok::SignificantFigure(v, 0);
        CheckText(shortest, v, "SignificantFigure");
        Check(!std::isfinite(v) || Read(shortest) == v || (v == 0 && Read(shortest) == 0), [&] {
            return "SignificantFigure(" + Show(v) + ", 0) = " + Quote(shortest) +
                   " does not read back";
        });
        CheckText(varnok::ProseFigure(v), v, "ProseFigure", true);
    }

    const auto apart = varnok::ProseFiguresApart(a, b);
    const std::string &ta = apart.first, &tb = apart.second;
    CheckText(ta, a, "ProseFiguresApart", true);
    CheckText(tb, b, "ProseFiguresApart", true);
    // Both finite and different: they read as different figures.
    if (std::isfinite(a) && std::isfinite(b) && a != b) {
        Check(Read(ta) != Read(tb), [&] {
            return "ProseFiguresApart(" + Show(a) + ", " + Show(b) + ") = " + Quote(ta) + ", " +
                   Quote(tb) + ": shown as the same figure";
        });
    }
    return 0;
}
