#include "linemath/exactsweep.h"

#include <algorithm>
#include <cmath>

#include "linemath/vectorstate.h"

namespace varnok {

std::vector<ExactPoint> ExactSweep(const ExactBand &band, const ExactFeedline &line,
                                   double sourceOhms, double watts, int points) {
    std::vector<ExactPoint> out;
    if (band.startMhz == 0) return out;
    ClearUpperVectorState();
    const int n = std::clamp(points, 2, kExactSweepMaxPoints);
    const ExactFeedline guarded = GuardedFeedline(line, band.startMhz);
    const ExactLineSetup setup = SetUpExactLine(guarded, sourceOhms, watts);
    // Copies of one empty point: value-initialising each in place took a
    // string instruction per point (`rep stos`), whose start-up cost the
    // sweep's own arithmetic per point hardly exceeded.
    out.assign(n, ExactPoint{});
    // The frequencies and loads first: their divisions then stand in no
    // point's chain of operations.
    for (int i = 0; i < n; ++i)
        BandPointAt(band, i, n, out[i].mhz, out[i].load);
    for (ExactPoint &p : out) {
        const double mhz = p.mhz;
        const Complex load = p.load;
        ExactLinePointInto(p, setup, mhz, load);
    }
    return out;
}

namespace {

template <class Point> double Lowest(std::span<const Point> points) {
    double lowest = 0;
    for (const Point &p : points)
        if (p.mhz > 0 && (lowest == 0 || p.mhz < lowest)) lowest = p.mhz;
    return lowest;
}

} // namespace

double LowestMhz(std::span<const MeasuredPoint> points) {
    return Lowest(points);
}

double LowestMhz(std::span<const ExactPoint> points) {
    return Lowest(points);
}

std::vector<ExactPoint> MeasuredSweep(std::span<const MeasuredPoint> points,
                                      const ExactFeedline &line, double sourceOhms, double watts) {
    ClearUpperVectorState();
    const ExactFeedline guarded = GuardedFeedline(line, LowestMhz(points));
    const ExactLineSetup setup = SetUpExactLine(guarded, sourceOhms, watts);
    std::vector<ExactPoint> out(points.size(), ExactPoint{});
    for (std::size_t i = 0; i < points.size(); ++i)
        ExactLinePointInto(out[i], setup, points[i].mhz, {points[i].r, points[i].x});
    return out;
}

namespace {

bool HasSwr(const ExactPoint &p) {
    return p.Ok() && p.swrTx.has_value();
}

// Frequency where the SWR, straight between points a (at or below the limit)
// and b (above it), equals `limit`.
double Crossing(const ExactPoint &a, const ExactPoint &b, double limit) {
    const double sa = *a.swrTx, sb = *b.swrTx;
    return a.mhz + (limit - sa) / (sb - sa) * (b.mhz - a.mhz);
}

} // namespace

std::optional<SwrSpan> SwrSpanAtMost(const std::vector<ExactPoint> &points, double limit) {
    const int n = static_cast<int>(points.size());
    int m = -1;
    for (int i = 0; i < n; ++i)
        if (HasSwr(points[i]) && (m < 0 || *points[i].swrTx < *points[m].swrTx)) m = i;
    if (m < 0 || !(*points[m].swrTx <= limit)) return std::nullopt;

    // Walks from the lowest point in direction `dir` to the edge of the span.
    const auto edge = [&](int dir, bool &cut) {
        int i = m;
        while (true) {
            const int j = i + dir;
            if (j < 0 || j >= n || !HasSwr(points[j])) {
                cut = true;
                return points[i].mhz;
            }
            if (*points[j].swrTx > limit) return Crossing(points[i], points[j], limit);
            i = j;
        }
    };
    bool cutBefore = false, cutAfter = false;
    const double before = edge(-1, cutBefore);
    const double after = edge(+1, cutAfter);
    SwrSpan s;
    if (before <= after) {
        s = {before, after, cutBefore, cutAfter};
    } else { // a sweep from high to low frequencies
        s = {after, before, cutAfter, cutBefore};
    }
    return s;
}

BandSummary SummariseBand(const std::vector<ExactPoint> &points) {
    BandSummary s;
    for (const ExactPoint &p : points) {
        if (!p.Ok()) {
            ++s.pointsWithoutFigures;
            continue;
        }
        if (p.swrTx && (!s.lowestSwrTx || *p.swrTx < s.lowestSwrTx->value))
            s.lowestSwrTx = AtFrequency{*p.swrTx, p.mhz};
        if (p.totalLossDb) {
            const double tl = *p.totalLossDb;
            if (!s.totalLoss) s.totalLoss = LossRange{tl, tl};
            s.totalLoss->minDb = std::min(s.totalLoss->minDb, tl);
            s.totalLoss->maxDb = std::max(s.totalLoss->maxDb, tl);
        }
        if (!s.highestVolts || p.volts.rms > s.highestVolts->max.rms)
            s.highestVolts = LineHighest{p.volts, p.mhz};
        if (!s.highestAmps || p.amps.rms > s.highestAmps->max.rms)
            s.highestAmps = LineHighest{p.amps, p.mhz};
    }
    s.span2 = SwrSpanAtMost(points, kSwrLimit2);
    s.span3 = SwrSpanAtMost(points, kSwrLimit3);
    return s;
}

} // namespace varnok
