// One reading of an antenna analyser on a serial port: the port (Qt Serial
// Port, also a device path that the system does not list, such as a
// pseudo-terminal) carries the conversation of core/analyser.h. Everything
// runs from the port's signals on the thread that made the object, so a
// window stays live; an answer that does not come within AnswerSeconds of
// the last byte ends the reading, and so does a port that goes away.
//
// Also the file a reading is kept in: a Touchstone file under a new name
// (core/newfile.h), never over another file.
#pragma once

#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QTimer>

#include "core/analyser.h"

namespace varnok {

class AnalyserRead : public QObject {
    Q_OBJECT

  public:
    // Baud rate: the RigExpert's; a NanoVNA's USB serial port takes any.
    static constexpr int kBaud = 38400;
    // Seconds an answer may keep the reading waiting: a NanoVNA's scan of
    // 101 points with slow settings takes a few.
    static constexpr double kAnswerSeconds = 10;

    // `port` is a name the system lists ("ttyACM0") or a device path.
    AnalyserRead(QString port, AnalyserKind kind, AnalyserSweep sweep, QObject *parent = nullptr);
    ~AnalyserRead() override;

    // Opens the port and asks; Finished follows (later, also when the port
    // cannot be opened).
    void Start();
    // Ends the reading at once; Finished follows with an empty message.
    void Cancel();

    int Total() const { return session_.PointsTotal(); }
    QString Port() const { return portName_; }
    // After Finished with success.
    AnalyserReading TakeReading() { return session_.TakeReading(); }

    double AnswerSeconds = kAnswerSeconds;

  signals:
    void Progress(int done);
    // `ok`: TakeReading holds the points. Else `message` says what went wrong
    // in one line, or is empty when the reading was cancelled.
    void Finished(bool ok, const QString &message);

  private:
    void Received();
    void PortError(QSerialPort::SerialPortError error);
    void Pump(); // sends what the conversation asks, then waits
    void End(bool ok, const QString &message);

    QString portName_;
    QSerialPort port_;
    QTimer quiet_;
    AnalyserSession session_;
    bool over_ = false;
};

// Why `port` could not be opened, in words a user can act on.
QString AnalyserOpenProblem(const QString &port, QSerialPort::SerialPortError error,
                            const QString &systemText);

// The origin lines of the kept file: who was read, where and when.
std::vector<std::string> AnalyserOrigin(const AnalyserReading &reading, const QString &port);

// Writes the reading into `folder` under a name of its kind, date and time
// (core AnalyserFileName; "-2", "-3", ... when the name is taken). Returns the
// file's path, or "" with the reason in `why`.
QString KeepAnalyserReading(const AnalyserReading &reading, const QString &port,
                            const QString &folder, QString *why);

} // namespace varnok
