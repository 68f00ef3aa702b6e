// Large measured antennas in the sweep view, against the 200,000-point case
// measured in the same run: how long the GUI thread is kept from its events
// while a measurement is added (read, swept, drawn), and while a keystroke in
// a feedline box is handled, with the time until the figures are in.
//
//   bench_largemeasured [--quick]
//
// "Longest stall" is the longest gap between two ticks of a 5 ms timer on the
// GUI thread; "keystroke" is the GUI thread's time for one edit of LENGTH
// (RecomputeNow); "figures in" is wall time until the sweep is shown. Times are
// wall clock on a machine that may be shared: read the ratios, which compare
// with the 200,000-point case taken in turns with the others. Printed for
// information; never a pass or a fail.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "sweep/sweepview.h"
#include "sweeputil.h"
#include "testutil.h"

using namespace testutil;
using varnok::SweepView;

namespace {

// A sweep of `points` points from 1 to 30 MHz of a dipole-like load, as an
// analyser's CSV export.
QByteArray Sweep(int points) {
    QByteArray out = "Freq(MHz),R,X\n";
    out.reserve(qsizetype(points) * 28);
    char line[96];
    for (int k = 0; k < points; ++k) {
        const double mhz = 1 + 29.0 * k / (points - 1);
        const double phase = 2 * mhz;
        std::snprintf(line, sizeof line, "%.6f,%.2f,%.2f\n", mhz, 50 + 40 * std::cos(phase),
                      60 * std::sin(phase));
        out += line;
    }
    return out;
}

struct Figures {
    double addStallMs = 0, addMs = 0, keyMs = 0, keyStallMs = 0, keyFiguresMs = 0;
    bool refused = false;
};

// Runs events until `done`, noting the longest gap between ticks.
template <class Done> double RunUntil(Done done, double *wallMs) {
    QElapsedTimer wall, tick;
    wall.start();
    tick.start();
    double longest = 0;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        longest = std::max(longest, tick.nsecsElapsed() / 1e6);
        tick.restart();
    });
    timer.start();
    while (!done())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    longest = std::max(longest, tick.nsecsElapsed() / 1e6);
    *wallMs = wall.nsecsElapsed() / 1e6;
    return longest;
}

Figures Measure(VARNOK &w, SweepView *v, const QString &file, int turn) {
    Figures f;
    QStringList told;
    v->ShowMessage = [&](const QString &, const QString &text) { told << text; };
    // Adding: the file is read inside AddMeasured's own wait, so the timer
    // runs there too; it is started from a zero timer inside the loop.
    bool added = false, finished = false;
    QTimer::singleShot(0, [&] {
        added = v->AddMeasured(file);
        finished = true;
    });
    f.addStallMs = RunUntil([&] { return finished && !v->Sweeping(); }, &f.addMs);
    f.refused = !added;
    if (!added) return f;
    // A keystroke in LENGTH: what the view's pause ends in.
    Box(&w, "LENGTH")->setText(QString::number(200 + turn)); // never the length before
    QElapsedTimer key;
    key.start();
    v->RecomputeNow();
    f.keyMs = key.nsecsElapsed() / 1e6;
    f.keyStallMs = RunUntil([&] { return !v->Sweeping(); }, &f.keyFiguresMs);
    f.keyFiguresMs += f.keyMs;
    v->RemoveMeasured(0);
    QApplication::processEvents();
    return f;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const int runs = quick ? 1 : 3;
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir config, dir;
    // The window's last-state file goes to the temporary folder, never to the
    // folder the benchmark was started in.
    QDir::setCurrent(dir.path());
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config.path());

    const int sizes[] = {200000, 500000, 1000000, 2000000};
    std::vector<QString> files;
    for (int n : sizes) {
        files.push_back(dir.filePath(QStringLiteral("sweep-%1.csv").arg(n)));
        Put(files.back(), Sweep(n));
    }
    VARNOK w;
    w.ShowMessage = [](const QString &, const QString &) {};
    w.show();
    EnterLine(&w, "50", "100", ".66", ".5", "10");
    SweepView *v = Open(w);

    std::vector<std::vector<Figures>> all(std::size(sizes));
    for (int r = 0; r < runs; ++r)
        for (std::size_t k = 0; k < std::size(sizes); ++k)
            all[k].push_back(Measure(w, v, files[k], r * 10 + int(k)));

    std::printf("%-34s %12s %12s %12s %12s %12s\n", "measurement (CSV)", "add: stall",
                "add: all in", "key: GUI", "key: stall", "key: all in");
    std::vector<double> base(5);
    for (std::size_t k = 0; k < std::size(sizes); ++k) {
        std::vector<double> col[5];
        bool refused = false;
        for (const Figures &f : all[k]) {
            col[0].push_back(f.addStallMs);
            col[1].push_back(f.addMs);
            col[2].push_back(f.keyMs);
            col[3].push_back(f.keyStallMs);
            col[4].push_back(f.keyFiguresMs);
            refused = refused || f.refused;
        }
        char what[64];
        std::snprintf(what, sizeof what, "%d points, %.0f MB%s", sizes[k],
                      QFileInfo(files[k]).size() / 1e6, refused ? " (refused)" : "");
        std::printf("%-34s", what);
        for (int c = 0; c < 5; ++c) {
            const double m = Median(col[c]);
            if (k == 0) base[c] = m;
            char cell[32];
            if (k == 0 || base[c] <= 0)
                std::snprintf(cell, sizeof cell, "%.0f ms", m);
            else
                std::snprintf(cell, sizeof cell, "%.0f ms %.1fx", m, m / base[c]);
            std::printf(" %12s", cell);
        }
        std::printf("\n");
    }
    return 0;
}
