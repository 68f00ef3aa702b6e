/*
 * Loads the cable chooser's feedline tables from disk. The shipped table comes from the working
 * folder, the installed data folder or the built-in resource, and the user's file is then appended
 * from the working folder. ReadTableFile checks each file, reads it whole up to
 * kLargestLineTableFile, and records the outcome as a Read value, which WhyNotRead turns into
 * words. LoadTableFile parses what was read into a LineTable. LoadChooserTables turns all of this
 * into sentences for the window: why the shipped table is not listed, where the lines came from,
 * and each skipped row.
 */
#include "lines/tablefiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include "core/resolve.h"
#include "ui/datafolder.h"

namespace varnok {

namespace {

// Ok and Missing get no words from WhyNotRead; callers either say nothing or word Missing
// themselves.
enum class Read { Ok, Missing, NotRegular, TooLarge, Unreadable };

// The whole of a small regular file.
Read ReadTableFile(const QString &path, QByteArray &bytes) {
    const QFileInfo info(path);
    if (!info.exists()) return Read::Missing;
    // Checked before opening, because opening a FIFO or device of this name could block or never
    // end.
    if (!info.isFile()) return Read::NotRegular;
    if (info.size() > kLargestLineTableFile) return Read::TooLarge;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return Read::Unreadable;
    bytes = f.read(kLargestLineTableFile + 1); // a file that grew since is caught too
    if (f.error() != QFileDevice::NoError) return Read::Unreadable;
    // With the limit at 1 << 20, a file of exactly 1048576 bytes passes and one byte more fails.
    if (bytes.size() > kLargestLineTableFile) return Read::TooLarge;
    return Read::Ok;
}

QString WhyNotRead(Read r) {
    switch (r) {
    case Read::NotRegular:
        return QStringLiteral("is not a regular file");
    case Read::TooLarge:
        // The limit in KB: (1 << 20) / 1024 gives "larger than 1024 KB".
        return QStringLiteral("is larger than %1 KB, far too large for a feedline table")
            .arg(kLargestLineTableFile / 1024);
    case Read::Unreadable:
        return QStringLiteral("could not be read");
    default:
        return {};
    }
}

struct TableFile {
    QString name; // as it is spelled in the folder
    Read read = Read::Missing;
    LineTable table;
};

// The table `name` in `folder` (the current directory when empty), found in
// any case of letters; the built-in copies (":/...") are named exactly.
TableFile LoadTableFile(const char *name, const QString &folder = {}) {
    TableFile file;
    QString path;
    // A resource folder is joined with the exact name rather than searched.
    if (folder.startsWith(QLatin1Char(':'))) {
        file.name = QString::fromUtf8(name);
        path = QDir(folder).filePath(file.name);
    } else {
        const std::filesystem::path found =
            ResolveName(name, QFile::encodeName(folder).toStdString());
        file.name = QFile::decodeName(found.filename().c_str());
        path = QFile::decodeName(found.c_str());
    }
    QByteArray bytes;
    file.read = ReadTableFile(path, bytes);
    // On any failure the table stays default-constructed, so callers can still pass it to
    // AddLines.
    if (file.read == Read::Ok)
        file.table = ParseLineTable(std::string_view(bytes.constData(), bytes.size()),
                                    file.name.toStdString());
    return file;
}

} // namespace

QString TableText(const std::string &bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    // hasError covers the whole buffer, so a single invalid sequence makes the whole text Latin-1,
    // which maps every byte to a character.
    return utf8.hasError() ? QString::fromLatin1(bytes.data(), qsizetype(bytes.size())) : text;
}

ChooserTables LoadChooserTables() {
    ChooserTables t;
    const QString folder = QDir::toNativeSeparators(QDir::currentPath());

    // The user's copy in the working folder first, then the installed one,
    // then the program's own.
    const QString installed = InstalledDataFolder();
    // Anything of the name in the working folder is the user's, also what is
    // no table (a folder, a pipe): they are told, rather than shown other lines.
    const QFileInfo own(QFile::decodeName(ResolveName(kLineTableFile).c_str()));
    // isSymLink keeps a link whose target is gone, which exists() reports as absent, in the
    // working folder; it then reads as Missing there instead of lines from elsewhere.
    const QString from = own.exists() || own.isSymLink() ? QDir::currentPath()
                                                          : ReadingFolder(kLineTableFile, installed);
    const bool working = from == QDir::currentPath();
    // An empty folder makes LoadTableFile resolve the name in the current directory.
    const TableFile shipped = LoadTableFile(kLineTableFile, working ? QString() : from);
    if (shipped.read == Read::Missing)
        t.shippedTrouble =
            QStringLiteral("%1, the table of lines that comes with VARNOK, is missing from the "
                           "working folder (%2)%3, and VARNOK has no copy of its own.")
                .arg(kLineTableFile, folder,
                     installed.isEmpty() ? QString()
                                         : QStringLiteral(" and from the installed data folder (%1)")
                                               .arg(QDir::toNativeSeparators(installed)));
    else if (shipped.read != Read::Ok)
        t.shippedTrouble = QStringLiteral("%1 in %2 (%3) %4, so the lines that come with VARNOK "
                                          "are not listed.")
                               .arg(shipped.name,
                                    working ? "the working folder" : "the installed data folder",
                                    working ? folder : QDir::toNativeSeparators(from),
                                    WhyNotRead(shipped.read));
    else if (working)
        t.shippedFrom = QStringLiteral("The lines of %1 in the working folder (%2).")
                            .arg(shipped.name, folder);
    else if (from.startsWith(QLatin1Char(':')))
        t.shippedFrom = QStringLiteral("The lines of the %1 built into VARNOK.").arg(shipped.name);
    else
        t.shippedFrom = QStringLiteral("The lines of %1 in the installed data folder (%2).")
                            .arg(shipped.name, QDir::toNativeSeparators(from));
    // Empty when the shipped table was not read, so the user's lines alone are listed.
    t.table = shipped.table;

    const TableFile user = LoadTableFile(kUserLineTableFile);
    // A missing user file is no trouble, since the file is optional.
    if (user.read != Read::Ok && user.read != Read::Missing)
        t.trouble << QStringLiteral("%1 %2, so your own lines were not read.")
                         .arg(user.name, WhyNotRead(user.read));
    AddLines(t.table, user.table);
    if (user.read == Read::Ok)
        t.shippedFrom += QStringLiteral(" Your own lines from %1 in the working folder.")
                             .arg(user.name);
    // Drops the leading space when shippedFrom was empty because the shipped table failed but the
    // user's lines were read.
    t.shippedFrom = t.shippedFrom.trimmed();

    // Problems are taken after AddLines, from the merged table.
    for (const LineTableProblem &p : t.table.problems)
        t.trouble << TableText(p.Text());
    return t;
}

} // namespace varnok
