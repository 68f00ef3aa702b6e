// Fuzz target: the feedline table (core/linetable.h) on any bytes. Every line
// read has a name, a Z0 above 0, a velocity factor above 0 and at most 1 and
// at least two loss points of rising frequency, all finite; every problem
// names the file, a line of it, and says what in printable text. Each line
// written back as a table of its own (LineAsTable) reads back as the same
// line, without a problem, and written again gives the same text. Its loss
// at any frequency is a finite figure of 0 or more, or NoResult; at each of
// its own frequencies it is the table's own figure.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/linetable.h"
#include "core/noresult.h"
#include "tests/fuzz/fuzzutil.h"

namespace {

using fuzz::Check;
using fuzz::Quote;
using varnok::Feedline;

constexpr std::string_view kName = "Feedlines-user.txt";

std::string Show(double v) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

// Same figure, bit for bit but for the sign of zero.
bool Same(double a, double b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

bool SameLine(const Feedline &a, const Feedline &b) {
    if (a.name != b.name || a.group != b.group || !Same(a.z0, b.z0) || !Same(a.vf, b.vf) ||
        a.source != b.source || a.points.size() != b.points.size() ||
        a.fit.has_value() != b.fit.has_value())
        return false;
    for (std::size_t k = 0; k < a.points.size(); ++k)
        if (!Same(a.points[k].mhz, b.points[k].mhz) ||
            !Same(a.points[k].dbPer100Ft, b.points[k].dbPer100Ft))
            return false;
    if (a.fit && (!Same(a.fit->k1, b.fit->k1) || !Same(a.fit->k2, b.fit->k2) ||
                  a.fit->k0.has_value() != b.fit->k0.has_value() ||
                  (a.fit->k0 && !Same(*a.fit->k0, *b.fit->k0))))
        return false;
    return true;
}

std::string Describe(const Feedline &l) {
    std::string out = Quote(l.name) + " " + varnok::GroupName(l.group) + " Z0 " + Show(l.z0) +
                      " VF " + Show(l.vf);
    for (const auto &p : l.points)
        out += " " + Show(p.mhz) + ":" + Show(p.dbPer100Ft);
    if (l.fit)
        out += " fit " + Show(l.fit->k1) + " " + Show(l.fit->k2) +
               (l.fit->k0 ? " " + Show(*l.fit->k0) : std::string());
    return out + " source " + Quote(l.source);
}

void CheckLoss(const Feedline &line, double mhz) {
    try {
        const varnok::TableLoss loss = varnok::LossAt(line, mhz);
        Check(std::isfinite(loss.dbPer100Ft) && loss.dbPer100Ft >= 0, [&] {
            return "loss of " + Describe(line) + " at " + Show(mhz) + " MHz is " +
                   Show(loss.dbPer100Ft);
        });
    } catch (const varnok::NoResult &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const varnok::LineTable table = varnok::ParseLineTable(text, kName);

    for (const varnok::LineTableProblem &p : table.problems) {
        Check(p.file == kName && p.lineNumber >= 1 && !p.what.empty(),
              [&] { return "a problem without its place: " + Quote(p.Text()); });
        Check(fuzz::PrintableText(p.Text()),
              [&] { return "a problem not in printable text: " + Quote(p.Text()); });
    }

    for (const Feedline &line : table.lines) {
        Check(!line.name.empty() && std::isfinite(line.z0) && line.z0 > 0 &&
                  std::isfinite(line.vf) && line.vf > 0 && line.vf <= 1 &&
                  line.points.size() >= 2 && line.file == kName && line.lineNumber >= 1,
              [&] { return "a line read as " + Describe(line); });
        for (std::size_t k = 0; k < line.points.size(); ++k) {
            const varnok::LossPoint &p = line.points[k];
            Check(std::isfinite(p.mhz) && std::isfinite(p.dbPer100Ft) &&
                      (k == 0 || line.points[k - 1].mhz < p.mhz),
                  [&] { return "loss points of " + Describe(line); });
        }

        const std::string written = varnok::LineAsTable(line);
        const varnok::LineTable again = varnok::ParseLineTable(written, kName);
        Check(again.problems.empty() && again.lines.size() == 1, [&] {
            return "the line " + Describe(line) + " written as " + Quote(written) + " reads as " +
                   std::to_string(again.lines.size()) + " lines, " +
                   (again.problems.empty() ? std::string("no problem")
                                           : Quote(again.problems.front().Text()));
        });
        Check(SameLine(again.lines.front(), line), [&] {
            return "the line " + Describe(line) + " written as " + Quote(written) + " reads as " +
                   Describe(again.lines.front());
        });
        Check(varnok::LineAsTable(again.lines.front()) == written,
              [&] { return "written twice differently: " + Quote(written); });

        for (const varnok::LossPoint &p : line.points) {
            try {
                const varnok::TableLoss loss = varnok::LossAt(line, p.mhz);
                Check(loss.dbPer100Ft == p.dbPer100Ft && !loss.extrapolated, [&] {
                    return "loss of " + Describe(line) + " at its own " + Show(p.mhz) + " MHz is " +
                           Show(loss.dbPer100Ft);
                });
            } catch (const varnok::NoResult &) {
                fuzz::Fail("no loss at a tabulated frequency of " + Describe(line));
            }
        }
        for (double mhz : {0.01, 1.0, 3.7, 29.9, 1e4, 1e7, line.points.front().mhz * 0.999,
                           line.points.back().mhz * 1.001,
                           (line.points.front().mhz + line.points.back().mhz) / 2, -1.0,
                           std::nan(""), HUGE_VAL, 5e-324})
            CheckLoss(line, mhz);
    }
    return 0;
}
