// The reference text windows, About and Print.
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QScreen>
#include <QPrinterInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTextBlock>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "info/print.h"
#include "info/textwindow.h"
#include "testutil.h"

namespace {

void WriteFile(const QString &name, const QByteArray &bytes) {
    QFile f(name);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(name));
    f.write(bytes);
}

// Every modal message the window shows, as "title|text".
struct Messages {
    explicit Messages(VARNOK &w) {
        w.ShowMessage = [this](const QString &title, const QString &text) {
            shown << title + "|" + text;
        };
    }
    QStringList shown;
};

varnok::TextWindow *Window(VARNOK &w, const QString &name) {
    return w.findChild<varnok::TextWindow *>(name, Qt::FindDirectChildrenOnly);
}

QString Shown(varnok::TextWindow *window) {
    return window ? window->Box()->toPlainText() : QString("<no window>");
}

// The current directory as the program sees it (symbolic links resolved).
QString CurrentDir(const testutil::Folder &folder) {
    return QFileInfo(folder.Path()).canonicalFilePath();
}

// Mean difference per colour channel (0..255) of two images of one size.
double MeanDifference(const QImage &a, const QImage &b) {
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                   std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * a.width() * a.height());
}

// The smallest rectangle holding every pixel that is not (nearly) white.
QRect InkBounds(const QImage &page) {
    QRect ink;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 245) ink |= QRect(x, y, 1, 1);
    return ink;
}

} // namespace

class Info : public QObject {
    Q_OBJECT
  private slots:
    void windows_data();
    void windows();
    void shortOrMissingFiles_data();
    void shortOrMissingFiles();
    void shippedTextsInAnEmptyFolder_data();
    void shippedTextsInAnEmptyFolder();
    void encodingsAndLineEnds_data();
    void encodingsAndLineEnds();
    void pipeIsNotWaitedOn();
    void largeTextsAreShownInPart_data();
    void largeTextsAreShownInPart();
    void readOncePerLoading();
    void mainWindowKeepsItsEdits();
    void shippedTextsFitTheWindows_data();
    void shippedTextsFitTheWindows();
    void about();
    void printsOnePageShowingTheWindow();
    void printWithoutPrinterSaysSo();
};

void Info::windows_data() {
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("onDisk"); // the file's name as it is in the folder
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QRect>("place");    // pixels: twips / 15
    QTest::addColumn<QRect>("boxPlace"); // pixels: twips / 15, rounded
    QTest::addColumn<bool>("maximize");
    // clang-format off
    QTest::newRow("Intro, name as given") << "mnuIntro" << "Intro" << "Helpplot.txt" << "Help  "
                                          << "HELP" << QRect(337, 356, 544, 213)
                                          << QRect(32, 8, 489, 193) << false;
    QTest::newRow("Intro, lower-case file") << "mnuIntro" << "Intro" << "helpplot.txt" << "Help  "
                                            << "HELP" << QRect(337, 356, 544, 213)
                                            << QRect(32, 8, 489, 193) << false;
    QTest::newRow("Parallel, upper-case file")
        << "mnuParallel" << "Parallel" << "LINEDATAP.TXT" << "Parallel  " << "Linedat"
        << QRect(404, 290, 602, 213) << QRect(32, 24, 545, 145) << true;
    QTest::newRow("Coax") << "mnuCoax" << "Coax" << "Linedata.txt" << "Coax  " << "Linedat"
                          << QRect(404, 56, 602, 213) << QRect(40, 32, 553, 153) << false;
    // clang-format on
}

