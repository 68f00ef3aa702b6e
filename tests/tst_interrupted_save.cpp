// Saves cut short: a process that writes a data file again and again through
// the program's writer is killed (SIGKILL) at random moments, many times. The
// file must always hold exactly the data before or after a write: never a
// mix, never nothing. Temporary files that a killed write leaves behind must
// not pass for the data file.
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <random>

#include "core/datafile.h"
#include "files/lists.h"
#include "core/resolve.h"
#include "testutil.h"

using testutil::Contents;
using testutil::Put;

namespace {

// Two data sets in the form the writer gives them, so that a write
// reproduces them byte for byte: ten full bands with numbers, and the
// shortest file there is (every field empty, 146 bytes).
QByteArray LongData() {
    QByteArray out = "Dipole 40 m, fed through \"ladder line\"\r\n";
    for (int band = 1; band <= 10; ++band)
        out += QByteArray(" %1  ,  503 , -1233.5 ,  %2 ,  987 ,  .656 \r\n")
                   .replace("%1", QByteArray::number(band * 3))
                   .replace("%2", QByteArray::number(band * 3 + 1));
    return out + " 404.9 ,  36 ,  .91 ,  .152 ,  30 ,  1 ,  1 \r\n";
}

QByteArray ShortData() {
    QByteArray out = "\r\n";
    for (int band = 1; band <= 10; ++band)
        out += " , , , , , \r\n";
    return out + ", , , , , , \r\n";
}

QString Describe(const QByteArray &bytes) {
    return QString("%1 bytes starting \"%2\"")
        .arg(bytes.size())
        .arg(QString::fromLatin1(bytes.left(40).toPercentEncoding(" ,.-\"")));
}

// Temporary files of the writer: hidden names beside the target.
QStringList Litter() {
    return QDir().entryList(QDir::Files | QDir::Hidden).filter(QRegularExpression("^\\."));
}

} // namespace

class InterruptedSave : public QObject {
    Q_OBJECT

    std::unique_ptr<testutil::Folder> folder_;
    const QByteArray long_ = LongData(), short_ = ShortData();

    // Starts the writer and waits until it has read its data and begins to write.
    bool StartWriter(QProcess &writer, const QStringList &extra = {}) {
        writer.start(VARNOK_SAVE_WRITER,
                     QStringList{"target.dat", "long.dat", "short.dat"} + extra);
        return writer.waitForStarted(10000) && writer.waitForReadyRead(10000) &&
               writer.readLine().trimmed() == "ready";
    }

  private slots:
    void init() {
        folder_ = std::make_unique<testutil::Folder>();
        QCOMPARE(short_.size(), 146);
        QVERIFY(Put("long.dat", long_) && Put("short.dat", short_) && Put("target.dat", long_));
    }
    void cleanup() { folder_.reset(); }

    // Writes that run to their end leave the last data whole and nothing beside it.
    void completedWritesLeaveNoTemporaryFiles() {
        for (const auto &[times, last] : {std::pair{"1", short_}, std::pair{"4", long_}}) {
            QProcess writer;
            QVERIFY(StartWriter(writer, {times}));
            QVERIFY(writer.waitForFinished(60000));
            QCOMPARE(writer.exitStatus(), QProcess::NormalExit);
            QVERIFY2(writer.exitCode() == 0, writer.readAllStandardError().constData());
            QCOMPARE(Contents("target.dat"), last);
            QCOMPARE(Litter(), QStringList());
        }
    }

    void killedWhileWritingLeavesOldOrNewData() {
        // The length of one write, from a run of ten, sets the span over which
        // the kills are spread: about three writes.
        QElapsedTimer clock;
        {
            QProcess writer;
            QVERIFY(StartWriter(writer, {"10"}));
            clock.start();
            QVERIFY(writer.waitForFinished(60000));
            QCOMPARE(writer.exitCode(), 0);
        }
        const qint64 span = std::max<qint64>(1000, clock.nsecsElapsed() / 1000 * 3 / 10); // µs

        const unsigned seed = std::random_device{}();
        std::mt19937 random(seed);
        std::uniform_int_distribution<qint64> moment(0, span);
        int kills = 0, longSeen = 0, shortSeen = 0;
        clock.restart();
        while (kills < 200 && clock.elapsed() < 20000) {
            QProcess writer;
            QVERIFY(StartWriter(writer));
            QThread::usleep(static_cast<unsigned long>(moment(random)));
            writer.kill();
            QVERIFY(writer.waitForFinished(10000));
            QVERIFY2(writer.exitStatus() == QProcess::CrashExit,
                     qPrintable("the writer stopped by itself: " + writer.readAllStandardError()));
            ++kills;

            const QByteArray now = Contents("target.dat");
            QVERIFY2(now == long_ || now == short_,
                     qPrintable(QString("kill %1 (seed %2): target.dat holds %3")
                                    .arg(kills)
                                    .arg(seed)
                                    .arg(Describe(now))));
            ++(now == long_ ? longSeen : shortSeen);
        }
        qInfo("%d kills, spread over %lld us: the long data %d times, the short %d times; "
              "%lld temporary files left",
              kills, span, longSeen, shortSeen, static_cast<long long>(Litter().size()));
        QVERIFY2(kills >= 50, "too few kills in the time given");
        QVERIFY2(longSeen > 0 && shortSeen > 0, "the kills never let a write complete");

        // What is left beside it is not taken for the data file: its name in
        // any case, the reader and the Open window's list all find the file itself.
        const std::filesystem::path target = std::filesystem::current_path() / "target.dat";
        for (const char *name : {"target.dat", "TARGET.DAT", "Target.Dat"})
            QCOMPARE(varnok::ResolveName(name), target);
        varnok::Global read;
        QVERIFY(varnok::ReadDataFile(varnok::DataFilePath("TARGET.DAT"), read).ok);
        QVERIFY(read.DescText.BoxText().empty() || read.DescText.BoxText().starts_with("Dipole"));
        varnok::FileList list(nullptr);
        list.SetPath(QDir::currentPath());
        QStringList listed;
        for (int i = 0; i < list.count(); ++i)
            listed << list.Entry(i);
        QCOMPARE(listed, QStringList({"long.dat", "short.dat", "target.dat"}));

        // The next complete write still succeeds, beside whatever was left.
        QProcess writer;
        QVERIFY(StartWriter(writer, {"1"}));
        QVERIFY(writer.waitForFinished(60000));
        QCOMPARE(writer.exitCode(), 0);
        QCOMPARE(Contents("target.dat"), short_);
    }
};

QTEST_MAIN(InterruptedSave)
#include "tst_interrupted_save.moc"
