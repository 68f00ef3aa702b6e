/*
 * Writes the sweep view's or the length planner's CSV without a display. It parses the command
 * line and then builds the main window on Qt's offscreen platform, never shown. It loads the band
 * table and, if given, a station into it, then has the sweep panel or the planner save its CSV.
 * First the user's settings file and the working folder's feedline tables are copied into a
 * scratch folder, and both the settings path and the current folder are pointed there. Each
 * failure ends in Fail, with one line on standard error and the exit code. The VARNOK methods at
 * the end return false with a reason where the window would otherwise show a dialog.
 */
#include "app/headless.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <string>

#include "app/varnok.h"
#include "core/datafile.h"
#include "planner/lengthplanner.h"
#include "planner/plannerpanel.h"
#include "station/stationpanel.h"
#include "sweep/sweeppanel.h"
#include "sweep/sweepview.h"
#include "ui/project.h"
#include "ui/settings.h"

namespace varnok {

namespace {

// Exit code for a command line that cannot be used; every other failure returns 1.
constexpr int kBadArguments = 2;

// What the command line asked for: plan chooses the planner over the sweep view. Each path is left
// empty where it was not given.
struct Request {
    bool plan = false;
    QString out, station, bands;
};

// Returns the code, so callers can end with `return Fail(...)`.
int Fail(const QString &why, int code = 1) {
    std::fprintf(stderr, "varnok: %s\n", qPrintable(why));
    return code;
}

} // namespace

bool WantsHeadless(int argc, char *argv[]) {
    // Every argument is scanned, so --csv or --plan may come anywhere on the line.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--csv") == 0 || std::strcmp(argv[i], "--plan") == 0) return true;
    return false;
}

int RunHeadless(int argc, char *argv[]) {
    Request r;
    QString problem;
    // Parsing stops at the first problem; later arguments are not looked at.
    for (int i = 1; i < argc && problem.isEmpty(); ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--csv" || a == "--plan") {
            // A non-empty out means --csv or --plan was already given.
            if (!r.out.isEmpty()) problem = "give one of --csv and --plan, once";
            else if (!hasValue) problem = QString::fromStdString(a) + " needs the CSV file to write";
            r.plan = a == "--plan";
            // The next argument is taken as the path even if it starts with a dash.
            if (hasValue) r.out = QString::fromLocal8Bit(argv[++i]);
        } else if (a == "--station") {
            if (!hasValue) problem = "--station needs a station file";
            else r.station = QString::fromLocal8Bit(argv[++i]);
        } else if (!a.empty() && a[0] == '-') {
            // Any other dash word is refused, Qt's own options included.
            problem = QStringLiteral("%1 is not an option of --csv or --plan").arg(argv[i]);
        } else if (!r.bands.isEmpty()) {
            problem = "give one band table";
        } else {
            r.bands = QString::fromLocal8Bit(argv[i]);
        }
    }
    if (problem.isEmpty() && r.bands.isEmpty()) problem = "no band table given";
    if (!problem.isEmpty())
        return Fail(problem + " (usage: varnok --csv|--plan OUT.csv [--station STATION.json] "
                              "BANDS.dat)",
                    kBadArguments);
    // Paths as given, from the folder the program was started in.
    r.out = QFileInfo(r.out).absoluteFilePath();
    // Made absolute before the current folder changes to the scratch folder below, which would
    // otherwise change what relative paths name.
    r.bands = QFileInfo(r.bands).absoluteFilePath();
    if (!r.station.isEmpty()) r.station = QFileInfo(r.station).absoluteFilePath();

