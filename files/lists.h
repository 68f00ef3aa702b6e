// The drive, directory and file lists of the Open and Save-as windows, and
// what the two windows share.
#pragma once

#include <QComboBox>
#include <QListWidget>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <string>

#include "core/state.h"

class QLabel;
class QPushButton;

namespace varnok {

// The drive list. Without drive letters, a drive is a mounted file system,
// named by its root folder; the one that holds the current directory is
// chosen at first.
class DriveList : public QComboBox {
    Q_OBJECT
  public:
    explicit DriveList(QWidget *parent);
    QString Drive() const { return currentText(); }
    std::function<void()> Change; // the chosen drive changed
};

// The drive of a folder whose file system has root folder `root` ("" where
// the system lists no mount that holds it: then "/").
QString CurrentDrive(const QString &root);

// The drives offered: the roots of the mounted file systems, "/" and the
// current folder's drive, even where the system lists no mount for them
// (some containers list none for "/"); sorted, each once.
QStringList DriveRoots(const QStringList &mounted, const QString &current);

// The directory list: the folders from the root down to its path, then the
// folders inside the path. A double click (or Enter) on a folder makes it the
// path and runs Change; a single click only selects it and runs Click.
class DirList : public QListWidget {
    Q_OBJECT
  public:
    explicit DirList(QWidget *parent);
    QString Path() const { return path_; }
    void SetPath(const QString &path); // runs Change when the path changes
    void Refresh();                    // re-reads the folders, path unchanged
    std::function<void()> Change, Click;

  private:
    QString path_;
};

// The file list: the files in its path whose names match "*.dat" in any case.
// Names are listed as the system spells them, also those that are no UTF-8
// (shown with a replacement character for each byte that is no character).
class FileList : public QListWidget {
    Q_OBJECT
  public:
    explicit FileList(QWidget *parent);
    QString Path() const { return path_; }
    void SetPath(const QString &path);
    void Refresh();        // re-reads the folder, keeping the selected name
    int ListIndex() const; // the selected entry, -1 for none
    QString Entry(int index) const;
    std::string EntryName(int index) const; // the entry's name in the system's bytes
    std::function<void()> Click;

  private:
    QString path_;
};

// A window with the three lists wired together, the hint beneath them and a
// Cancel button. Created with its lists at the current directory; hidden, not
// destroyed, by its buttons; destroyed by the window's close button. Each
// showing after the first re-reads the lists, so files saved meanwhile appear.
// Keys: Escape is Cancel; Enter on a button presses it, and anywhere else but
// in the directory and drive lists (where Enter chooses the folder) it is the
// window's own button (LOAD, SAVE).
class PickerWindow : public QWidget {
    Q_OBJECT
  public:
    // True once the window's close button was used: it is going away.
    bool Closed() const { return closed_; }

  protected:
    PickerWindow(QWidget *main, const char *name, const char *caption, int width, int height);
    void Place(QRect file, QRect dir, QRect drive, QRect label, QRect cancel);
    // The window's own button, pressed by Enter; `fromFileList` when Enter was
    // pressed on a file.
    virtual void Accept(bool fromFileList) = 0;

    void Drive1_Change();
    void Dir1_Change();

    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

    FileList *File1;
    DirList *Dir1;
    DriveList *Drive1;
    QLabel *Label1;
    QPushButton *CancelButton;

  private:
    bool closed_ = false;
    bool shown_ = false;
};

// "Could not <verb> "<file>": <why>." for a message box.
QString FileFailure(const char *verb, const std::filesystem::path &file, const std::string &why);

// The most characters a box holds (QLineEdit's limit); a longer text is cut
// when a box is set to it.
inline constexpr int kLongestBoxText = 32767;

// What to tell the user when texts that `file` gave the state are too long
// for their boxes, which show them cut; "" when none is.
QString TextsCutByBoxes(const Global &g, const std::filesystem::path &file);

} // namespace varnok
