// Fuzz target: the reader of measured antenna impedances on any bytes, read as
// Touchstone, as CSV (every heading and headerless layout), as NEC output and
// with the format detected. Each reading either fails
// with one error (the file's name, a line within the file or 0 for the whole
// file, a message in printable ASCII) and no points, or gives points with
// finite figures and frequencies of 0 or more that strictly increase. The
// same bytes read the same way again, the detected format reads as that
// format named outright, and writing the line ends differently (CR LF, LF or
// CR alone) changes nothing.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "core/measured.h"
#include "tests/fuzz/fuzzutil.h"

namespace {

using fuzz::Check;
using fuzz::Quote;
using varnok::MeasuredFormat;
using varnok::Measurement;

constexpr std::string_view kName = "fuzz input";

// Lines as the reader counts them: each ends at CR LF, LF or CR, and text
// after the last line end is one more line.
std::size_t LineCount(std::string_view bytes) {
    std::size_t lines = 0;
    for (std::size_t k = 0; k < bytes.size(); ++k) {
        if (bytes[k] == '\n' || bytes[k] == '\r') {
            ++lines;
            if (bytes[k] == '\r' && k + 1 < bytes.size() && bytes[k + 1] == '\n') ++k;
        }
    }
    const std::size_t last = bytes.find_last_of("\r\n");
    if (!bytes.empty() && (last == std::string_view::npos || last + 1 < bytes.size())) ++lines;
    return lines;
}

// Every line end as `end`.
std::string WithLineEnds(std::string_view bytes, std::string_view end) {
    std::string out;
    out.reserve(bytes.size() * end.size());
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

const char *FormatName(MeasuredFormat format) {
    switch (format) {
    case MeasuredFormat::Touchstone:
        return "Touchstone";
    case MeasuredFormat::Csv:
        return "CSV";
    case MeasuredFormat::NecOutput:
        return "NEC output";
    case MeasuredFormat::Detect:
        break;
    }
    return "detected";
}

std::string Describe(const Measurement &m) {
    if (m.error) return "error " + Quote(m.error->Text());
    std::string out = std::to_string(m.points.size()) + " points";
    char text[96];
    for (std::size_t k = 0; k < m.points.size() && k < 4; ++k) {
        std::snprintf(text, sizeof text, " (%.17g, %.17g, %.17g)", m.points[k].mhz, m.points[k].r,
                      m.points[k].x);
        out += text;
    }
    return out;
}

bool Same(const Measurement &a, const Measurement &b) {
    if (a.error.has_value() != b.error.has_value()) return false;
    if (a.error)
        return a.error->file == b.error->file && a.error->line == b.error->line &&
               a.error->what == b.error->what;
    if (a.points.size() != b.points.size()) return false;
    for (std::size_t k = 0; k < a.points.size(); ++k)
        if (std::memcmp(&a.points[k], &b.points[k], sizeof a.points[k]) != 0) return false;
    return true;
}

void CheckReading(const Measurement &m, std::size_t lines, MeasuredFormat format,
                  std::string_view bytes) {
    const auto where = [&] {
        return std::string(FormatName(format)) + " reading of " + Quote(bytes) + ": ";
    };
    if (m.error) {
        const varnok::MeasuredError &e = *m.error;
        Check(m.points.empty(), [&] { return where() + "points beside the error"; });
        Check(e.file == kName, [&] { return where() + "error names " + Quote(e.file); });
        Check(e.line <= lines, [&] {
            return where() + "error on line " + std::to_string(e.line) + " of " +
                   std::to_string(lines) + ": " + Quote(e.what);
        });
        Check(!e.what.empty(), [&] { return where() + "error without a message"; });
        for (unsigned char c : e.what)
            Check(c >= 0x20 && c < 0x7F,
                  [&] { return where() + "message not printable ASCII: " + Quote(e.what); });
        return;
    }
    Check(!m.points.empty(), [&] { return where() + "no points and no error"; });
    Check(m.points.size() <= lines, [&] {
        return where() + std::to_string(m.points.size()) + " points from " + std::to_string(lines) +
               " lines";
    });
    for (std::size_t k = 0; k < m.points.size(); ++k) {
        const varnok::MeasuredPoint &p = m.points[k];
        Check(std::isfinite(p.mhz) && std::isfinite(p.r) && std::isfinite(p.x),
              [&] { return where() + "non-finite figure: " + Describe(m); });
        Check(p.mhz >= 0 && !std::signbit(p.mhz),
              [&] { return where() + "negative frequency: " + Describe(m); });
        Check(k == 0 || m.points[k - 1].mhz < p.mhz,
              [&] { return where() + "frequencies not strictly increasing: " + Describe(m); });
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const std::size_t lines = LineCount(bytes);
    const std::string lf = WithLineEnds(bytes, "\n"), cr = WithLineEnds(bytes, "\r"),
                      crlf = WithLineEnds(bytes, "\r\n");

    for (MeasuredFormat format : {MeasuredFormat::Touchstone, MeasuredFormat::Csv,
                                  MeasuredFormat::NecOutput, MeasuredFormat::Detect}) {
        const Measurement m = varnok::ReadMeasured(bytes, kName, format);
        CheckReading(m, lines, format, bytes);

        Check(Same(varnok::ReadMeasured(bytes, kName, format), m),
              [&] { return std::string(FormatName(format)) + " reading differs the second time"; });
        for (const std::string *other : {&lf, &cr, &crlf}) {
            const Measurement again = varnok::ReadMeasured(*other, kName, format);
            Check(Same(again, m), [&] {
                return std::string(FormatName(format)) + " reading changes with the line ends:\n" +
                       Quote(bytes) + " -> " + Describe(m) + "\n" + Quote(*other) + " -> " +
                       Describe(again);
            });
        }
    }

    const MeasuredFormat detected = varnok::MeasuredFormatOf(kName, bytes);
    Check(detected != MeasuredFormat::Detect, "MeasuredFormatOf gave Detect");
    Check(Same(varnok::ReadMeasured(bytes, kName), varnok::ReadMeasured(bytes, kName, detected)),
          [&] {
              return "detected reading is not the " + std::string(FormatName(detected)) +
                     " reading";
          });
    return 0;
}
