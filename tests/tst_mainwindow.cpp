// The main window: layout, start-up, and boxes and project state in agreement.
#include <QCheckBox>
#include <QFile>
#include <QMenuBar>
#include <QRadioButton>

#include "core/numtext.h"
#include "testutil.h"

using namespace testutil;
using varnok::StateValue;

namespace {
const char *const kStateBoxes[] = {"BAND", "FRQ", "LDR",    "LDX", "FRQEND", "LDREND", "LDXEND",
                                   "DESC", "Z0",  "LENGTH", "VF",  "LOSS",   "FRLOSS", "COLOR"};

QColor Swatch(VARNOK &w) {
    return w.findChild<QWidget *>("Picture2")->palette().color(QPalette::Window);
}
} // namespace

class MainWindow : public QObject {
    Q_OBJECT

  private slots:
    void init() { folder_ = std::make_unique<Folder>(); }
    void cleanup() { folder_.reset(); }

    void firstStartInAnEmptyFolder() {
        VARNOK w;
        w.show();
        QCOMPARE(w.windowTitle(), QString("VARNOK - Last.dat"));
        for (const char *name : kStateBoxes)
            QCOMPARE(Text(&w, name), QString());
        QCOMPARE(Text(&w, "LNZ"), QString("50"));
        QCOMPARE(Text(&w, "PWR"), QString("100"));
        QCOMPARE(Swatch(w), QColor(0, 0, 0));
        QVERIFY(w.findChild<QRadioButton *>("Option2")->isChecked());
        QVERIFY(!w.findChild<QCheckBox *>("Check1")->isChecked());
        QFile last(folder_->File("last.dat"));
        QVERIFY(last.exists());
        QCOMPARE(last.size(), 0);
    }

    void designTextsBeforeTheFirstActivation() {
        VARNOK w;
        QCOMPARE(Text(&w, "Z0"), QString("404.9"));
        QCOMPARE(Text(&w, "VF"), QString(".91"));
        QCOMPARE(Text(&w, "FRQEND"), QString("7.4"));
        QCOMPARE(Swatch(w), QColor(0, 0, 128)); // colour 1
    }

