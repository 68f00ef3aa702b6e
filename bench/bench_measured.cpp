// Reading a measured sweep of 200 000 points, as a Touchstone file and as a
// CSV export, against reading the same file's bytes into a string.
//
//   bench_measured [--quick]
//
// Each run reads the file both ways in turns (so that a change of machine load
// hits both); the figure is the median of the ratios of these pairs, with
// their quartiles. Times are CPU time of this thread, the file in the page
// cache. Each file is timed twice: with fresh memory for every read, as when
// the program reads a file once (the page faults of the new memory count,
// for the bytes as for the points), and with freed memory kept in the
// process, which leaves the work of reading itself. The goal of one second
// applies to the first. Printed for information; never a pass or a fail.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <malloc.h>
#include <time.h>
#include <unistd.h>

#include "core/measured.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPoints = 200000;

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Quantile q (0..1) of the samples, linear between neighbours.
double Quantile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    const double at = q * static_cast<double>(v.size() - 1);
    const auto lo = static_cast<std::size_t>(std::floor(at));
    const std::size_t hi = std::min(lo + 1, v.size() - 1);
    return v[lo] + (v[hi] - v[lo]) * (at - static_cast<double>(lo));
}

// A sweep from 1 to 30 MHz of a dipole-like load, as analysers write it:
// Touchstone with Hz and S as real and imaginary part, or CSV of MHz, R, X.
std::string Sweep(bool csv) {
    std::string out = csv ? "Freq(MHz),R,X,SWR\n" : "! bench sweep\n# Hz S RI R 50\n";
    out.reserve(static_cast<std::size_t>(kPoints) * 48);
    char line[128];
    for (int k = 0; k < kPoints; ++k) {
        const double hz = 1e6 + 145.0 * k;
        const double phase = 2e-6 * hz;
        const double a = 0.6 * std::cos(phase), b = 0.6 * std::sin(phase);
        if (csv)
            std::snprintf(line, sizeof line, "%.6f,%.3f,%.3f,%.2f\n", hz / 1e6, 50 + 40 * a, 60 * b,
                          1.5);
        else
            std::snprintf(line, sizeof line, "%.0f %.9f %.9f\n", hz, a, b);
        out += line;
    }
    return out;
}

std::string Bytes(const fs::path &file) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes(static_cast<std::size_t>(fs::file_size(file)), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// Times reading `file` both ways `runs` times and prints one row.
bool Row(const std::string &what, const fs::path &file, int runs) {
    std::vector<double> parse, bytes, ratio;
    std::size_t points = 0;
    for (int k = 0; k < runs + 1; ++k) { // the first pair warms the caches
        double t0 = ThreadCpuMs();
        const std::string raw = Bytes(file);
        const double tb = ThreadCpuMs() - t0;
        t0 = ThreadCpuMs();
        const varnok::Measurement m = varnok::ReadMeasuredFile(file);
        const double tp = ThreadCpuMs() - t0;
        if (!m.Ok()) {
            std::fprintf(stderr, "%s: %s\n", what.c_str(), m.error->Text().c_str());
            return false;
        }
        points = m.points.size();
        if (raw.empty() || k == 0) continue;
        bytes.push_back(tb);
        parse.push_back(tp);
        ratio.push_back(tp / tb);
    }
    char quartiles[32];
    std::snprintf(quartiles, sizeof quartiles, "%.1f..%.1fx", Quantile(ratio, 0.25),
                  Quantile(ratio, 0.75));
    const double median = Quantile(parse, 0.5);
    std::printf("%-42s %7zu %9.2f ms %9.2f ms %7.1fx %14s\n", what.c_str(), points, median,
                Quantile(bytes, 0.5), Quantile(ratio, 0.5), quartiles);
    return true;
}

} // namespace

int main(int argc, char **argv) {
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const int runs = quick ? 5 : 21;
    const fs::path dir = fs::temp_directory_path() / ("bench_measured." + std::to_string(getpid()));
    fs::create_directories(dir);
    bool ok = true;
    std::printf("%-42s %7s %12s %12s %8s %14s\n", "file, memory", "points", "read", "bytes only",
                "ratio", "q25..q75");
    for (const bool csv : {false, true}) {
        const fs::path file = dir / (csv ? "sweep.csv" : "sweep.s1p");
        const std::string text = Sweep(csv);
        std::ofstream(file, std::ios::binary)
            .write(text.data(), static_cast<std::streamsize>(text.size()));
        const std::string what = std::string(csv ? "CSV" : "Touchstone S RI") + ", " +
                                 std::to_string(text.size() >> 20) + " MiB, ";
        // Large blocks from mmap and back to the system when freed: fresh
        // pages for every read.
        mallopt(M_MMAP_THRESHOLD, 128 << 10);
        mallopt(M_TRIM_THRESHOLD, 128 << 10);
        ok = Row(what + "fresh (goal < 1 s)", file, runs) && ok;
        // Everything from the heap, kept when freed.
        mallopt(M_MMAP_THRESHOLD, 256 << 20);
        mallopt(M_TRIM_THRESHOLD, 1 << 30);
        ok = Row(what + "reused", file, runs) && ok;
    }
    fs::remove_all(dir);
    return ok ? 0 : 1;
}
