// Fuzz target: the analysers' conversation on any answer. The first byte
// chooses the family asked for and the size of the pieces the answer comes
// in; the rest is what the device sends. A reading never ends the program;
// it fails with a message and nothing kept, or it holds every point asked
// for, at strictly rising frequencies, and its Touchstone file reads back
// with the program's reader to the points that have figures.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/analyser.h"
#include "core/measured.h"
#include "tests/fuzz/fuzzutil.h"

using fuzz::Check;
using varnok::AnalyserKind;
using varnok::AnalyserSession;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size == 0) return 0;
    const AnalyserKind kinds[] = {AnalyserKind::Unknown, AnalyserKind::NanoVNA,
                                  AnalyserKind::RigExpert};
    const AnalyserKind kind = kinds[data[0] % 3];
    const std::size_t piece = 1 + (data[0] >> 2);
    std::string_view answer(reinterpret_cast<const char *>(data + 1), size - 1);
    // Few points, so that short inputs can finish a reading.
    const int points = 2 + (data[0] >> 6);
    AnalyserSession s(kind, {7, 7.3, points});
    while (!answer.empty() && s.Running()) {
        s.TakeOutput();
        s.Feed(answer.substr(0, piece));
        answer.remove_prefix(std::min(piece, answer.size()));
    }
    if (s.Running()) s.TimedOut(1);
    if (s.GetState() == AnalyserSession::State::Failed) {
        Check(!s.Error().empty(), "a failure without a message");
        Check(s.TakeReading().points.empty(), "a failure kept points");
        return 0;
    }
    Check(s.GetState() == AnalyserSession::State::Done, "neither done nor failed");
    const varnok::AnalyserReading r = s.TakeReading();
    Check(int(r.points.size()) == points, "a reading of another number of points");
    std::size_t gaps = 0;
    for (std::size_t k = 0; k < r.points.size(); ++k) {
        const varnok::MeasuredPoint &p = r.points[k];
        Check(std::isfinite(p.mhz) && p.mhz >= 0, "a frequency that is no frequency");
        Check(k == 0 || p.mhz > r.points[k - 1].mhz, "frequencies that do not rise");
        const bool gap = std::isnan(p.r);
        Check(gap == std::isnan(p.x), "a gap in R alone or in X alone");
        Check(gap || (std::isfinite(p.r) && std::isfinite(p.x)), "an infinite figure");
        gaps += gap;
    }
    Check(gaps == r.gaps && gaps < r.points.size(), "gaps miscounted");
    // Points closer than the file's millihertz may fall together; others read back.
    const varnok::Measurement m =
        varnok::ReadMeasured(varnok::AnalyserTouchstone(r, {"fuzz"}), "fuzz.s1p");
    if (m.Ok()) Check(m.points.size() == r.points.size() - gaps, "the file lost points");
    return 0;
}
