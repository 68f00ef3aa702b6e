// Fuzz target: the two-port Touchstone reader (chain/touchstone2.h) on any
// bytes. A reading gives either an error in printable text that starts with
// the file's name, or points of finite S-parameters at finite frequencies of
// 0 or more that strictly rise, and a finite reference resistance above 0.
// The same bytes with other line ends read the same. Between two points,
// SParamsAt gives finite figures between theirs; outside, nothing.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "chain/touchstone2.h"
#include "tests/fuzz/fuzzutil.h"

namespace {

using fuzz::Check;
using fuzz::Quote;
using varnok::Complex;

// The name given to every reading; an error must start with it and run more than two bytes past
// it, so that it says more than the name.
constexpr std::string_view kName = "choke.s2p";

bool Finite(const Complex &z) {
    return std::isfinite(z.Re) && std::isfinite(z.Im);
}

bool Between(double v, double a, double b) {
    // The slack grows with the ends' sizes to allow rounding in SParamsAt; for ends 1 and 3 it is
    // 4e-12, and for two zero ends it is 0, so the figure must then be exactly zero.
    const double slack = 1e-12 * (std::fabs(a) + std::fabs(b));
    return v >= std::min(a, b) - slack && v <= std::max(a, b) + slack;
}

// Turns each CR, LF or CR LF pair into one `end`: with "\n", "a\r\nb\rc" becomes "a\nb\nc", while
// "\n\r" makes two ends, since an LF never swallows a following CR.
std::string WithLineEnds(std::string_view bytes, std::string_view end) {
    std::string out;
    for (std::size_t k = 0; k < bytes.size(); ++k) {
        if (bytes[k] == '\n' || bytes[k] == '\r') {
            out += end;
            if (bytes[k] == '\r' && k + 1 < bytes.size() && bytes[k + 1] == '\n') ++k;
        } else {
            out += bytes[k];
        }
    }
    return out;
}

// Errors must match as text; refOhms and each point are compared by their bytes, not by ==, so a
// NaN matches its own bits and 0 differs from -0.
bool Same(const varnok::TwoPortRead &a, const varnok::TwoPortRead &b) {
    if (a.error != b.error || a.data.has_value() != b.data.has_value()) return false;
    if (!a.data) return true;
    if (a.data->points.size() != b.data->points.size() ||
        std::memcmp(&a.data->refOhms, &b.data->refOhms, sizeof(double)) != 0)
        return false;
    for (std::size_t k = 0; k < a.data->points.size(); ++k)
        if (std::memcmp(&a.data->points[k], &b.data->points[k], sizeof(varnok::SParams)) != 0)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const varnok::TwoPortRead read = varnok::ReadTouchstone2(bytes, kName);
    if (!read.data) {
        // A failed reading must explain itself in printable text under the file's name.
        Check(read.error.starts_with(std::string(kName)) && read.error.size() > kName.size() + 2,
              [&] { return "error " + Quote(read.error); });
        Check(fuzz::PrintableText(read.error), [&] { return "error not printable: " + Quote(read.error); });
    } else {
        // Data and an error never come together.
        Check(read.error.empty(), "data and an error");
        const varnok::TwoPortData &d = *read.data;
        Check(std::isfinite(d.refOhms) && d.refOhms > 0,
              [&] { return "reference " + std::to_string(d.refOhms) + " ohms from " + Quote(bytes); });
        Check(!d.points.empty(), "data without points");
        for (std::size_t k = 0; k < d.points.size(); ++k) {
            const varnok::SParams &p = d.points[k];
            Check(std::isfinite(p.mhz) && p.mhz >= 0 && Finite(p.s11) && Finite(p.s21) &&
                      Finite(p.s12) && Finite(p.s22),
                  [&] { return "a point not finite, from " + Quote(bytes); });
            // Strict rise also rules out two points at the same frequency.
            Check(k == 0 || d.points[k - 1].mhz < p.mhz, "frequencies do not rise");
        }
        // A few points only: a long file would spend the run here.
        const std::size_t step = d.points.size() / 16 + 1;
        // With 100 points, step is 100 / 16 + 1 = 7, so k takes 0, 7, …, 98: fifteen midpoints.
        // Below 16 points the step is 1 and every pair is tried.
        for (std::size_t k = 0; k + 1 < d.points.size(); k += step) {
            const varnok::SParams &a = d.points[k], &b = d.points[k + 1];
            // Halfway between two rising frequencies; for neighbouring doubles this may round onto
            // an end, which Between still accepts.
            const auto at = varnok::SParamsAt(d, a.mhz + (b.mhz - a.mhz) * 0.5);
            Check(at.has_value(), "nothing between two points");
            const Complex *pa = &a.s11, *pb = &b.s11, *pm = &at->s11;
            for (int i = 0; i < 4; ++i)
                Check(Finite(pm[i]) && Between(pm[i].Re, pa[i].Re, pb[i].Re) &&
                          Between(pm[i].Im, pa[i].Im, pb[i].Im),
                      "SParamsAt not between its points");
        }
        // One step of a double past either end, and NaN, must all give nothing.
        Check(!varnok::SParamsAt(d, std::nextafter(d.points.front().mhz, -HUGE_VAL)) &&
                  !varnok::SParamsAt(d, std::nextafter(d.points.back().mhz, HUGE_VAL)) &&
                  !varnok::SParamsAt(d, NAN),
              "SParamsAt gives figures outside the file");
    }
    // The reading of every line-end form, error text included, must equal the first one, as
    // compared by Same.
    for (std::string_view end : {"\n", "\r", "\r\n"}) {
        const std::string other = WithLineEnds(bytes, end);
        Check(Same(varnok::ReadTouchstone2(other, kName), read),
              [&] { return "reads otherwise with other line ends: " + Quote(bytes); });
    }
    return 0;
}
