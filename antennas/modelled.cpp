// Modelled antennas: a NEC-2 deck, from a file or from the doublet form, run
// through nec2c at the bands' sweep points and added like a measured antenna.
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
const QString kNothingAdded = QStringLiteral("\n\nNothing was added.");
// Decks are a few kilobytes; a file far larger is no deck.
constexpr qint64 kMostDeckBytes = qint64{4} << 20;

} // namespace

bool AntennaSources::RunModel(const QString &path, const std::string &deck) {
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
    if (const NecDeck check = NecImpedanceDeck(deck, sweeps.front()); !check.Ok()) {
        ShowMessage(kTitle,
                    QStringLiteral("%1: %2").arg(name, QString::fromStdString(check.error)) +
                        kNothingAdded);
        return false;
    }

    run_ = new NecRun(program, deck, name, std::move(sweeps), this);
    progress_ = new QProgressDialog(
        QStringLiteral("nec2c computes %1 at %2 frequencies…").arg(name).arg(run_->Total()),
        QStringLiteral("Cancel"), 0, run_->Total(), window_);
    progress_->setObjectName("SweepModelProgress");
    progress_->setWindowTitle(kTitle);
    progress_->setWindowModality(Qt::WindowModal);
    progress_->setMinimumDuration(0);
    progress_->setAutoClose(false);
    progress_->setAutoReset(false);
    connect(progress_, &QProgressDialog::canceled, this, &AntennaSources::CancelModel);
    // Escape closes the window without "canceled": it cancels all the same.
    connect(progress_, &QDialog::rejected, this, &AntennaSources::CancelModel);
    connect(run_, &NecRun::Progress, progress_, &QProgressDialog::setValue);
    connect(run_, &NecRun::Finished, this, [this, path](bool ok, const QString &message) {
        NecRun *run = std::exchange(run_, nullptr);
        std::vector<MeasuredPoint> points = ok ? run->Points() : std::vector<MeasuredPoint>();
        run->deleteLater();
        if (QProgressDialog *progress = std::exchange(progress_, nullptr)) {
            progress->disconnect(this);
            progress->hide();
            progress->deleteLater();
        }
        if (ok)
            AddPoints(path, std::move(points), true);
        else if (!message.isEmpty())
            ShowMessage(kTitle, message + kNothingAdded);
    });
    progress_->show();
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
    s.setValue(kModelFolderKey, info.absolutePath());
    // What a model run printed, or xnec2c's CSV, is read as a measurement.
    if (info.suffix().compare(QStringLiteral("nec"), Qt::CaseInsensitive) != 0) {
        AddMeasured(path);
        return;
    }
    QFile f(info.absoluteFilePath());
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
    if (!doublet_) {
        doublet_ = new DoubletForm(window_);
        doublet_->OnRun = [this](const QString &name, const std::string &deck) {
            RunModel(name, deck);
        };
    }
    doublet_->SetHighestMhz(highestMhz);
    doublet_->show();
    doublet_->raise();
    doublet_->activateWindow();
}

} // namespace varnok