void Info::windows() {
    QFETCH(QString, menu);
    QFETCH(QString, window);
    QFETCH(QString, onDisk);
    QFETCH(QString, word);
    QFETCH(QString, box);
    QFETCH(QRect, place);
    QFETCH(QRect, boxPlace);
    QFETCH(bool, maximize);

    testutil::Folder folder;
    // More lines than the box shows, with a blank line and a last line without end.
    QByteArray bytes;
    QString expected;
    for (int i = 1; i <= 40; ++i) {
        bytes += "Line " + QByteArray::number(i) + " of the text\n";
        expected += QString("Line %1 of the text\n").arg(i);
    }
    bytes += "\nlast";
    expected += "\nlast";
    WriteFile(onDisk, bytes);

    VARNOK w;
    w.show();
    QVERIFY(!Window(w, window));
    testutil::Choose(&w, qPrintable(menu));
    varnok::TextWindow *shown = Window(w, window);
    QVERIFY(shown);
    QVERIFY(shown->isVisible());
    QVERIFY(shown->isWindow());
    QCOMPARE(shown->windowTitle(), word + CurrentDir(folder));
    QCOMPARE(bool(shown->windowFlags() & Qt::WindowMaximizeButtonHint), maximize);

    // At the design's left and width, taller so that its box shows
    // kReadableLines lines where the screen has the room, moved up as far as
    // the screen needs; the box keeps its design margins.
    auto *text = shown->findChild<QPlainTextEdit *>(box);
    QVERIFY(text);
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    // (the window's place is that of its frame, its size that of its inside)
    QVERIFY(shown->y() >= room.top() && shown->y() + shown->height() <= room.bottom() + 1);
    QCOMPARE(shown->x(), place.x());
    QCOMPARE(shown->width(), place.width());
    QCOMPARE(shown->y(), std::min(place.y(), room.bottom() + 1 - shown->height()));
    const int lineHeight = QFontMetrics(text->font()).lineSpacing();
    const int textHeight =
        text->viewport()->height() - 2 * int(text->document()->documentMargin());
    QVERIFY2(textHeight / lineHeight >= varnok::kReadableLines || shown->height() == room.height(),
             qPrintable(QString("%1 lines shown").arg(textHeight / lineHeight)));
    QVERIFY(shown->height() > place.height());
    QCOMPARE(text->geometry(), boxPlace.adjusted(0, 0, 0, shown->height() - place.height()));
    QCOMPARE(text->toPlainText(), expected);
    QCOMPARE(text->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QVERIFY(!text->isReadOnly()); // the user may edit; nothing is saved
}

void Info::shortOrMissingFiles_data() {
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("bytes"); // -1: no file; -2: a folder of that name
    QTest::addColumn<QString>("expected");
    // clang-format off
    QTest::newRow("Intro, 9 bytes") << "mnuIntro" << "Intro" << "Helpplot.txt" << 9
                                    << "helpplot.txt missing";
    QTest::newRow("Intro, 10 bytes") << "mnuIntro" << "Intro" << "Helpplot.txt" << 10
                                     << "0123456789";
    QTest::newRow("Intro, no file") << "mnuIntro" << "Intro" << "Helpplot.txt" << -1
                                    << "helpplot.txt missing";
    QTest::newRow("Coax, empty") << "mnuCoax" << "Coax" << "Linedata.txt" << 0
                                 << "Linedata.txt missing";
    QTest::newRow("Coax, 10 bytes") << "mnuCoax" << "Coax" << "Linedata.txt" << 10
                                    << "0123456789";
    QTest::newRow("Coax, a folder") << "mnuCoax" << "Coax" << "Linedata.txt" << -2
                                    << "Linedata.txt missing";
    QTest::newRow("Parallel, 9 bytes") << "mnuParallel" << "Parallel" << "LinedataP.txt" << 9
                                       << "LinedataP.txt missing";
    QTest::newRow("Parallel, no file") << "mnuParallel" << "Parallel" << "LinedataP.txt" << -1
                                       << "LinedataP.txt missing";
    // clang-format on
}

void Info::shortOrMissingFiles() {
    QFETCH(QString, menu);
    QFETCH(QString, window);
    QFETCH(QString, file);
    QFETCH(int, bytes);
    QFETCH(QString, expected);

    testutil::Folder folder;
    // Missing everywhere: the program's own copies are taken away too.
    testutil::WithoutBuiltInData noCopies;
    if (bytes >= 0) WriteFile(file, QByteArray("0123456789abcdef").left(bytes));
    if (bytes == -2) QVERIFY(QDir().mkdir(file));

    VARNOK w;
    Messages messages(w);
    w.show();
    testutil::Choose(&w, qPrintable(menu));
    QCOMPARE(Shown(Window(w, window)), expected);
    QVERIFY(Window(w, window)->isVisible()); // the window opens all the same
    QCOMPARE(messages.shown, QStringList());
    // The program goes on: the main window still answers.
    testutil::Type(&w, "DESC", "still here");
    QCOMPARE(testutil::Text(&w, "DESC"), QString("still here"));
}

// A build never installed, started in an empty folder: each window shows the
// text of data/ as it is in the source folder, and its caption says that the
// text is the program's own copy. A file of that name in the working folder
// still wins.
void Info::shippedTextsInAnEmptyFolder_data() {
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("working"); // of the name in the working folder: file, folder
    // clang-format off
    QTest::newRow("Intro") << "mnuIntro" << "Intro" << "Helpplot.txt" << "Help  " << "";
    QTest::newRow("Coax") << "mnuCoax" << "Coax" << "Linedata.txt" << "Coax  " << "";
    QTest::newRow("Parallel") << "mnuParallel" << "Parallel" << "LinedataP.txt" << "Parallel  "
                              << "";
    QTest::newRow("Intro, the user's copy wins") << "mnuIntro" << "Intro" << "Helpplot.txt"
                                                 << "Help  " << "file";
    QTest::newRow("Coax, a folder of the name") << "mnuCoax" << "Coax" << "Linedata.txt"
                                                << "Coax  " << "folder";
    // clang-format on
}

void Info::shippedTextsInAnEmptyFolder() {
    QFETCH(QString, menu);
    QFETCH(QString, window);
    QFETCH(QString, file);
    QFETCH(QString, word);
    QFETCH(QString, working);
    testutil::Folder folder;
    const bool usersCopy = working == "file";
    if (usersCopy) WriteFile(file, "The user's own help text.\n");
    if (working == "folder") QVERIFY(QDir().mkdir(file));
    QFile source(QStringLiteral(VARNOK_SOURCE_DIR "/data/") + file);
    QVERIFY(source.open(QIODevice::ReadOnly));
    const QString shipped = varnok::DecodeHelpText(source.readAll());
    QVERIFY(shipped.size() > 100);

    VARNOK w;
    Messages messages(w);
    w.show();
    testutil::Choose(&w, qPrintable(menu));
    QCOMPARE(Shown(Window(w, window)),
             usersCopy ? QString("The user's own help text.\n") : shipped);
    QCOMPARE(Window(w, window)->windowTitle(),
             word + (usersCopy ? CurrentDir(folder) : QString("built into VARNOK")));
    QCOMPARE(messages.shown, QStringList());
}

void Info::encodingsAndLineEnds_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");
    // clang-format off
    QTest::newRow("UTF-8") << QByteArray("Loss 0.6 dB \xc2\xb5H 50 \xce\xa9\n")
                           << QString::fromUtf8(u8"Loss 0.6 dB µH 50 Ω\n");
    QTest::newRow("UTF-8 with byte order mark")
        << QByteArray("\xef\xbb\xbfZ0 50 \xce\xa9\n") << QString::fromUtf8(u8"Z0 50 Ω\n");
    QTest::newRow("Latin-1") << QByteArray("Temp 20 \xb0" "C, 3 \xb5H\n")
                             << QString::fromUtf8(u8"Temp 20 °C, 3 µH\n");
    QTest::newRow("CR LF line ends") << QByteArray("first line\r\nsecond\r\n\r\nfourth")
                                     << QString("first line\nsecond\n\nfourth");
    QTest::newRow("CR line ends") << QByteArray("first line\rsecond\r\rfourth")
                                  << QString("first line\nsecond\n\nfourth");
    QTest::newRow("mixed line ends") << QByteArray("one line\ntwo\r\nthree\rfour")
                                     << QString("one line\ntwo\nthree\nfour");
    // clang-format on
}

