// Fuzz target: the number reader and the two number forms. For any text:
// ScanNumber finds the longest leading decimal number after the blanks,
// ReadNumber reads exactly that and always gives a finite value, and the box
// and file forms of that value are decimal numbers without "nan"/"inf" that
// read back to the same box form (and to the same value when the text had at
// most 15 significant digits). The first 8 bytes also go in as a raw double,
// so every bit pattern (NaN, infinities, subnormals) meets the forms.
#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "core/numtext.h"
#include "tests/fuzz/fuzzutil.h"

namespace {

using fuzz::Check;
using fuzz::Quote;
using varnok::BlankBeforeForm;
using varnok::BoxForm;
using varnok::FileForm;
using varnok::IsDecimalNumber;
using varnok::ReadNumber;
using varnok::ScanNumber;

// Significant digits of a decimal number text: the digits of the part before
// the exponent without leading and trailing zeros.
int SignificantDigits(std::string_view number) {
    std::string digits;
    for (char c : number.substr(0, number.find_first_of("eE")))
        if (c >= '0' && c <= '9') digits += c;
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) return 0;
    const std::size_t last = digits.find_last_not_of('0');
    return static_cast<int>(last - first + 1);
}

// All 17 digits of a double, for messages.
std::string Exact(double x) {
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", x);
    return text;
}

bool HasNanOrInf(std::string_view text) {
    std::string lower;
    for (char c : text)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.find("nan") != std::string::npos || lower.find("inf") != std::string::npos;
}

// The box form: a decimal number, no blanks, "0" before the point of a
// magnitude below 1, no trailing zeros after the point, at most 15 significant
// digits, exponent form only where plain digits would need more than 15
// (a decimal exponent above 14 or below -15).
void CheckBoxForm(double x, const std::string &b) {
    const auto what = [&] { return "BoxForm(" + Exact(x) + ") = " + Quote(b); };
    Check(!b.empty() && !HasNanOrInf(b), [&] { return what() + ": nan/inf or empty"; });
    Check(IsDecimalNumber(b), [&] { return what() + ": not a decimal number"; });
    Check(b.find(' ') == std::string::npos, [&] { return what() + ": holds a blank"; });
    Check(b[0] != '.' && b.rfind("-.", 0) != 0 && b[0] != '+',
          [&] { return what() + ": no 0 before the point"; });
    Check((x < 0) == (b[0] == '-'), [&] { return what() + ": wrong sign"; });
    const std::size_t e = b.find('E');
    const std::string mantissa = b.substr(0, e);
    if (mantissa.find('.') != std::string::npos)
        Check(mantissa.back() != '0' && mantissa.back() != '.',
              [&] { return what() + ": trailing zero"; });
    Check(SignificantDigits(b) <= 15, [&] { return what() + ": more than 15 significant digits"; });
    if (e == std::string::npos) {
        // Plain form: decimal exponent from -15 (0.000000000000001) to 14.
        const std::size_t sign = b[0] == '-' ? 1 : 0;
        const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
        if (mantissa.compare(sign, point - sign, "0") != 0) {
            Check(point - sign <= 15,
                  [&] { return what() + ": plain form of more than 15 whole digits"; });
        } else if (point < mantissa.size()) {
            const std::size_t zeros = mantissa.find_first_not_of('0', point + 1) - point - 1;
            Check(zeros <= 14,
                  [&] { return what() + ": plain form of more than 14 zeros after the point"; });
        }
    } else {
        const int exponent = std::stoi(b.substr(e + 1));
        Check(exponent >= 15 || exponent <= -16,
              [&] { return what() + ": exponent form not needed"; });
        Check(b.size() - e >= 4, [&] { return what() + ": exponent of fewer than two digits"; });
    }
    if (x == 0) Check(b == "0", [&] { return what() + ": zero"; });

    // Reading the box form gives back the same box form, and a value within
    // the rounding to 15 significant digits.
    const double y = ReadNumber(b);
    Check(BoxForm(y) == b, [&] { return what() + " reads back as " + Quote(BoxForm(y)); });
    if (std::fabs(x) >= DBL_MIN)
        Check(std::fabs(y - x) <= 1e-14 * std::fabs(x),
              [&] { return what() + ": read back too far off"; });
}

