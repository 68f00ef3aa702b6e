// The sweep view's remembered measurements through passing faults: a file that
// cannot be read now (its folder missing, as on a drive not mounted; a folder
// where the file was; a file half written) is kept, marked and read again the
// next time; only a file that is positively gone, or one the user takes off,
// leaves the list.
#include <QMenu>
#include <QSettings>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <unistd.h>

#include "sweep/sweepview.h"
#include "sweeputil.h"
#include "testutil.h"

using namespace testutil;
using varnok::SweepView;

namespace {

const QByteArray kMatched = "# MHz Z RI R 50\n7.0 1 0\n7.1 1 0\n7.3 1 0\n";

QStringList Remembered() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, "varnok", "varnok")
        .value("SweepView/measured")
        .toStringList();
}

} // namespace

class RememberedTest : public QObject, private WindowCase {
    Q_OBJECT

  private:
    QStringList messages_;

    SweepView *OpenView() { return Open(Window(CollectInto(messages_))); }

  private slots:
    void initTestCase() { EnterSandbox(); }
    void init() {
        StartCase();
        messages_.clear();
    }
    void cleanup() { EndCase(); }

    // Each fault strikes the second of three remembered files between two
    // openings of the view; `kept` says whether it stays on the list. A file
    // kept is read again once the fault has passed.
    void passingFaultKeepsTheFile_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("kept");
        QTest::newRow("deleted from a readable folder") << "deleted" << false;
        QTest::newRow("its folder missing (drive not mounted)") << "folder missing" << true;
        QTest::newRow("its folder replaced by a file") << "folder a file" << true;
        QTest::newRow("a folder where the file was") << "folder in its place" << true;
        QTest::newRow("the file half written") << "half written" << true;
        QTest::newRow("its folder without permission") << "folder closed" << true;
    }
    void passingFaultKeepsTheFile() {
        QFETCH(QString, fault);
        QFETCH(bool, kept);
        QVERIFY(QDir(folder_->Path()).mkpath("drive"));
        const QString a = folder_->File("a.s1p"), b = folder_->File("drive/b.s1p"),
                      c = folder_->File("c.s1p");
        for (const QString &path : {a, b, c})
            QVERIFY(Put(path, kMatched));
        {
            SweepView *v = OpenView();
            for (const QString &path : {a, b, c})
                QVERIFY(v->AddMeasured(path));
            w_.reset();
        }
        const QString drive = folder_->File("drive"), aside = folder_->File("aside");
        if (fault == "deleted") {
            QVERIFY(QFile::remove(b));
        } else if (fault == "folder missing") {
            QVERIFY(QDir().rename(drive, aside));
        } else if (fault == "folder a file") {
            QVERIFY(QDir().rename(drive, aside));
            QVERIFY(Put(drive, "x"));
        } else if (fault == "folder in its place") {
            QVERIFY(QFile::rename(b, folder_->File("b.moved")));
            QVERIFY(QDir().mkdir(b));
        } else if (fault == "half written") {
            QVERIFY(Put(b, "# MHz Z RI R 50\n7.0 1 0\n7.1 1"));
        } else if (fault == "folder closed") {
            QVERIFY(QFile::setPermissions(drive, QFileDevice::Permissions()));
            if (QFile(b).open(QIODevice::ReadOnly)) { // root reads it all the same
                QFile::setPermissions(drive, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                 QFileDevice::ExeOwner);
                QVERIFY(QFile::rename(b, folder_->File("b.moved")));
                QVERIFY(QDir().mkdir(b)); // a fault root meets too
            }
        }
        {
            SweepView *v = OpenView();
            QCOMPARE(messages_.size(), 1);
            QVERIFY2(messages_[0].contains(b), qPrintable(messages_[0]));
            QCOMPARE(messages_[0].contains("read again the next time"), kept);
            QCOMPARE(v->MeasuredPaths(), QStringList({a, c}));
            QCOMPARE(v->UnreadMeasuredPaths(), kept ? QStringList({b}) : QStringList());
            // Nothing gone: the list stays as it was, in its order.
            QCOMPARE(Remembered(), kept ? QStringList({a, b, c}) : QStringList({a, c}));
            QCOMPARE(bool(v->findChild<QAction *>("mnuSweepForgetUnread1")), kept);
            // The measurements that were read are shown as M1 and M2.
            QCOMPARE(v->Table()->rowCount(), 2);
            QCOMPARE(v->Table()->item(1, 0)->text(), QString("M2 c.s1p"));
            w_.reset();
        }
        // The fault passes.
        QFile::setPermissions(drive, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                         QFileDevice::ExeOwner);
        if (QFileInfo(b).isDir()) QVERIFY(QDir().rmdir(b));
        if (QFileInfo::exists(folder_->File("b.moved")))
            QVERIFY(QFile::rename(folder_->File("b.moved"), b));
        if (QFileInfo(drive).isFile()) QVERIFY(QFile::remove(drive));
        if (QFileInfo::exists(aside)) QVERIFY(QDir().rename(aside, drive));
        QVERIFY(Put(b, kMatched));
        messages_.clear();
        SweepView *v = OpenView();
        QVERIFY2(messages_.isEmpty(), qPrintable(messages_.join('|')));
        QCOMPARE(v->MeasuredPaths(), kept ? QStringList({a, b, c}) : QStringList({a, c}));
        QCOMPARE(v->UnreadMeasuredPaths(), QStringList());
        QCOMPARE(v->Table()->rowCount(), kept ? 3 : 2);
        QCOMPARE(v->Table()->item(kept ? 1 : 0, 0)->text(),
                 QString(kept ? "M2 b.s1p" : "M1 a.s1p"));
    }

    // The user's word takes an unread file off the list for good.
    void userForgetsAnUnreadFile() {
        QVERIFY(QDir(folder_->Path()).mkpath("drive"));
        const QString a = folder_->File("a.s1p"), b = folder_->File("drive/b.s1p");
        QVERIFY(Put(a, kMatched));
        QVERIFY(Put(b, kMatched));
        {
            SweepView *v = OpenView();
            QVERIFY(v->AddMeasured(a));
            QVERIFY(v->AddMeasured(b));
            w_.reset();
        }
        QVERIFY(QDir().rename(folder_->File("drive"), folder_->File("aside")));
        {
            SweepView *v = OpenView();
            auto *forget = v->findChild<QAction *>("mnuSweepForgetUnread1");
            QVERIFY(forget);
            QVERIFY2(forget->text().contains("b.s1p") && forget->text().contains("not read now"),
                     qPrintable(forget->text()));
            forget->trigger();
            QCOMPARE(v->UnreadMeasuredPaths(), QStringList());
            QVERIFY(!v->findChild<QAction *>("mnuSweepForgetUnread1"));
            QCOMPARE(Remembered(), QStringList({a}));
            w_.reset();
        }
        QVERIFY(QDir().rename(folder_->File("aside"), folder_->File("drive")));
        SweepView *v = OpenView();
        QCOMPARE(v->MeasuredPaths(), QStringList({a}));
    }
};

QTEST_MAIN(RememberedTest)
#include "tst_remembered.moc"
