// The text helpers the readers of measured files share.
#include "core/measuredread.h"

#include <charconv>
#include <cstdint>
#include <numeric>
#include <utility>

namespace varnok::measuredread {

namespace {

constexpr std::size_t kMostQuoted = 32; // characters of a file's text shown in a message

// `f` in `unit` as MHz. Dividing by the exact powers of ten keeps whole Hz
// and kHz figures exact to the last bit, so 14200000 Hz is the double 14.2.
double InMhz(double f, Unit unit) {
    // None falls through with MHz and leaves f as it is; GHz breaks out so that the multiplication
    // after the switch is the return every path reaches: 2.4 GHz gives 2400.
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

} // namespace

// Bytes are tested as unsigned char so that those from 0x80 up, negative as plain char, also
// become "?"; a 40-character text shows its first 32 characters, then "...", inside the quotes.
std::string Quoted(std::string_view text) {
    std::string out = "\"";
    for (std::size_t k = 0; k < text.size() && k < kMostQuoted; ++k) {
        const unsigned char c = static_cast<unsigned char>(text[k]);
        out += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
    }
    if (text.size() > kMostQuoted) out += "...";
    return out + "\"";
}

std::string NumberText(double value) {
    char buffer[32];
    // With no format std::to_chars writes the shortest round-trip text; the longest such double,
    // as -2.2250738585072014e-308, is 24 characters, well inside the buffer.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

// Tracks the power of ten of the first significant digit: zeros after the point and before it
// lower the power, and each later digit before the point raises it; the exponent is then added.
// "0.00012e-400" gives -4 - 400, below the range; "123e400" gives 2 + 400, above it. The caps keep
// long digit runs or exponents from overflowing the sum.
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

// Only the NotNumber message carries `hint`: "x1" with where " in the R column" reads as the
// quoted text followed by " in the R column is not a number".
double Number(std::string_view text, std::size_t line, std::string_view where,
              std::string_view hint) {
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

bool UnitOf(std::string_view word, Unit &unit) {
    // The comma expression stores the unit and then yields true; on false `unit` keeps whatever it
    // held.
    if (Is(word, "hz")) return unit = Unit::Hz, true;
    if (Is(word, "khz")) return unit = Unit::KHz, true;
    if (Is(word, "mhz")) return unit = Unit::MHz, true;
    if (Is(word, "ghz")) return unit = Unit::GHz, true;
    return false;
}

double Frequency(double f, Unit unit, std::string_view text, std::size_t line) {
    // -0 passes this test, and adding 0.0 after the conversion turns it into +0; a GHz figure near
    // the double maximum overflows to infinity when multiplied, which the next check refuses.
    if (f < 0) throw Fault{line, "negative frequency " + Quoted(text)};
    const double mhz = InMhz(f, unit) + 0.0;
    if (!std::isfinite(mhz)) throw Fault{line, "the frequency " + Quoted(text) + " is too large"};
    return mhz;
}

std::vector<MeasuredPoint> Collected::Sorted() && {
    if (points_.empty()) throw Fault{0, "no data points"};
    const auto rising = [](const MeasuredPoint &a, const MeasuredPoint &b) {
        return a.mhz < b.mhz;
    };
    if (std::adjacent_find(points_.begin(), points_.end(),
                           [&](auto &a, auto &b) { return !rising(a, b); }) == points_.end()) {
        if (points_.size() < points_.capacity() / 2) points_.shrink_to_fit();
        return std::move(points_);
    }

    // Sorting indices rather than points keeps each point's entry in lines_ reachable for the
    // message.
    std::vector<std::size_t> order(points_.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return points_[a].mhz < points_[b].mhz; });
    // Equal frequencies stand next to each other in file order.
    std::size_t repeat = 0, first = 0; // indices of points_; repeat 0: none
    for (std::size_t k = 1; k < order.size(); ++k) {
        const std::size_t now = order[k], before = order[k - 1];
        // In stable order the later of two equal points has an index of at least 1, so 0 can mean
        // none. The smallest later index wins: with 7 MHz at indices 0 and 3 and 5 MHz at 1 and 2,
        // the fault is on the line of index 2 and names the line of index 1.
        if (points_[now].mhz == points_[before].mhz && (repeat == 0 || now < repeat)) {
            repeat = now;
            first = before;
        }
    }
    if (repeat != 0)
        throw Fault{lines_[repeat], "the frequency " + NumberText(points_[repeat].mhz) +
                                        " MHz is already on line " + std::to_string(lines_[first])};
    std::vector<MeasuredPoint> sorted;
    sorted.reserve(order.size());
    for (std::size_t k : order)
        sorted.push_back(points_[k]);
    return sorted;
}

} // namespace varnok::measuredread
