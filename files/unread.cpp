#include "files/unread.h"

#include <QFile>
#include <QString>

#include "core/datafile.h"
#include "ui/host.h"

namespace varnok {

namespace fs = std::filesystem;

fs::path UnreadFiles::Key(const fs::path &file) {
    std::error_code ec;
    fs::path place = fs::absolute(WritePlace(file), ec);
    if (ec) place = WritePlace(file);
    fs::path key = fs::weakly_canonical(place, ec);
    return ec ? place.lexically_normal() : key;
}

void UnreadFiles::Remember(const fs::path &file, const char *when) {
    std::error_code ec;
    const fs::file_type type = fs::status(file, ec).type();
    if (type == fs::file_type::not_found || type == fs::file_type::none ||
        type == fs::file_type::directory)
        return;
    when_[Key(file)] = when;
}

void UnreadFiles::Forget(const fs::path &file) {
    when_.erase(Key(file));
}

bool UnreadFiles::MayOverwrite(const fs::path &file, const char *command) {
    const auto noted = when_.find(Key(file));
    if (noted == when_.end()) return true;
    const QString question =
        QStringLiteral("%1 could not be read %2; replace it with what is "
                       "shown now?")
            .arg(QFile::decodeName(file.filename().c_str()), QString::fromStdString(noted->second));
    if (host_.Ask(QString::fromUtf8(command), question, QMessageBox::Yes | QMessageBox::No,
                  QMessageBox::No) != QMessageBox::Yes)
        return false;
    when_.erase(noted);
    return true;
}

} // namespace varnok
