/*
 * Runs nec2c once per band, one band after another, in a temporary folder that lasts as long as
 * the run. Start makes the folder. StartBand writes that band's deck and launches the process.
 * BandEnded reads what nec2c printed into points and moves to the next band, until MergeRuns joins
 * every band's points. Progress is counted in frequencies: doneBefore_ holds those of the bands
 * already done, and Poll adds how many the current band's output file names so far. Fail and
 * Cancel end the run at once, and over_ makes any signal that arrives later do nothing.
 * MeasureNec2cSpeed times a single calibration run.
 */
#include "antennas/necrun.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <numeric>
#include <utility>

#include "ui/exports.h"

namespace varnok {

namespace {

// The output file is looked at four times a second.
constexpr int kPollMs = 250;

// An empty array when the file cannot be opened, so an output file that does not exist yet counts
// as nothing printed.
QByteArray Contents(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A view over the array's own bytes, not a copy: it is valid only while that array lives, which is
// why callers hand it a named array held for the whole call.
std::string_view View(const QByteArray &bytes) {
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

} // namespace

// Seconds per work unit: the wall time of one run divided by the deck's units. For example, 2.4 s
// over 1200 units gives 0.002. The run counts only if it ended normally with code 0 and its output
// names the parameters heading once per calibration frequency.
double MeasureNec2cSpeed(const QString &program, int waitMs, QString *why) {
    QTemporaryDir dir;
    const std::string deck = NecCalibrationDeck();
    QString failed;
    if (!dir.isValid() ||
        !SaveBytes(dir.filePath(QStringLiteral("speed.nec")), QByteArray::fromStdString(deck),
                   &failed)) {
        // When the folder itself failed, its own error is the reason; otherwise the reason is the
        // save's.
        if (why) *why = dir.isValid() ? failed : dir.errorString();
        return 0;
    }
    QProcess nec;
    nec.setWorkingDirectory(dir.path());
    QElapsedTimer clock;
    // The clock starts before the process does, so the measured time includes nec2c's start-up.
    clock.start();
    nec.start(program, {QStringLiteral("-i"), QStringLiteral("speed.nec"), QStringLiteral("-o"),
                        QStringLiteral("speed.out")});
    // This gives false both for a timeout and for a program that never started; the error() check
    // below tells the two apart.
    const bool ended = nec.waitForFinished(waitMs);
    const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    if (!ended) {
        // The process is killed and waited for, so it does not go on writing into the folder that
        // is removed on return.
        nec.kill();
        nec.waitForFinished(3000);
        if (why)
            *why = nec.error() == QProcess::FailedToStart
                       ? nec.errorString()
                       : QStringLiteral("it took more than %1 s").arg(waitMs / 1000);
        return 0;
    }
    const QByteArray printed = Contents(dir.filePath(QStringLiteral("speed.out")));
    if (nec.exitStatus() != QProcess::NormalExit || nec.exitCode() != 0 ||
        printed.count("ANTENNA INPUT PARAMETERS") != kNecCalibrationFrequencies) {
        if (why) *why = QStringLiteral("its test run did not end well");
        return 0;
    }
    return seconds / NecWorkUnits(kNecCalibrationSegments, kNecCalibrationFrequencies, false);
}

NecRun::NecRun(QString program, std::string deck, QString name, std::vector<NecSweep> sweeps,
               QObject *parent)
    : QObject(parent), program_(std::move(program)), name_(std::move(name)), deck_(std::move(deck)),
      sweeps_(std::move(sweeps)) {
    // Each sweep counts at least one frequency, the same floor as in BandEnded and Poll. For
    // example, counts of 10, 0 and 5 give 16.
    total_ = std::accumulate(sweeps_.begin(), sweeps_.end(), 0,
                             [](int sum, const NecSweep &s) { return sum + std::max(s.count, 1); });
    // The timer is connected once, here. StartBand starts it for each band, and finishing or Fail
    // stops it.
    poll_.setInterval(kPollMs);
    connect(&poll_, &QTimer::timeout, this, &NecRun::Poll);
}

NecRun::~NecRun() {
    if (process_) {
        // Disconnected first, so BandEnded and the error handler cannot run on a half-destroyed
        // object while the process is killed.
        process_->disconnect(this);
        process_->kill();
        process_->waitForFinished(3000);
    }
}

QString NecRun::Folder() const {
    // Empty before Start and again once the run has ended, because the folder is reset then.
    return dir_ ? dir_->path() : QString();
}

void NecRun::Start() {
    // A fresh folder for each Start; resetting the pointer deletes any earlier folder.
    dir_ = std::make_unique<QTemporaryDir>();
    if (!dir_->isValid()) {
        Fail(QStringLiteral("No temporary folder for the run: %1").arg(dir_->errorString()));
        return;
    }
    band_ = 0;
    StartBand();
}

void NecRun::StartBand() {
    // Past the last band: the bands' points are merged in sweep order and over_ is set so late
    // signals do nothing. Full progress is sent before Finished.
    if (band_ == sweeps_.size()) {
        points_ = MergeRuns(runs_);
        over_ = true;
        poll_.stop();
        dir_.reset();
        emit Progress(total_);
        emit Finished(true, QString());
        return;
    }
    const NecDeck deck = NecImpedanceDeck(deck_, sweeps_[band_]);
    if (!deck.Ok()) {
        Fail(QStringLiteral("%1: %2").arg(name_, QString::fromStdString(deck.error)));
        return;
    }
    // nec2c runs in the run's folder and is handed names relative to it:
    // nec2c 1.3 refuses an input name of 76 characters or more, which a
    // temporary folder's path alone may pass.
    const QString in = QStringLiteral("band%1.nec").arg(band_ + 1);
    // BandEnded and Printed rebuild this same name from band_, so all three must keep the same
    // pattern.
    const QString out = QStringLiteral("band%1.out").arg(band_ + 1);
    // Every write checked, so that a full disk cannot hand nec2c half a deck.
    QString why;
    if (!SaveBytes(dir_->filePath(in), QByteArray::fromStdString(deck.text), &why)) {
        Fail(QStringLiteral("The deck could not be written to %1: %2")
                 .arg(dir_->filePath(in), why));
        return;
    }
    // Parented to the run, so the process is deleted with it if nothing deletes it sooner.
    process_ = new QProcess(this);
    process_->setWorkingDirectory(dir_->path());
    process_->setProcessChannelMode(QProcess::SeparateChannels);
    connect(process_, &QProcess::finished, this, &NecRun::BandEnded);
    // Only a start failure is handled here. A crash after a successful start arrives through
    // finished, with a crash exit status.
    connect(process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            Fail(QStringLiteral("%1 could not be started: %2")
                     .arg(program_, process_->errorString()));
    });
    // An argument list, never a shell: names with blanks or quotes stay whole.
    process_->start(program_, {QStringLiteral("-i"), in, QStringLiteral("-o"), out});
    poll_.start();
}

void NecRun::BandEnded(int exitCode, QProcess::ExitStatus status) {
    // A finished signal that arrives after Cancel or Fail is ignored.
    if (over_) return;
    // band_ still names the band that ended, and the output is read before process_ is cleared.
    const QString out = dir_->filePath(QStringLiteral("band%1.out").arg(band_ + 1));
    const QByteArray printed = Contents(out);
    const QByteArray said = process_->readAllStandardError().trimmed();
    // deleteLater, not delete: this runs inside the process's own finished signal.
    process_->deleteLater();
    process_ = nullptr;
    if (status != QProcess::NormalExit || exitCode != 0) {
        // The message comes from nec2c's standard error first, then from the failure text found in
        // its output, then from a generic line built from the exit status or code.
        QString message = QString::fromLocal8Bit(said);
        if (message.isEmpty()) message = QString::fromStdString(NecFailureText(View(printed)));
        if (message.isEmpty())
            message = status != QProcess::NormalExit
                          ? QStringLiteral("nec2c stopped unexpectedly")
                          : QStringLiteral("nec2c ended with code %1").arg(exitCode);
        Fail(QStringLiteral("nec2c could not compute %1:\n\n%2").arg(name_, message));
        return;
    }
    const NecSweep &sweep = sweeps_[band_];
    Measurement m = ReadNecRun(View(printed), name_.toStdString(), sweep);
    if (!m.Ok()) {
        Fail(QString::fromStdString(m.error->Text()));
        return;
    }
    // runs_ keeps one list per band, in the order of sweeps_, which MergeRuns then joins.
    runs_.push_back(std::move(m.points));
    doneBefore_ += std::max(sweep.count, 1);
    emit Progress(doneBefore_);
    ++band_;
    // The next band starts from within this signal handler; after the last band, StartBand emits
    // Finished.
    StartBand();
}

void NecRun::Cancel() {
    if (over_) return;
    // An empty message is how Finished tells a cancelled run from a failed one.
    Fail(QString());
}

void NecRun::Fail(const QString &message) {
    if (over_) return;
    // Set before anything is emitted, so a handler of Finished that calls Cancel or Fail does
    // nothing.
    over_ = true;
    poll_.stop();
    if (process_) {
        process_->disconnect(this);
        process_->kill();
        // Waits up to 3 s for the kill to take effect before the folder is deleted below.
        process_->waitForFinished(3000);
        // Not deleted here: this may run inside one of its own signals.
        process_->deleteLater();
        process_ = nullptr;
    }
    dir_.reset(); // the temporary folder and all in it
    // runs_ is cleared so no partial bands are kept.
    runs_.clear();
    emit Finished(false, message);
}

int NecRun::Printed() const {
    // Counts the headings in the current band's output while nec2c is still writing it; 0 once the
    // folder is gone.
    if (!dir_) return 0;
    const QByteArray printed =
        Contents(dir_->filePath(QStringLiteral("band%1.out").arg(band_ + 1)));
    return static_cast<int>(printed.count("ANTENNA INPUT PARAMETERS"));
}

void NecRun::Poll() {
    // Also guards against a poll that comes after band_ has moved past the last sweep.
    if (over_ || band_ >= sweeps_.size()) return;
    // Capped at the band's own count. For example, with 10 frequencies already done, a band of 5
    // and 7 headings seen, the progress is 15.
    emit Progress(doneBefore_ + std::min(Printed(), std::max(sweeps_[band_].count, 1)));
}

} // namespace varnok
