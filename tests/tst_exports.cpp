// The exports of the sweep view, the main window's print to a PDF file and the
// doublet form's deck on a device or disk that refuses bytes: every write is
// checked, a save cut short leaves the old file byte for byte and says why
// in the system's words, and a save with room writes the whole file.
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "antennas/doubletform.h"
#include "sweep/sweepview.h"
#include "ui/exports.h"
#include "sweeputil.h"
#include "testutil.h"

using namespace testutil;
using varnok::SweepView;

namespace {

// A device that takes `room` bytes and then fails: with the reason of a full
// disk, or (without a reason) by writing less than it was given, or as a file
// on a full disk does: the part that fits without a reason, then the reason.
class FullDevice : public QIODevice {
  public:
    enum class Failure { Error, Short, File };
    FullDevice(qint64 room, Failure failure) : room_(room), failure_(failure) {
        open(QIODevice::WriteOnly);
    }
    QByteArray taken;

  protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 len) override {
        const qint64 fits = std::min(len, room_ - qint64(taken.size()));
        if (fits == len) {
            taken.append(data, len);
            return len;
        }
        if (failure_ == Failure::Error || (failure_ == Failure::File && fits == 0)) {
            setErrorString("No space left on device");
            return -1;
        }
        taken.append(data, fits);
        return fits;
    }

  private:
    qint64 room_;
    Failure failure_;
};

// A file system of a few KiB of its own, mounted for the test: only root may
// mount, and a container may forbid it.
class SmallDisk {
  public:
    explicit SmallDisk(int kib) {
        if (!dir_.isValid()) return;
        mounted_ = QProcess::execute("mount", {"-t", "tmpfs", "-o",
                                               QStringLiteral("size=%1k,mode=0777").arg(kib),
                                               "varnok-test", dir_.path()}) == 0;
    }
    ~SmallDisk() {
        if (mounted_) QProcess::execute("umount", {dir_.path()});
    }
    bool Mounted() const { return mounted_; }
    QString File(const QString &name) const { return dir_.filePath(name); }
    QStringList Names() const { return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden); }

    // Fills what is free with one file, to the last byte the system gives,
    // and then gives `freeKib` back.
    bool Fill(int freeKib) {
        QFile filler(File("filler"));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return false;
        const QByteArray block(512, 'f');
        for (int k = 0; k < 1 << 20; ++k)
            if (filler.write(block) != block.size()) break;
        for (int k = 0; k < 4096; ++k) // the last odd bytes
            if (filler.write("f", 1) != 1) break;
        return filler.resize(std::max<qint64>(0, filler.size() - qint64(freeKib) * 1024));
    }
    void Empty() { QFile::remove(File("filler")); }

  private:
    QTemporaryDir dir_;
    bool mounted_ = false;
};

// Whether `bytes` are a whole file of the kind named by the ending of `name`.
bool Whole(const QString &name, const QByteArray &bytes) {
    if (name.endsWith(".png")) return QImage::fromData(bytes, "PNG").width() > 100;
    if (name.endsWith(".svg")) return bytes.trimmed().endsWith("</svg>");
    if (name.endsWith(".nec")) return bytes.startsWith("CM ") && bytes.trimmed().endsWith("EN");
    if (name.endsWith(".pdf"))
        return bytes.startsWith("%PDF-") && bytes.trimmed().endsWith("%%EOF");
    // The CSV may open with "# " lines that name the feedline, then its header.
    if (name.endsWith(".csv"))
        return (bytes.startsWith("band,") || (bytes.startsWith("# ") && bytes.contains("\r\nband,"))) &&
               bytes.endsWith("\r\n");
    return false;
}

const QByteArray kOld = QByteArray("old export, kept byte for byte\n").repeated(100);

} // namespace

class ExportsTest : public QObject {
    Q_OBJECT

  private:
    SettingsSandbox config_;
    std::unique_ptr<Folder> folder_;
    std::unique_ptr<VARNOK> w_;

    SweepView *OpenView() {
        w_ = std::make_unique<VARNOK>();
        w_->ShowMessage = [](const QString &, const QString &) {};
        w_->show();
        if (!QTest::qWaitForWindowExposed(w_.get())) qFatal("main window not shown");
        EnterBand(w_.get(), "1", "7", "7.4", "503", "1233", "987", "1656");
        EnterBand(w_.get(), "2", "14", "14.35", "60", "-25", "75", "30");
        EnterLine(w_.get(), "404.9", "36", ".91", ".152", "30");
        SweepView *v = Open(*w_);
        v->resize(900, 640);
        return v;
    }

  private slots:
    void initTestCase() {
        config_.Enter();
        // No printer, so that the main window's Print offers a PDF file:
        // libcups reads the server's address once, on first use.
        qputenv("CUPS_SERVER", "/nonexistent/varnok-test-no-cups.sock");
        qunsetenv("PRINTER");
        qunsetenv("LPDEST");
    }
    void init() { folder_ = std::make_unique<Folder>(); }
    void cleanup() {
        w_.reset();
        folder_.reset();
    }

