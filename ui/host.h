// What a panel may ask of the window it sits in.
#pragma once

#include <QMessageBox>

class QString;
class QWidget;

namespace varnok {

class PanelHost {
  public:
    virtual ~PanelHost() = default;
    // The main window: parent of the panel's own windows and message boxes.
    virtual QWidget *Window() = 0;
    // A modal message with one OK button.
    virtual void Message(const QString &title, const QString &text) = 0;
    // A modal question with the given buttons; returns the one chosen
    // (Escape or the window's close button give the Cancel button, if any).
    virtual QMessageBox::StandardButton Ask(const QString &title, const QString &text,
                                            QMessageBox::StandardButtons buttons,
                                            QMessageBox::StandardButton defaultButton) = 0;
    // The save-file dialog: a path, or "" when the user cancels.
    virtual QString AskSaveFileName(const QString &caption, const QString &suggested,
                                    const QString &filters) = 0;
    // Shows a window of the program beside the main window and makes it the
    // active one (the main window's deactivation runs now).
    virtual void ShowForm(QWidget *form) = 0;
};

} // namespace varnok
