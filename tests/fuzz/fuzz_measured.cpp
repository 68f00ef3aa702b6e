// Fuzz target: the reader of measured antenna impedances on any bytes, read as
// Touchstone, as CSV (every heading and headerless layout), as NEC output and
// with the format detected. Each reading either fails
// with one error (the file's name, a line within the file or 0 for the whole
// file, a message in printable ASCII) and no points, or gives points with
// finite figures and frequencies of 0 or more that strictly increase. The
// same bytes read the same way again, the detected format reads as that
// format named outright, and writing the line ends differently (CR LF, LF or
// CR alone) changes nothing, except for UTF-16 text, which is refused as such
// whatever its lines. The same bytes as a file read by ReadMeasuredFile
// (and so ReadBytes) give the same reading. Between the points read,
// MeasuredAt gives each point at its own frequency, R and X between those of
// the two points around any frequency between them, and nothing outside.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>

#include "core/measured.h"
#include "core/textkind.h"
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

// A file of this process's own folder, removed at the end, that the bytes are
// written to for the file-level reader; its name is kName, so that messages
// and the detected format are those of ReadMeasured.
const std::filesystem::path &ScratchFile() {
    static const std::filesystem::path file = [] {
        std::string folder = (std::filesystem::temp_directory_path() / "fuzz-measured-XXXXXX");
        if (!::mkdtemp(folder.data())) fuzz::Fail("no scratch folder");
        static const std::string kept = folder;
        std::atexit([] { std::filesystem::remove_all(kept); });
        return std::filesystem::path(folder) / kName;
    }();
    return file;
}

void CheckFileReading(std::string_view bytes, const Measurement &fromBytes) {
    const std::filesystem::path &file = ScratchFile();
    std::FILE *out = std::fopen(file.c_str(), "wb");
    Check(out != nullptr, "the scratch file could not be made");
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    Check(std::fclose(out) == 0 && written, "the scratch file could not be written");
    const Measurement m = varnok::ReadMeasuredFile(file);
    Check(Same(m, fromBytes), [&] {
        return "the file reads otherwise than its bytes: " + Describe(m) + " against " +
               Describe(fromBytes);
    });
}

// Whether `v` lies between `a` and `b`, ends included.
bool Between(double v, double a, double b) {
    return v >= std::min(a, b) && v <= std::max(a, b);
}

void CheckMeasuredAt(const std::vector<varnok::MeasuredPoint> &points) {
    using varnok::MeasuredAt;
    if (points.empty()) return;
    // A few points only: a long file would spend the run here.
    const std::size_t step = points.size() / 32 + 1;
    for (std::size_t k = 0; k < points.size(); k += step) {
        const varnok::MeasuredPoint &p = points[k];
        const auto at = MeasuredAt(points, p.mhz);
        Check(at && std::memcmp(&*at, &p, sizeof p) == 0,
              "MeasuredAt is not the point at its own frequency");
        if (k + 1 == points.size()) continue;
        const varnok::MeasuredPoint &q = points[k + 1];
        for (double t : {0.25, 0.5, 0.9}) {
            const double f = std::min(p.mhz + (q.mhz - p.mhz) * t, q.mhz);
            const auto between = MeasuredAt(points, f);
            Check(between.has_value(), "MeasuredAt gives nothing between two points");
            Check(std::isfinite(between->r) && std::isfinite(between->x) &&
                      Between(between->r, p.r, q.r) && Between(between->x, p.x, q.x),
                  [&] {
                      char text[200];
                      std::snprintf(text, sizeof text,
                                    "MeasuredAt(%.17g) = %.17g, %.17g is not between "
                                    "(%.17g, %.17g) and (%.17g, %.17g)",
                                    f, between->r, between->x, p.r, p.x, q.r, q.x);
                      return std::string(text);
                  });
        }
    }
    const double below = std::nextafter(points.front().mhz, -HUGE_VAL);
    const double above = std::nextafter(points.back().mhz, HUGE_VAL);
    Check(!MeasuredAt(points, below) && !MeasuredAt(points, above) &&
              !MeasuredAt(points, std::nan("")),
          "MeasuredAt gives a point outside the measurement");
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
        // UTF-16 text is refused whole, before its lines are looked at; and
        // a line end written otherwise in its bytes moves every byte after it
        // to the other half of its pair, which makes it no UTF-16 at all.
        if (varnok::IsUtf16(bytes))
            Check(m.error && m.error->what == varnok::kUtf16Text,
                  [&] { return "UTF-16 text read as " + Describe(m); });
        for (const std::string *other : {&lf, &cr, &crlf}) {
            if (varnok::IsUtf16(bytes) || varnok::IsUtf16(*other)) continue;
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

    const Measurement detectedReading = varnok::ReadMeasured(bytes, kName);
    CheckFileReading(bytes, detectedReading);
    CheckMeasuredAt(detectedReading.points);
    return 0;
}
