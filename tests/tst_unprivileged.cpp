// Files and folders as an ordinary user meets them: a last-state file he may
// write but not read, a file he may write in a folder that refuses him new
// files. Root may do all of that, and the tests run as root in CI, so each
// case runs the program (unprivileged_session) as the user nobody through
// setpriv; run by any other user, it runs as that user.
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "testutil.h"

using testutil::Contents;
using testutil::Golden;
using testutil::Put;

namespace {

struct Outcome {
    QStringList messages, questions;
    QString window; // "open" or "closed"
};

struct stat Stat(const QString &file) {
    struct stat st {};
    ::lstat(QFile::encodeName(file).constData(), &st);
    return st;
}

QStringList Entries(const QString &dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                               QDir::NoDotAndDotDot);
}

} // namespace

class Unprivileged : public QObject {
    Q_OBJECT

    QStringList setpriv_; // in front of the program; empty when not run as root
    uid_t uid_ = 0;       // the user the program runs as
    gid_t gid_ = 0;
    std::unique_ptr<QTemporaryDir> top_;
    QString dir_; // the program's current directory, inside top_
    QString config_; // the program's configuration folder, inside top_

    // Gives `path` to the program's user (or to root) with `mode`.
    bool Own(const QString &path, bool user, mode_t mode) {
        const QByteArray name = QFile::encodeName(path);
        if (::geteuid() == 0 && ::chown(name, user ? uid_ : 0, user ? gid_ : 0) != 0) return false;
        return ::chmod(name, mode) == 0;
    }

    Outcome Run(const char *answer, const QStringList &steps) {
        QProcess session;
        session.setWorkingDirectory(dir_);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("XDG_RUNTIME_DIR"); // root's, which nobody may not use
        env.insert("HOME", dir_);
        env.insert("XDG_CONFIG_HOME", config_); // the user's own settings
        env.insert("QT_QPA_PLATFORM", "offscreen");
        session.setProcessEnvironment(env);
        const QStringList args = QStringList{answer} + steps;
        if (setpriv_.isEmpty())
            session.start(VARNOK_SESSION, args);
        else
            session.start(setpriv_[0], setpriv_.mid(1) + QStringList{VARNOK_SESSION} + args);
        Outcome out;
        if (!session.waitForFinished(120000) || session.exitCode() != 0) {
            out.window = "failed: " + QString::fromUtf8(session.readAllStandardError());
            return out;
        }
        for (const QString &line : QString::fromUtf8(session.readAllStandardOutput()).split('\n')) {
            if (line.startsWith("message "))
                out.messages << line.mid(8);
            else if (line.startsWith("question "))
                out.questions << line.mid(9);
            else if (!line.isEmpty())
                out.window = line;
        }
        return out;
    }

  private slots:
    void initTestCase() {
        if (::geteuid() != 0) {
            uid_ = ::getuid();
            gid_ = ::getgid();
            return;
        }
        const struct passwd *nobody = ::getpwnam("nobody");
        const QString setpriv = QStandardPaths::findExecutable("setpriv");
        if (!nobody || setpriv.isEmpty()) QSKIP("run as root without setpriv or user nobody");
        uid_ = nobody->pw_uid;
        gid_ = nobody->pw_gid;
        setpriv_ = {setpriv, QString("--reuid=%1").arg(uid_), QString("--regid=%1").arg(gid_),
                    "--clear-groups"};
    }

    void init() {
        top_ = std::make_unique<QTemporaryDir>();
        dir_ = QFileInfo(top_->path()).canonicalFilePath() + "/state";
        QVERIFY(::chmod(QFile::encodeName(top_->path()), 0755) == 0);
        QVERIFY(QDir().mkdir(dir_));
        config_ = QFileInfo(top_->path()).canonicalFilePath() + "/config";
        QVERIFY(QDir().mkpath(config_ + "/varnok"));
        QVERIFY(Own(config_, true, 0755));
        QVERIFY(Own(config_ + "/varnok", true, 0755));
    }
    void cleanup() {
        ::chmod(QFile::encodeName(dir_), 0755); // so that the folder can go
        top_.reset();
    }

