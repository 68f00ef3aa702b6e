#include "lines/tablefiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include "core/resolve.h"

namespace varnok {

namespace {

enum class Read { Ok, Missing, NotRegular, TooLarge, Unreadable };

// The whole of a small regular file.
Read ReadTableFile(const QString &path, QByteArray &bytes) {
    const QFileInfo info(path);
    if (!info.exists()) return Read::Missing;
    if (!info.isFile()) return Read::NotRegular;
    if (info.size() > kLargestLineTableFile) return Read::TooLarge;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return Read::Unreadable;
    bytes = f.read(kLargestLineTableFile + 1); // a file that grew since is caught too
    if (f.error() != QFileDevice::NoError) return Read::Unreadable;
    if (bytes.size() > kLargestLineTableFile) return Read::TooLarge;
    return Read::Ok;
}

QString WhyNotRead(Read r) {
    switch (r) {
    case Read::NotRegular:
        return QStringLiteral("is not a regular file");
    case Read::TooLarge:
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

TableFile LoadTableFile(const char *name) {
    const std::filesystem::path path = ResolveName(name);
    TableFile file;
    file.name = QFile::decodeName(path.filename().c_str());
    QByteArray bytes;
    file.read = ReadTableFile(QFile::decodeName(path.c_str()), bytes);
    if (file.read == Read::Ok)
        file.table = ParseLineTable(std::string_view(bytes.constData(), bytes.size()),
                                    file.name.toStdString());
    return file;
}

} // namespace

QString TableText(const std::string &bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    return utf8.hasError() ? QString::fromLatin1(bytes.data(), qsizetype(bytes.size())) : text;
}

ChooserTables LoadChooserTables() {
    ChooserTables t;
    const QString folder = QDir::toNativeSeparators(QDir::currentPath());

    const TableFile shipped = LoadTableFile(kLineTableFile);
    if (shipped.read == Read::Missing)
        t.shippedTrouble = QStringLiteral("%1, the table of lines that comes with VARNOK, is "
                                          "missing from the working folder (%2).")
                               .arg(kLineTableFile, folder);
    else if (shipped.read != Read::Ok)
        t.shippedTrouble = QStringLiteral("%1 in the working folder (%2) %3, so the lines that "
                                          "come with VARNOK are not listed.")
                               .arg(shipped.name, folder, WhyNotRead(shipped.read));
    t.table = shipped.table;

    const TableFile user = LoadTableFile(kUserLineTableFile);
    if (user.read != Read::Ok && user.read != Read::Missing)
        t.trouble << QStringLiteral("%1 %2, so your own lines were not read.")
                         .arg(user.name, WhyNotRead(user.read));
    AddLines(t.table, user.table);

    for (const LineTableProblem &p : t.table.problems)
        t.trouble << TableText(p.Text());
    return t;
}

} // namespace varnok
