// VARNOK's benchmarks. Every figure is a ratio of the program's time or memory
// to a baseline's, taken in the same run and printed with its goal:
//
//   start-up to idle     VARNOK constructed, shown, its first activation done and
//                        the event loop run dry, against a bare QMainWindow
//                        treated the same way: once inside this process (warm),
//                        once as a new process of the real `varnok` against the
//                        bare program bench_bare, each in an empty folder;
//   peak memory          VmHWM of those new processes when idle;
//   PLOT ALL BANDS       with ten bands entered, against one full repaint of the
//                        main window (grab());
//   click readout        Picture1_MouseDown, against the same repaint;
//   1000th plot          the thousandth PLOT ALL BANDS after CLEAR PLOT against
//                        the first;
//   sweep view           with the ten bands shown in the sweep view, one edit of
//                        LENGTH: the view's sweep of 10 x 201 points, summary
//                        and table, and its repaint, against the same grab()
//                        of the main window; and the exact sweep alone;
//   tuner                the default tuner solved at each of those 10 x 201
//                        points along each band (StationSweep, each point
//                        started from the one before), against the same grab();
//   length planner       the planner's whole scan of the ten bands, 21 points
//                        each, over 581 lengths (10-300 ft in 0.5 ft steps),
//                        each point through the exact line and the tuner,
//                        against the same grab(); the scan shares its work
//                        among the cores, so both are wall time here.
//
// Samples of a program and its baseline are taken in turns, so that a change
// of machine load hits both; the ratio shown is the median of the ratios of
// these pairs. Times inside this process are CPU time of its
// thread, so that other work on the machine does not count; the start-up of a
// new process is wall time. Absolute figures are printed for information only.
#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSettings>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "app/varnok.h"
#include "bench/idle.h"
#include "lengthplan/lengthplan.h"
#include "linemath/exactsweep.h"
#include "planner/lengthplanner.h"
#include "tuner/stationsweep.h"
#include "tuner/tuner.h"
#include "sweep/sweepchart.h"
#include "sweep/sweepview.h"
#include "testutil.h"

extern char **environ;