    // A last-state file that this user may write but not read: start-up says
    // so, and Save, Save as and Exit ask before writing over it; a no keeps
    // it byte for byte, a yes replaces it.
    void unreadableLastStateIsNotOverwritten_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("command"); // that asks
        QTest::addColumn<QString>("window");
        QTest::newRow("Exit, no") << "no" << QStringList{"DESC=Mine", "mnuExit"} << "Exit"
                                  << "open";
        QTest::newRow("Save, no") << "no" << QStringList{"DESC=Mine", "nmuSave"} << "Save"
                                  << "open";
        QTest::newRow("Save as, no") << "no" << QStringList{"DESC=Mine", "saveas=LAST"} << "Save as"
                                     << "open";
        QTest::newRow("Exit, yes") << "yes" << QStringList{"DESC=Mine", "mnuExit"} << "Exit"
                                   << "closed";
    }
    void unreadableLastStateIsNotOverwritten() {
        QFETCH(QString, answer);
        QFETCH(QStringList, steps);
        QFETCH(QString, command);
        QFETCH(QString, window);
        const QString file = dir_ + "/last.dat";
        const QByteArray before = Golden("examples.dat");
        QVERIFY(Put(file, before));
        QVERIFY(Own(dir_, true, 0755));
        QVERIFY(Own(file, true, 0200));

        const Outcome out = Run(qPrintable(answer), steps);
        QCOMPARE(out.window, window);
        QCOMPARE(out.messages,
                 QStringList("VARNOK: Could not read \"" + file + "\": permission denied."));
        QCOMPARE(out.questions, QStringList(command + ": last.dat could not be read at start; "
                                                      "replace it with what is shown now?"));
        QCOMPARE(Entries(dir_), QStringList("last.dat"));
        QCOMPARE(Stat(file).st_mode & 07777, mode_t(0200));
        // Nothing was read, so what is shown is the description typed and
        // empty boxes.
        const QByteArray shown =
            "Mine\r\n" + QByteArray(" , , , , , \r\n").repeated(10) + ", , , , , , \r\n";
        QCOMPARE(Contents(file), answer == "no" ? before : shown);
    }

    // A file this user may write, in a folder that refuses him a new file:
    // the file is written in place, the same file with its owner and mode.
    void fileInAFolderThatRefusesNewFilesIsWrittenInPlace_data() {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("window");
        QTest::newRow("Save") << "nmuSave"
                              << "open";
        QTest::newRow("Save as") << "saveas=last.dat"
                                 << "open";
        QTest::newRow("Exit") << "mnuExit"
                              << "closed";
    }
    void fileInAFolderThatRefusesNewFilesIsWrittenInPlace() {
        QFETCH(QString, step);
        QFETCH(QString, window);
        const QString file = dir_ + "/last.dat";
        QVERIFY(Put(file, Golden("examples.dat")));
        QVERIFY(Own(file, false, 0666));
        QVERIFY(Own(dir_, false, 0555));
        const struct stat before = Stat(file);

        const Outcome out = Run("no", {"DESC=Written in place", step});
        QCOMPARE(out.messages, QStringList());
        QCOMPARE(out.questions, QStringList());
        QCOMPARE(out.window, window);
        const QByteArray now = Contents(file);
        QVERIFY2(now.startsWith("Written in place\r\n 7  ,  503 ,  1233 ,"), now.constData());
        QCOMPARE(now.count("\r\n"), 12);
        const struct stat after = Stat(file);
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_uid, before.st_uid);
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(Entries(dir_), QStringList("last.dat"));
    }

    // A settings file this user may read but not write: the unit chosen is
    // kept for the run, the user is told once which file and why, and the
    // file stays as it was.
    void readOnlySettingsFileIsToldOnce() {
        const QString file = config_ + "/varnok/varnok.ini";
        const QByteArray before = "[Units]\nlength=metres\n";
        QVERIFY(Put(file, before));
        QVERIFY(Own(file, true, 0444));
        QVERIFY(Own(dir_, true, 0755)); // for the last-state file of Exit

        const Outcome out = Run("no", {"mnuUnitsFeet", "mnuUnitsMetres", "mnuExit"});
        QCOMPARE(out.window, QString("closed"));
        QCOMPARE(out.messages.size(), 1);
        QVERIFY2(out.messages[0].startsWith("VARNOK: The settings file \"" + file +
                                            "\" cannot be written: Permission denied."),
                 qPrintable(out.messages[0]));
        QCOMPARE(Contents(file), before);
        QCOMPARE(Entries(config_ + "/varnok"), QStringList("varnok.ini"));
    }
};

QTEST_GUILESS_MAIN(Unprivileged)
#include "tst_unprivileged.moc"
