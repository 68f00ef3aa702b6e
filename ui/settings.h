// VARNOK's settings file: an INI file in the user's configuration folder,
// ~/.config/varnok/varnok.ini ($XDG_CONFIG_HOME if set), under the
// application's organisation name where it has set one. What the windows
// remember between starts goes here, and only that.
#pragma once

#include <QCoreApplication>
#include <QSettings>

namespace varnok {

class Settings : public QSettings {
  public:
    Settings()
        : QSettings(QSettings::IniFormat, QSettings::UserScope, Organisation(),
                    QStringLiteral("varnok")) {}

  private:
    static QString Organisation() {
        const QString name = QCoreApplication::organizationName();
        return name.isEmpty() ? QStringLiteral("varnok") : name;
    }
};

} // namespace varnok