    // Each write is compared with what it was given, also past the first piece.
    void writeWholeChecksEveryWrite_data() {
        QTest::addColumn<qint64>("room");
        QTest::addColumn<int>("failure");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("why");
        const int error = int(FullDevice::Failure::Error), cut = int(FullDevice::Failure::Short),
                  file = int(FullDevice::Failure::File);
        QTest::newRow("room for all") << qint64(1 << 20) << error << true << QString();
        QTest::newRow("full at once") << qint64(0) << error << false << "No space left on device";
        QTest::newRow("full after 100 KiB")
            << qint64(100 << 10) << error << false << "No space left on device";
        QTest::newRow("part of a piece, then full")
            << qint64(8192) << file << false << "No space left on device";
        QTest::newRow("part of a later piece, then full")
            << qint64(100000) << file << false << "No space left on device";
        QTest::newRow("short write without a reason")
            << qint64(1000) << cut << false << "only 1000 of 200000 bytes were written";
        QTest::newRow("nothing written, no reason")
            << qint64(0) << cut << false << "only 0 of 200000 bytes were written";
    }
    void writeWholeChecksEveryWrite() {
        QFETCH(qint64, room);
        QFETCH(int, failure);
        QFETCH(bool, ok);
        QFETCH(QString, why);
        const QByteArray bytes = Garbage(200000);
        FullDevice device(room, FullDevice::Failure(failure));
        QString reason;
        QCOMPARE(varnok::WriteWhole(device, bytes, &reason), ok);
        QCOMPARE(reason, why);
        if (ok) QCOMPARE(device.taken, bytes);
    }

    // On a disk without room each export leaves the old file as it was, no
    // scrap beside it, and says which file and why; with room it writes the
    // whole file.
    void fullDiskKeepsTheOldFile_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("freeKib"); // left free on the disk: the file takes part of it
        const struct {
            const char *row, *entry, *name;
            bool large; // larger than 8 KiB
        } exports[] = {
            {"PNG picture", "mnuSweepPicture", "sweep.png", true},
            {"SVG picture", "mnuSweepPicture", "sweep.svg", true},
            {"PDF", "mnuSweepPdf", "sweep.pdf", true},
            {"CSV", "mnuSweepCsv", "sweep.csv", true},
            {"print to a PDF file", "", "printed.pdf", true},
            {"main window, print to a PDF file", "mnuPrint", "window.pdf", true},
            {"doublet deck", "btnDoubletSave", "doublet.nec", false},
        };
        for (const auto &e : exports)
            for (const int free : {0, 8})
                if (free == 0 || e.large)
                    QTest::addRow("%s, %d KiB free", e.row, free) << e.entry << e.name << free;
    }
    void fullDiskKeepsTheOldFile() {
        QFETCH(QString, entry);
        QFETCH(QString, name);
        QFETCH(int, freeKib);
        SmallDisk disk(2048); // room for the largest export, the CSV with the station's columns
        if (!disk.Mounted())
            QSKIP("a small tmpfs could not be mounted (needs root and a system that allows it)");
        SweepView *v = OpenView();
        const QString path = disk.File(name);
        QVERIFY(Put(path, kOld));
        v->AskFileName = [&](const QString &, const QString &, const QString &, QString *) {
            return path;
        };
        QStringList messages;
        v->ShowMessage = [&](const QString &, const QString &text) { messages << text; };
        w_->ShowMessage = v->ShowMessage;
        w_->AskSaveFile = [&](const QString &, const QString &, const QString &) { return path; };
        const auto save = [&] {
            if (entry == "mnuPrint") { // no printer: the main window's picture as a PDF file
                Choose(w_.get(), "mnuPrint");
                return;
            }
            if (entry == "btnDoubletSave") {
                Choose(v, "mnuSweepDoublet");
                varnok::DoubletForm *form = v->Doublet();
                form->AskSaveName = [&](const QString &) { return path; };
                form->ShowMessage = [&](const QString &text) { messages << text; };
                Press(form, "btnDoubletSave");
                return;
            }
            if (!entry.isEmpty()) {
                Choose(v, qPrintable(entry));
                return;
            }
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
            QString why;
            if (!v->PrintTo(printer, &why)) messages << name + " " + why;
        };

        QVERIFY(disk.Fill(freeKib));
        save();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].contains(name) && messages[0].contains("No space left on device"),
                 qPrintable(messages[0]));
        QCOMPARE(Contents(path), kOld);
        QStringList names{"filler", name};
        names.sort();
        QCOMPARE(disk.Names(), names);

        disk.Empty();
        save();
        QCOMPARE(messages.size(), 1);
        const QByteArray written = Contents(path);
        QVERIFY2(Whole(name, written), written.right(200).constData());
        QCOMPARE(disk.Names(), QStringList({name}));
    }
};

QTEST_MAIN(ExportsTest)
#include "tst_exports.moc"