    void placesCaptionsAndNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("place"); // pixels, 15 twips each
        QTest::addColumn<QString>("caption");
        QTest::newRow("chart") << "Picture1" << QRect(64, 40, 569, 249) << "";
        QTest::newRow("band box") << "BAND" << QRect(72, 352, 25, 19) << "1";
        QTest::newRow("load end X") << "LDXEND" << QRect(152, 400, 33, 19) << "1656";
        QTest::newRow("Z IN R, borderless") << "ZINR" << QRect(257, 448, 33, 13) << "";
        QTest::newRow("last band label") << "Label45" << QRect(577, 288, 57, 17) << " ";
        QTest::newRow("plot all") << "Command3" << QRect(0, 472, 129, 17) << "PLOT ALL BANDS";
        QTest::newRow("calc z in") << "Command5" << QRect(569, 472, 80, 25) << "CALC Z IN";
        QTest::newRow("readout hint")
            << "Label10" << QRect(366, 504, 182, 17) << "CLICK ON PLOT FOR READOUT";
        QTest::newRow("side by side") << "Option2" << QRect(136, 464, 89, 17) << "SIDE BY SIDE";
    }
    void placesCaptionsAndNames() {
        QFETCH(QString, name);
        QFETCH(QRect, place);
        QFETCH(QString, caption);
        VARNOK w;
        QWidget *control = w.findChild<QWidget *>(name);
        QVERIFY(control);
        QCOMPARE(control->geometry(), place);
        if (auto *box = qobject_cast<QLineEdit *>(control)) QCOMPARE(box->text(), caption);
        if (auto *label = qobject_cast<QLabel *>(control)) QCOMPARE(label->text(), caption);
        if (auto *button = qobject_cast<QAbstractButton *>(control))
            QCOMPARE(button->text(), caption);
    }

    void smallCaptionsUseTheSmallFont() {
        VARNOK w;
        QCOMPARE(w.findChild<QLabel *>("Label9")->font().pointSizeF(), 6.75);
        QCOMPARE(w.findChild<QCheckBox *>("Check1")->font().pointSizeF(), 6.75);
        QCOMPARE(w.findChild<QLabel *>("Label16")->font().pointSizeF(), 8.25);
    }

    // The captions as they read; the "&" of an access key shows as an underline.
    void menusInOrderWithShortcuts() {
        VARNOK w;
        QStringList menus;
        for (QAction *a : w.menuBar()->actions())
            menus << a->text().remove('&');
        QCOMPARE(menus, QStringList({"File", "Feedlines", "View", "Station", "Help"}));
        QStringList file;
        for (QAction *a : w.menuBar()->actions().first()->menu()->actions())
            file << a->text().remove('&');
        QCOMPARE(file, QStringList({"New", "Open", "Save", "Save as", "Print", "Exit"}));
        QCOMPARE(w.findChild<QAction *>("mnuOpen")->shortcut(), QKeySequence("Ctrl+O"));
        QCOMPARE(w.findChild<QAction *>("nmuSave")->shortcut(), QKeySequence("Ctrl+S"));
        QCOMPARE(w.findChild<QAction *>("mnuIntro")->text().remove('&'),
                 QString("Basic information"));
    }

    // Every menu and entry has an access key, none twice in one menu.
    void menusHaveAccessKeys() {
        VARNOK w;
        QStringList bar;
        for (QAction *menu : w.menuBar()->actions()) {
            bar << QKeySequence::mnemonic(menu->text()).toString();
            QStringList keys;
            for (QAction *entry : menu->menu()->actions()) {
                const QKeySequence key = QKeySequence::mnemonic(entry->text());
                QVERIFY2(!key.isEmpty(), qPrintable(entry->objectName()));
                QVERIFY2(!keys.contains(key.toString()), qPrintable(entry->objectName()));
                keys << key.toString();
            }
        }
        QCOMPARE(bar, QStringList({"Alt+F", "Alt+E", "Alt+V", "Alt+S", "Alt+H"}));
    }

    // Alt+letter opens a menu or does nothing; it never types into the box
    // that has the focus (seen: a description replaced by "f").
    void altLetterNeverTypes_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("opens"); // objectName of the menu; none: nothing opens
        QTest::newRow("Alt+F in DESC") << "DESC" << int(Qt::Key_F) << "mnufile";
        QTest::newRow("Alt+E in LOSS") << "LOSS" << int(Qt::Key_E) << "mnuFeedlines";
        QTest::newRow("Alt+H in ZINR") << "ZINR" << int(Qt::Key_H) << "mnuHelp";
        QTest::newRow("Alt+S in LNZ") << "LNZ" << int(Qt::Key_S) << "mnuStation";
        QTest::newRow("Alt+Z in DESC, no access key") << "DESC" << int(Qt::Key_Z) << "";
        QTest::newRow("Alt+1 in BAND, no access key") << "BAND" << int(Qt::Key_1) << "";
    }
    void altLetterNeverTypes() {
        QFETCH(QString, box);
        QFETCH(int, key);
        QFETCH(QString, opens);
        VARNOK w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        Type(&w, qPrintable(box), "7");
        QTest::keyClick(Box(&w, qPrintable(box)), Qt::Key(key), Qt::AltModifier);
        QCOMPARE(Text(&w, qPrintable(box)), QString("7"));
        QWidget *popup = QApplication::activePopupWidget();
        QCOMPARE(popup ? popup->objectName() : QString(), opens);
        if (popup) popup->close();
    }

    void f10OpensTheFirstMenu() {
        VARNOK w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        Type(&w, "DESC", "Dipole");
        QTest::keyClick(Box(&w, "DESC"), Qt::Key_F10);
        QWidget *popup = QApplication::activePopupWidget();
        QVERIFY(popup);
        QCOMPARE(popup->objectName(), QString("mnufile"));
        QTest::keyClick(popup, Qt::Key_Escape);
        QCOMPARE(Text(&w, "DESC"), QString("Dipole"));
    }

    // Tab walks the window as it reads: the description, then the load data
    // left of the dividing line, then the feedline and calculator right of it,
    // each row from the left; the chart last, whose arrow keys read the
    // curves; and round to the description again. The two
    // options are one stop, as a group of radio buttons is (arrows choose).
    void tabFollowsTheWindow() {
        const QStringList order = {"DESC",
                                   // load data
                                   "BAND", "FRQ", "LDR", "LDX", "FRQEND", "LDREND", "LDXEND",
                                   "COLOR", "Check1", "Command1", "Option1", "Command3", "Command2",
                                   // feedline, read-out and calculator
                                   "LNZ", "PWR", "Z0", "LENGTH", "VF", "LOSS", "FRLOSS", "Pout",
                                   "FRQ1", "SWRIN", "ZX01", "LAMDA", "VOLT", "AMPS", "PWLOSS",
                                   "SWROUT", "ZINR", "ZINX", "LDRF", "LDXF", "Command4", "Command5",
                                   // the chart
                                   "Picture1", "DESC"};
        VARNOK w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QWidget *first = QApplication::focusWidget();
        QVERIFY(first);
        QStringList walked{first->objectName()};
        for (qsizetype k = 1; k < order.size(); ++k) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            walked << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(walked, order);
    }

    // The boxes of Z IN and Z OUT have no frame; a rectangle around one shows
    // where the focus is. The text cursor, in the middle, is left out: the
    // outer columns are compared.
    void borderlessBoxesShowTheFocus_data() {
        QTest::addColumn<QString>("box");
        for (const char *name : {"ZINR", "ZINX", "LDRF", "LDXF"})
            QTest::newRow(name) << name;
    }
    void borderlessBoxesShowTheFocus() {
        QFETCH(QString, box);
        VARNOK w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QLineEdit *b = Box(&w, qPrintable(box));
        b->setText("503");
        Box(&w, "DESC")->setFocus(Qt::TabFocusReason);
        auto edges = [b] {
            const QImage image = b->grab().toImage();
            return std::pair(image.copy(0, 0, 1, image.height()),
                             image.copy(image.width() - 1, 0, 1, image.height()));
        };
        const auto unfocused = edges();
        b->setFocus(Qt::TabFocusReason);
        QVERIFY(b->hasFocus());
        const auto focused = edges();
        QVERIFY(focused.first != unfocused.first);
        QVERIFY(focused.second != unfocused.second);
        QCOMPARE(b->text(), QString("503"));
        // Without the focus the box looks as a plain box without a frame does.
        Box(&w, "DESC")->setFocus(Qt::TabFocusReason);
        const QImage marked = b->grab().toImage();
        b->setStyleSheet({});
        QCOMPARE(b->grab().toImage(), marked);
    }

    void everyBoxHasASpokenName() {
        VARNOK w;
        for (QLineEdit *box : w.findChildren<QLineEdit *>())
            QVERIFY2(!box->accessibleName().isEmpty(), qPrintable(box->objectName()));
        QCOMPARE(Box(&w, "SWRIN")->accessibleName(), QString("SWR at transmitter"));
    }

    // Typing into BAND shows that band's entries; the table does not change.
    void bandNumber_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown"); // BAND afterwards
        QTest::addColumn<int>("entry");     // band entries the boxes show
        QTest::addColumn<int>("editsGoTo");
        QTest::newRow("12 becomes 10") << "12"
                                       << "10" << 10 << 10;
        QTest::newRow("10.3 becomes 10") << "10.3"
                                         << "10" << 10 << 10;
        QTest::newRow("10 stays") << "10"
                                  << "10" << 10 << 10;
        QTest::newRow("2.5 shows 2") << "2.5"
                                     << "2.5" << 2 << 2;
        QTest::newRow("3.5 shows 4") << "3.5"
                                     << "3.5" << 4 << 4;
        QTest::newRow("0 shows 1, edits 0") << "0"
                                            << "0" << 1 << 0;
        QTest::newRow("empty shows 1, edits 0") << ""
                                                << "" << 1 << 0;
        QTest::newRow("letters show 1, edit 0") << "abc"
                                                << "abc" << 1 << 0;
        QTest::newRow("negative counts as 0") << "-3"
                                              << "-3" << 1 << 0;
    }
    void bandNumber() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(int, entry);
        QFETCH(int, editsGoTo);
        VARNOK w;
        w.show();
        varnok::Global &g = w.Project();
        for (int b = 0; b <= 11; ++b)
            g.BandFrq[b] = StateValue::Number(b + 0.5);
        Type(&w, "BAND", "2");
        const varnok::Global before = g;
        Type(&w, "BAND", typed);
        QCOMPARE(Text(&w, "BAND"), shown);
        QCOMPARE(Text(&w, "FRQ"), QString::number(entry + 0.5));
        QCOMPARE(g, before);
        Type(&w, "FRQ", "14.2");
        for (int b = 0; b <= 11; ++b)
            QCOMPARE(g.BandFrq[b],
                     b == editsGoTo ? StateValue::Text("14.2") : StateValue::Number(b + 0.5));
    }

    void switchingBandsLeavesTheTableAlone() {
        VARNOK w;
        w.show();
        Type(&w, "BAND", "3");
        Type(&w, "FRQ", "14");
        Type(&w, "LDXEND", "-12.5");
        Type(&w, "BAND", "5");
        Type(&w, "FRQ", "21");
        const varnok::Global before = w.Project();
        Type(&w, "BAND", "3");
        QCOMPARE(Text(&w, "FRQ"), QString("14"));
        QCOMPARE(Text(&w, "LDXEND"), QString("-12.5"));
        Type(&w, "BAND", "5");
        QCOMPARE(Text(&w, "FRQ"), QString("21"));
        QCOMPARE(w.Project(), before);
    }

    void colourNumber_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QColor>("swatch");
        QTest::newRow("15 wraps to 0") << "15"
                                       << "0" << QColor(0, 0, 0);
        QTest::newRow("14 stays") << "14"
                                  << "14" << QColor(255, 255, 0);
        QTest::newRow("14.4 is colour 14") << "14.4"
                                           << "14.4" << QColor(255, 255, 0);
        QTest::newRow("14.5 is colour 14") << "14.5"
                                           << "14.5" << QColor(255, 255, 0);
        QTest::newRow("14.6 wraps to 0") << "14.6"
                                         << "0" << QColor(0, 0, 0);
        QTest::newRow("2.5 is colour 2") << "2.5"
                                         << "2.5" << QColor(0, 128, 0);
        QTest::newRow("3.5 is colour 4") << "3.5"
                                         << "3.5" << QColor(128, 0, 0);
        QTest::newRow("empty is black") << ""
                                        << "" << QColor(0, 0, 0);
        QTest::newRow("negative is black") << "-1"
                                           << "-1" << QColor(0, 0, 0);
    }
    void colourNumber() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QColor, swatch);
        VARNOK w;
        w.show();
        Type(&w, "COLOR", typed);
        QCOMPARE(Text(&w, "COLOR"), shown);
        QCOMPARE(Swatch(w), swatch);
        QVERIFY(w.Project().PlotColor.IsNumber());
        QCOMPARE(w.Project().PlotColor.ToNumber(), varnok::ReadNumber(shown.toStdString()));
    }

    // The feedline boxes, band number and colour reach the state when another
    // window of the program becomes active, and come back from it after.
    void activationRoundTripKeepsAnEditedLoss() {
        VARNOK w;
        w.show();
        Type(&w, "LOSS", ".7");
        Type(&w, "BAND", "4");
        QVERIFY(w.Project().CurBand.IsEmpty()); // only stored at deactivation
        Choose(&w, "mnuIntro");
        QCOMPARE(w.Project().FeedLoss, StateValue::Text(".7"));
        QCOMPARE(w.Project().CurBand, StateValue::Text("4"));
        QWidget *intro = nullptr;
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->objectName() == "Intro") intro = top;
        QVERIFY(intro);
        Type(&w, "LOSS", "9"); // an edit while the other window is active ...
        intro->close();        // ... is replaced by the state at the next activation
        QCOMPARE(Text(&w, "LOSS"), QString(".7"));
        QCOMPARE(Text(&w, "BAND"), QString("4"));
    }

    // A number stored by a computation shows in its number form afterwards.
    void storedNumberShowsInBoxForm() {
        VARNOK w;
        w.show();
        w.Project().FeedVF = StateValue::Number(0.91);
        w.Form_Activate();
        QCOMPARE(Text(&w, "VF"), QString("0.91"));
    }

    // Setting a box to the text it already holds runs no change handler, so a
    // refill keeps number values of the shown band as numbers.
    void refillWithTheSameTextKeepsNumbers() {
        VARNOK w;
        w.show();
        w.Project().BandFrq[1] = StateValue::Number(7);
        w.Project().CurBand = StateValue::Text("1");
        w.RefillBoxes(); // the band switch shows "7" and stores nothing
        QCOMPARE(w.Project().BandFrq[1], StateValue::Number(7));
        w.Project().BandFrq[1] = StateValue::Number(8);
        w.RefillBoxes(); // "8" differs from "7": stored back as text
        QCOMPARE(w.Project().BandFrq[1], StateValue::Text("8"));
        w.Project().BandFrq[1] = StateValue::Number(8);
        w.RefillBoxes(); // same text: no change handler, the number stays
        QCOMPARE(w.Project().BandFrq[1], StateValue::Number(8));
    }

    // A menu command that completes clears a "No result" like a button does.
    void menuCommandClearsTheStatusLine() {
        VARNOK w;
        Type(&w, "FRQ1", "0");
        Press(&w, "Command4");
        QVERIFY(w.StatusText().startsWith("No result: "));
        Choose(&w, "MnuNew");
        QCOMPARE(w.StatusText(), QString());
    }

    void nothingTypedEndsTheProgram_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("huge") << QString(400, '9');
        QTest::newRow("negative huge") << "-1e308";
        QTest::newRow("nan") << "nan";
        QTest::newRow("non-ascii") << QString::fromUtf8("Zürich Ωμέγα");
        QTest::newRow("quote") << "\"";
    }
    void nothingTypedEndsTheProgram() {
        QFETCH(QString, text);
        VARNOK w;
        w.show();
        for (const char *name : kStateBoxes)
            Type(&w, name, text);
        QVERIFY(Text(&w, "BAND").size() <= text.size());
    }

  private:
    std::unique_ptr<Folder> folder_;
};

QTEST_MAIN(MainWindow)
#include "tst_mainwindow.moc"
