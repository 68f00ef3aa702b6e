// Fuzz target: NEC-2 (core/nec.h) on any bytes, read as nec2c's printed
// output and as a deck, with a sweep and a doublet of any doubles taken from
// the last bytes. (The same output read as a measured antenna, and xnec2c's
// CSV, are fuzz_measured's.)
//   - ScanNecOutput gives points with finite figures and frequencies above 0,
//     each on its own line of the output, in rising line order; or an error in
//     printable text on a line of the output (0: the whole), and no points.
//   - ReadNecRun gives exactly one point per frequency of the sweep, each at
//     the frequency asked for, or an error in printable text naming the run.
//   - NecFailureText is at most three lines, each printable text, none blank.
//   - NecImpedanceDeck gives a deck or a reason in printable text, never
//     both; a deck ends "XQ\nEN\n", holds one FR card and no figure written
//     as "nan" or "inf" where the sweep is finite.
//   - A doublet without a problem has an odd number of segments, at least
//     21, and a deck of printable ASCII that NecImpedanceDeck takes.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "core/nec.h"
#include "tests/fuzz/fuzzutil.h"

namespace {

using fuzz::Check;
using fuzz::Quote;

constexpr std::string_view kName = "doublet 20 m.out";

std::string Show(double v) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

std::size_t LineCount(std::string_view bytes) {
    std::size_t lines = 0;
    for (std::size_t k = 0; k < bytes.size(); ++k)
        if (bytes[k] == '\n' || bytes[k] == '\r') {
            ++lines;
            if (bytes[k] == '\r' && k + 1 < bytes.size() && bytes[k + 1] == '\n') ++k;
        }
    return lines + (!bytes.empty() && bytes.back() != '\n' && bytes.back() != '\r');
}

// Eight bytes from the end of `bytes` as a double (0 where there are too few).
double Tail(std::string_view bytes, std::size_t index) {
    if (bytes.size() < 8 * (index + 1)) return 0;
    std::uint64_t bits = 0;
    std::memcpy(&bits, bytes.data() + bytes.size() - 8 * (index + 1), 8);
    return fuzz::FromBits(bits);
}

// Mostly a figure of a real run, sometimes the bits as they are.
double Tame(double raw, double lo, double hi) {
    if (!std::isfinite(raw) || std::fmod(std::fabs(raw), 1.0) < 0.1) return raw;
    const double t = std::fmod(std::fabs(raw) * 7.31, 1.0);
    return lo + (hi - lo) * t;
}

void CheckLines(const std::string &text, const char *what) {
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string line = text.substr(start, end - start);
        Check(fuzz::PrintableText(line), [&] { return std::string(what) + ": " + Quote(text); });
        if (end == text.size()) break;
        start = end + 1;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const std::size_t lines = LineCount(bytes);

    const varnok::NecPrinted printed = varnok::ScanNecOutput(bytes);
    if (!printed.error.empty()) {
        Check(printed.points.empty() && printed.lines.empty() && printed.errorLine <= lines,
              [&] { return "an error with points, or beyond the output: " + printed.error; });
        Check(fuzz::PrintableText(printed.error),
              [&] { return "error not printable: " + Quote(printed.error); });
    } else {
        Check(!printed.points.empty() && printed.points.size() == printed.lines.size(),
              "no points and no error, or points without their lines");
        for (std::size_t k = 0; k < printed.points.size(); ++k) {
            const varnok::MeasuredPoint &p = printed.points[k];
            Check(std::isfinite(p.mhz) && p.mhz > 0 && std::isfinite(p.r) && std::isfinite(p.x),
                  [&] {
                      return "point " + Show(p.mhz) + " MHz " + Show(p.r) + " " + Show(p.x) +
                             " of " + Quote(bytes);
                  });
            Check(printed.lines[k] >= 1 && printed.lines[k] <= lines &&
                      (k == 0 || printed.lines[k - 1] < printed.lines[k]),
                  [&] { return "point on line " + std::to_string(printed.lines[k]); });
        }
    }

    varnok::NecSweep sweep;
    sweep.startMhz = Tame(Tail(bytes, 0), 1, 30);
    sweep.endMhz = Tame(Tail(bytes, 1), 1, 30);
    const double count = std::fmod(std::fabs(Tail(bytes, 2)), 300.0);
    sweep.count = std::isfinite(count) ? static_cast<int>(count) - 2 : 1;
    const varnok::Measurement run = varnok::ReadNecRun(bytes, kName, sweep);
    if (run.error) {
        Check(run.points.empty() && run.error->file == kName && run.error->line <= lines &&
                  fuzz::PrintableText(run.error->what) && !run.error->what.empty(),
              [&] { return "run error " + Quote(run.error->Text()); });
    } else {
        const std::size_t count = static_cast<std::size_t>(std::max(sweep.count, 1));
        Check(run.points.size() == count, [&] {
            return std::to_string(run.points.size()) + " points for " + std::to_string(count) +
                   " frequencies";
        });
        for (std::size_t k = 0; k < count; ++k)
            Check(run.points[k].mhz == sweep.At(static_cast<int>(k)),
                  "a point of the run not at the frequency asked for");
    }

    const std::string failure = varnok::NecFailureText(bytes);
    Check(std::count(failure.begin(), failure.end(), '\n') <= 2,
          [&] { return "more than three lines: " + Quote(failure); });
    CheckLines(failure, "failure text not printable");

    const varnok::NecDeck deck = varnok::NecImpedanceDeck(bytes, sweep);
    Check(deck.Ok() != deck.text.empty(), "a deck and a reason, or neither");
    if (!deck.Ok()) {
        Check(fuzz::PrintableText(deck.error), [&] { return "reason " + Quote(deck.error); });
    } else {
        Check(deck.text.ends_with("XQ\nEN\n"), [&] { return "deck ends " + Quote(deck.text); });
        const bool finite = std::isfinite(sweep.startMhz) && std::isfinite(sweep.endMhz) &&
                            std::isfinite(sweep.endMhz - sweep.startMhz);
        const std::size_t fr = deck.text.rfind("\nFR ");
        Check(fr != std::string::npos, "no FR card");
        const std::string card = deck.text.substr(fr + 1, deck.text.find('\n', fr + 1) - fr - 1);
        Check(!finite || (card.find("nan") == std::string::npos &&
                          card.find("inf") == std::string::npos),
              [&] { return "FR card " + Quote(card); });
    }

    varnok::Doublet d;
    d.lengthMetres = Tame(Tail(bytes, 3), 1, 200);
    d.heightMetres = Tame(Tail(bytes, 4), 1, 50);
    d.diameterMm = Tame(Tail(bytes, 5), 0.5, 5);
    d.highestMhz = Tame(Tail(bytes, 6), 1, 60);
    d.ground = static_cast<varnok::NecGround>(size % 3);
    const std::string problem = varnok::DoubletProblem(d);
    const auto doublet = [&] {
        return "doublet " + Show(d.lengthMetres) + " m, " + Show(d.heightMetres) + " m high, " +
               Show(d.diameterMm) + " mm, to " + Show(d.highestMhz) + " MHz: ";
    };
    Check(fuzz::PrintableText(problem), [&] { return doublet() + Quote(problem); });
    if (problem.empty()) {
        const int n = varnok::DoubletSegments(d);
        Check(n >= 21 && n % 2 == 1, [&] { return doublet() + std::to_string(n) + " segments"; });
        const std::string text = varnok::DoubletDeck(d);
        CheckLines(text.substr(0, text.size() - 1), "doublet deck not printable");
        Check(fuzz::PrintableAscii(std::string_view(text).substr(0, text.find('\n'))) &&
                  text.find("nan") == std::string::npos && text.find("inf") == std::string::npos,
              [&] { return doublet() + Quote(text); });
        const varnok::NecDeck made = varnok::NecImpedanceDeck(text, {d.highestMhz, d.highestMhz, 1});
        Check(made.Ok(), [&] { return doublet() + "its deck refused: " + made.error; });
    }
    return 0;
}
