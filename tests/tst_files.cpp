// The File menu, the last-state file and the Open and Save-as windows, driven
// offscreen by object name in a fresh folder per test.
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QStyleOptionButton>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/lists.h"
#include "testutil.h"

using namespace testutil;
using varnok::StateValue;

namespace {

// A band line with six empty fields. This is how a band whose entries hold empty texts is written
// to the file.
const QByteArray kEmptyBand = " , , , , , ";
// Six zeros, spaced as New's save writes them (see newThenSave).
const QByteArray kZeroBand = " 0  ,  0 ,  0 ,  0 ,  0 ,  0 ";
// Band 1 as TypeDesignValues leaves it. Its first field reads back as FRQ "7" and its last as
// LDXEND "1656".
const QByteArray kDesignBand = "7 , 503, 1233, 7.4, 987, 1656";
const QByteArray kDesignFeedline = "404.9, 36, .91, .152, 30, 1, 1";

// Twelve lines with CR LF: line 1, ten band lines, line 12.
QByteArray DataFile(const QByteArray &line1, const QList<QByteArray> &bands,
                    const QByteArray &line12) {
    // With ten bands this makes twelve lines, each ending CR LF. split('\n') on such a file
    // therefore gives 13 pieces, the last one empty.
    QByteArray out = line1 + "\r\n";
    for (const QByteArray &band : bands)
        out += band + "\r\n";
    return out + line12 + "\r\n";
}

// The first band, then nine copies of the rest: ten band lines in all.
QList<QByteArray> Bands(const QByteArray &first, const QByteArray &rest) {
    QList<QByteArray> bands{first};
    for (int i = 2; i <= 10; ++i)
        bands << rest;
    return bands;
}

// Hidden entries are included and sorted by name, so a leftover temporary file from a save, even
// one named with a dot, makes a comparison fail.
QStringList Entries(const QString &dir = ".") {
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Resolves links and ".." so that folders reached by different spellings compare equal. Qt gives
// an empty string for a path that does not exist.
QString Canonical(const QString &path) {
    return QFileInfo(path).canonicalFilePath();
}

// Clears every write bit, so saving to this file makes the program report it as read-only.
bool MakeReadOnly(const QString &file) {
    return QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
}

// Searches all of w's children by object name. It returns null once a closed form has been
// deleted, which some tests rely on.
QWidget *Form(VARNOK &w, const char *name) {
    return w.findChild<QWidget *>(name);
}
QListWidget *List(QWidget *form, const char *name) {
    return form->findChild<QListWidget *>(name);
}

// The text is trimmed, so comparisons ignore any padding in a list entry.
QStringList Names(QListWidget *list) {
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names << list->item(i)->text().trimmed();
    return names;
}

// A double or single click on the entry of a list that shows `name`.
bool ClickEntry(QWidget *form, const char *list, const QString &name, bool twice) {
    // Returns false when no entry shows the name, so callers can wrap it in QVERIFY.
    QListWidget *l = List(form, list);
    for (int i = 0; i < l->count(); ++i) {
        if (l->item(i)->text().trimmed() != name) continue;
        // The centre of the item's rectangle in viewport coordinates, which is where the events
        // below are sent.
        const QPoint at = l->visualItemRect(l->item(i)).center();
        // A double click arrives as press, release, double click, release.
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, at);
        if (twice) {
            QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseRelease(l->viewport(), Qt::LeftButton, {}, at);
        }
        return true;
    }
    return false;
}

// The window system's word that `window` became the active window, as a
// click on it gives; the offscreen platform does not switch by itself.
void Activate(QWidget *window) {
    // Sent synchronously, so whatever the program does when a window becomes active, or when
    // another one stops being active, has run before this returns.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(window, &activate);
}

// Runs the pending deferred deletions, so a form closed and scheduled for deletion is gone before
// the next findChild.
void DeleteClosedWindows() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// Each test starts a main window in a fresh current folder. Message boxes are replaced with
// recorders, and the answers to questions are set per test. Files are then checked byte for byte
// and the folder listing is checked for strays.
class Files : public QObject {
    Q_OBJECT

    std::unique_ptr<Folder> folder_;
    // A plain message is stored as "title: text". A question offering buttons other than Yes and
    // No is stored with a leading "? ".
    QStringList messages_; // messages and questions, questions marked "? "
    // Returned only when the question offers this button; otherwise the question is answered
    // Cancel.
    QMessageBox::StandardButton answer_ = QMessageBox::Cancel; // to every question

    // Shows the window as the program does, with message boxes captured and
    // questions answered by answer_; a message of the start-up comes once the
    // window is up.
    QStringList questions_; // Yes/No questions
    // Answers the Yes/No question the program asks before it writes over a file it could not read.
    bool confirm_ = false;  // to every Yes/No question
    // The hooks must be set before show(), because start-up messages are posted to arrive once the
    // window is up; sendPostedEvents delivers them here.
    void Start(VARNOK &w) {
        w.ShowMessage = [this](const QString &title, const QString &text) {
            messages_ << title + ": " + text;
        };
        w.AskQuestion = [this](const QString &title, const QString &text,
                               QMessageBox::StandardButtons buttons, QMessageBox::StandardButton) {
            // Only a question whose buttons are exactly Yes and No goes to questions_. Every other
            // question is recorded among the messages.
            if (buttons == (QMessageBox::Yes | QMessageBox::No)) {
                questions_ << title + ": " + text;
                return confirm_ ? QMessageBox::Yes : QMessageBox::No;
            }
            messages_ << "? " + title + ": " + text;
            // A test that sets Discard, for example, still gets Cancel from a question that offers
            // no Discard button.
            return buttons.testFlag(answer_) ? answer_ : QMessageBox::Cancel;
        };
        w.show();
        QCoreApplication::sendPostedEvents();
    }

    // Picks out the recorded questions by their "? " mark.
    QStringList Questions() const { return messages_.filter(QRegularExpression("^\\? ")); }

  private slots:
    // A fresh Folder per test; relative file names throughout are read in it. The answers are
    // reset so that no row inherits another row's choices.
    void init() {
        folder_ = std::make_unique<Folder>();
        messages_.clear();
        answer_ = QMessageBox::Cancel;
        questions_.clear();
        confirm_ = false;
    }
    // Destroying the Folder removes the test's files.
    void cleanup() { folder_.reset(); }

    // --- start-up: the last-state file ---

