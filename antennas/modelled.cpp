// Modelled antennas: a NEC-2 deck, from a file or from the doublet form, run
// through nec2c at the bands' sweep points and added like a measured antenna.
#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QProgressDialog>
#include <QStandardPaths>
#include <algorithm>
#include <utility>

#include "antennas/antennasources.h"
#include "antennas/doubletform.h"
#include "antennas/necrun.h"
#include "core/nec.h"
#include "ui/settings.h"

namespace varnok {

namespace {

const QString kTitle = QStringLiteral("Add modelled antenna");
const QString kModelFolderKey = QStringLiteral("SweepView/modelFolder");
// Appended to every failure message in this file.
const QString kNothingAdded = QStringLiteral("\n\nNothing was added.");
// Holds the program file's path, size and modification time as one string; the speed under
// kSpeedKey counts only while this string still matches.
const QString kSpeedOfKey = QStringLiteral("Model/nec2cTimed");
const QString kSpeedKey = QStringLiteral("Model/nec2cSecondsPerUnit");
// The timing run takes a few tenths of a second; a nec2c that needs longer
// is far too slow for the estimate to matter.
constexpr int kSpeedWaitMs = 20000;
// Decks are a few kilobytes; a file far larger is no deck.
constexpr qint64 kMostDeckBytes = qint64{4} << 20;

} // namespace

// Checks in order, each able to stop the run: a refusal (message, false), long segments (asked),
// then the estimated time (asked only when long). With 2.5e-8 s per unit and a 300 s limit, any
// deck of at most 1.2e10 work units is accepted without timing nec2c.
bool AntennaSources::DeckAccepted(const QString &name, const QString &program,
                                  const std::string &deck, const std::vector<NecSweep> &sweeps) {
    const NecDeckCheck check = CheckNecDeck(deck, sweeps);
    if (!check.refusal.empty()) {
        ShowMessage(kTitle, QStringLiteral("%1 cannot be run:\n\n%2")
                                    .arg(name, QString::fromStdString(check.refusal)) +
                                kNothingAdded);
        return false;
    }
    if (!check.longSegments.empty() &&
        !AskRunAnyway(kTitle,
                      QStringLiteral("%1 has segments too long for the highest band: NEC's "
                                     "figures are unreliable there.\n\n%2\n\nRun it anyway?")
                          .arg(name, QString::fromStdString(check.longSegments))))
        return false;
    // Only a run that might be long is timed: a slow machine's figure first.
    if (check.workUnits * kSlowestSecondsPerUnit <= kAskAboveSeconds) return true;
    // Only a deck above that bound has nec2c's speed measured. For 2e10 units at a timed 5e-9 s
    // per unit, 100 s runs at once; when untimed, 2e10 × 2.5e-8 gives 500 s, and the user is
    // asked.
    const double perUnit = Nec2cSecondsPerUnit ? Nec2cSecondsPerUnit(program) : 0;
    const double seconds = check.workUnits * (perUnit > 0 ? perUnit : kSlowestSecondsPerUnit);
    if (seconds <= kAskAboveSeconds) return true;
    const QString how = perUnit > 0 ? QStringLiteral("on this machine")
                                    : QStringLiteral("on a slow machine (this one's nec2c "
                                                     "could not be timed)");
    // The run proceeds only when the user chooses "Run anyway"; Cancel is the default.
    return AskRunAnyway(
        kTitle,
        QStringLiteral("nec2c would take %1 %2 to compute %3: %4 segments at %5 "
                       "frequencies%6.\n\nRun it anyway? Cancel stops it at any time.")
            .arg(QString::fromStdString(DurationText(seconds)), how, name)
            .arg(check.segments)
            .arg(check.frequencies)
            .arg(check.sommerfeld ? QStringLiteral(" over Sommerfeld-Norton ground") : QString()));
}

double AntennaSources::RememberedNec2cSpeed(const QString &program) {
    // The speed belongs to the program's file: another nec2c is timed anew.
    const QFileInfo info(program);
    // Path, size and modification time together identify the binary, so a nec2c replaced at the
    // same path is timed again.
    const QString which = QStringLiteral("%1|%2|%3")
                              .arg(info.absoluteFilePath())
                              .arg(info.size())
                              .arg(info.lastModified().toMSecsSinceEpoch());
    Settings s;
    if (s.value(kSpeedOfKey).toString() == which) {
        bool ok = false;
        const double perUnit = s.value(kSpeedKey).toDouble(&ok);
        // A remembered figure outside any machine's reach is measured again.
        if (ok && perUnit > 1e-14 && perUnit < 1e-5) return perUnit;
    }
    // The timing runs on the calling thread for up to kSpeedWaitMs, so the wait cursor shows
    // meanwhile; it is restored right after the call.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const double perUnit = MeasureNec2cSpeed(program, kSpeedWaitMs, nullptr);
    QApplication::restoreOverrideCursor();
    // A failed timing (0) is not stored, so the next long deck tries again; the caller then uses
    // the slow machine's figure.
    if (perUnit > 0) {
        s.setValue(kSpeedOfKey, which);
        s.setValue(kSpeedKey, perUnit);
    }
    return perUnit;
}

bool AntennaSources::RunModel(const QString &path, const std::string &deck) {
    // Only one model runs at a time; a second request starts nothing.
    if (run_) return false;
    const QString name = QFileInfo(path).fileName();
    const QString program =
        FindNec2c ? FindNec2c() : QStandardPaths::findExecutable(QStringLiteral("nec2c"));
    if (program.isEmpty()) {
        ShowMessage(kTitle, QStringLiteral("nec2c, the NEC-2 engine that computes the model, is "
                                           "not installed (it is not on the PATH).\n\nInstall "
                                           "it with:\n    sudo apt-get install nec2c") +
                                kNothingAdded);
        return false;
    }
    std::vector<NecSweep> sweeps = BandSweeps ? BandSweeps() : std::vector<NecSweep>();
    if (sweeps.empty()) {
        ShowMessage(kTitle, QStringLiteral("No band has a start frequency. The model is "
                                           "computed at the bands' sweep points: enter a band "
                                           "in the main window first.") +
                                kNothingAdded);
        return false;
    }
    // Only the first band is used, and only to learn whether the deck can be read; its error is
    // shown with the file's name.
    if (const NecDeck check = NecImpedanceDeck(deck, sweeps.front()); !check.Ok()) {
        ShowMessage(kTitle,
                    QStringLiteral("%1: %2").arg(name, QString::fromStdString(check.error)) +
                        kNothingAdded);
        return false;
    }
    if (!DeckAccepted(name, program, deck, sweeps)) return false;

    // The covered ranges are taken before the sweeps are moved into NecRun.
    std::vector<MhzRange> computed = CoveredRanges(sweeps);
    run_ = new NecRun(program, deck, name, std::move(sweeps), this);
    progress_ = new QProgressDialog(
        QStringLiteral("nec2c computes %1 at %2 frequencies…").arg(name).arg(run_->Total()),
        QStringLiteral("Cancel"), 0, run_->Total(), window_);
    progress_->setObjectName("SweepModelProgress");
    progress_->setWindowTitle(kTitle);
    progress_->setWindowModality(Qt::WindowModal);
    progress_->setMinimumDuration(0);
    // With these off, reaching the maximum neither closes nor resets the window; it stays up until
    // Finished removes it.
    progress_->setAutoClose(false);
    progress_->setAutoReset(false);
    connect(progress_, &QProgressDialog::canceled, this, &AntennaSources::CancelModel);
    // Escape closes the window without "canceled": it cancels all the same.
    connect(progress_, &QDialog::rejected, this, &AntennaSources::CancelModel);
    connect(run_, &NecRun::Progress, progress_, &QProgressDialog::setValue);
    connect(run_, &NecRun::Finished, this,
            [this, path, computed = std::move(computed)](bool ok, const QString &message) {
                // run_ is cleared first, so ModelRunning() is false and a new run can start from
                // within AddPoints' handlers. The points are taken before deleteLater, which
                // defers the deletion because this runs inside NecRun's own signal.
                NecRun *run = std::exchange(run_, nullptr);
                std::vector<MeasuredPoint> points =
                    ok ? run->Points() : std::vector<MeasuredPoint>();
                run->deleteLater();
                if (QProgressDialog *progress = std::exchange(progress_, nullptr)) {
                    // The window is cut off from CancelModel before it is hidden, so nothing it
                    // emits while going away can cancel a run started afterwards.
                    progress->disconnect(this);
                    progress->hide();
                    progress->deleteLater();
                }
                // A failure with an empty message adds nothing and says nothing.
                if (ok)
                    AddPoints(path, std::move(points), true, computed);
                else if (!message.isEmpty())
                    ShowMessage(kTitle, message + kNothingAdded);
            });
    progress_->show();
    // The run is started only after the window is shown; RunModel then returns at once and the
    // result arrives through Finished.
    run_->Start();
    return true;
}

void AntennaSources::CancelModel() {
    if (run_) run_->Cancel();
}

void AntennaSources::AddModelled_Click() {
    Settings s;
    const QString path = AskOpenFileName(
        kTitle, s.value(kModelFolderKey).toString(),
        QStringLiteral("NEC-2 deck (*.nec);;nec2c output or xnec2c CSV (*.out *.txt *.csv);;"
                       "All files (*)"));
    if (path.isEmpty()) return;
    const QFileInfo info(path);
    // The folder is remembered as soon as a file is chosen, even if that file then fails.
    s.setValue(kModelFolderKey, info.absolutePath());
    // What a model run printed, or xnec2c's CSV, is read as a measurement.
    if (info.suffix().compare(QStringLiteral("nec"), Qt::CaseInsensitive) != 0) {
        AddMeasured(path);
        return;
    }
    QFile f(info.absoluteFilePath());
    // The reasons are tested in the same order as the conditions. A missing file also fails
    // isFile, so it is reported as missing first, and errorString is used only when opening
    // failed.
    if (!info.isFile() || info.size() > kMostDeckBytes || !f.open(QIODevice::ReadOnly)) {
        const QString why = !info.exists()   ? QStringLiteral("the file does not exist")
                            : !info.isFile() ? QStringLiteral("it is not a plain file")
                            : info.size() > kMostDeckBytes
                                ? QStringLiteral("it is too large for a deck")
                                : f.errorString();
        ShowMessage(kTitle, QStringLiteral("%1: %2").arg(info.fileName(), why) + kNothingAdded);
        return;
    }
    const QByteArray deck = f.readAll();
    RunModel(info.absoluteFilePath(), deck.toStdString());
}

void AntennaSources::ShowDoublet(double highestMhz) {
    // The form is built once, as a child of window_. Its runs are added under the RunName, so
    // running an unchanged doublet again replaces the earlier result, while other figures stand
    // side by side.
    if (!doublet_) {
        doublet_ = new DoubletForm(window_);
        doublet_->OnRun = [this](const QString &name, const std::string &deck) {
            RunModel(name, deck);
        };
    }
    // SetHighestMhz ignores zero and negative values, so a reopened form keeps its last frequency
    // then.
    doublet_->SetHighestMhz(highestMhz);
    doublet_->show();
    doublet_->raise();
    doublet_->activateWindow();
}

void AntennaSources::SetDoubletHighestMhz(double highestMhz) {
    // Before the form is first shown, the change is not stored; ShowDoublet passes the current
    // value when it opens the form.
    if (doublet_) doublet_->SetHighestMhz(highestMhz);
}

} // namespace varnok
