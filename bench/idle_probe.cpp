// Preloaded (LD_PRELOAD) into a program whose start-up is measured. When the
// program's event loop has started and run dry, it writes two numbers to the
// file named by VARNOK_PROBE_OUT: the moment, as CLOCK_MONOTONIC nanoseconds,
// and the peak resident memory so far (VmHWM of /proc/self/status, kB). It then
// ends the process at once, so the program's teardown is not measured. Without
// VARNOK_PROBE_OUT it does nothing.
#include <QCoreApplication>
#include <QTimer>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <unistd.h>

#include "bench/idle.h"

namespace {

long PeakResidentKb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

void ArmProbe() {
    const char *out = std::getenv("VARNOK_PROBE_OUT");
    if (!out || !*out) return;
    const std::string path = out;
    // Runs from QCoreApplication's constructor; the zero timer fires once the
    // program's main() has shown its window and entered the event loop.
    QTimer::singleShot(0, [path] {
        bench::RunUntilIdle();
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const long long ns = static_cast<long long>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
        {
            std::ofstream file(path);
            file << ns << ' ' << PeakResidentKb() << '\n';
        }
        _exit(0);
    });
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(ArmProbe)