void Info::encodingsAndLineEnds() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    testutil::Folder folder;
    WriteFile("Helpplot.txt", bytes);
    VARNOK w;
    w.show();
    testutil::Choose(&w, "mnuIntro");
    varnok::TextWindow *intro = Window(w, "Intro");
    QCOMPARE(Shown(intro), expected);
    QCOMPARE(intro->Box()->document()->blockCount(), int(expected.count('\n')) + 1);
}

// A pipe named Helpplot.txt has no writer: opening it for reading in the
// ordinary way waits for one forever. The window must open at once with its
// message. Should the program block all the same, a watchdog thread plays the
// missing writer after 10 s, so that the test ends and fails instead of hanging.
void Info::pipeIsNotWaitedOn() {
    testutil::Folder folder;
    // The pipe is not taken for a text: without the program's own copy, the
    // window reads the folder it stands in and finds no text there.
    testutil::WithoutBuiltInData noCopies;
    QVERIFY(::mkfifo("Helpplot.txt", 0644) == 0);
    std::mutex lock;
    std::condition_variable done;
    bool finished = false, freed = false;
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> hold(lock);
        if (done.wait_for(hold, std::chrono::seconds(10), [&] { return finished; })) return;
        const int fd = ::open("Helpplot.txt", O_WRONLY | O_NONBLOCK);
        if (fd >= 0) {
            freed = true;
            ::close(fd);
        }
    });
    VARNOK w;
    Messages messages(w);
    w.show();
    testutil::Choose(&w, "mnuIntro");
    {
        std::lock_guard<std::mutex> hold(lock);
        finished = true;
    }
    done.notify_one();
    watchdog.join();
    QVERIFY2(!freed, "the window waited for a writer of the pipe");
    QCOMPARE(Shown(Window(w, "Intro")), QString("helpplot.txt missing"));
    QVERIFY(Window(w, "Intro")->isVisible());
    QCOMPARE(messages.shown, QStringList());
}

