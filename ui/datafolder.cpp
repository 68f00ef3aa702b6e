#include "ui/datafolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/resolve.h"

namespace varnok {

namespace {
// The working folder's name in the user's data folder.
constexpr char kName[] = "varnok";
// Where the resources built from data/ lie (ui/CMakeLists.txt).
constexpr char kBuiltIn[] = ":/varnok";

// A file (not a folder) named `file` in `folder`, in any case of letters.
bool HasFile(const QString &folder, const QString &file) {
    return QFileInfo(QFile::decodeName(ResolveName(QFile::encodeName(file).toStdString(),
                                                   QFile::encodeName(folder).toStdString())
                                           .c_str()))
        .isFile();
}
} // namespace

QString InstalledDataFolder(const QString &programFolder) {
    // The way from the program's folder to the data folder, as the install
    // rules lay them out: ../share/varnok for the usual bin/ and share/.
    const QFileInfo folder(QDir(programFolder).filePath(QStringLiteral(VARNOK_DATA_FROM_PROGRAM)));
    return folder.isDir() ? folder.canonicalFilePath() : QString();
}

QString InstalledDataFolder() {
    return InstalledDataFolder(QCoreApplication::applicationDirPath());
}

QString BuiltInDataFolder() {
    const QString folder = QString::fromLatin1(kBuiltIn);
    return QFileInfo(folder).isDir() ? folder : QString();
}

QString ShippedDataFolder() {
    const QString installed = InstalledDataFolder();
    return installed.isEmpty() ? BuiltInDataFolder() : installed;
}

QString FolderName(const QString &folder) {
    if (folder.startsWith(QLatin1Char(':'))) return QStringLiteral("built into VARNOK");
    return QDir::toNativeSeparators(folder);
}

QString DesktopWorkingFolder() {
    // The XDG base directory rules: $XDG_DATA_HOME when it is an absolute
    // path (a relative one is invalid and ignored), otherwise ~/.local/share.
    // Qt's own lookup takes a relative one as it is.
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (!QDir::isAbsolutePath(data)) data = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir(data).filePath(kName);
}

QString EnterWorkingFolder(const QString &folder, const QString &installed) {
    QString problems;
    if (!QFileInfo::exists(folder)) {
        if (!QDir().mkpath(folder))
            return QStringLiteral("cannot create the folder %1").arg(folder);
        if (!installed.isEmpty()) {
            const QFileInfoList samples = QDir(installed).entryInfoList(
                {QStringLiteral("*.dat")}, QDir::Files | QDir::Readable, QDir::Name);
            for (const QFileInfo &sample : samples) {
                const QString copy = QDir(folder).filePath(sample.fileName());
                // The installed files belong to root and may be read-only;
                // the copies are the user's to change.
                if (!QFile::copy(sample.filePath(), copy) ||
                    !QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner |
                                                     QFile::ReadGroup | QFile::ReadOther))
                    problems +=
                        QStringLiteral("cannot copy %1 into %2; ").arg(sample.filePath(), folder);
            }
        }
    }
    if (!QDir::setCurrent(folder)) return problems + QStringLiteral("cannot enter %1").arg(folder);
    problems.chop(2);
    return problems;
}

QString ReadingFolder(const QString &file, const QString &installed, const QString &builtIn) {
    const QString current = QDir::currentPath();
    if (HasFile(current, file)) return current;
    if (!installed.isEmpty() && HasFile(installed, file)) return installed;
    // The resources are named exactly as data/ names them.
    if (!builtIn.isEmpty() && QFileInfo(QDir(builtIn).filePath(file)).isFile()) return builtIn;
    return current;
}

} // namespace varnok
