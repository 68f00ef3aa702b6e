// The exact line model's fine sweep of ten bands of 201 points each, as the
// sweep view computes it after one box edit. Prints the median CPU time of
// the thread over many runs, per sweep of all bands and per point; the ratio
// against a repaint of the main window belongs to bench_varnok, which can
// take this figure as its numerator.
#include <algorithm>
#include <cstdio>
#include <vector>

#include <time.h>

#include "linemath/exactsweep.h"

namespace {

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

constexpr int kBands = 10;
constexpr int kRuns = 301;

} // namespace

int main() {
    using namespace varnok;
    // The main window's design feedline and a doublet-like load on each band.
    const ExactFeedline line{404.9, 36, .91, .152, 30};
    const double starts[kBands] = {1.8, 3.5, 5.3, 7.0, 10.1, 14.0, 18.068, 21.0, 24.89, 28.0};
    const double ends[kBands] = {2.0, 4.0, 5.4, 7.3, 10.15, 14.35, 18.168, 21.45, 24.99, 29.7};
    std::vector<ExactBand> bands;
    for (int b = 0; b < kBands; ++b)
        bands.push_back({starts[b],
                         ends[b],
                         {20.0 + 40 * b, -900.0 + 150 * b},
                         {60.0 + 45 * b, 400.0 - 60 * b}});

    std::vector<double> ms;
    volatile double sink = 0; // keeps the sweeps from being optimised away
    for (int r = 0; r < kRuns; ++r) {
        const double t0 = ThreadCpuMs();
        for (const ExactBand &band : bands) {
            const auto points = ExactSweep(band, line, 50, 100);
            sink = sink + points.back().volts.rms;
        }
        ms.push_back(ThreadCpuMs() - t0);
    }
    std::sort(ms.begin(), ms.end());
    const double median = ms[ms.size() / 2];
    std::printf("exact sweep, %d bands x %d points: %.3f ms (q25 %.3f, q75 %.3f), %.0f ns per "
                "point\n",
                kBands, kExactSweepPoints, median, ms[ms.size() / 4], ms[ms.size() * 3 / 4],
                median * 1e6 / (kBands * kExactSweepPoints));
    return 0;
}