    // No display is needed: the windows are never shown. What Qt says of the
    // offscreen platform's limits is not the user's concern; standard error
    // keeps the one line of a refusal.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Only fatal messages are printed, each as one line; all the others are dropped.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type == QtFatalMsg) std::fprintf(stderr, "varnok: %s\n", qPrintable(text.simplified()));
    });
    // Qt sees only the program's name, so the run's own options are not parsed as Qt options.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);

    // The user's settings (the unit, the tuner, the chain, the cable lines
    // chosen) read from a copy, and the working folder's files from a copy of
    // the ones VARNOK reads, so that this run leaves both as they were.
    QTemporaryDir scratch;
    // The scratch folder and every copy in it are deleted when this function returns.
    if (!scratch.isValid()) return Fail("no folder for the run's scratch files");
    // Taken before setPath, this is the user's settings file; the same call after setPath names
    // where the copy goes.
    const QString settingsFile = Settings().fileName();
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, scratch.filePath("config"));
    const QString copy = Settings().fileName();
    QDir().mkpath(QFileInfo(copy).absolutePath());
    // The result is not checked: with no settings file, no copy is made.
    QFile::copy(settingsFile, copy);
    const QString work = scratch.filePath("work");
    QDir().mkpath(work);
    // Relative names, so they are resolved against the folder the program started in, before the
    // folder changes below.
    for (const char *name : {"Feedlines.txt", "Feedlines-user.txt"})
        if (QFileInfo::exists(name)) QFile::copy(name, work + "/" + name);
    QDir::setCurrent(work);

    VARNOK window;
    QString message;
    // No dialog is opened; only the first message is kept.
    window.ShowMessage = [&message](const QString &, const QString &text) {
        if (message.isEmpty()) message = text.simplified();
    };
    QString why;
    if (!window.LoadBandTable(r.bands, why)) return Fail(why);
    if (!r.station.isEmpty() && !window.LoadStation(r.station, why)) return Fail(why);
    const bool ok = r.plan ? window.WritePlanCsv(r.out, why) : window.WriteSweepCsv(r.out, why);
    if (!ok) return Fail(why);
    return 0;
}

} // namespace varnok

// The VARNOK entries of a run without a display.

bool VARNOK::LoadBandTable(const QString &path, QString &why) {
    // The file is read into a copy, so a failed read leaves the current state as it was.
    varnok::Global read = g_;
    if (const varnok::FileResult r = varnok::ReadDataFile(QFile::encodeName(path).toStdString(), read);
        !r.ok) {
        why = QStringLiteral("%1 was not read: %2").arg(path, QString::fromStdString(r.why));
        return false;
    }
    g_ = std::move(read);
    // Only the file name is kept, not its folder.
    g_.DataFile = QFileInfo(path).fileName().toStdString();
    project_->RefillBoxes();
    return true;
}

bool VARNOK::LoadStation(const QString &path, QString &why) {
    QString said;
    // ShowMessage is swapped out for the call only, so the station panel's message becomes the
    // reason; if there are several, the last one is kept.
    const auto keep = ShowMessage;
    ShowMessage = [&said](const QString &, const QString &text) { said = text.simplified(); };
    const bool ok = stationPanel_->OpenStation(path);
    ShowMessage = keep;
    if (!ok) why = said;
    return ok;
}

bool VARNOK::WriteSweepCsv(const QString &path, QString &why) {
    // Opening the sweep view is what makes it; View() is null when that failed.
    sweep_->mnuSweepView_Click();
    const varnok::SweepView *view = sweep_->View();
    if (!view) {
        why = "the sweep view could not be made";
        return false;
    }
    QString reason;
    if (!view->SaveCsv(path, &reason)) {
        why = QStringLiteral("%1 was not written: %2").arg(path, reason);
        return false;
    }
    return true;
}

bool VARNOK::WritePlanCsv(const QString &path, QString &why) {
    // Same path as the sweep: open the planner, then take its view.
    planner_->mnuLengthPlanner_Click();
    varnok::LengthPlanner *planner = planner_->View();
    if (!planner) {
        why = "the length planner could not be made";
        return false;
    }
    // The loop blocks for up to 50 ms per pass while waiting for events, instead of spinning,
    // until the scan ends.
    planner->ScanNow();
    while (planner->Scanning()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    QString reason;
    if (!planner->SaveCsv(path, &reason)) {
        why = QStringLiteral("%1 was not written: %2").arg(path, reason);
        return false;
    }
    return true;
}
