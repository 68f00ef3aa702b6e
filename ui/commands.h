// Every user command, button or menu entry, runs through Commands::Run: a
// figure without result (NoResult) ends the command and shows its reason on
// the status line; a command that completes clears the line, unless a step of
// it noted a point without result.
#pragma once

#include <QString>
#include <functional>
#include <string>

class QAbstractButton;
class QAction;
class QStatusBar;

namespace varnok {

class Commands {
  public:
    explicit Commands(QStatusBar *line) : line_(line) {}

    void Run(const std::function<void()> &body);
    // Notes a step without result; the first reason of a command is shown.
    void NoteNoResult(const std::string &why);
    // What the status line says ("" when the last command had a result).
    QString StatusText() const;

    // Runs `handler` as one command when the button is clicked or the entry chosen.
    void OnClick(QAbstractButton *button, std::function<void()> handler);
    void OnTriggered(QAction *action, std::function<void()> handler);

  private:
    QStatusBar *line_;
    bool noted_ = false;
    std::string why_;
};

} // namespace varnok