// At most 1 MiB of a file is shown, with a line that says the rest was left
// out, and a long line comes in pieces of 4096 characters: the window's work
// is bounded whatever the file.
void Info::largeTextsAreShownInPart_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text"); // what is shown, line breaks aside
    QTest::addColumn<int>("lines");    // of the text shown
    const QString notice = "[Helpplot.txt is larger than 1 MiB: the rest of it was left out.]";
    const int mib = 1 << 20;

    QByteArray lines; // "Help line 00001 of a long text\n": 31 bytes a line
    for (int i = 1; lines.size() < 5 * 1000 * 1000; ++i)
        lines += QByteArray("Help line ") + QByteArray::number(i).rightJustified(5, '0') +
                 " of a long text\n";
    // 1 MiB is 33,825 lines of 31 bytes and 1 byte of line 33,826.
    QTest::newRow("5 MB of lines")
        << lines << QString::fromLatin1(lines.left(mib)) + notice << 33826 + 2;
    // 1,000,000 characters: 244 pieces of 4096 and one of 576.
    QTest::newRow("1 MB on one line")
        << QByteArray(1000 * 1000, 'x') << QString(1000 * 1000, 'x') << 245;
    // 1 MiB of one line: 256 pieces, then an empty line and the notice.
    QTest::newRow("3 MB on one line")
        << QByteArray(3 * 1000 * 1000, 'x') << QString(mib, 'x') + notice << 256 + 2;
    // The cut falls inside the two bytes of the last character, which goes
    // whole; the rest is still read as UTF-8 (µ, not the Latin-1 "Âµ").
    QTest::newRow("cut inside a character")
        << "\xC2\xB5" + QByteArray(mib - 3, 'a') + "\xCE\xA9 and more"
        << QString::fromUtf8("\xC2\xB5") + QString(mib - 3, 'a') + notice << 256 + 2;
}

