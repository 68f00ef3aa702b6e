/*
 * Drives one AnalyserSession over a QSerialPort on the object's own thread. Start opens the port,
 * and Pump sends whatever the session has to say, then arms the quiet_ timer. Received feeds
 * arriving bytes back into the session; the timer reports silence and a port error reports a
 * hang-up. After each event Pump looks at the session state and, once it is Done or Failed, End
 * closes the port and emits Finished exactly once, guarded by over_. The free functions word an
 * open failure for the user and keep a finished reading under a new file name.
 */
#include "antennas/analyserread.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMetaObject>
#include <cmath>
#include <ctime>
#include <utility>

#include "core/newfile.h"

namespace varnok {

AnalyserRead::AnalyserRead(QString port, AnalyserKind kind, AnalyserSweep sweep, QObject *parent)
    : QObject(parent), portName_(std::move(port)), session_(kind, sweep) {
    // Single-shot because each Pump restarts it. The wait is measured from the last exchange, not
    // from Start.
    quiet_.setSingleShot(true);
    connect(&quiet_, &QTimer::timeout, this, [this] {
        // The session decides what the silence means, and Pump then acts on the state that
        // results.
        session_.TimedOut(AnswerSeconds);
        Pump();
    });
    connect(&port_, &QSerialPort::readyRead, this, &AnalyserRead::Received);
    connect(&port_, &QSerialPort::errorOccurred, this, &AnalyserRead::PortError);
}

AnalyserRead::~AnalyserRead() {
    // Disconnecting first means closing the port can call no slot of this object while it is being
    // destroyed.
    port_.disconnect(this);
    if (port_.isOpen()) port_.close();
}

void AnalyserRead::Start() {
    if (!session_.Running()) { // a sweep that cannot be asked for
        // The session is already over. Pump is queued so that Finished comes after Start returns,
        // once the caller is waiting for it.
        QMetaObject::invokeMethod(this, [this] { Pump(); }, Qt::QueuedConnection);
        return;
    }
    port_.setPortName(portName_);
    if (!port_.open(QIODevice::ReadWrite)) {
        const QString why = AnalyserOpenProblem(portName_, port_.error(), port_.errorString());
        // Also queued, for the same reason. The message is captured by value, because the local
        // variable is gone when the call runs.
        QMetaObject::invokeMethod(this, [this, why] { End(false, why); }, Qt::QueuedConnection);
        return;
    }
    port_.setBaudRate(kBaud);
    port_.setDataBits(QSerialPort::Data8);
    port_.setParity(QSerialPort::NoParity);
    port_.setStopBits(QSerialPort::OneStop);
    port_.setFlowControl(QSerialPort::NoFlowControl);
    port_.clear(); // whatever waited in the port belongs to no question
    Pump();
}

void AnalyserRead::Cancel() {
    if (!over_) End(false, QString());
}

void AnalyserRead::Received() {
    // All that has come, also what came while this ran: the port does not
    // signal again for bytes that arrive during its own signal.
    while (!over_ && port_.bytesAvailable() > 0) {
        const QByteArray bytes = port_.readAll();
        session_.Feed(std::string_view(bytes.constData(), std::size_t(bytes.size())));
        Pump();
    }
    if (!over_) emit Progress(session_.PointsRead());
}

void AnalyserRead::PortError(QSerialPort::SerialPortError error) {
    // Timeouts are not errors for this reading, since quiet_ measures the waiting; errors other
    // than the three below are ignored.
    if (over_ || error == QSerialPort::NoError || error == QSerialPort::TimeoutError) return;
    // The device is gone (a cable pulled, a reset) or the port fails.
    if (error == QSerialPort::ResourceError || error == QSerialPort::ReadError ||
        error == QSerialPort::WriteError) {
        session_.HungUp(port_.errorString().toStdString());
        Pump();
    }
}

void AnalyserRead::Pump() {
    if (over_) return;
    switch (session_.GetState()) {
    case AnalyserSession::State::Done:
        End(true, QString());
        return;
    case AnalyserSession::State::Failed:
        End(false, QString::fromStdString(session_.Error()));
        return;
    case AnalyserSession::State::Running:
        break;
    }
    const std::string out = session_.TakeOutput();
    // A write that takes fewer bytes than it was given counts as the device hanging up.
    if (!out.empty() && port_.write(out.data(), qint64(out.size())) != qint64(out.size())) {
        session_.HungUp(port_.errorString().toStdString());
        End(false, QString::fromStdString(session_.Error()));
        return;
    }
    // For example, 10 seconds gives 10000 ms and 0.25 gives 250 ms.
    quiet_.start(int(std::lround(AnswerSeconds * 1000)));
}

void AnalyserRead::End(bool ok, const QString &message) {
    // over_ is set first, so signals raised while closing, or re-entrant calls to Pump and Cancel,
    // change nothing.
    over_ = true;
    quiet_.stop();
    if (port_.isOpen()) port_.close();
    // Emitted last: a receiver may delete this object with deleteLater or call TakeReading.
    emit Finished(ok, message);
}

QString AnalyserOpenProblem(const QString &port, QSerialPort::SerialPortError error,
                            const QString &systemText) {
    switch (error) {
    case QSerialPort::PermissionError:
        return QStringLiteral("VARNOK may not open %1 (%2): a serial port may be opened by the "
                              "members of the dialout group, so add yourself with "
                              "\"sudo adduser $USER dialout\" and log in again; if another "
                              "program holds the port, close it.")
            .arg(port, systemText);
    case QSerialPort::DeviceNotFoundError:
        return QStringLiteral("There is no serial port %1: is the analyser plugged in and "
                              "switched on?")
            .arg(port);
    default:
        return QStringLiteral("The serial port %1 cannot be opened: %2.").arg(port, systemText);
    }
}

std::vector<std::string> AnalyserOrigin(const AnalyserReading &reading, const QString &port) {
    std::string who = AnalyserKindName(reading.kind);
    if (!reading.model.empty()) who += " (" + reading.model + ")";
    const QString when = QDateTime::currentDateTime().toString(Qt::ISODate);
    std::vector<std::string> lines{
        "Read by VARNOK from " + who + " on " + port.toStdString() + ", " + when.toStdString()};
    // For example, 201 points with 3 gaps gives "201 points, 3 without a reading (left out
    // below)".
    lines.push_back(std::to_string(reading.points.size()) + " points" +
                    (reading.gaps ? ", " + std::to_string(reading.gaps) +
                                        " without a reading (left out below)"
                                  : std::string()));
    return lines;
}

QString KeepAnalyserReading(const AnalyserReading &reading, const QString &port,
                            const QString &folder, QString *why) {
    const std::string text = AnalyserTouchstone(reading, AnalyserOrigin(reading, port));
    // The clock is read once, so every attempt uses the same date and time and differs only in its
    // number.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Up to 100 names are tried. A taken name moves on to the next attempt, while a write failure
    // stops at once.
    for (int attempt = 1; attempt <= 100; ++attempt) {
        const QString path = QDir(folder).absoluteFilePath(
            QString::fromStdString(AnalyserFileName(reading.kind, local, attempt)));
        std::string reason;
        // encodeName gives the path in the file system's own encoding.
        switch (WriteNewFile(std::filesystem::path(QFile::encodeName(path).toStdString()), text,
                             &reason)) {
        case NewFileResult::Written:
            return path;
        case NewFileResult::Exists:
            continue;
        case NewFileResult::Failed:
            if (why)
                *why = QStringLiteral("%1 cannot be written: %2.")
                           .arg(QDir::toNativeSeparators(path), QString::fromStdString(reason));
            return {};
        }
    }
    if (why) *why = QStringLiteral("%1 holds no free name for the reading.").arg(folder);
    return {};
}

} // namespace varnok
