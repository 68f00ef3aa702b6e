// Where the program works when the desktop menu starts it, and where it finds
// the texts it only reads: the installed data folder beside the program, the
// working folder in the user's data folder, made on first start with the
// sample band tables, and for each help text the folder it is read from.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "coreutil.h"
#include "info/textwindow.h"
#include "ui/datafolder.h"

using namespace varnok;

namespace {

QString Canonical(const QString &path) {
    return QFileInfo(path).canonicalFilePath();
}

// Everything a folder holds, by name.
QStringList Names(const QString &folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// An installed data folder in small: sample band tables (one named in upper
// case, one read-only as a package may install it), a help text, the line
// table.
class Installed {
  public:
    Installed() {
        const QByteArray example = "Example\r\n 7  ,  503 ,  1233 ,  7.4 ,  987 ,  1656 \r\n";
        Put("Example.dat", example);
        Put("LOOP.DAT", "Loop\r\n");
        Put("Helpplot.txt", "The help text as installed.\n");
        Put("Feedlines.txt", "# the line table\n");
        QFile::setPermissions(File("Example.dat"),
                              QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    }
    QString Path() const { return dir_.path(); }
    QString File(const QString &name) const { return dir_.filePath(name); }
    void Put(const QString &name, const QByteArray &bytes) {
        if (!testutil::Put(File(name), bytes)) qFatal("cannot write %s", qPrintable(name));
    }

  private:
    QTemporaryDir dir_;
};

// Sets an environment variable for one test, or unsets it (null value), and
// restores it afterwards.
class Environment {
  public:
    Environment(const char *name, const QByteArray &value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~Environment() {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

  private:
    const char *name_;
    bool had_;
    QByteArray old_;
};

} // namespace

class DesktopStart : public QObject {
    Q_OBJECT
  private slots:
    void installedDataFolder_data();
    void installedDataFolder();
    void noInstalledDataFolderInTheBuild();
    void desktopWorkingFolder_data();
    void desktopWorkingFolder();
    void firstStartCopiesTheSampleTables();
    void laterStartLeavesTheFolderAsTheUserLeftIt();
    void firstStartWithoutInstalledData();
    void folderThatCannotBeMade();
    void readingFolder_data();
    void readingFolder();
    void helpTextFromTheInstalledFolder();
    void builtInCopiesAreTheShippedFiles();
};

// The program in <prefix>/bin finds <prefix>/share/varnok, whatever the prefix.
void DesktopStart::installedDataFolder_data() {
    QTest::addColumn<QString>("made"); // what <prefix>/share/varnok is
    QTest::addColumn<bool>("found");
    QTest::newRow("a folder") << "folder" << true;
    QTest::newRow("nothing") << "nothing" << false;
    QTest::newRow("a file, not a folder") << "file" << false;
}

void DesktopStart::installedDataFolder() {
    QFETCH(QString, made);
    QFETCH(bool, found);
    QTemporaryDir prefix;
    QVERIFY(QDir(prefix.path()).mkpath("bin"));
    QVERIFY(QDir(prefix.path()).mkpath("share"));
    const QString data = prefix.filePath("share/varnok");
    if (made == "folder") QVERIFY(QDir().mkdir(data));
    if (made == "file") QVERIFY(testutil::Put(data, "not a folder"));

    const QString shown = InstalledDataFolder(prefix.filePath("bin"));
    QCOMPARE(shown, found ? Canonical(data) : QString());
}

// The tests' own programs lie in the build folder, which has no installed
// data: what they read is only what they put into their working folders.
void DesktopStart::noInstalledDataFolderInTheBuild() {
    QCOMPARE(InstalledDataFolder(), QString());
}

// "varnok" in $XDG_DATA_HOME, which is ~/.local/share when unset; a relative
// $XDG_DATA_HOME is invalid and ignored.
void DesktopStart::desktopWorkingFolder_data() {
    QTest::addColumn<QByteArray>("xdgDataHome"); // null: unset
    QTest::addColumn<QString>("expected");       // below the temporary folder
    QTest::newRow("set") << QByteArray("/data") << "/data/varnok";
    QTest::newRow("unset") << QByteArray() << "/home/.local/share/varnok";
    QTest::newRow("empty") << QByteArray("") << "/home/.local/share/varnok";
    QTest::newRow("relative, ignored") << QByteArray("data") << "/home/.local/share/varnok";
}

void DesktopStart::desktopWorkingFolder() {
    QFETCH(QByteArray, xdgDataHome);
    QFETCH(QString, expected);
    QTemporaryDir top;
    const QString root = Canonical(top.path());
    QVERIFY(QDir(root).mkpath("home"));
    Environment home("HOME", QFile::encodeName(root + "/home"));
    Environment xdg("XDG_DATA_HOME", xdgDataHome.startsWith('/')
                                         ? QFile::encodeName(root) + xdgDataHome
                                         : xdgDataHome);
    QCOMPARE(DesktopWorkingFolder(), root + expected);
}

// First start: the folder and the folders above it are made; the sample band
// tables are copied, byte for byte and writable by the user; the help text and
// the line table are not, so that they are read from the installed folder.
void DesktopStart::firstStartCopiesTheSampleTables() {
    testutil::Folder start;
    Installed installed;
    const QString folder = start.File("data/varnok");

    QCOMPARE(EnterWorkingFolder(folder, installed.Path()), QString());
    QCOMPARE(QDir::currentPath(), Canonical(folder));
    QCOMPARE(Names(folder), QStringList({"Example.dat", "LOOP.DAT"}));
    for (const QString name : {"Example.dat", "LOOP.DAT"}) {
        QCOMPARE(testutil::Contents(QDir(folder).filePath(name)),
                 testutil::Contents(installed.File(name)));
        QVERIFY2(QFile::permissions(QDir(folder).filePath(name)) & QFile::WriteOwner,
                 qPrintable(name));
    }
}

// Later starts: what the user changed or removed stays so.
void DesktopStart::laterStartLeavesTheFolderAsTheUserLeftIt() {
    testutil::Folder start;
    Installed installed;
    const QString folder = start.File("varnok");
    QCOMPARE(EnterWorkingFolder(folder, installed.Path()), QString());
    QVERIFY(testutil::Put(QDir(folder).filePath("Example.dat"), "changed by the user"));
    QVERIFY(QFile::remove(QDir(folder).filePath("LOOP.DAT")));
    QVERIFY(QDir::setCurrent(start.Path()));

    QCOMPARE(EnterWorkingFolder(folder, installed.Path()), QString());
    QCOMPARE(QDir::currentPath(), Canonical(folder));
    QCOMPARE(Names(folder), QStringList({"Example.dat"}));
    QCOMPARE(testutil::Contents(QDir(folder).filePath("Example.dat")),
             QByteArray("changed by the user"));
}

void DesktopStart::firstStartWithoutInstalledData() {
    testutil::Folder start;
    const QString folder = start.File("varnok");
    QCOMPARE(EnterWorkingFolder(folder, QString()), QString());
    QCOMPARE(QDir::currentPath(), Canonical(folder));
    QCOMPARE(Names(folder), QStringList());
}

// A file where the folder should be: the program says why and stays where it
// was started.
void DesktopStart::folderThatCannotBeMade() {
    testutil::Folder start;
    Installed installed;
    QVERIFY(testutil::Put(start.File("data"), "a file"));
    const QString folder = start.File("data/varnok");

    const QString problem = EnterWorkingFolder(folder, installed.Path());
    QVERIFY2(problem.contains(folder), qPrintable(problem));
    QCOMPARE(QDir::currentPath(), Canonical(start.Path()));
}

// A text the program only reads comes from the working folder when that has a
// file of the name, even one too short to show; otherwise from the installed
// folder when that has it; otherwise from the copies built into the program.
void DesktopStart::readingFolder_data() {
    QTest::addColumn<QString>("working");   // what the working folder holds
    QTest::addColumn<QString>("installed"); // the installed folder's file; "-": no folder
    QTest::addColumn<bool>("builtIn");      // the program has its own copies
    QTest::addColumn<QString>("from");      // working, installed or built-in
    // clang-format off
    QTest::newRow("both have it") << "Helpplot.txt" << "Helpplot.txt" << true << "working";
    QTest::newRow("only the installed folder") << "" << "Helpplot.txt" << true << "installed";
    QTest::newRow("installed in another case") << "" << "HELPPLOT.TXT" << true << "installed";
    QTest::newRow("working in another case") << "helpplot.txt" << "Helpplot.txt" << true
                                             << "working";
    QTest::newRow("working one too short") << "short" << "Helpplot.txt" << true << "working";
    QTest::newRow("a folder of the name") << "folder" << "Helpplot.txt" << true << "installed";
    QTest::newRow("neither has it") << "" << "" << false << "working";
    QTest::newRow("no installed folder") << "" << "-" << false << "working";
    QTest::newRow("neither folder: built in") << "" << "" << true << "built-in";
    QTest::newRow("no installed folder: built in") << "" << "-" << true << "built-in";
    QTest::newRow("a folder of the name: built in") << "folder" << "-" << true << "built-in";
    QTest::newRow("working one wins over built in") << "helpplot.txt" << "-" << true
                                                    << "working";
    // clang-format on
}

void DesktopStart::readingFolder() {
    QFETCH(QString, working);
    QFETCH(QString, installed);
    QFETCH(bool, builtIn);
    QFETCH(QString, from);
    testutil::Folder folder;
    QTemporaryDir data;
    if (working == "short")
        QVERIFY(testutil::Put("Helpplot.txt", "short"));
    else if (working == "folder")
        QVERIFY(QDir().mkdir("Helpplot.txt"));
    else if (!working.isEmpty())
        QVERIFY(testutil::Put(working, "The help text of the working folder.\n"));
    if (installed != "-" && !installed.isEmpty())
        QVERIFY(testutil::Put(data.filePath(installed), "The help text as installed.\n"));
    const QString installedFolder = installed == "-" ? QString() : data.path();
    QVERIFY(!BuiltInDataFolder().isEmpty());

    const QString expected = from == "working"     ? QDir::currentPath()
                             : from == "installed" ? data.path()
                                                   : BuiltInDataFolder();
    QCOMPARE(ReadingFolder("Helpplot.txt", installedFolder,
                           builtIn ? BuiltInDataFolder() : QString()),
             expected);
}

// The window's reader with the folder chosen: the installed text when the
// working folder has none, and the window's message when neither has it.
void DesktopStart::helpTextFromTheInstalledFolder() {
    testutil::Folder folder;
    Installed installed;
    const QString from = ReadingFolder(kIntro.file, installed.Path());
    QCOMPARE(from, installed.Path());
    QCOMPARE(ReadHelpFile(kIntro.file, kIntro.missing, from),
             QString("The help text as installed.\n"));

    const QString none = ReadingFolder(kCoax.file, installed.Path(), QString());
    QCOMPARE(none, QDir::currentPath());
    QCOMPARE(ReadHelpFile(kCoax.file, kCoax.missing, none), QString(kCoax.missing));
}

// The program's own copies are the bytes of data/, and the first desktop
// start of a program with no installed data folder copies its sample band
// tables from them, writable by the user.
void DesktopStart::builtInCopiesAreTheShippedFiles() {
    const QString builtIn = BuiltInDataFolder();
    QCOMPARE(builtIn, QString(":/varnok"));
    QCOMPARE(ShippedDataFolder(), builtIn); // the build has no installed data folder
    const QDir source(QStringLiteral(VARNOK_SOURCE_DIR "/data"));
    const QStringList shipped = source.entryList(QDir::Files, QDir::Name);
    QVERIFY(shipped.contains("Feedlines.txt"));
    QCOMPARE(QDir(builtIn).entryList(QDir::Files, QDir::Name), shipped);
    for (const QString &name : shipped)
        QVERIFY2(testutil::Contents(QDir(builtIn).filePath(name)) ==
                     testutil::Contents(source.filePath(name)),
                 qPrintable(name));

    testutil::Folder start;
    const QString folder = start.File("varnok");
    QCOMPARE(EnterWorkingFolder(folder, ShippedDataFolder()), QString());
    const QStringList samples = source.entryList({"*.dat"}, QDir::Files, QDir::Name);
    QVERIFY(!samples.isEmpty());
    QCOMPARE(Names(folder), samples);
    for (const QString &name : samples) {
        QCOMPARE(testutil::Contents(QDir(folder).filePath(name)),
                 testutil::Contents(source.filePath(name)));
        QVERIFY2(QFile::permissions(QDir(folder).filePath(name)) & QFile::WriteOwner,
                 qPrintable(name));
    }
}

QTEST_MAIN(DesktopStart)
#include "tst_desktopstart.moc"