void Info::largeTextsAreShownInPart() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(int, lines);
    testutil::Folder folder;
    WriteFile("Helpplot.txt", bytes);
    VARNOK w;
    w.show();
    testutil::Choose(&w, "mnuIntro");
    QPlainTextEdit *box = Window(w, "Intro")->Box();
    QString shown = box->toPlainText();
    QCOMPARE(box->document()->blockCount(), lines);
    for (QTextBlock b = box->document()->begin(); b.isValid(); b = b.next())
        QVERIFY2(b.length() - 1 <= 4096, qPrintable(QString("a line of %1").arg(b.length() - 1)));
    QVERIFY2(
        shown.remove('\n') == QString(text).remove('\n'),
        qPrintable(
            QString("shown %1 characters ending \"%2\"").arg(shown.size()).arg(shown.right(80))));
}

void Info::readOncePerLoading() {
    testutil::Folder folder;
    WriteFile("HELPPLOT.TXT", "first version of the help\n");
    VARNOK w;
    w.show();

    testutil::Choose(&w, "mnuIntro");
    QPointer<varnok::TextWindow> first = Window(w, "Intro");
    QCOMPARE(Shown(first), QString("first version of the help\n"));
    first->Box()->setPlainText("typed by the user");

    // Shown again while open: the same window, the file is not read again.
    WriteFile("HELPPLOT.TXT", "second version of the help\n");
    testutil::Choose(&w, "mnuIntro");
    QCOMPARE(Window(w, "Intro"), first.data());
    QCOMPARE(Shown(first), QString("typed by the user"));
    QVERIFY(first->isVisible());

    // Closed by the user: the next choice loads a new window that reads the file.
    QVERIFY(first->close());
    testutil::Choose(&w, "mnuIntro");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(first.isNull());
    QList<varnok::TextWindow *> open = w.findChildren<varnok::TextWindow *>();
    QCOMPARE(open.size(), 1);
    QCOMPARE(Shown(open.front()), QString("second version of the help\n"));
    QVERIFY(open.front()->isVisible());

    // Once more, with the deletion done before the next choice.
    QVERIFY(open.front()->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(w.findChildren<varnok::TextWindow *>().isEmpty());
    WriteFile("HELPPLOT.TXT", "third version of the help\n");
    testutil::Choose(&w, "mnuIntro");
    QCOMPARE(Shown(Window(w, "Intro")), QString("third version of the help\n"));
}

// A text window takes the activation from the main window and gives it back
// when closed: the feedline boxes are stored on the way out and shown again
// on the way back, so an edit survives the visit.
void Info::mainWindowKeepsItsEdits() {
    testutil::Folder folder;
    WriteFile("Linedata.txt", "RG-213  50 ohms  VF .66\n");
    VARNOK w;
    w.show();
    testutil::Type(&w, "LOSS", "0.75");
    testutil::Type(&w, "BAND", "3");
    testutil::Choose(&w, "mnuCoax");
    QCOMPARE(QString::fromStdString(w.Project().FeedLoss.BoxText()), QString("0.75"));
    QCOMPARE(QString::fromStdString(w.Project().CurBand.BoxText()), QString("3"));
    QVERIFY(Window(w, "Coax")->close());
    QCOMPARE(testutil::Text(&w, "LOSS"), QString("0.75"));
    QCOMPARE(testutil::Text(&w, "BAND"), QString("3"));
}

void Info::shippedTextsFitTheWindows_data() {
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("file");
    // clang-format off
    QTest::newRow("Helpplot.txt") << "mnuIntro" << "Intro" << "Helpplot.txt";
    QTest::newRow("LinedataP.txt") << "mnuParallel" << "Parallel" << "LinedataP.txt";
    QTest::newRow("Linedata.txt") << "mnuCoax" << "Coax" << "Linedata.txt";
    // clang-format on
}

// The texts that come with the program are plain text of at most 60
// characters a line, and a line of 60 characters fits the box unwrapped.
void Info::shippedTextsFitTheWindows() {
    QFETCH(QString, menu);
    QFETCH(QString, window);
    QFETCH(QString, file);
    QFile source(QString(VARNOK_SOURCE_DIR) + "/data/" + file);
    QVERIFY2(source.open(QIODevice::ReadOnly), qPrintable(source.fileName()));
    const QByteArray bytes = source.readAll();
    QVERIFY(bytes.size() > 1000);
    const QList<QByteArray> lines = bytes.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        const QByteArray &line = lines[i];
        const QString where = QString("%1 line %2").arg(file).arg(i + 1);
        QVERIFY2(QString::fromUtf8(line).size() <= 60, qPrintable(where + " is too long"));
        for (const unsigned char c : line)
            QVERIFY2(c == '\r' || c >= ' ', qPrintable(where + " holds a control character"));
    }

    testutil::Folder folder;
    QVERIFY(QFile::copy(source.fileName(), file));
    VARNOK w;
    w.show();
    testutil::Choose(&w, qPrintable(menu));
    QPlainTextEdit *box = Window(w, window)->Box();
    QVERIFY(box->toPlainText().startsWith(QString::fromUtf8(bytes.left(40))));
    const int sixty = box->fontMetrics().horizontalAdvance(QString(60, 'M'));
    QVERIFY2(sixty + 2 * box->document()->documentMargin() <= box->viewport()->width(),
             qPrintable(QString("60 characters take %1 px; the box has %2")
                            .arg(sixty)
                            .arg(box->viewport()->width())));
}

