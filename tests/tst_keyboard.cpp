// The desktop's keyboard conventions in the real window: the File menu's
// standard shortcuts, and Escape closing every window a menu entry opens.
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>

#include "testutil.h"

using namespace testutil;

class Keyboard : public QObject {
    Q_OBJECT

    std::unique_ptr<Folder> folder_;

  private slots:
    void init() { folder_ = std::make_unique<Folder>(); }
    void cleanup() { folder_.reset(); }

    // The keys of the common desktops (GNOME, KDE, Windows): a user's hands
    // know them from every other program.
    void fileMenuShortcuts_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("keys"); // as Qt writes them in portable text
        QTest::newRow("New") << "MnuNew" << "Ctrl+N";
        QTest::newRow("Open") << "mnuOpen" << "Ctrl+O";
        QTest::newRow("Save") << "nmuSave" << "Ctrl+S";
        QTest::newRow("Save as") << "mnuSaveas" << "Ctrl+Shift+S";
        QTest::newRow("Print") << "mnuPrint" << "Ctrl+P";
        QTest::newRow("Exit") << "mnuExit" << "Ctrl+Q";
    }
    void fileMenuShortcuts() {
        QFETCH(QString, entry);
        QFETCH(QString, keys);
        VARNOK w;
        auto *action = w.findChild<QAction *>(entry);
        QVERIFY(action);
        QCOMPARE(action->shortcut().toString(QKeySequence::PortableText), keys);
        // On the File menu itself, where the menu shows the keys.
        QVERIFY(w.findChild<QMenu *>("mnufile")->actions().contains(action));
    }

    // No two entries of the main window share keys, and none carries keys
    // that a text box uses (Alt+Backspace undoes on some desktops).
    void noEntrySharesOrTakesABoxsKeys() {
        VARNOK w;
        QStringList seen;
        for (QAction *action : w.findChildren<QAction *>()) {
            for (const QKeySequence &keys : action->shortcuts()) {
                const QString text = keys.toString(QKeySequence::PortableText);
                QVERIFY2(!seen.contains(text), qPrintable(text));
                seen << text;
                for (auto box : {QKeySequence::Undo, QKeySequence::Redo, QKeySequence::Copy,
                                 QKeySequence::Paste, QKeySequence::Cut,
                                 QKeySequence::SelectAll})
                    QVERIFY2(!QKeySequence::keyBindings(box).contains(keys), qPrintable(text));
                QVERIFY2(keys != QKeySequence(Qt::ALT | Qt::Key_Backspace), qPrintable(text));
            }
        }
        QVERIFY(seen.contains("Ctrl+Q"));
    }

    // A shortcut pressed in a box of the main window runs its entry: Ctrl+O
    // with the focus in the description opens the Open window.
    void shortcutFromABox() {
        VARNOK w;
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        Box(&w, "DESC")->setFocus();
        QTest::keyClick(Box(&w, "DESC"), Qt::Key_O, Qt::ControlModifier);
        QWidget *open = w.findChild<QWidget *>("OPENFORM");
        QVERIFY(open && open->isVisible());
        QCOMPARE(Text(&w, "DESC"), QString());
    }

    // Every window that a menu entry opens closes with Escape, and the main
    // window stays as it was.
    void escapeClosesEveryWindowOfTheMenus_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("window");
        QTest::newRow("Open") << "mnuOpen" << "OPENFORM";
        QTest::newRow("Save as") << "mnuSaveas" << "SAVEFORM";
        QTest::newRow("Parallel") << "mnuParallel" << "Parallel";
        QTest::newRow("Coax") << "mnuCoax" << "Coax";
        QTest::newRow("Choose feedline") << "mnuChooseFeedline" << "FeedlineChooser";
        QTest::newRow("Sweep view") << "mnuSweepView" << "SweepView";
        QTest::newRow("Basic information") << "mnuIntro" << "Intro";
    }
    void escapeClosesEveryWindowOfTheMenus() {
        QFETCH(QString, entry);
        QFETCH(QString, window);
        VARNOK w;
        w.ShowMessage = [](const QString &, const QString &) {};
        // Open asks first about the typed description: discard, so it opens.
        w.AskQuestion = [](const QString &, const QString &, QMessageBox::StandardButtons,
                           QMessageBox::StandardButton) { return QMessageBox::Discard; };
        w.show();
        TypeDesignValues(&w);
        Type(&w, "DESC", "kept");
        Choose(&w, qPrintable(entry));
        QPointer<QWidget> shown = w.findChild<QWidget *>(window);
        QVERIFY(shown && shown->isVisible());
        shown->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(shown));
        QWidget *focus = shown->focusWidget() ? shown->focusWidget() : shown.data();
        QTest::keyClick(focus, Qt::Key_Escape);
        QVERIFY(!shown || !shown->isVisible());
        QCOMPARE(Text(&w, "DESC"), QString("kept"));
        QCOMPARE(Text(&w, "Z0"), QString("404.9"));
    }
};

QTEST_MAIN(Keyboard)
#include "tst_keyboard.moc"
