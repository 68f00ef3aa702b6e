// Antennas read from an analyser on a serial port: the dialog, the reading
// with its progress window, and the file it is kept in, which is then added
// like any measured file.
#include <QDir>
#include <QProgressDialog>
#include <utility>

#include "antennas/analyserdialog.h"
#include "antennas/analyserread.h"
#include "antennas/antennasources.h"

namespace varnok {

namespace {

const QString kTitle = QStringLiteral("Read from analyser");
const QString kNothingAdded = QStringLiteral("\n\nNothing was added.");

} // namespace

bool AntennaSources::ReadAnalyser(const QString &port, AnalyserKind kind,
                                  const AnalyserSweep &sweep) {
    if (analyser_) return false;
    analyser_ = new AnalyserRead(port, kind, sweep, this);
    analyser_->AnswerSeconds = AnalyserAnswerSeconds;
    analyserProgress_ = new QProgressDialog(
        QStringLiteral("Reading %1 points from the %2 on %3…")
            .arg(sweep.points)
            .arg(QString::fromStdString(AnalyserKindName(kind)), port),
        QStringLiteral("Cancel"), 0, sweep.points, window_);
    analyserProgress_->setObjectName("AnalyserProgress");
    analyserProgress_->setWindowTitle(kTitle);
    analyserProgress_->setWindowModality(Qt::WindowModal);
    analyserProgress_->setMinimumDuration(0);
    analyserProgress_->setAutoClose(false);
    analyserProgress_->setAutoReset(false);
    connect(analyserProgress_, &QProgressDialog::canceled, this, &AntennaSources::CancelAnalyser);
    // Escape closes the window without "canceled": it cancels all the same.
    connect(analyserProgress_, &QDialog::rejected, this, &AntennaSources::CancelAnalyser);
    // Queued: a window-modal progress window runs the events in setValue,
    // which must not happen inside the port's signal.
    connect(analyser_, &AnalyserRead::Progress, analyserProgress_, &QProgressDialog::setValue,
            Qt::QueuedConnection);
    connect(analyser_, &AnalyserRead::Finished, this, [this](bool ok, const QString &message) {
        AnalyserRead *read = std::exchange(analyser_, nullptr);
        const AnalyserReading reading = ok ? read->TakeReading() : AnalyserReading{};
        const QString portName = read->Port();
        read->deleteLater();
        if (QProgressDialog *progress = std::exchange(analyserProgress_, nullptr)) {
            progress->disconnect(this);
            progress->hide();
            progress->deleteLater();
        }
        if (!ok) {
            if (!message.isEmpty()) ShowMessage(kTitle, message + kNothingAdded);
            return;
        }
        QString why;
        const QString path = KeepAnalyserReading(reading, portName, QDir::currentPath(), &why);
        if (path.isEmpty()) {
            ShowMessage(kTitle, QStringLiteral("The reading cannot be kept: ") + why + kNothingAdded);
            return;
        }
        lastAnalyserFile_ = path;
        AddMeasured(path);
    });
    analyserProgress_->show();
    analyser_->Start();
    return true;
}

void AntennaSources::CancelAnalyser() {
    if (analyser_) analyser_->Cancel();
}

void AntennaSources::ReadAnalyser_Click(double fromMhz, double toMhz) {
    if (!analyserDialog_) {
        analyserDialog_ = new AnalyserDialog(window_);
        analyserDialog_->OnRead = [this](const QString &port, AnalyserKind kind,
                                         const AnalyserSweep &sweep) {
            ReadAnalyser(port, kind, sweep);
        };
    }
    analyserDialog_->Prepare(fromMhz, toMhz);
    analyserDialog_->show();
    analyserDialog_->raise();
    analyserDialog_->activateWindow();
}

} // namespace varnok