void Info::about() {
    testutil::Folder folder;
    VARNOK w;
    Messages messages(w);
    w.show();
    testutil::Choose(&w, "mnuAbout");
    QCOMPARE(messages.shown.size(), 1);
    const QStringList parts = messages.shown.front().split('|');
    QCOMPARE(parts.front(), QString("About"));
    QVERIFY(parts.back().contains("VARNOK"));
    QVERIFY(parts.back().contains("1.0"));
    // Where the files are: the working folder; there is no installed data
    // folder beside a program in its build folder.
    QVERIFY2(parts.back().contains("\n" + CurrentDir(folder)), qPrintable(parts.back()));
    QVERIFY2(!parts.back().contains("Installed"), qPrintable(parts.back()));
    // What the working folder lacks comes from the program's own copies.
    QVERIFY2(parts.back().contains("copies built into VARNOK"), qPrintable(parts.back()));
}

// The window printed into a PDF: one page whose image, turned into pixels,
// is the window's own image scaled to the page width with its proportions.
void Info::printsOnePageShowingTheWindow() {
    const QString pdftoppm = QStandardPaths::findExecutable("pdftoppm");
    if (pdftoppm.isEmpty()) QSKIP("pdftoppm (Debian package poppler-utils) is not installed");

    testutil::Folder folder;
    VARNOK w;
    w.show();
    testutil::TypeDesignValues(&w);
    testutil::Type(&w, "DESC", "Printed by the test");
    const QImage screen = w.grab().toImage().convertToFormat(QImage::Format_RGB32);

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folder.File("window.pdf"));
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    QVERIFY(varnok::PrintWindowImage(&w, printer));

    // 72 dots per inch: A4 is 595 x 842 pixels, the printable width 538.
    QProcess render;
    render.start(pdftoppm, {"-r", "72", "-png", folder.File("window.pdf"), folder.File("page")});
    QVERIFY(render.waitForFinished(60000));
    QCOMPARE(render.exitCode(), 0);
    QVERIFY(QFile::exists(folder.File("page-1.png")));
    QVERIFY2(!QFile::exists(folder.File("page-2.png")), "more than one page");

    const QImage page = QImage(folder.File("page-1.png")).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(page.size(), QSize(595, 842));
    const QRect ink = InkBounds(page);
    const double margin = 10 / 25.4 * 72; // 28.3 px
    QVERIFY2(std::abs(ink.width() - (595 - 2 * margin)) <= 2,
             qPrintable(QString::number(ink.width())));
    QVERIFY(std::abs(ink.top() - margin) <= 2);
    const double aspect = double(screen.width()) / screen.height();
    QVERIFY2(std::abs(double(ink.width()) / ink.height() - aspect) < 0.02 * aspect,
             qPrintable(QString("%1 x %2 printed, %3 x %4 on the screen")
                            .arg(ink.width())
                            .arg(ink.height())
                            .arg(screen.width())
                            .arg(screen.height())));

    // Compared in a coarse grid, so that the smoothing of either scaling
    // does not count: the printed image matches the window's, and not a
    // picture of something else (the window turned upside down).
    const QSize grid(60, 48);
    const QImage printed =
        page.copy(ink).scaled(grid, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage expected = screen.scaled(grid, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const double same = MeanDifference(printed, expected);
    const double other = MeanDifference(printed, expected.mirrored(false, true));
    QVERIFY2(same < 6, qPrintable(QString("mean difference %1").arg(same)));
    QVERIFY2(other > 3 * same, qPrintable(QString("%1 against %2").arg(other).arg(same)));
}

// main() points libcups at a server that does not exist, so no printer is set up.
void Info::printWithoutPrinterSaysSo() {
    QVERIFY2(QPrinterInfo::defaultPrinter().isNull(), "this test expects no default printer");
    testutil::Folder folder;
    VARNOK w;
    Messages messages(w);
    QStringList asked;
    QString answer; // the file dialog's answer: "" is Cancel
    w.AskSaveFile = [&](const QString &caption, const QString &suggested, const QString &) {
        asked << caption + "|" + suggested;
        return answer;
    };
    w.show();
    const QStringList before = QDir().entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    // Without a printer Print offers a PDF file; Cancel writes nothing.
    testutil::Choose(&w, "mnuPrint");
    QCOMPARE(asked.size(), 1);
    QVERIFY2(asked.front().startsWith("No printer is set up"), qPrintable(asked.front()));
    QVERIFY2(asked.front().endsWith("|VARNOK.pdf"), qPrintable(asked.front()));
    QVERIFY(messages.shown.isEmpty());
    QCOMPARE(QDir().entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    QCOMPARE(w.windowTitle(), QString("VARNOK - Last.dat"));

    // A name without ".pdf" gets it; the file is a PDF of the window.
    answer = folder.File("window");
    testutil::Choose(&w, "mnuPrint");
    QVERIFY(messages.shown.isEmpty());
    QFile pdf(folder.File("window.pdf"));
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    QVERIFY(pdf.read(5) == "%PDF-");
    QVERIFY(pdf.size() > 1000);

    // A folder that cannot take the file: the message says so, with the
    // system's reason.
    answer = folder.File("no-such-folder/window.pdf");
    testutil::Choose(&w, "mnuPrint");
    QCOMPARE(messages.shown.size(), 1);
    QVERIFY2(messages.shown.front().contains("window.pdf could not be written: No such file or "
                                             "directory."),
             qPrintable(messages.shown.front()));
}

int main(int argc, char *argv[]) {
    // No printer: libcups reads the server's address once, on first use, and
    // finds nothing at this one.
    qputenv("CUPS_SERVER", "/nonexistent/varnok-test-no-cups.sock");
    qunsetenv("PRINTER");
    qunsetenv("LPDEST");
    QApplication app(argc, argv);
    Info test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_info.moc"