namespace {

namespace fs = std::filesystem;

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

template <class F> double WallMs(F &&f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

template <class F> double TimeMs(F &&f) {
    const double t0 = ThreadCpuMs();
    f();
    return ThreadCpuMs() - t0;
}

// Quantile q (0..1) of the samples, linear between neighbours.
double Quantile(std::vector<double> v, double q) {
    if (v.empty()) return std::nan("");
    std::sort(v.begin(), v.end());
    const double at = q * (v.size() - 1);
    const auto lo = static_cast<std::size_t>(std::floor(at));
    const std::size_t hi = std::min(lo + 1, v.size() - 1);
    return v[lo] + (v[hi] - v[lo]) * (at - lo);
}
double Median(const std::vector<double> &v) {
    return Quantile(v, 0.5);
}

// ---------------------------------------------------------------------------
// The table

enum class Goal { AtMost, Below, AboutOne, None };

struct Figure {
    std::string name;
    std::vector<double> program, baseline; // paired samples, taken in turns
    const char *unit;
    Goal kind;
    double goal;
};

// Tolerance of "1.0x within noise" for the thousandth plot against the first.
constexpr double kAboutOne = 0.10;

void PrintTable(const std::vector<Figure> &figures) {
    std::printf("\n%-44s %12s %12s %7s %13s %9s %s\n", "figure", "VARNOK", "baseline", "ratio",
                "q25..q75", "goal", "");
    for (const Figure &f : figures) {
        std::vector<double> pairs;
        for (std::size_t i = 0; i < std::min(f.program.size(), f.baseline.size()); ++i)
            pairs.push_back(f.program[i] / f.baseline[i]);
        const double p = Median(f.program), b = Median(f.baseline), ratio = Median(pairs);
        bool met = false;
        char goal[32];
        switch (f.kind) {
        case Goal::AtMost:
            met = ratio <= f.goal;
            std::snprintf(goal, sizeof goal, "<= %.2fx", f.goal);
            break;
        case Goal::Below:
            met = ratio < f.goal;
            std::snprintf(goal, sizeof goal, "< %.2fx", f.goal);
            break;
        case Goal::AboutOne:
            met = std::fabs(ratio - 1) <= kAboutOne;
            std::snprintf(goal, sizeof goal, "1.0x+-%.1f", kAboutOne);
            break;
        case Goal::None:
            std::snprintf(goal, sizeof goal, "-");
            break;
        }
        char pv[32], bv[32], spread[32];
        std::snprintf(pv, sizeof pv, "%.3f %s", p, f.unit);
        std::snprintf(bv, sizeof bv, "%.3f %s", b, f.unit);
        std::snprintf(spread, sizeof spread, "%.2f..%.2fx", Quantile(pairs, 0.25),
                      Quantile(pairs, 0.75));
        std::printf("%-44s %12s %12s %6.2fx %13s %9s %s\n", f.name.c_str(), pv, bv, ratio, spread,
                    goal,
                    f.kind == Goal::None ? "(for comparison)"
                    : met                ? "met"
                                         : "MISSED");
    }
    std::fflush(stdout);
}

// ---------------------------------------------------------------------------
// New processes: the real varnok against the bare program

struct ProcessFigures {
    double ms;     // from spawning to the event loop run dry
    double peakMb; // VmHWM by then
};

long long MonotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Starts `binary` in a new empty folder under `base` with the idle probe
// preloaded, and waits until the probe has ended it.
std::optional<ProcessFigures> StartUntilIdle(const char *binary, const char *arg,
                                             const fs::path &base, int run) {
    const fs::path folder = base / ("run" + std::to_string(run));
    const fs::path out = base / ("run" + std::to_string(run) + ".probe");
    const fs::path err = base / ("run" + std::to_string(run) + ".err");
    fs::create_directory(folder);

    std::vector<std::string> env;
    for (char **e = environ; *e; ++e)
        if (std::strncmp(*e, "LD_PRELOAD=", 11) != 0 &&
            std::strncmp(*e, "VARNOK_PROBE_OUT=", 17) != 0)
            env.emplace_back(*e);
    env.push_back(std::string("LD_PRELOAD=") + IDLE_PROBE);
    env.push_back("VARNOK_PROBE_OUT=" + out.string());
    std::vector<char *> envp;
    for (std::string &s : env)
        envp.push_back(s.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    char *argv[] = {const_cast<char *>(binary), const_cast<char *>(arg), nullptr};

    pid_t pid = 0;
    const long long t0 = MonotonicNs();
    const int rc = posix_spawn(&pid, binary, &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        std::fprintf(stderr, "cannot start %s: %s\n", binary, std::strerror(rc));
        return std::nullopt;
    }
    int status = 0;
    waitpid(pid, &status, 0);

    long long idleNs = 0;
    long peakKb = 0;
    std::ifstream probe(out);
    if (!(probe >> idleNs >> peakKb) || peakKb <= 0) {
        std::ifstream messages(err);
        std::string text((std::istreambuf_iterator<char>(messages)), {});
        std::fprintf(stderr, "%s did not report idle (exit status %d):\n%s\n", binary, status,
                     text.c_str());
        return std::nullopt;
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::remove(out, ec);
    fs::remove(err, ec);
    return ProcessFigures{(idleNs - t0) / 1e6, peakKb / 1024.0};
}

bool MeasureProcesses(int warmup, int runs, std::vector<Figure> &figures) {
    char pattern[] = "/tmp/varnok-bench-XXXXXX";
    if (!mkdtemp(pattern)) {
        std::perror("mkdtemp");
        return false;
    }
    const fs::path base = pattern;
    // The programs: varnok, the bare window, the bare window with a line of text.
    struct Program {
        const char *binary, *arg;
        std::vector<double> ms, peakMb;
    } programs[] = {{VARNOK_BINARY, nullptr, {}, {}},
                    {BARE_BINARY, nullptr, {}, {}},
                    {BARE_BINARY, "--text", {}, {}}};
    constexpr int kPrograms = 3;
    bool ok = true;
    int run = 0;
    for (int i = 0; ok && i < warmup + runs; ++i) {
        // A different one goes first each time, so that none always follows another.
        for (int k = 0; ok && k < kPrograms; ++k) {
            Program &p = programs[(i + k) % kPrograms];
            const std::optional<ProcessFigures> f = StartUntilIdle(p.binary, p.arg, base, run++);
            ok = f.has_value();
            if (ok && i >= warmup) p.ms.push_back(f->ms), p.peakMb.push_back(f->peakMb);
        }
    }
    std::error_code ec;
    fs::remove_all(base, ec);
    if (!ok) return false;
    const Program &v = programs[0], &bare = programs[1], &text = programs[2];
    figures.push_back(
        {"start-up to idle, new process (vs bare)", v.ms, bare.ms, "ms", Goal::AtMost, 1.2});
    figures.push_back({"peak resident memory, new process (vs bare)", v.peakMb, bare.peakMb, "MB",
                       Goal::AtMost, 1.15});
    figures.push_back(
        {"  start-up, vs bare window with a label", v.ms, text.ms, "ms", Goal::None, 0});
    figures.push_back(
        {"  peak memory, vs bare window with a label", v.peakMb, text.peakMb, "MB", Goal::None, 0});
    return true;
}

// ---------------------------------------------------------------------------
// Inside this process

const auto kQuiet = [](const QString &, const QString &) {};

void StartInProcess(int warmup, int runs, std::vector<Figure> &figures) {
    Figure f{"start-up to idle, in process (vs bare)", {}, {}, "ms", Goal::AtMost, 1.2};
    auto bare = [] {
        const double t0 = ThreadCpuMs();
        auto *w = new QMainWindow;
        w->show();
        bench::RunUntilIdle();
        const double ms = ThreadCpuMs() - t0;
        delete w;
        return ms;
    };
    auto varnok = [] {
        QFile::remove("last.dat"); // every window starts in an empty folder
        const double t0 = ThreadCpuMs();
        auto *w = new VARNOK;
        w->ShowMessage = kQuiet;
        w->show();
        bench::RunUntilIdle();
        const double ms = ThreadCpuMs() - t0;
        delete w;
        return ms;
    };
    for (int i = 0; i < warmup + runs; ++i) {
        double v = 0, b = 0;
        if (i % 2 == 0)
            v = varnok(), b = bare();
        else
            b = bare(), v = varnok();
        bench::RunUntilIdle();
        if (i >= warmup) f.program.push_back(v), f.baseline.push_back(b);
    }
    figures.push_back(f);
}

// Ten bands from 160 m to 6 m, typed into the boxes, and the feedline.
void EnterTenBands(VARNOK &w) {
    struct Band {
        const char *band, *f0, *f1;
    };
    const Band bands[] = {{"1", "1.8", "2"},    {"2", "3.5", "4"},
                          {"3", "7", "7.3"},    {"4", "10.1", "10.15"},
                          {"5", "14", "14.35"}, {"6", "18.068", "18.168"},
                          {"7", "21", "21.45"}, {"8", "24.89", "24.99"},
                          {"9", "28", "29.7"},  {"10", "50", "54"}};
    int k = 0;
    for (const Band &b : bands) {
        ++k;
        using testutil::Type;
        Type(&w, "BAND", b.band);
        Type(&w, "FRQ", b.f0);
        Type(&w, "LDR", QString::number(40 + 30 * k));
        Type(&w, "LDX", QString::number(-200 + 25 * k));
        Type(&w, "FRQEND", b.f1);
        Type(&w, "LDREND", QString::number(90 + 40 * k));
        Type(&w, "LDXEND", QString::number(150 + 35 * k));
    }
    const std::pair<const char *, const char *> feedline[] = {
        {"BAND", "1"},    {"COLOR", "1"}, {"LNZ", "50"},    {"PWR", "100"},  {"Z0", "404.9"},
        {"LENGTH", "36"}, {"VF", ".91"},  {"LOSS", ".152"}, {"FRLOSS", "30"}};
    for (auto [name, text] : feedline)
        testutil::Type(&w, name, text);
}

QPushButton *Button(VARNOK &w, const char *name) {
    auto *b = w.findChild<QPushButton *>(name);
    if (!b) qFatal("no button named %s", name);
    return b;
}

void Commands(int warmup, int runs, int rounds, std::vector<Figure> &figures) {
    QFile::remove("last.dat");
    VARNOK w;
    w.ShowMessage = kQuiet;
    w.show();
    bench::RunUntilIdle();
    EnterTenBands(w);
    bench::RunUntilIdle();
    QPushButton *plotAll = Button(w, "Command3");
    QPushButton *clear = Button(w, "Command2");
    plotAll->click();
    if (!w.StatusText().isEmpty())
        std::printf("note: PLOT ALL BANDS says \"%s\"\n", qPrintable(w.StatusText()));

    // A press of the button: the command itself; the chart's repaint that it
    // asks for happens afterwards, outside the timing, as it does on screen.
    Figure plot{"PLOT ALL BANDS, ten bands (vs grab())", {}, {}, "ms", Goal::Below, 1.0};
    Figure click{"click readout (vs grab())", {}, {}, "ms", Goal::Below, 1.0};
    for (int i = 0; i < warmup + runs; ++i) {
        const double g = TimeMs([&] { QPixmap shot = w.grab(); });
        const double p = TimeMs([&] { plotAll->click(); });
        bench::RunUntilIdle();
        // Point 6 of each band in turn (SIDE BY SIDE: band k spans x = k-1..k).
        const float x = static_cast<float>(i % 10) + 0.55f;
        const double c = TimeMs([&] { w.Picture1_MouseDown(1, 0, x, 7.5f); });
        bench::RunUntilIdle();
        if (i >= warmup) {
            plot.program.push_back(p), plot.baseline.push_back(g);
            click.program.push_back(c), click.baseline.push_back(g);
        }
    }
    if (!w.StatusText().isEmpty())
        std::printf("note: the readout says \"%s\"\n", qPrintable(w.StatusText()));
    figures.push_back(plot);
    figures.push_back(click);

    // Each round: CLEAR PLOT, then a thousand presses of PLOT ALL BANDS with the
    // chart repainted after each; the first and the thousandth are timed.
    Figure growth{"1000th PLOT ALL BANDS (vs the 1st)", {}, {}, "ms", Goal::AboutOne, 1.0};
    for (int r = 0; r < 1 + rounds; ++r) {
        clear->click();
        bench::RunUntilIdle();
        const double first = TimeMs([&] { plotAll->click(); });
        bench::RunUntilIdle();
        for (int k = 2; k < 1000; ++k) {
            plotAll->click();
            bench::RunUntilIdle();
        }
        const double last = TimeMs([&] { plotAll->click(); });
        bench::RunUntilIdle();
        if (r >= 1) growth.program.push_back(last), growth.baseline.push_back(first);
    }
    figures.push_back(growth);
}

// The sweep view after one edit of a feedline box, which sweeps every band
// again: what the view does when its pause has passed (RecomputeNow: the
// exact sweep of ten bands of 201 points and their summaries; the station's
// tuner along them and the band table too where the page shown needs them)
// and its repaint (grab() of the whole view: the chart on the page shown is
// drawn again, the other pages when they are shown), against a repaint of
// the main window. The exact sweep alone is timed against the same repaint.
void SweepViewFigures(int warmup, int runs, std::vector<Figure> &figures) {
    QFile::remove("last.dat");
    VARNOK w;
    w.ShowMessage = kQuiet;
    w.show();
    bench::RunUntilIdle();
    EnterTenBands(w);
    testutil::Choose(&w, "mnuSweepView");
    auto *view = w.findChild<varnok::SweepView *>("SweepView");
    if (!view) qFatal("no sweep view");
    view->resize(1100, 760);
    bench::RunUntilIdle();
    view->RecomputeNow();
    if (view->Results().Bands().size() != 10) qFatal("the sweep view does not show ten bands");
    QLineEdit *length = testutil::Box(&w, "LENGTH");

    // The feedline and bands as the view reads them, for the bare sweep.
    const varnok::SweepInputs inputs = view->Results().Inputs();
    volatile double sink = 0;
    const auto sweepAll = [&] {
        for (const varnok::SweepBandInput &band : inputs.bands)
            sink =
                sink + varnok::ExactSweep(band.ends, inputs.line, inputs.sourceOhms, inputs.watts)
                           .back()
                           .volts.rms;
    };

    using Page = varnok::SweepView::Page;
    Figure swr{"sweep view, SWR page, one edit (vs grab())", {}, {}, "ms", Goal::AtMost, 2.2};
    Figure smith{"sweep view, Smith page, one edit (vs grab())", {}, {}, "ms", Goal::AtMost, 2.2};
    Figure stationPage{"  the same, Station page (vs grab())", {}, {}, "ms", Goal::None, 0};
    Figure recompute{"  of it: the sweep and its summaries (vs grab())", {}, {}, "ms", Goal::None,
                     0};
    Figure draw{"  of it: drawing the SWR chart (vs grab())", {}, {}, "ms", Goal::None, 0};
    Figure repaint{"  repaint of the view, unchanged (vs grab())", {}, {}, "ms", Goal::None, 0};
    Figure sweep{"exact sweep, 10 x 201 points (vs grab())", {}, {}, "ms", Goal::AtMost, 0.3};
    Figure tuner{"tuner, 10 x 201 points (vs grab())", {}, {}, "ms", Goal::Below, 1.0};
    // The line's input impedance at every point of the sweep, into the
    // default tuner (a high-pass T whose free C2 is searched at each point,
    // starting from the point before it), band by band as the view does it.
    std::vector<std::vector<varnok::ExactPoint>> tunerBands;
    for (const varnok::SweepBandInput &band : inputs.bands)
        tunerBands.push_back(
            varnok::ExactSweep(band.ends, inputs.line, inputs.sourceOhms, inputs.watts));
    const auto tuneAll = [&] {
        const varnok::Tuner station;
        for (const auto &points : tunerBands)
            for (const varnok::StationPoint &s :
                 varnok::StationSweep(station, points, inputs.sourceOhms, inputs.watts))
                sink = sink + s.tuner.wattsOut;
    };
    int edit = 0;
    for (int i = 0; i < warmup + runs; ++i) {
        const double g = TimeMs([&] { QPixmap shot = w.grab(); });
        double pages[4] = {0, 0, 0, 0}, r = 0;
        for (Page page : {Page::Swr, Page::Smith, Page::Station}) {
            view->ShowPage(page);
            bench::RunUntilIdle();
            length->setText(++edit % 2 ? "37" : "36"); // the view's pause begins
            const double t0 = ThreadCpuMs();
            view->RecomputeNow(); // what the pause's end runs
            const double t1 = ThreadCpuMs();
            QPixmap shot = view->grab();
            pages[static_cast<int>(page)] = ThreadCpuMs() - t0;
            if (page == Page::Swr) r = t1 - t0;
        }
        // The parts: the SWR chart drawn into an image of its size, and a
        // repaint of the view with nothing changed (widgets and the chart's blit).
        view->ShowPage(Page::Swr);
        bench::RunUntilIdle();
        varnok::SweepChart *chart = view->Chart(Page::Swr);
        QImage image(chart->size(), QImage::Format_ARGB32_Premultiplied);
        const double d = TimeMs([&] {
            QPainter p(&image);
            chart->Paint(p, QRectF(QPointF(0, 0), QSizeF(chart->size())));
        });
        { QPixmap first = view->grab(); } // draws what the page change left to draw
        const double still = TimeMs([&] { QPixmap shot = view->grab(); });
        const double e = TimeMs(sweepAll);
        const double t = TimeMs(tuneAll);
        bench::RunUntilIdle();
        if (i >= warmup) {
            swr.program.push_back(pages[0]), swr.baseline.push_back(g);
            smith.program.push_back(pages[1]), smith.baseline.push_back(g);
            stationPage.program.push_back(pages[3]), stationPage.baseline.push_back(g);
            recompute.program.push_back(r), recompute.baseline.push_back(g);
            sweep.program.push_back(e), sweep.baseline.push_back(g);
            tuner.program.push_back(t), tuner.baseline.push_back(g);
            draw.program.push_back(d), draw.baseline.push_back(g);
            repaint.program.push_back(still), repaint.baseline.push_back(g);
        }
    }
    view->close();
    figures.push_back(swr);
    figures.push_back(smith);
    figures.push_back(stationPage);
    figures.push_back(recompute);
    figures.push_back(draw);
    figures.push_back(repaint);
    figures.push_back(sweep);
    figures.push_back(tuner);
}

// The sweep view's edit (LENGTH changed: the sweep of ten bands of 201
// points with the station's tuner along them, the table, and the repaint of
// the SWR page) through a feed chain of three elements (the main line, a 4:1
// balun with a stated loss, 30 ft of coax), against the same edit with the
// main line alone. The two take turns, each after its station file is opened.
void ChainFigures(int warmup, int runs, std::vector<Figure> &figures) {
    QFile::remove("last.dat");
    VARNOK w;
    w.ShowMessage = kQuiet;
    w.show();
    bench::RunUntilIdle();
    EnterTenBands(w);
    testutil::Choose(&w, "mnuSweepView");
    auto *view = w.findChild<varnok::SweepView *>("SweepView");
    if (!view) qFatal("no sweep view");
    view->resize(1100, 760);
    view->ShowPage(varnok::SweepView::Page::Swr);
    bench::RunUntilIdle();
    const auto write = [](const char *name, const QByteArray &json) {
        QFile f(name);
        if (!f.open(QIODevice::WriteOnly) || f.write(json) != json.size()) qFatal("no station file");
        return QString(name);
    };
    const QString alone = write("alone.json", R"({"chain": [{"line": "main"}]})");
    const QString chain = write(
        "chain.json", R"({"chain": [{"line": "main"}, {"balun": {"ratio": 4, "loss_db": 0.2}},
        {"line": {"z0": 50, "vf": 0.66, "loss_db_per_100ft": 1.1, "loss_mhz": 30, "length_ft": 30}}]})");
    QLineEdit *length = testutil::Box(&w, "LENGTH");
    int edit = 0;
    const auto editMs = [&](const QString &station) {
        QString why;
        if (!w.LoadStation(station, why)) qFatal("station not opened: %s", qPrintable(why));
        view->RecomputeNow();
        bench::RunUntilIdle();
        length->setText(++edit % 2 ? "37" : "36");
        const double t0 = ThreadCpuMs();
        view->RecomputeNow();
        QPixmap shot = view->grab();
        return ThreadCpuMs() - t0;
    };
    Figure f{"sweep view, one edit, chain of 3 (vs the line alone)", {}, {}, "ms", Goal::AtMost, 1.5};
    for (int i = 0; i < warmup + runs; ++i) {
        const double base = editMs(alone);
        const double three = editMs(chain);
        if (view->Results().Inputs().chain.size() != 3) qFatal("the chain is not swept");
        if (i >= warmup) f.program.push_back(three), f.baseline.push_back(base);
    }
    view->close();
    figures.push_back(f);
}

// The feedline length planner's whole scan: the ten bands as the planner reads
// them from the main window (21 points each), 10-300 ft in 0.5 ft steps, the
// default tuner, on this thread, against a repaint of the main window.
void PlannerFigures(int warmup, int runs, std::vector<Figure> &figures) {
    QFile::remove("last.dat");
    VARNOK w;
    w.ShowMessage = kQuiet;
    w.show();
    bench::RunUntilIdle();
    EnterTenBands(w);
    testutil::Choose(&w, "mnuLengthPlanner");
    auto *planner = w.findChild<varnok::LengthPlanner *>("LengthPlanner");
    if (!planner) qFatal("no length planner");
    if (!QTest::qWaitFor([planner] { return !planner->Scanning(); }, 600000))
        qFatal("the planner's scan did not end");
    varnok::PlanInputs inputs = planner->Inputs();
    planner->close();
    inputs.fromFeet = 10;
    inputs.toFeet = 300;
    inputs.stepFeet = 0.5;
    if (inputs.bands.size() != 10) qFatal("the planner does not plan for ten bands");
    Figure scan{"length planner, 10 x 21 points x 581 lengths (vs grab())", {}, {}, "ms",
                Goal::Below, 20.0};
    volatile std::size_t sink = 0;
    for (int i = 0; i < warmup + runs; ++i) {
        const double g = WallMs([&] { QPixmap shot = w.grab(); });
        const double p = WallMs([&] { sink = sink + varnok::PlanLengths(inputs).ranges.size(); });
        if (i >= warmup) scan.program.push_back(p), scan.baseline.push_back(g);
    }
    figures.push_back(scan);
}

// Qt's warnings (the offscreen platform's "does not support
// propagateSizeHints()" for every window) would bury the table.
void QuietMessages(QtMsgType type, const QMessageLogContext &, const QString &text) {
    if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", qPrintable(text));
}

} // namespace

int main(int argc, char *argv[]) {
    bool quick = false, inProcessOnly = false, sweepOnly = false, plannerOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0)
            quick = true;
        else if (std::strcmp(argv[i], "--in-process") == 0)
            inProcessOnly = true;
        else if (std::strcmp(argv[i], "--sweep-view") == 0)
            sweepOnly = inProcessOnly = true;
        else if (std::strcmp(argv[i], "--planner") == 0)
            plannerOnly = inProcessOnly = true;
        else {
            std::fprintf(stderr, "usage: %s [--quick] [--in-process] [--sweep-view] [--planner]\n",
                         argv[0]);
            return 2;
        }
    }
    // The offscreen platform unless the caller chose one (run.sh --xvfb: xcb).
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("LC_ALL", "C.UTF-8", 0);
    const int scale = quick ? 4 : 1;
    qInstallMessageHandler(QuietMessages);

    std::vector<Figure> figures;
    if (!inProcessOnly) {
        std::printf("starting varnok and the bare window as new processes...\n");
        std::fflush(stdout);
        if (!MeasureProcesses(2, 40 / scale, figures)) return 1;
    }

    QApplication app(argc, argv);
    testutil::Folder folder; // an empty working folder for the windows made here
    // The sweep view remembers its window there too, not in the user's settings.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.Path());
    std::printf("in process: start-up, commands, a thousand plots...\n");
    std::fflush(stdout);
    if (!sweepOnly && !plannerOnly) {
        StartInProcess(3, 40 / scale, figures);
        Commands(5, 60 / scale, quick ? 5 : 15, figures);
    }
    if (!plannerOnly) SweepViewFigures(5, 60 / scale, figures);
    if (!plannerOnly) ChainFigures(3, 30 / scale, figures);
    if (!sweepOnly) PlannerFigures(2, 20 / scale, figures);

    std::printf("\nVARNOK benchmarks: Qt %s, platform %s, build %s, medians; ratio: median of the\n"
                "ratios of paired samples, with their quartiles\n",
                qVersion(), qPrintable(QGuiApplication::platformName()), BENCH_BUILD_TYPE);
    PrintTable(figures);
    return 0;
}
