#include "ui/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace varnok {

namespace {

QString Organisation() {
    const QString name = QCoreApplication::organizationName();
    return name.isEmpty() ? QStringLiteral("varnok") : name;
}

// The session's copies of settings files that could not be written, by the
// user file's path. The folder holding them goes at the end of the run.
struct SessionCopies {
    std::unique_ptr<QTemporaryDir> folder;
    QHash<QString, QString> copyOf;
    std::function<void(const QString &)> notice;
};
SessionCopies &Copies() {
    static SessionCopies copies;
    return copies;
}

// Why `file` cannot be written, in the system's words: the reason of opening
// it for writing (without changing it), or where it does not exist yet, of
// the nearest folder above it that does. Empty when nothing refuses it now.
QString WhyNotWritable(const QString &file) {
    const QFileInfo info(file);
    if (info.exists() || info.isSymLink()) {
        const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
        if (fd >= 0) {
            ::close(fd);
            // The file may be written, but a new one cannot take its place.
            if (::access(QFile::encodeName(info.absolutePath()).constData(), W_OK | X_OK) != 0)
                return QString::fromLocal8Bit(std::strerror(errno)) +
                       QStringLiteral(" (its folder)");
            return {};
        }
        return QString::fromLocal8Bit(std::strerror(errno));
    }
    QString folder = info.absolutePath();
    while (!QFileInfo::exists(folder) && folder != QDir::rootPath())
        folder = QFileInfo(folder).absolutePath();
    if (!QFileInfo(folder).isDir()) return QString::fromLocal8Bit(std::strerror(ENOTDIR));
    if (::access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0)
        return QString::fromLocal8Bit(std::strerror(errno)) + QStringLiteral(" (") + folder +
               QStringLiteral(")");
    return {};
}

// Tells the user once, from the event loop.
void Tell(const QString &file, const QString &why) {
    const QString text =
        QStringLiteral("The settings file \"%1\" cannot be written: %2.\n\n"
                       "What VARNOK remembers (the tuner, SOURCE and PW IN, the unit of length, "
                       "the windows' places) is kept while it runs and is lost when it ends.")
            .arg(file, why.isEmpty() ? QStringLiteral("saving it failed") : why);
    QCoreApplication *app = QCoreApplication::instance();
    if (!app) {
        qWarning("%s", qPrintable(text));
        return;
    }
    QMetaObject::invokeMethod(
        app,
        [text] {
            if (Copies().notice)
                Copies().notice(text);
            else
                qWarning("%s", qPrintable(text));
        },
        Qt::QueuedConnection);
}

// The session's copy of `file`, made from what `from` holds (the file as read
// and every value set since).
QString MakeSessionCopy(QSettings &from) {
    SessionCopies &copies = Copies();
    if (!copies.folder) copies.folder = std::make_unique<QTemporaryDir>();
    if (!copies.folder->isValid()) return {};
    const QString copy =
        copies.folder->filePath(QStringLiteral("%1.ini").arg(copies.copyOf.size() + 1));
    while (!from.group().isEmpty())
        from.endGroup();
    QSettings to(copy, QSettings::IniFormat);
    const QStringList keys = from.allKeys();
    for (const QString &key : keys)
        to.setValue(key, from.value(key));
    to.sync();
    return to.status() == QSettings::NoError ? copy : QString();
}

QString Place() {
    const QString file = Settings::UserFile();
    return Copies().copyOf.value(file, file);
}

} // namespace

Settings::Settings() : QSettings(Place(), QSettings::IniFormat) {
    sessionCopy_ = fileName() != UserFile();
}

Settings::~Settings() {
    sync();
    if (sessionCopy_ || status() != QSettings::AccessError) return;
    const QString file = fileName();
    if (Copies().copyOf.contains(file)) return;
    // Without a copy (no temporary folder either) the file stays in use and
    // what is set is lost; the user is told all the same, once.
    const QString copy = MakeSessionCopy(*this);
    Copies().copyOf.insert(file, copy.isEmpty() ? file : copy);
    Tell(file, WhyNotWritable(file));
}

void Settings::SetNotice(std::function<void(const QString &text)> notice) {
    Copies().notice = std::move(notice);
}

QString Settings::UserFile() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, Organisation(),
                     QStringLiteral("varnok"))
        .fileName();
}

} // namespace varnok