// The file form: a blank or "-", the number without a 0 before the point, a
// blank; it reads as the box form does.
void CheckFileForm(double x, const std::string &b) {
    const std::string f = FileForm(x);
    const auto what = [&] { return "FileForm(" + Exact(x) + ") = " + Quote(f); };
    Check(f.size() >= 3 && (f[0] == ' ' || f[0] == '-') && f.back() == ' ',
          [&] { return what() + ": frame"; });
    Check(!HasNanOrInf(f), [&] { return what() + ": nan/inf"; });
    Check(BlankBeforeForm(x) + ' ' == f,
          [&] { return what() + ": not the blank-before form and a blank"; });
    const std::string number = f.substr(f[0] == '-' ? 0 : 1, f.size() - (f[0] == '-' ? 1 : 2));
    Check(IsDecimalNumber(number), [&] { return what() + ": not a decimal number"; });
    Check(f.compare(1, 2, "0.") != 0, [&] { return what() + ": 0 before the point"; });
    Check(ReadNumber(f) == ReadNumber(b),
          [&] { return what() + ": reads other than the box form " + Quote(b); });
    Check((f[0] == '-') == (x < 0), [&] { return what() + ": wrong sign"; });
}

void CheckForms(double x) {
    const std::string b = BoxForm(x);
    if (!std::isfinite(x)) {
        Check(b == "0" && FileForm(x) == " 0 ",
              [&] { return "non-finite value not shown as 0: " + Quote(b); });
        return;
    }
    CheckBoxForm(x, b);
    CheckFileForm(x, b);
}

void CheckText(std::string_view t) {
    std::size_t start = t.size() + 1;
    const std::size_t n = ScanNumber(t, &start);
    const auto what = [&] { return "text " + Quote(t); };
    Check(start <= t.size() && n <= t.size() - start,
          [&] { return what() + ": number outside the text"; });
    for (std::size_t i = 0; i < start; ++i)
        Check(t[i] == ' ' || t[i] == '\t', [&] { return what() + ": skipped more than blanks"; });
    if (start < t.size())
        Check(t[start] != ' ' && t[start] != '\t', [&] { return what() + ": blank not skipped"; });

    const double x = ReadNumber(t);
    Check(std::isfinite(x), [&] { return what() + ": read as a non-finite value"; });
    Check(IsDecimalNumber(t) == (n > 0 && start == 0 && n == t.size()),
          [&] { return what() + ": IsDecimalNumber disagrees with ScanNumber"; });
    if (n == 0) {
        Check(x == 0, [&] { return what() + ": holds no number but reads as " + Exact(x); });
    } else {
        const std::string_view number = t.substr(start, n);
        Check(IsDecimalNumber(number),
              [&] { return what() + ": scanned part is no decimal number"; });
        Check(ReadNumber(number) == x,
              [&] { return what() + ": more than the leading number was read"; });
        // Longest: no longer prefix is a number (any longer number has a
        // number prefix within 3 more characters: "1" -> "1e+5").
        for (std::size_t k = n + 1; k <= n + 3 && start + k <= t.size(); ++k)
            Check(!IsDecimalNumber(t.substr(start, k)),
                  [&] { return what() + ": a longer number was left"; });
        // 15 digits survive a round trip through double and the box form.
        if (SignificantDigits(number) <= 15 && std::fabs(x) >= DBL_MIN)
            Check(ReadNumber(BoxForm(x)) == x, [&] {
                return what() + ": box form " + Quote(BoxForm(x)) + " does not read back";
            });
    }
    CheckForms(x);
    Check(varnok::RoundIndex(x, 15) >= 0 && varnok::RoundIndex(x, 15) <= 15,
          [&] { return what() + ": colour number out of range"; });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    CheckText(text);
    if (size >= sizeof(double)) {
        double raw;
        std::memcpy(&raw, data, sizeof raw);
        CheckForms(raw);
        const int index = varnok::RoundIndex(raw, 15);
        Check(index >= 0 && index <= 15, "RoundIndex out of range");
    }
    return 0;
}
