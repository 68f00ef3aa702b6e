// A settings file that cannot be written: the user is told once which file
// and why, and what is chosen is kept for the rest of the run; the file
// itself is left as it was. (A read-only file needs a user other than root:
// tst_unprivileged.)
#include <QSettings>
#include <QTemporaryDir>

#include "testutil.h"
#include "ui/settings.h"
#include "ui/station.h"

using namespace testutil;
using varnok::Settings;

class SettingsTest : public QObject {
    Q_OBJECT

    // Each case has a configuration folder of its own: a file found
    // unwritable stays so for the rest of the run.
    std::unique_ptr<QTemporaryDir> config_;
    QStringList messages_;

    QString File() const { return config_->filePath("varnok/varnok.ini"); }

    // A main window whose messages are collected, shown and past its start.
    std::unique_ptr<VARNOK> Window() {
        auto w = std::make_unique<VARNOK>();
        w->ShowMessage = [this](const QString &, const QString &text) { messages_ << text; };
        w->show();
        QCoreApplication::sendPostedEvents();
        return w;
    }

  private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() {
        config_ = std::make_unique<QTemporaryDir>();
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config_->path());
        messages_.clear();
    }

    // The unit of length and a tuner preset chosen in a window survive into
    // a second window of the same run; the fault is told once, by file and
    // reason, and the fault is left in place. A writable file takes both and
    // says nothing.
    void unwritableSettingsAreKeptForTheRun_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("reason"); // "" for no message
        QTest::newRow("writable") << ""
                                  << "";
        QTest::newRow("a folder in place of varnok.ini") << "folder"
                                                         << "Is a directory";
        QTest::newRow("a file in place of its folder") << "file for folder"
                                                       << "Not a directory";
    }
    void unwritableSettingsAreKeptForTheRun() {
        QFETCH(QString, fault);
        QFETCH(QString, reason);
        if (fault == "folder") QVERIFY(QDir().mkpath(File()));
        if (fault == "file for folder") QVERIFY(Put(config_->filePath("varnok"), "not a folder\n"));
        QCOMPARE(Settings::UserFile(), File());

        const varnok::Tuner chosen = varnok::TunerPresets().at(1).tuner;
        {
            const auto w = Window();
            Choose(w.get(), "mnuUnitsMetres");
            varnok::Station().SetTuner(chosen);
            QCoreApplication::sendPostedEvents();
        }
        const auto again = Window();
        QCOMPARE(Caption(again.get(), "Label7"), QString("L (m)"));
        const varnok::Tuner kept = varnok::ReadTuner();
        QCOMPARE(kept.network, chosen.network);
        QCOMPARE(kept.cap1.max, chosen.cap1.max);
        QCOMPARE(kept.coil.max, chosen.coil.max);
        Choose(again.get(), "mnuUnitsFeet"); // a later write says nothing more
        QCoreApplication::sendPostedEvents();

        if (reason.isEmpty()) {
            QCOMPARE(messages_, QStringList());
            const QSettings file(File(), QSettings::IniFormat);
            QCOMPARE(file.value("Units/length").toString(), QString("feet"));
            QCOMPARE(file.value("Station/Network").isValid(), true);
            return;
        }
        QCOMPARE(messages_.size(), 1);
        QVERIFY2(messages_[0].startsWith("The settings file \"" + File() +
                                         "\" cannot be written: " + reason + "."),
                 qPrintable(messages_[0]));
        if (fault == "folder") {
            QVERIFY(QFileInfo(File()).isDir());
            QCOMPARE(QDir(File()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                     QStringList());
        } else {
            QCOMPARE(Contents(config_->filePath("varnok")), QByteArray("not a folder\n"));
        }
    }

    // Without a window to tell it, the message goes to the log, once.
    void withoutAWindowTheLogIsTold() {
        QVERIFY(QDir().mkpath(File()));
        Settings::SetNotice(nullptr);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^The settings file .* cannot be "
                                                              "written: Is a directory\\."));
        Settings().setValue("a", 1);
        Settings().setValue("b", 2);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(Settings().value("a").toInt(), 1);
        QCOMPARE(Settings().value("b").toInt(), 2);
    }
};

QTEST_MAIN(SettingsTest)
#include "tst_settings.moc"