    void startUp_data() {
        // An empty name means no last-state file exists when the program starts.
        QTest::addColumn<QString>("name"); // the last-state file there before, if any
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("description"); // DESC afterwards
        QTest::addColumn<bool>("read");
        // A description, then band 1; the file ends early (missing fields empty).
        auto sized = [](int size) {
            // The band line is 29 bytes plus CR LF, 31 in all. A file of 100 bytes therefore holds
            // 100 - 2 - 31 = 67 'D's followed by CR LF; a file of 99 bytes holds 66.
            const QByteArray band = kDesignBand + "\r\n";
            return QByteArray(size - 2 - band.size(), 'D') + "\r\n" + band;
        };
        // With no file present, start-up creates an empty last.dat, and nothing is read from it.
        QTest::newRow("no file: an empty one is created") << "" << QByteArray() << "" << false;
        // 99 and 100 bytes sit on either side of the size below which the file is not read.
        QTest::newRow("99 bytes: skipped") << "last.dat" << sized(99) << "" << false;
        QTest::newRow("100 bytes: read") << "last.dat" << sized(100) << QString(67, 'D') << true;
        QTest::newRow("spelled LAST.DAT") << "LAST.DAT" << sized(100) << QString(67, 'D') << true;
        QTest::newRow("spelled Last.dat, whole file")
            << "Last.dat" << Golden("examples.dat") << "Dipole 40 m" << true;
    }
    // The window title always says Last.dat, whatever spelling the file has on disk.
    void startUp() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, description);
        QFETCH(bool, read);
        if (!name.isEmpty()) QVERIFY(Put(name, bytes));
        VARNOK w;
        Start(w);
        QCOMPARE(Text(&w, "DESC"), description);
        // A default StateValue stands for a band frequency never read from any file.
        QCOMPARE(w.Project().BandFrq[1], read ? StateValue::Number(7) : StateValue());
        QCOMPARE(w.windowTitle(), QString("VARNOK - Last.dat"));
        QCOMPARE(messages_, QStringList());
        // One last-state file, whatever its spelling; none added beside it.
        QCOMPARE(Entries(), QStringList(name.isEmpty() ? "last.dat" : name));
        if (name.isEmpty()) QCOMPARE(QFileInfo("last.dat").size(), 0);
    }

    void startUpShowsTheBandTheFileNames() {
        QVERIFY(Put("last.dat", Golden("examples.dat")));
        VARNOK w;
        Start(w);
        QCOMPARE(Text(&w, "BAND"), QString("1"));
        QCOMPARE(Text(&w, "FRQ"), QString("7"));
        QCOMPARE(Text(&w, "LDXEND"), QString("1656"));
        QCOMPARE(Text(&w, "VF"), QString("0.91"));
        QCOMPARE(Text(&w, "COLOR"), QString("1"));
    }

    // A folder named last.dat cannot be read as a file. The single message names it as a folder,
    // and the description stays empty.
    void unreadableLastStateIsReported() {
        QVERIFY(QDir().mkdir("last.dat")); // a folder where the file should be
        VARNOK w;
        Start(w);
        QCOMPARE(messages_.size(), 1);
        QVERIFY2(messages_[0].contains("last.dat") && messages_[0].contains("folder"),
                 qPrintable(messages_[0]));
        QCOMPARE(Text(&w, "DESC"), QString());
    }

    // --- files that are no data files, or that the program could not read ---

    // A last-state file that is something else: read at start-up it is
    // reported and not taken; Save, Save as and Exit each ask before writing
    // over it, and a no leaves it byte for byte.
    void foreignLastStateIsLeftWhole_data() {
        // When target is set, last.dat is a symbolic link to it, and the bytes live in the target.
        QTest::addColumn<QString>("target"); // what last.dat links to; empty: last.dat itself
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("why");
        QTest::newRow("link to a text of 300 lines")
            << "notes.txt" << TextOfLines(300, 7992) << "it has more than 12 lines";
        QTest::newRow("binary garbage") << "" << Garbage(4096) << "it holds binary data";
        // Binary bytes too few to pass as a data file by their size alone.
        QTest::newRow("short binary: a PNG's first bytes")
            << "" << QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16) << "it holds binary data";
    }
    void foreignLastStateIsLeftWhole() {
        QFETCH(QString, target);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, why);
        const QString file = target.isEmpty() ? "last.dat" : target;
        QVERIFY(Put(file, bytes));
        // Creates last.dat as a symbolic link pointing to target.
        if (!target.isEmpty()) QVERIFY(QFile::link(target, "last.dat"));
        // Taken before start-up, so that at the end no file can have appeared beside the others.
        const QStringList entries = Entries();

        VARNOK w;
        Start(w);
        // The message carries the absolute path and the reason in parentheses.
        QCOMPARE(messages_, QStringList("VARNOK: Could not read \"" + QDir::currentPath() +
                                        "/last.dat\": it is not a data file (" + why + ")."));
        QCOMPARE(Text(&w, "DESC"), QString());
        TypeDesignValues(&w);
        Type(&w, "DESC", "Shown now");

        // Save, Save as under the name LAST, and Exit each reach the unread file. Each is asked
        // about and answered No, since confirm_ is false.
        Choose(&w, "nmuSave");
        Choose(&w, "mnuSaveas");
        // LAST is a different spelling of the last-state file. It still gets the same question,
        // and no new file appears in the listing.
        Type(Form(w, "SAVEFORM"), "SAVEDATA", "LAST");
        Press(Form(w, "SAVEFORM"), "Command1");
        Choose(&w, "mnuExit");
        const QString question =
            "last.dat could not be read at start; replace it with what is shown now?";
        QCOMPARE(questions_,
                 QStringList({"Save: " + question, "Save as: " + question, "Exit: " + question}));
        // A No to Exit keeps the window open.
        QVERIFY(w.isVisible());
        QCOMPARE(Contents(file), bytes);
        QCOMPARE(Entries(), entries); // nothing written beside it either
        QCOMPARE(Text(&w, "DESC"), QString("Shown now"));

        // A yes replaces it; a link stays a link.
        confirm_ = true;
        Choose(&w, "mnuExit");
        QVERIFY(!w.isVisible());
        QCOMPARE(questions_.size(), 4);
        QCOMPARE(Contents(file),
                 DataFile("Shown now", Bands(kDesignBand, kEmptyBand), kDesignFeedline));
        // Writing goes through the link to its target and leaves last.dat a link.
        QCOMPARE(QFileInfo("last.dat").isSymLink(), !target.isEmpty());
        QCOMPARE(Entries(), entries);
    }

    // Open of a file that is no data file says so and changes nothing: not
    // the state, not the current file, so a later Save goes where it went
    // before; Save as onto the file asks first.
    void openOfGarbageChangesNothing() {
        QVERIFY(Put("last.dat", Golden("examples.dat")));
        QVERIFY(Put("junk.dat", Garbage(4096)));
        VARNOK w;
        Start(w);
        Type(&w, "DESC", "Mine");
        // Discard answers the question Open asks about the typed description. Since the file fails
        // to load, the typed text stays in the boxes.
        answer_ = QMessageBox::Discard; // the edit stays in the boxes when nothing is loaded
        Choose(&w, "mnuOpen");
        // Only that question has been recorded so far; it is cleared so the Open failure can be
        // checked alone.
        QCOMPARE(messages_.size(), 1); // the question before Open
        messages_.clear();
        QWidget *open = Form(w, "OPENFORM");
        QVERIFY(ClickEntry(open, "File1", "junk.dat", false));
        Press(open, "Command1");
        QCOMPARE(messages_, QStringList("Open: Could not read \"" + QDir::currentPath() +
                                        "/junk.dat\": it is not a data file (it holds binary "
                                        "data)."));
        // The Open window stays up after a failed load, so another file can be picked.
        QVERIFY(open->isVisible());
        open->hide();
        QCOMPARE(w.Project().DataFile, std::string("Last.dat"));
        QCOMPARE(w.windowTitle(), QString("VARNOK - Last.dat"));
        QCOMPARE(Text(&w, "DESC"), QString("Mine"));
        QCOMPARE(Text(&w, "FRQ"), QString("7"));

        // Save still goes to the file that was current before the failed Open.
        Choose(&w, "nmuSave");
        QVERIFY(Contents("last.dat").startsWith("Mine\r\n"));
        Choose(&w, "mnuSaveas");
        Type(Form(w, "SAVEFORM"), "SAVEDATA", "junk");
        Press(Form(w, "SAVEFORM"), "Command1");
        // junk.dat is marked as a file that failed to open. Save as onto it asks first, and the No
        // leaves it as it was.
        QCOMPARE(questions_, QStringList("Save as: junk.dat could not be read when it was "
                                         "opened; replace it with what is shown now?"));
        QCOMPARE(Contents("junk.dat"), Garbage(4096));
        QCOMPARE(Entries(), QStringList({"junk.dat", "last.dat"}));
        // The only message is the one from the failed Open; the refused Save as reported nothing.
        QCOMPARE(messages_.size(), 1);
    }

    // A file read once it was mended is the program's to write again.
    void aFileReadAfterAllIsWrittenWithoutAQuestion() {
        // Read as garbage at start, the file is marked; a successful Open after it is mended
        // clears the mark, so the Save then asks nothing.
        QVERIFY(Put("last.dat", Garbage(4096)));
        VARNOK w;
        Start(w);
        QCOMPARE(messages_.size(), 1);
        QVERIFY(Put("last.dat", Golden("examples.dat")));
        Choose(&w, "mnuOpen");
        QVERIFY(ClickEntry(Form(w, "OPENFORM"), "File1", "last.dat", false));
        Press(Form(w, "OPENFORM"), "Command1");
        QCOMPARE(Text(&w, "DESC"), QString("Dipole 40 m"));
        Type(&w, "DESC", "Mended");
        Choose(&w, "nmuSave");
        QCOMPARE(questions_, QStringList());
        QVERIFY(Contents("last.dat").startsWith("Mended\r\n"));
    }

    // Texts a box cannot hold whole are shown cut; the user is told.
    void textsLongerThanABoxAreReported_data() {
        // A row reads its file either at start-up as last.dat or through the Open window as
        // long.dat.
        QTest::addColumn<bool>("byOpen"); // else at start-up
        QTest::addColumn<QByteArray>("line1");
        QTest::addColumn<QByteArray>("band1");
        QTest::addColumn<QString>("said");
        const QByteArray longText(40000, 'L');
        // A box holds at most 32,767 characters, one fewer than 2^15.
        const QString tail = " longer than a box holds (32,767 characters): ";
        QTest::newRow("description, at start")
            << false << longText << kDesignBand << "The description in \"%1\" is" + tail;
        QTest::newRow("description, by Open")
            << true << longText << kDesignBand << "The description in \"%1\" is" + tail;
        QTest::newRow("a field, by Open")
            << true << QByteArray("Dipole") << "7 , " + longText << "A field in \"%1\" is" + tail;
        // Text of exactly 32,767 characters fits whole, so nothing is reported.
        QTest::newRow("32,767 characters: nothing to say")
            << false << QByteArray(32767, 'L') << kDesignBand << "";
    }
    void textsLongerThanABoxAreReported() {
        QFETCH(bool, byOpen);
        QFETCH(QByteArray, line1);
        QFETCH(QByteArray, band1);
        QFETCH(QString, said);
        const QString name = byOpen ? "long.dat" : "last.dat";
        QVERIFY(Put(name, DataFile(line1, Bands(band1, kEmptyBand), kDesignFeedline)));
        VARNOK w;
        Start(w);
        if (byOpen) {
            Choose(&w, "mnuOpen");
            QVERIFY(ClickEntry(Form(w, "OPENFORM"), "File1", name, false));
            Press(Form(w, "OPENFORM"), "Command1");
        }
        if (said.isEmpty()) {
            QCOMPARE(messages_, QStringList());
        } else {
            QCOMPARE(messages_.size(), 1);
            // The title is "Open" for a load through the window and "VARNOK" at start-up.
            const QString expected =
                (byOpen ? "Open: " : "VARNOK: ") + said.arg(QDir::currentPath() + "/" + name);
            // startsWith is used because the message goes on after the text checked here.
            QVERIFY2(messages_[0].startsWith(expected), qPrintable(messages_[0]));
        }
        // The box holds the first 32,767 characters. For the field row, "Dipole" is shorter than
        // that and comes back whole.
        QCOMPARE(Text(&w, "DESC"), QString::fromLatin1(line1.left(32767)));
    }

    // The temporary file of a save has a short name of its own, so a name as
    // long as the system allows can be opened and saved back.
    void longestNameOpensAndSavesBack() {
        // 251 + 4 = 255 bytes, the longest file name that common Linux file systems allow, so any
        // temporary name built by adding to it would be refused.
        const QString name = QString(251, 'n') + ".dat";
        QCOMPARE(QFile::encodeName(name).size(), 255);
        QVERIFY(Put(name, Golden("examples.dat")));
        VARNOK w;
        Start(w);
        Choose(&w, "mnuOpen");
        QVERIFY(ClickEntry(Form(w, "OPENFORM"), "File1", name, false));
        Press(Form(w, "OPENFORM"), "Command1");
        QCOMPARE(Text(&w, "DESC"), QString("Dipole 40 m"));
        Type(&w, "DESC", "Long name");
        Choose(&w, "nmuSave");
        QCOMPARE(messages_, QStringList());
        QVERIFY(Contents(name).startsWith("Long name\r\n"));
        // No temporary file is left beside the saved one.
        QCOMPARE(Entries(), QStringList({"last.dat", name}));
    }

    // A name that is no UTF-8 is listed as the system spells it and is opened
    // and saved by its own bytes.
    void nameThatIsNoUtf8IsListedAndOpens() {
        // Written through std::ofstream so that the name's bytes reach the disk as they stand,
        // without Qt converting them.
        const std::string name = "caf\xE9.dat"; // Latin-1, as an older system wrote it
        {
            std::ofstream f(name, std::ios::binary);
            const QByteArray bytes = Golden("examples.dat");
            f.write(bytes.constData(), bytes.size());
        }
        // The list shows the byte that is not UTF-8 as the replacement character.
        const QString shown = QString::fromUtf8("caf\uFFFD.dat");
        VARNOK w;
        Start(w);
        Choose(&w, "mnuOpen");
        QWidget *open = Form(w, "OPENFORM");
        QCOMPARE(Names(List(open, "File1")), QStringList({shown, "last.dat"}));
        QVERIFY(ClickEntry(open, "File1", shown, false));
        Press(open, "Command1");
        QCOMPARE(messages_, QStringList());
        QCOMPARE(Text(&w, "DESC"), QString("Dipole 40 m"));
        QCOMPARE(w.windowTitle(), "VARNOK - " + shown);

        Type(&w, "DESC", "Saved");
        // Save writes back to the file by its own bytes.
        Choose(&w, "nmuSave");
        // Picked in the Save-as list, the name is its own bytes again.
        Choose(&w, "mnuSaveas");
        QWidget *save = Form(w, "SAVEFORM");
        QVERIFY(ClickEntry(save, "File1", shown, false));
        Press(save, "Command1");
        QCOMPARE(messages_, QStringList());
        std::vector<std::string> names;
        // Listed through std::filesystem so that raw names are compared. Exactly two entries mean
        // that no second file with a UTF-8 name was made.
        for (const auto &entry : std::filesystem::directory_iterator("."))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        QCOMPARE(names, std::vector<std::string>({name, "last.dat"}));
        std::string line;
        std::getline(std::ifstream(name, std::ios::binary), line);
        // getline stops at '\n', so the CR of the CR LF ending stays on the line.
        QCOMPARE(line, std::string("Saved\r"));
        std::filesystem::remove(name); // QTemporaryDir cannot remove it
    }

    // A last-state link that points where nothing is yet: start-up creates
    // the file there, Exit writes it there, and the link stays.
    void danglingLastStateLinkIsWrittenThrough() {
        // The link points into a folder that exists, at a file that does not exist yet.
        QVERIFY(QDir().mkdir("keep"));
        QVERIFY(QFile::link("keep/state.dat", "last.dat"));
        VARNOK w;
        Start(w);
        QCOMPARE(messages_, QStringList());
        // Start-up creates the target empty, through the link.
        QCOMPARE(QFileInfo("keep/state.dat").size(), 0);
        TypeDesignValues(&w);
        Choose(&w, "mnuExit");
        QVERIFY(!w.isVisible());
        QVERIFY(QFileInfo("last.dat").isSymLink());
        // The first line is empty because no description was typed.
        QCOMPARE(Contents("keep/state.dat"),
                 DataFile("", Bands(kDesignBand, kEmptyBand), kDesignFeedline));
    }

    // The link points into a folder that does not exist. Start-up reports that it cannot create
    // the file, and Exit reports that it cannot write it, names the link's target, and leaves the
    // program open.
    void danglingLinkIntoNoFolderSaysWhyNot() {
        QVERIFY(QFile::link("gone/state.dat", "last.dat"));
        VARNOK w;
        Start(w);
        QCOMPARE(messages_.size(), 1);
        QVERIFY2(messages_[0].startsWith("VARNOK: Could not create"), qPrintable(messages_[0]));
        Choose(&w, "mnuExit");
        QCOMPARE(messages_.size(), 2);
        QCOMPARE(messages_[1], "Exit: Could not write \"" + QDir::currentPath() +
                                   "/last.dat\": it is a link to \"" + QDir::currentPath() +
                                   "/gone/state.dat\", whose folder does not exist. VARNOK "
                                   "stays open.");
        QVERIFY(w.isVisible());
        QVERIFY(QFileInfo("last.dat").isSymLink());
    }

    // --- Exit ---

    void exitWritesWhatTheNextStartReads_data() {
        QTest::addColumn<QString>("spelling"); // of the last-state file already there
        QTest::newRow("created at start-up") << "";
        QTest::newRow("Last.dat") << "Last.dat";
        QTest::newRow("LAST.DAT") << "LAST.DAT";
    }
    void exitWritesWhatTheNextStartReads() {
        QFETCH(QString, spelling);
        if (!spelling.isEmpty()) QVERIFY(Put(spelling, Golden("examples.dat")));
        {
            VARNOK w;
            Start(w);
            TypeDesignValues(&w);
            Type(&w, "DESC", "Exit test");
            Type(&w, "LOSS", ".2");
            Choose(&w, "mnuExit");
            QVERIFY(!w.isVisible());
        }
        const QString file = spelling.isEmpty() ? "last.dat" : spelling;
        // Exit writes over the file in its existing spelling and adds no last.dat beside it.
        QCOMPARE(Entries(), QStringList(file));
        const QList<QByteArray> lines = Contents(file).split('\n');
        // Twelve CR LF lines give 13 pieces.
        QCOMPARE(lines.size(), 13);
        QCOMPARE(lines[0], QByteArray("Exit test\r"));
        QCOMPARE(lines[1], kDesignBand + "\r");
        // LOSS is written as typed, ".2", but read back it is shown as "0.2" (checked below).
        QCOMPARE(lines[11], QByteArray("404.9, 36, .91, .2, 30, 1, 1\r"));

        VARNOK next;
        Start(next);
        QCOMPARE(Text(&next, "DESC"), QString("Exit test"));
        QCOMPARE(Text(&next, "LOSS"), QString("0.2"));
        QCOMPARE(Text(&next, "LDR"), QString("503"));
        QCOMPARE(messages_, QStringList());
    }

    // Exit writes an empty description as an empty line, whereas Save writes a dash (see
    // saveWithEmptyDescriptionWritesADash).
    void exitWithEmptyDescriptionWritesAnEmptyLine() {
        VARNOK w;
        Start(w);
        TypeDesignValues(&w);
        Choose(&w, "mnuExit");
        QCOMPARE(Contents("last.dat"),
                 DataFile("", Bands(kDesignBand, kEmptyBand), kDesignFeedline));
        QCOMPARE(Text(&w, "DESC"), QString());
    }

    // last.dat is made read-only after start-up created it, so Exit cannot write it. Exit reports
    // this, and the window and the open Save-as window both stay, with the file still at zero
    // bytes.
    void exitThatCannotWriteStaysOpen() {
        VARNOK w;
        Start(w);
        Choose(&w, "mnuSaveas");
        QVERIFY(MakeReadOnly("last.dat"));
        Choose(&w, "mnuExit");
        QCOMPARE(messages_.size(), 1);
        QVERIFY2(messages_[0].startsWith("Exit: ") && messages_[0].contains("last.dat") &&
                     messages_[0].contains("read-only"),
                 qPrintable(messages_[0]));
        QVERIFY(w.isVisible());
        QVERIFY(Form(w, "SAVEFORM")->isVisible());
        QCOMPARE(QFileInfo("last.dat").size(), 0);
    }

    // Exit also hides the Open and Save-as windows, or they are gone by the time the check runs.
    void exitClosesEveryWindow() {
        VARNOK w;
        Start(w);
        Choose(&w, "mnuOpen");
        Choose(&w, "mnuSaveas");
        Choose(&w, "mnuExit");
        QVERIFY(!w.isVisible());
        for (const char *name : {"OPENFORM", "SAVEFORM"}) {
            QWidget *form = Form(w, name);
            QVERIFY(!form || !form->isVisible());
        }
    }

    // --- the window's close button ---

    // It ends the program as Exit does: the next start finds the state.
    void closeButtonWritesTheLastState() {
        {
            VARNOK w;
            Start(w);
            TypeDesignValues(&w);
            Type(&w, "DESC", "Closed by its button");
            Choose(&w, "mnuSaveas");
            // close() returns true only when the close was accepted.
            QVERIFY(w.close());
            QVERIFY(!w.isVisible());
            // The Save-as window is either deleted already or hidden.
            QVERIFY(!Form(w, "SAVEFORM") || !Form(w, "SAVEFORM")->isVisible());
        }
        QCOMPARE(Contents("last.dat"),
                 DataFile("Closed by its button", Bands(kDesignBand, kEmptyBand), kDesignFeedline));
        VARNOK next;
        Start(next);
        QCOMPARE(Text(&next, "DESC"), QString("Closed by its button"));
        QCOMPARE(messages_, QStringList());
    }

    // When the state cannot be written, closing by the button asks a question offering Close and
    // Cancel, and the row's answer decides whether the window goes.
    void closeButtonThatCannotWriteAsks_data() {
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<bool>("closes");
        QTest::newRow("Close: closes anyway") << QMessageBox::Close << true;
        QTest::newRow("Cancel: stays open") << QMessageBox::Cancel << false;
    }
    void closeButtonThatCannotWriteAsks() {
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(bool, closes);
        answer_ = answer;
        VARNOK w;
        Start(w);
        Choose(&w, "mnuSaveas");
        QVERIFY(MakeReadOnly("last.dat"));
        // The return value of close() reports whether the window actually closed.
        QCOMPARE(w.close(), closes);
        QCOMPARE(messages_.size(), 1);
        QVERIFY2(messages_[0].startsWith("? Close: ") && messages_[0].contains("last.dat") &&
                     messages_[0].contains("read-only"),
                 qPrintable(messages_[0]));
        QCOMPARE(w.isVisible(), !closes);
        // The form is used without a null check, so it must still exist in both rows.
        QCOMPARE(Form(w, "SAVEFORM")->isVisible(), !closes);
    }

    // Exit writes once and asks nothing; its own close is no second writing.
    void exitAsksNothing() {
        VARNOK w;
        Start(w);
        Type(&w, "DESC", "Exit");
        Choose(&w, "mnuExit");
        QVERIFY(!w.isVisible());
        QVERIFY(Contents("last.dat").startsWith("Exit\r\n"));
        QCOMPARE(messages_, QStringList());
    }

    // --- Save and New ---

    void saveWithEmptyDescriptionWritesADash() {
        // Save turns an empty description into "-" in the box, in the project state and in the
        // file.
        VARNOK w;
        Start(w);
        TypeDesignValues(&w);
        Choose(&w, "nmuSave");
        QCOMPARE(Text(&w, "DESC"), QString("-"));
        QCOMPARE(w.Project().DescText, StateValue::Text("-"));
        // "Last.dat" is the last-state file that start-up created as "last.dat".
        QCOMPARE(Entries(), QStringList("last.dat"));
        QCOMPARE(Contents("last.dat"),
                 DataFile("-", Bands(kDesignBand, kEmptyBand), kDesignFeedline));
        QCOMPARE(messages_, QStringList());
    }

    void newThenSave_data() {
        QTest::addColumn<QString>("band"); // typed into BAND before New
        QTest::addColumn<QList<QByteArray>>("bands");
        QTest::addColumn<int>("emptied"); // the entry that takes the empty texts
        // Entries are numbered from 1, so band n is list index n - 1.
        QList<QByteArray> zeros = Bands(kZeroBand, kZeroBand);
        QList<QByteArray> first = zeros, fifth = zeros;
        first[0] = kEmptyBand;
        fifth[4] = kEmptyBand;
        QTest::newRow("band 1 shown") << "1" << first << 1;
        QTest::newRow("band 5, boxes empty already") << "5" << fifth << 5;
        QTest::newRow("band box empty: entry 0") << "" << zeros << 0;
    }
    void newThenSave() {
        QFETCH(QString, band);
        QFETCH(QList<QByteArray>, bands);
        QFETCH(int, emptied);
        QVERIFY(Put("last.dat", Golden("examples.dat")));
        VARNOK w;
        Start(w);
        Type(&w, "BAND", band);
        Choose(&w, "MnuNew");
        QCOMPARE(Text(&w, "DESC"), QString("New"));
        for (const char *box : {"FRQ", "LDR", "LDX", "FRQEND", "LDREND", "LDXEND"})
            QCOMPARE(Text(&w, box), QString());
        // kFileBandColumns holds pointers to members of the project. Each one selects a per-band
        // column, indexed here by entry number.
        for (auto column : varnok::kFileBandColumns)
            QCOMPARE((w.Project().*column)[emptied], StateValue::Text(""));
        Choose(&w, "nmuSave");
        // The last field of the feedline is BAND's text as typed, so an empty box leaves the line
        // ending in ", ".
        QCOMPARE(Contents("last.dat"),
                 DataFile("New", bands, "404.9, 36, 0.91, 0.152, 30, 1, " + band.toUtf8()));
        QCOMPARE(w.windowTitle(), QString("VARNOK - Last.dat"));
    }

    // New and Open ask before they discard a change of the description, the
    // bands or the feedline; the band and colour numbers are no such change.
    void newAndOpenAskFirst_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("box"); // typed into, with "7.5"; none: nothing changed
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("goesOn");
        QTest::addColumn<bool>("saved");
        using B = QMessageBox;
        for (const char *command : {"MnuNew", "mnuOpen"}) {
            // newRow returns a reference to QTestData. The address of the result of << is returned
            // so that each row can be finished with a chain that starts with *.
            auto row = [command](const char *name) {
                return &(QTest::newRow(qPrintable(QString(command) + ", " + name)) << command);
            };
            *row("description, Save") << "DESC" << B::Save << true << true << true;
            *row("description, Discard") << "DESC" << B::Discard << true << true << false;
            *row("description, Cancel") << "DESC" << B::Cancel << true << false << false;
            *row("band entry, Cancel") << "LDXEND" << B::Cancel << true << false << false;
            *row("feedline, Cancel") << "LOSS" << B::Cancel << true << false << false;
            *row("unchanged") << "" << B::Cancel << false << true << false;
            *row("band number only") << "BAND" << B::Cancel << false << true << false;
            *row("colour only") << "COLOR" << B::Cancel << false << true << false;
            *row("calculator only") << "FRQ1" << B::Cancel << false << true << false;
        }
    }
    void newAndOpenAskFirst() {
        QFETCH(QString, command);
        QFETCH(QString, box);
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(bool, asked);
        QFETCH(bool, goesOn);
        QFETCH(bool, saved);
        QVERIFY(Put("last.dat", Golden("examples.dat")));
        answer_ = answer;
        VARNOK w;
        Start(w);
        // With DESC as the box, the description becomes "7.5". That is why a Save answer leaves
        // the file starting "7.5\r\n".
        if (!box.isEmpty()) Type(&w, qPrintable(box), "7.5");
        const QString desc = Text(&w, "DESC");
        Choose(&w, qPrintable(command));
        const QStringList questions = Questions();
        // Only edits of the description, the bands or the feedline count as changes. The band
        // number, the colour and FRQ1 do not.
        QCOMPARE(questions.size(), asked ? 1 : 0);
        if (asked)
            QVERIFY2(
                questions[0].startsWith("? " + QString(command == "MnuNew" ? "New" : "Open")) &&
                    questions[0].contains("Last.dat"),
                qPrintable(questions[0]));
        // Apart from the question, nothing else was reported.
        QCOMPARE(messages_.size(), questions.size());
        // New either goes on and shows "New", or it is cancelled and leaves the description as it
        // was. Open shows its window only when it goes on.
        if (command == "MnuNew")
            QCOMPARE(Text(&w, "DESC"), goesOn ? QString("New") : desc);
        else
            QCOMPARE(Form(w, "OPENFORM") && Form(w, "OPENFORM")->isVisible(), goesOn);
        if (saved)
            QVERIFY(Contents("last.dat").startsWith("7.5\r\n"));
        else
            QCOMPARE(Contents("last.dat"), Golden("examples.dat"));
        // Even when Open goes on, only its window is shown; no file has been loaded yet, so the
        // title is unchanged.
        QCOMPARE(w.windowTitle(), QString("VARNOK - Last.dat"));
    }

    // After New, Open, Save and Save as there is nothing to ask about.
    void nothingToAskAfter_data() {
        // After each step, New must find nothing to ask about. Discard answers the question that
        // Open asks about the edit.
        QTest::addColumn<QString>("step");
        QTest::newRow("Save") << "nmuSave";
        QTest::newRow("New") << "MnuNew";
        QTest::newRow("Save as") << "mnuSaveas";
        QTest::newRow("Open") << "mnuOpen";
    }
    void nothingToAskAfter() {
        QFETCH(QString, step);
        QVERIFY(Put("beam.dat", Golden("examples.dat")));
        answer_ = QMessageBox::Discard;
        VARNOK w;
        Start(w);
        TypeDesignValues(&w);
        Type(&w, "DESC", "Edited");
        Choose(&w, qPrintable(step));
        if (step == "mnuSaveas") {
            Type(Form(w, "SAVEFORM"), "SAVEDATA", "edited");
            Press(Form(w, "SAVEFORM"), "Command1");
        } else if (step == "mnuOpen") {
            QVERIFY(ClickEntry(Form(w, "OPENFORM"), "File1", "beam.dat", false));
            Press(Form(w, "OPENFORM"), "Command1");
        }
        // Only questions asked by New count, so earlier messages are cleared.
        messages_.clear();
        Choose(&w, "MnuNew");
        QCOMPARE(messages_, QStringList());
        QCOMPARE(Text(&w, "DESC"), QString("New"));
    }

    // A change made while the Open window is up is asked about at LOAD; one
    // already discarded at the menu is not asked about again.
    void loadAsksAboutAChangeMadeMeanwhile_data() {
        // Discard answers every question. A change made after the menu was already discarded is
        // asked about once more at LOAD.
        QTest::addColumn<bool>("changedAfterTheMenu");
        QTest::addColumn<int>("questions");
        QTest::newRow("changed before Open: asked once") << false << 1;
        QTest::newRow("changed while the Open window was up") << true << 2;
    }
    void loadAsksAboutAChangeMadeMeanwhile() {
        QFETCH(bool, changedAfterTheMenu);
        QFETCH(int, questions);
        QVERIFY(Put("beam.dat", Golden("examples.dat")));
        answer_ = QMessageBox::Discard;
        VARNOK w;
        Start(w);
        Type(&w, "DESC", "Before");
        Choose(&w, "mnuOpen");
        QWidget *open = Form(w, "OPENFORM");
        if (changedAfterTheMenu) {
            // Switches activation to the main window and back, as clicks would, so that the
            // program's activation handling sees the new text.
            Activate(&w); // back to the main window, as a click on it does
            Type(&w, "DESC", "Meanwhile");
            Activate(open);
        }
        QVERIFY(ClickEntry(open, "File1", "beam.dat", false));
        Press(open, "Command1");
        QCOMPARE(Questions().size(), questions);
        QCOMPARE(w.windowTitle(), QString("VARNOK - beam.dat"));
        QCOMPARE(Text(&w, "DESC"), QString("Dipole 40 m"));
    }

    // Discarding for Open is not discarding for good: with the Open window
    // closed unused, New asks again.
    void discardedForOpenIsAskedAgainByNew() {
        // The first question, before Open, is answered Discard. Closing the Open window unused
        // keeps the change, so New asks again, and Cancel keeps the text.
        answer_ = QMessageBox::Discard;
        VARNOK w;
        Start(w);
        Type(&w, "DESC", "Mine");
        Choose(&w, "mnuOpen");
        Form(w, "OPENFORM")->close();
        answer_ = QMessageBox::Cancel;
        Choose(&w, "MnuNew");
        QCOMPARE(Questions().size(), 2);
        QCOMPARE(Text(&w, "DESC"), QString("Mine"));
    }

    // Cancel at LOAD keeps the data and the Open window.
    void loadCancelledKeepsTheData() {
        // answer_ stays Cancel from init, so the question at LOAD is cancelled.
        QVERIFY(Put("beam.dat", Golden("examples.dat")));
        VARNOK w;
        Start(w);
        Choose(&w, "mnuOpen");
        QWidget *open = Form(w, "OPENFORM");
        Activate(&w);
        Type(&w, "DESC", "Mine");
        Activate(open);
        QVERIFY(ClickEntry(open, "File1", "beam.dat", false));
        Press(open, "Command1"); // answered Cancel
        QCOMPARE(Questions().size(), 1);
        QVERIFY(open->isVisible());
        QCOMPARE(w.Project().DataFile, std::string("Last.dat"));
        QCOMPARE(w.Project().DescText, StateValue::Text("Mine"));
    }

    // The failed Save names the file and says it is read-only. The file keeps its bytes, and no
    // temporary file is left beside it.
    void saveOntoAReadOnlyFileLeavesItWhole() {
        QVERIFY(Put("last.dat", Golden("examples.dat")));
        VARNOK w;
        Start(w);
        QVERIFY(MakeReadOnly("last.dat"));
        Type(&w, "DESC", "Changed");
        Choose(&w, "nmuSave");
        QCOMPARE(messages_.size(), 1);
        QVERIFY2(messages_[0].startsWith("Save: ") && messages_[0].contains("last.dat") &&
                     messages_[0].contains("read-only"),
                 qPrintable(messages_[0]));
        QCOMPARE(Contents("last.dat"), Golden("examples.dat"));
        QCOMPARE(Entries(), QStringList("last.dat"));
    }

    // Commas and quotes typed into boxes must survive a Save and an Open without splitting fields.
    // Z0 is changed after New so that Open has something to ask about.
    void aCommaInABoxStaysInItsField() {
        VARNOK w;
        Start(w);
        TypeDesignValues(&w);
        Type(&w, "FRQ", "7,1");
        Type(&w, "Z0", "404,9");
        Type(&w, "DESC", "Dipole \"40\"");
        Choose(&w, "nmuSave");
        Choose(&w, "MnuNew");
        Type(&w, "Z0", "50");

        answer_ = QMessageBox::Discard; // the edit after New
        Choose(&w, "mnuOpen");
        QCOMPARE(Questions().size(), 1);
        QWidget *open = Form(w, "OPENFORM");
        QVERIFY(ClickEntry(open, "File1", "last.dat", false));
        Press(open, "Command1");
        // Loading the file at LOAD asks nothing more, since the change was already discarded at
        // the menu.
        QCOMPARE(Questions().size(), 1);
        QCOMPARE(Text(&w, "DESC"), QString("Dipole \"40\""));
        // The fields after the ones holding commas are not shifted: LDR still reads 503 and LENGTH
        // 36.
        QCOMPARE(Text(&w, "FRQ"), QString("7,1"));
        QCOMPARE(Text(&w, "LDR"), QString("503"));
        QCOMPARE(Text(&w, "LDXEND"), QString("1656"));
        QCOMPARE(Text(&w, "Z0"), QString("404,9"));
        QCOMPARE(Text(&w, "LENGTH"), QString("36"));
        QCOMPARE(Text(&w, "BAND"), QString("1"));
    }

    void textBeyondAsciiIsKept() {
        // An older 8-bit file in Latin-1 reads; saving writes UTF-8.
        QVERIFY(Put("last.dat", DataFile("Antenne f\xFCr 40 m", Bands(kDesignBand, kEmptyBand),
                                         kDesignFeedline)));
        VARNOK w;
        Start(w);
        QCOMPARE(Text(&w, "DESC"), QString::fromUtf8("Antenne für 40 m"));
        Type(&w, "LDX", QString::fromUtf8("1233 Ω"));
        Choose(&w, "nmuSave");
        const QByteArray bytes = Contents("last.dat");
        // The check covers the description line and band 1 up to the third field, whose text was
        // typed with a character beyond ASCII.
        QVERIFY(bytes.startsWith("Antenne f\xC3\xBCr 40 m\r\n 7  ,  503 , 1233 \xCE\xA9,"));
    }

    // --- the Open window ---

    void openFromAnotherFolder() {
        // Loading from another folder makes that folder the current directory. Save then writes
        // there, and Exit writes the last state there as LAST.DAT, leaving the first folder's
        // empty last.dat alone.
        QVERIFY(QDir().mkdir("other"));
        QVERIFY(Put("other/beam.dat", Golden("examples.dat")));
        const QString start = QDir::currentPath();
        VARNOK w;
        Start(w);
        Choose(&w, "mnuOpen");
        QWidget *open = Form(w, "OPENFORM");
        QVERIFY(open && open->isVisible());
        // The folder list starts at the current directory.
        QCOMPARE(Canonical(open->findChild<varnok::DirList *>("Dir1")->Path()), Canonical(start));
        QVERIFY(ClickEntry(open, "Dir1", "other", true));
        QCOMPARE(Names(List(open, "File1")), QStringList("beam.dat"));
        QVERIFY(ClickEntry(open, "File1", "beam.dat", false));
        Press(open, "Command1");

        QVERIFY(open->isHidden());
        // LOAD hides the window and keeps the same widget.
        QCOMPARE(Form(w, "OPENFORM"), open); // hidden, not destroyed
        QCOMPARE(Canonical(QDir::currentPath()), Canonical(start + "/other"));
        QCOMPARE(w.windowTitle(), QString("VARNOK - beam.dat"));
        QCOMPARE(w.Project().DataFile, std::string("beam.dat"));
        QCOMPARE(Text(&w, "DESC"), QString("Dipole 40 m"));
        QCOMPARE(Text(&w, "FRQ"), QString("7"));
        QCOMPARE(Text(&w, "Z0"), QString("404.9"));

        // Save and Exit now write into that folder.
        Type(&w, "DESC", "Beam");
        Choose(&w, "nmuSave");
        QVERIFY(Contents(start + "/other/beam.dat").startsWith("Beam\r\n"));
        Choose(&w, "mnuExit");
        // In a folder that has no last-state file, Exit creates it spelled LAST.DAT.
        QCOMPARE(Entries(start + "/other"), QStringList({"LAST.DAT", "beam.dat"}));
        QCOMPARE(QFileInfo(start + "/last.dat").size(), 0);
        QCOMPARE(messages_, QStringList());
    }

    // LOSS and BAND keep the exact text typed (".2", not "0.2"), and the state holds ".2" as text.
    // So the state is taken from the boxes before the Open window fills anything.
    void openRunsTheDeactivationBeforeTheRefill() {
        VARNOK w;
        Start(w);
        TypeDesignValues(&w);
        Type(&w, "LOSS", ".2");
        Type(&w, "BAND", "3");
        answer_ = QMessageBox::Discard;
        Choose(&w, "mnuOpen");
        QCOMPARE(Questions().size(), 1);
        QCOMPARE(Text(&w, "LOSS"), QString(".2"));
        QCOMPARE(Text(&w, "BAND"), QString("3"));
        QCOMPARE(w.Project().FeedLoss, StateValue::Text(".2"));
    }

    // LOAD with no file chosen does nothing: no message, and a state never read from a file.
    void loadWithNothingChosenDoesNothing() {
        QVERIFY(Put("beam.dat", Golden("examples.dat")));
        VARNOK w;
        Start(w);
        Choose(&w, "mnuOpen");
        QWidget *open = Form(w, "OPENFORM");
        Press(open, "Command1");
        QVERIFY(open->isVisible());
        QCOMPARE(w.Project().DataFile, std::string("Last.dat"));
        QCOMPARE(w.Project().DescText, StateValue());
        QCOMPARE(messages_, QStringList());
    }

    // The chosen file is deleted before LOAD. The failure is reported, the window stays, and the
    // current directory stays where it was, even though the folder list had moved into other.
    void loadThatCannotReadChangesNothing() {
        QVERIFY(QDir().mkdir("other"));
        QVERIFY(Put("other/beam.dat", Golden("examples.dat")));
        const QString start = Canonical(QDir::currentPath());
        VARNOK w;
        Start(w);
        Type(&w, "DESC", "Mine");
        answer_ = QMessageBox::Discard;
        Choose(&w, "mnuOpen");
        QCOMPARE(Questions().size(), 1);
        messages_.clear();
        QWidget *open = Form(w, "OPENFORM");
        QVERIFY(ClickEntry(open, "Dir1", "other", true));
        QVERIFY(ClickEntry(open, "File1", "beam.dat", false));
        QVERIFY(QFile::remove("other/beam.dat")); // gone before LOAD
        Press(open, "Command1");
        QCOMPARE(messages_.size(), 1);
        QVERIFY2(messages_[0].startsWith("Open: ") && messages_[0].contains("beam.dat") &&
                     messages_[0].contains("does not exist"),
                 qPrintable(messages_[0]));
        QVERIFY(open->isVisible());
        QCOMPARE(Canonical(QDir::currentPath()), start);
        QCOMPARE(w.Project().DataFile, std::string("Last.dat"));
        QCOMPARE(w.Project().DescText, StateValue::Text("Mine"));
    }

    // --- the Save-as window ---

    void saveAsNames_data() {
        // ".dat" is added unless the name already ends in ".dat" or ".DAT", so "dipole.Dat" gets a
        // second extension.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("file");
        QTest::newRow("dipole") << "dipole"
                                << "dipole.dat";
        QTest::newRow("dipole.dat") << "dipole.dat"
                                    << "dipole.dat";
        QTest::newRow("DIPOLE.DAT") << "DIPOLE.DAT"
                                    << "DIPOLE.DAT";
        QTest::newRow("dipole.Dat") << "dipole.Dat"
                                    << "dipole.Dat.dat";
    }
    void saveAsNames() {
        QFETCH(QString, typed);
        QFETCH(QString, file);
        VARNOK w;
        Start(w);
        TypeDesignValues(&w);
        Type(&w, "DESC", "Beam");
        Choose(&w, "mnuSaveas");
        QWidget *save = Form(w, "SAVEFORM");
        QVERIFY(save && save->isVisible());
        Type(save, "SAVEDATA", typed);
        Press(save, "Command1");
        QVERIFY(save->isHidden());
        QCOMPARE(Entries(), QStringList({file, "last.dat"}));
        // The state as the deactivation stored it when the window was shown.
        QCOMPARE(Contents(file), DataFile("Beam", Bands(kDesignBand, kEmptyBand), kDesignFeedline));
        // The file saved is the current one now.
        QCOMPARE(w.windowTitle(), "VARNOK - " + file);
        QCOMPARE(w.Project().DataFile, file.toStdString());
    }

    // Seen: a sample table overwritten by Save after "Save as dipole2".
    void saveAfterSaveAsWritesTheNewFile() {
        // Save after Save as writes the new file and leaves the sample untouched.
        QVERIFY(Put("sample.dat", Golden("examples.dat")));
        VARNOK w;
        Start(w);
        Choose(&w, "mnuOpen");
        QVERIFY(ClickEntry(Form(w, "OPENFORM"), "File1", "sample.dat", false));
        Press(Form(w, "OPENFORM"), "Command1");
        QCOMPARE(w.windowTitle(), QString("VARNOK - sample.dat"));
        Choose(&w, "mnuSaveas");
        Type(Form(w, "SAVEFORM"), "SAVEDATA", "dipole2");
        Press(Form(w, "SAVEFORM"), "Command1");
        QCOMPARE(w.windowTitle(), QString("VARNOK - dipole2.dat"));
        Type(&w, "DESC", "Dipole 2");
        Type(&w, "LOSS", ".3");
        Choose(&w, "nmuSave");
        QCOMPARE(Contents("sample.dat"), Golden("examples.dat"));
        const QList<QByteArray> lines = Contents("dipole2.dat").split('\n');
        QCOMPARE(lines.size(), 13);
        QCOMPARE(lines[0], QByteArray("Dipole 2\r"));
        // Fields loaded from the file come back as the boxes show them ("0.91"), while the one
        // typed afterwards is written as typed (".3").
        QCOMPARE(lines[11], QByteArray("404.9, 36, 0.91, .3, 30, 1, 1\r"));
        QCOMPARE(messages_, QStringList());
    }

    void saveAsWindowKeepsItsName() {
        QVERIFY(Put("beam.dat", Golden("examples.dat")));
        VARNOK w;
        Start(w);
        Choose(&w, "mnuSaveas");
        QWidget *save = Form(w, "SAVEFORM");
        // The name box starts with the current file's name without its extension. A single click
        // on a file replaces it with that file's name, also without its extension.
        QCOMPARE(Text(save, "SAVEDATA"), QString("Last")); // from "Last.dat"
        QVERIFY(ClickEntry(save, "File1", "beam.dat", false));
        QCOMPARE(Text(save, "SAVEDATA"), QString("beam"));
        Type(save, "SAVEDATA", "loop");
        Press(save, "Command1");
        QVERIFY(QFileInfo::exists("loop.dat"));
        Choose(&w, "mnuSaveas");
        // The same window comes back with the name last typed, and its file list is read again.
        QCOMPARE(Form(w, "SAVEFORM"), save);
        QCOMPARE(Text(save, "SAVEDATA"), QString("loop"));
        QVERIFY(Names(List(save, "File1")).contains("loop.dat")); // the list is read again
    }

    // Into the folder it shows, which becomes the current directory as after
    // Open: Save and Exit write there.
    void saveAsWritesIntoTheFolderItShows() {
        // Entering a folder in Save as and saving makes that folder the current directory. Save
        // and Exit then write there too.
        QVERIFY(QDir().mkdir("sub"));
        const QString start = Canonical(QDir::currentPath());
        VARNOK w;
        Start(w);
        Choose(&w, "mnuSaveas");
        QWidget *save = Form(w, "SAVEFORM");
        QVERIFY(ClickEntry(save, "Dir1", "sub", true));
        Type(save, "SAVEDATA", "b");
        Press(save, "Command1");
        QVERIFY(QFileInfo::exists(start + "/sub/b.dat"));
        QVERIFY(!QFileInfo::exists(start + "/b.dat"));
        QCOMPARE(Canonical(QDir::currentPath()), start + "/sub");
        Type(&w, "DESC", "Saved again");
        Choose(&w, "nmuSave");
        QVERIFY(Contents(start + "/sub/b.dat").startsWith("Saved again\r\n"));
        Choose(&w, "mnuExit");
        QCOMPARE(Entries(start + "/sub"), QStringList({"LAST.DAT", "b.dat"}));
        QCOMPARE(QFileInfo(start + "/last.dat").size(), 0);
    }

    // An empty name, or one that is only the extension, saves nothing and leaves the window up.
    void saveWithNoNameDoesNothing_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("empty") << "";
        QTest::newRow("only the extension") << ".dat";
    }
    void saveWithNoNameDoesNothing() {
        QFETCH(QString, typed);
        VARNOK w;
        Start(w);
        Choose(&w, "mnuSaveas");
        QWidget *save = Form(w, "SAVEFORM");
        Type(save, "SAVEDATA", typed);
        Press(save, "Command1");
        QCOMPARE(Entries(), QStringList("last.dat"));
        QVERIFY(save->isVisible());
    }

    // Typing "RO" reaches the existing ro.dat, and no RO.dat appears in the listing. Its read-only
    // state is reported, it keeps its bytes, and the window stays.
    void saveAsOntoAReadOnlyFileLeavesItWhole() {
        QVERIFY(Put("ro.dat", "old\r\n"));
        QVERIFY(MakeReadOnly("ro.dat"));
        VARNOK w;
        Start(w);
        Choose(&w, "mnuSaveas");
        QWidget *save = Form(w, "SAVEFORM");
        Type(save, "SAVEDATA", "RO");
        Press(save, "Command1");
        QCOMPARE(messages_.size(), 1);
        QVERIFY2(messages_[0].startsWith("Save as: ") && messages_[0].contains("ro.dat") &&
                     messages_[0].contains("read-only"),
                 qPrintable(messages_[0]));
        QCOMPARE(Contents("ro.dat"), QByteArray("old\r\n"));
        QVERIFY(save->isVisible());
        QCOMPARE(Entries(), QStringList({"last.dat", "ro.dat"}));
    }

    // After opening x.dat, the name box of Save as is empty.
    void saveAsNameAfterOpeningAShortName() {
        QVERIFY(Put("x.dat", Golden("examples.dat")));
        VARNOK w;
        Start(w);
        Choose(&w, "mnuOpen");
        QWidget *open = Form(w, "OPENFORM");
        QVERIFY(ClickEntry(open, "File1", "x.dat", false));
        Press(open, "Command1");
        QCOMPARE(w.windowTitle(), QString("VARNOK - x.dat"));
        Choose(&w, "mnuSaveas");
        QCOMPARE(Text(Form(w, "SAVEFORM"), "SAVEDATA"), QString());
    }

    // --- both windows ---

    // Cancel, and Escape anywhere in the window, leave everything as it was:
    // the state, the current data file and folder, the files; the window goes.
    void cancelChangesNothing_data() {
        // Escape is pressed with the focus in different children, so that each child passes it on
        // as a cancel.
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("how"); // "button", or the child Escape is pressed in
        QTest::newRow("Open, Cancel") << "mnuOpen" << "OPENFORM" << "button";
        QTest::newRow("Open, Escape on a file") << "mnuOpen" << "OPENFORM" << "File1";
        QTest::newRow("Open, Escape in the folders") << "mnuOpen" << "OPENFORM" << "Dir1";
        QTest::newRow("Open, Escape on LOAD") << "mnuOpen" << "OPENFORM" << "Command1";
        QTest::newRow("Save as, Cancel") << "mnuSaveas" << "SAVEFORM" << "button";
        QTest::newRow("Save as, Escape in the name") << "mnuSaveas" << "SAVEFORM" << "SAVEDATA";
        QTest::newRow("Save as, Escape on a file") << "mnuSaveas" << "SAVEFORM" << "File1";
    }
    void cancelChangesNothing() {
        QFETCH(QString, entry);
        QFETCH(QString, form);
        QFETCH(QString, how);
        QVERIFY(Put("last.dat", Golden("examples.dat")));
        const QByteArray beam = DataFile("Beam", Bands(kDesignBand, kEmptyBand), kDesignFeedline);
        QVERIFY(Put("beam.dat", beam));
        QVERIFY(QDir().mkdir("sub"));
        VARNOK w;
        Start(w);
        const QString desc = Text(&w, "DESC");
        const QString here = QDir::currentPath();
        Choose(&w, qPrintable(entry));
        QWidget *f = Form(w, qPrintable(form));
        QVERIFY(f && f->isVisible());
        // A file is selected first, and for Save as a name is also typed, so there is something to
        // cancel.
        QVERIFY(ClickEntry(f, "File1", "beam.dat", false));
        if (form == "SAVEFORM") Type(f, "SAVEDATA", "new");
        if (how == "button") {
            auto *cancel = f->findChild<QPushButton *>("CancelButton");
            QVERIFY(cancel && cancel->isVisible());
            QCOMPARE(cancel->text(), QString("Cancel"));
            Press(f, "CancelButton");
        } else {
            auto *child = f->findChild<QWidget *>(how);
            QVERIFY(child);
            child->setFocus();
            QTest::keyClick(child, Qt::Key_Escape);
        }
        QVERIFY(!f->isVisible());
        QCOMPARE(Text(&w, "DESC"), desc);
        QCOMPARE(w.Project().DataFile, std::string("Last.dat"));
        QCOMPARE(QDir::currentPath(), here);
        // Nothing has been added, and no file has been replaced.
        QCOMPARE(Entries(), QStringList({"beam.dat", "last.dat", "sub"}));
        QCOMPARE(Contents("beam.dat"), beam);
        QCOMPARE(messages_, QStringList());
        QCOMPARE(questions_, QStringList());
    }

    // Enter on a file, in the name box or on the window's button loads or
    // saves; Enter in the folders enters the folder and does nothing more.
    void enterLoadsOrSaves_data() {
        // Rows for the Open window need its LOAD handling; an Enter in the folder list just enters
        // the folder.
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("where"); // the child Enter is pressed in
        QTest::addColumn<QString>("name");  // the file then current; "" when none is
        QTest::newRow("Open, Enter on a file") << "mnuOpen" << "OPENFORM" << "File1"
                                               << "beam.dat";
        QTest::newRow("Open, Enter on LOAD") << "mnuOpen" << "OPENFORM" << "Command1"
                                             << "beam.dat";
        QTest::newRow("Open, Enter in the folders") << "mnuOpen" << "OPENFORM" << "Dir1" << "";
        QTest::newRow("Save as, Enter in the name") << "mnuSaveas" << "SAVEFORM" << "SAVEDATA"
                                                    << "typed.dat";
        QTest::newRow("Save as, Enter on SAVE") << "mnuSaveas" << "SAVEFORM" << "Command1"
                                                << "typed.dat";
        QTest::newRow("Save as, Enter on a file") << "mnuSaveas" << "SAVEFORM" << "File1"
                                                  << "beam.dat";
    }
    void enterLoadsOrSaves() {
        QFETCH(QString, entry);
        QFETCH(QString, form);
        QFETCH(QString, where);
        QFETCH(QString, name);
        QVERIFY(Put("last.dat", Golden("examples.dat")));
        QVERIFY(Put("beam.dat", DataFile("Beam", Bands(kDesignBand, kEmptyBand), kDesignFeedline)));
        VARNOK w;
        Start(w);
        Type(&w, "DESC", "Typed here");
        // Open first asks about the typed description, and Discard lets it go on.
        answer_ = QMessageBox::Discard; // Open asks about the typed description
        Choose(&w, qPrintable(entry));
        QWidget *f = Form(w, qPrintable(form));
        QVERIFY(f && f->isVisible());
        QListWidget *files = List(f, "File1");
        // The file is selected by row without a click. For Save as, only the row "Enter on a file"
        // depends on it, and the other rows type a name.
        files->setCurrentRow(int(Names(files).indexOf("beam.dat")));
        if (form == "SAVEFORM" && where != "File1") Type(f, "SAVEDATA", "typed");
        auto *child = f->findChild<QWidget *>(where);
        QVERIFY(child);
        child->setFocus();
        QTest::keyClick(child, Qt::Key_Return);
        // An Enter in the folder list loads nothing and saves nothing.
        if (name.isEmpty()) {
            QVERIFY(f->isVisible());
            QCOMPARE(Text(&w, "DESC"), QString("Typed here"));
            return;
        }
        QVERIFY(!f->isVisible());
        QCOMPARE(QString::fromStdString(w.Project().DataFile), name);
        if (form == "OPENFORM") {
            QCOMPARE(Text(&w, "DESC"), QString("Beam"));
        } else {
            // Save as writes what is shown, and that file becomes the current one.
            QVERIFY(Contents(name).startsWith("Typed here\r\n"));
            QCOMPARE(Text(&w, "DESC"), QString("Typed here"));
        }
    }

    // Save as opens ready for a name: the focus in the name box, its text
    // (the current file's name) selected, so that typing replaces it.
    void saveAsOpensInTheNameBox() {
        // After opening beam.dat, the name box of Save as holds "beam" with all of it selected.
        QVERIFY(Put("beam.dat", DataFile("Beam", Bands(kDesignBand, kEmptyBand), kDesignFeedline)));
        VARNOK w;
        Start(w);
        Choose(&w, "mnuOpen");
        QVERIFY(ClickEntry(Form(w, "OPENFORM"), "File1", "beam.dat", false));
        Press(Form(w, "OPENFORM"), "Command1");
        Choose(&w, "mnuSaveas");
        QWidget *save = Form(w, "SAVEFORM");
        QLineEdit *name = Box(save, "SAVEDATA");
        QCOMPARE(save->focusWidget(), name);
        QCOMPARE(name->text(), QString("beam"));
        QCOMPARE(name->selectedText(), QString("beam"));
    }

    // Fixed window sizes, no maximize button, and the given button captions.
    void windows_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QSize>("size");
        QTest::newRow("Open") << "mnuOpen"
                              << "OPENFORM"
                              << "OPEN"
                              << "LOAD" << QSize(327, 213);
        QTest::newRow("Save as") << "mnuSaveas"
                                 << "SAVEFORM"
                                 << "SAVE AS"
                                 << "SAVE" << QSize(337, 213);
    }
    void windows() {
        QFETCH(QString, entry);
        QFETCH(QString, form);
        QFETCH(QString, caption);
        QFETCH(QString, button);
        QFETCH(QSize, size);
        QVERIFY(QDir().mkdir("sub"));
        VARNOK w;
        Start(w);
        Choose(&w, qPrintable(entry));
        QWidget *f = Form(w, qPrintable(form));
        QVERIFY(f && f->isVisible());
        QCOMPARE(f->windowTitle(), caption);
        QCOMPARE(f->size(), size);
        QVERIFY(!(f->windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(f->findChild<QPushButton *>("Command1")->text(), button);
        QCOMPARE(Caption(f, "Label1"), QString("Double click to change directory"));

        // Closed by its close button it goes, and comes back new, at the
        // current directory again.
        QVERIFY(ClickEntry(f, "Dir1", "sub", true));
        // Once closed and deleted, the form is gone. Choosing the menu entry again builds a new
        // one at the current directory, not in sub where the old one had been.
        f->close();
        DeleteClosedWindows();
        QVERIFY(!Form(w, qPrintable(form)));
        Choose(&w, qPrintable(entry));
        QWidget *again = Form(w, qPrintable(form));
        QVERIFY(again && again->isVisible());
        QCOMPARE(Canonical(again->findChild<varnok::DirList *>("Dir1")->Path()),
                 Canonical(QDir::currentPath()));
    }

    // Every caption of the two windows fits where it stands, in the face the
    // windows are drawn in (Arial, where Debian has Liberation Sans).
    void captionsFit_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("form");
        QTest::newRow("Open") << "mnuOpen"
                              << "OPENFORM";
        QTest::newRow("Save as") << "mnuSaveas"
                                 << "SAVEFORM";
    }
    void captionsFit() {
        QFETCH(QString, entry);
        QFETCH(QString, form);
        VARNOK w;
        Start(w);
        Choose(&w, qPrintable(entry));
        QWidget *f = Form(w, qPrintable(form));
        QVERIFY(f);
        int captions = 0;
        for (QWidget *c : f->findChildren<QWidget *>()) {
            QString text;
            QRect room;
            // Mnemonics are measured as drawn, with & marking an underline rather than printed as
            // itself.
            int flags = Qt::TextShowMnemonic;
            if (auto *label = qobject_cast<QLabel *>(c)) {
                text = label->text();
                room = label->contentsRect();
                flags |= int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
            } else if (auto *button = qobject_cast<QAbstractButton *>(c)) {
                text = button->text();
                QStyleOptionButton option;
                option.initFrom(button);
                option.text = text;
                // For buttons, the room is the contents rectangle that the style gives, inside the
                // bevel.
                room = button->style()->subElementRect(qobject_cast<QCheckBox *>(c)
                                                           ? QStyle::SE_CheckBoxContents
                                                           : QStyle::SE_PushButtonContents,
                                                       &option, button);
                flags |= Qt::AlignCenter;
            } else {
                continue;
            }
            if (text.isEmpty()) continue;
            ++captions;
            QCOMPARE(QFontInfo(c->font()).family(), QString("Liberation Sans"));
            // The rectangle the text needs, laid out with the same flags inside its room, must lie
            // within that room.
            const QRect needs = c->fontMetrics().boundingRect(room, flags, text);
            QVERIFY2(room.contains(needs), qPrintable(QString("\"%1\" needs %2 x %3, has %4 x %5")
                                                          .arg(text)
                                                          .arg(needs.width())
                                                          .arg(needs.height())
                                                          .arg(room.width())
                                                          .arg(room.height())));
        }
        // Exactly three captions are measured, so a caption that is added or lost fails here.
        QCOMPARE(captions, 3); // the button, Cancel and "Double click to change directory"
    }

    // close() only schedules deletion. Choosing the menu entry before the old form is deleted must
    // still give a new visible form, and afterwards just one remains.
    void closingAWindowBeforeItIsDeletedStillGivesANewOne() {
        VARNOK w;
        Start(w);
        Choose(&w, "mnuSaveas");
        QWidget *first = Form(w, "SAVEFORM");
        first->close(); // deleted later, by the event loop
        Choose(&w, "mnuSaveas");
        const QList<QWidget *> forms = w.findChildren<QWidget *>("SAVEFORM");
        QVERIFY(std::any_of(forms.begin(), forms.end(),
                            [first](QWidget *f) { return f != first && f->isVisible(); }));
        DeleteClosedWindows();
        QCOMPARE(w.findChildren<QWidget *>("SAVEFORM").size(), 1);
    }

    // Only plain files ending in .dat, in any case, are listed. A .txt file, a .dat.bak file, a
    // hidden file and a folder named f.dat are left out, and the order ignores case.
    void fileListShowsDataFilesInAnyCase() {
        for (const char *name : {"a.dat", "B.DAT", "c.Dat", "d.txt", "e.dat.bak", ".hidden.dat"})
            QVERIFY(Put(name, "x"));
        QVERIFY(QDir().mkdir("f.dat"));
        VARNOK w;
        Start(w);
        Choose(&w, "mnuOpen");
        QCOMPARE(Names(List(Form(w, "OPENFORM"), "File1")),
                 QStringList({"a.dat", "B.DAT", "c.Dat", "last.dat"}));
    }

    // A single click does not change folders; a double click does. The folder above is listed by
    // its name, and browsing never changes the current directory.
    void directoryListChangesOnADoubleClickOnly() {
        QVERIFY(QDir().mkdir("sub"));
        QVERIFY(Put("sub/inner.dat", "x"));
        const QString start = Canonical(QDir::currentPath());
        VARNOK w;
        Start(w);
        Choose(&w, "mnuOpen");
        QWidget *open = Form(w, "OPENFORM");
        auto *dirs = open->findChild<varnok::DirList *>("Dir1");
        QVERIFY(Names(dirs).contains("sub"));
        QVERIFY(ClickEntry(open, "Dir1", "sub", false));
        QCOMPARE(Canonical(dirs->Path()), start);
        QCOMPARE(Names(List(open, "File1")), QStringList("last.dat"));
        QVERIFY(ClickEntry(open, "Dir1", "sub", true));
        QCOMPARE(Canonical(dirs->Path()), start + "/sub");
        QCOMPARE(Names(List(open, "File1")), QStringList("inner.dat"));
        // The way back up: the folders above are listed too.
        QVERIFY(ClickEntry(open, "Dir1", QFileInfo(start).fileName(), true));
        QCOMPARE(Canonical(dirs->Path()), start);
        QCOMPARE(Canonical(QDir::currentPath()), start); // browsing is not opening
    }

    // CurrentDrive falls back to "/" when the current folder has no listed mount. DriveRoots puts
    // "/" first when it is missing and otherwise keeps the mounted order.
    void driveRoots_data() {
        QTest::addColumn<QStringList>("mounted");
        QTest::addColumn<QString>("currentRoot"); // of the current folder; "" for none listed
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("no mount listed at all") << QStringList() << "" << QStringList{"/"} << "/";
        QTest::newRow("none for / (a container)") << QStringList{"/proc", "/work"} << "/work"
                                                  << QStringList{"/", "/proc", "/work"} << "/work";
        QTest::newRow("current folder on no listed mount")
            << QStringList{"/data"} << "" << QStringList{"/", "/data"} << "/";
        QTest::newRow("all listed")
            << QStringList{"/", "/home"} << "/home" << QStringList{"/", "/home"} << "/home";
    }
    void driveRoots() {
        QFETCH(QStringList, mounted);
        QFETCH(QString, currentRoot);
        QFETCH(QStringList, offered);
        QFETCH(QString, chosen);
        const QString current = varnok::CurrentDrive(currentRoot);
        QCOMPARE(current, chosen);
        QCOMPARE(varnok::DriveRoots(mounted, current), offered);
    }

    // Checked against the real mounts: every offered root is an existing folder.
    void driveListOffersTheMountedFileSystems() {
        QVERIFY(QDir().mkdir("sub"));
        VARNOK w;
        Start(w);
        Choose(&w, "mnuOpen");
        QWidget *open = Form(w, "OPENFORM");
        auto *drives = open->findChild<QComboBox *>("Drive1");
        auto *dirs = open->findChild<varnok::DirList *>("Dir1");
        // The file system of the current folder, or "/" where the system
        // lists none for it (a plain chroot, where / is no mount point).
        const QString root = QStorageInfo(QDir::currentPath()).rootPath();
        const QString current = root.isEmpty() ? QStringLiteral("/") : root;
        QCOMPARE(drives->currentText(), current);
        QVERIFY(drives->findText("/") >= 0);
        for (int i = 0; i < drives->count(); ++i)
            QVERIFY2(QFileInfo(drives->itemText(i)).isDir(), qPrintable(drives->itemText(i)));
        // Choosing the drive of the current directory goes back to that directory.
        QVERIFY(ClickEntry(open, "Dir1", "sub", true));
        // QComboBox reports only a change of index, so it is cleared first; otherwise choosing the
        // index already shown would do nothing.
        drives->setCurrentIndex(-1);
        drives->setCurrentIndex(drives->findText(current));
        QCOMPARE(Canonical(dirs->Path()), Canonical(QDir::currentPath()));
        QCOMPARE(Names(List(open, "File1")), QStringList("last.dat"));
    }
};

// The widgets need a QApplication, which QTEST_MAIN creates.
QTEST_MAIN(Files)
#include "tst_files.moc"
