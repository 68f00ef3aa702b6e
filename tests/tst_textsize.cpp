// View, Text size: the size chosen is remembered for the next start, where Qt
// scales every window by it; VARNOK starts again only when the user says so
// and the window did close.
#include <QtTest>

#include "testutil.h"
#include "ui/textsize.h"

using namespace testutil;

class TestTextSize : public QObject {
    Q_OBJECT

    SettingsSandbox settings_;

  private slots:
    void initTestCase() { settings_.Enter(); }

    void choosingRemembersAndRestartsOnlyWhenAsked_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("remembered");
        QTest::addColumn<int>("restarts");
        QTest::newRow("150 %, not now") << "mnuTextSize150" << int(QMessageBox::No) << 150 << 0;
        QTest::newRow("200 %, start again") << "mnuTextSize200" << int(QMessageBox::Yes) << 200 << 1;
        QTest::newRow("100 % as it is") << "mnuTextSize100" << int(QMessageBox::Yes) << 100 << 0;
    }
    void choosingRemembersAndRestartsOnlyWhenAsked() {
        QFETCH(QString, entry);
        QFETCH(int, answer);
        QFETCH(int, remembered);
        QFETCH(int, restarts);
        SettingsSandbox::Clear();
        VARNOK w;
        w.ShowMessage = [](const QString &, const QString &) {};
        int asked = 0, restarted = 0;
        w.AskQuestion = [&](const QString &, const QString &, QMessageBox::StandardButtons,
                            QMessageBox::StandardButton) {
            ++asked;
            return static_cast<QMessageBox::StandardButton>(answer);
        };
        w.Restart = [&] { ++restarted; };
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        Choose(&w, entry.toLatin1().constData());
        QCOMPARE(varnok::RememberedTextSize(), remembered);
        QCOMPARE(asked, remembered == 100 ? 0 : 1); // the size in use: nothing to ask
        QCOMPARE(restarted, restarts);
        QCOMPARE(w.isVisible(), restarts == 0);
    }

    // A size not offered (a hand-edited settings file) counts as 100 %.
    void anUnofferedSizeIsIgnored() {
        QSettings(QSettings::IniFormat, QSettings::UserScope, "varnok", "varnok")
            .setValue("View/textSize", 333);
        QCOMPARE(varnok::RememberedTextSize(), 100);
    }
};

QTEST_MAIN(TestTextSize)
#include "tst_textsize.moc"
