// A NEC-2 model run through nec2c: one run of the program per band, each on
// the deck rewritten for that band's sweep points (core/nec.h), in a
// temporary folder of its own that goes when the run ends. nec2c works as a
// separate process, so the window stays live; the progress is the number of
// frequencies nec2c has printed so far, looked at a few times a second.
#pragma once

#include <QObject>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "core/measured.h"
#include "core/nec.h"

namespace varnok {

// How long this machine's nec2c at `program` takes for one work unit
// (NecWorkUnits), seconds: the time of a run of NecCalibrationDeck in a
// temporary folder, divided by its units. 0 when the run failed or took more
// than `waitMs`; `why` then says why.
double MeasureNec2cSpeed(const QString &program, int waitMs, QString *why);

class NecRun : public QObject {
    Q_OBJECT

  public:
    // `program` is nec2c's path; `deck` the user's deck; `name` names it in
    // messages; `sweeps` one per band.
    NecRun(QString program, std::string deck, QString name, std::vector<NecSweep> sweeps,
           QObject *parent = nullptr);
    ~NecRun() override;

    void Start();
    // Stops nec2c at once; Finished follows with neither points nor message.
    void Cancel();

    // Frequencies in all, and computed so far.
    int Total() const { return total_; }
    // The impedances of every band, after Finished with success.
    const std::vector<MeasuredPoint> &Points() const { return points_; }
    // The temporary folder of the run while it lasts (for tests).
    QString Folder() const;

  signals:
    void Progress(int done);
    // `ok`: Points() holds the model. Else `message` says what went wrong in
    // nec2c's own words, or is empty for a run that was cancelled.
    void Finished(bool ok, const QString &message);

  private:
    void StartBand();
    void BandEnded(int exitCode, QProcess::ExitStatus status);
    void Fail(const QString &message);
    void Poll();
    int Printed() const; // frequencies of the current band printed so far

    QString program_, name_;
    std::string deck_;
    std::vector<NecSweep> sweeps_;
    std::vector<std::vector<MeasuredPoint>> runs_;
    std::vector<MeasuredPoint> points_;
    std::unique_ptr<QTemporaryDir> dir_;
    QProcess *process_ = nullptr;
    QTimer poll_;
    std::size_t band_ = 0;
    int total_ = 0, doneBefore_ = 0;
    bool over_ = false;
};

} // namespace varnok
