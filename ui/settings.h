// VARNOK's settings file: an INI file in the user's configuration folder,
// ~/.config/varnok/varnok.ini ($XDG_CONFIG_HOME if set), under the
// application's organisation name where it has set one. What the windows
// remember between starts goes here, and only that.
//
// A settings file that cannot be written (a folder in its place, a read-only
// file or folder) loses nothing within the run: the first time a Settings
// finds that out, what the file held and what was just set move to a copy of
// the session's own, which every later Settings of the run reads and writes,
// and the user is told once which file and why (Settings::SetNotice). The
// next start reads the file again.
#pragma once

#include <QSettings>

#include <functional>

namespace varnok {

class Settings : public QSettings {
  public:
    Settings();
    // Writes what was set (sync) and, where the file refused it, keeps it in
    // the session's copy and tells the user.
    ~Settings() override;

    Settings(const Settings &) = delete;
    Settings &operator=(const Settings &) = delete;

    // Where the one message about a settings file that cannot be written
    // goes; it is handed the message's text. It is called from the event
    // loop, after the command that found the fault. Without one, the text
    // goes to the log (qWarning).
    static void SetNotice(std::function<void(const QString &text)> notice);

    // The settings file as Qt places it for VARNOK (the user's file, also
    // while the session's copy stands in for it).
    static QString UserFile();

  private:
    bool sessionCopy_ = false; // reading and writing the session's copy
};

} // namespace varnok
