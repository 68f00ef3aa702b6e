// Every user command, button or menu entry, runs through Commands::Run: a
// figure without result (NoResult) ends the command and shows its reason on
// the status line, with a warning sign; a command that completes clears the
// line, unless a step of it noted a point without result.
//
// A command declares the boxes it reads (Reads) so that a reason names the
// box at fault (and a box whose text is not wholly a number is noted with
// what it was read as: "FRQ reads '3,8' as 3; write 3.8"), and the boxes it writes its figures into (Writes): when it
// ends without result, those of them it has not written are emptied, so that
// no figure of an earlier command stands beside its new ones.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "ui/boxes.h"

class QAbstractButton;
class QAction;
class QLabel;
class QStatusBar;

namespace varnok {

class Commands {
  public:
    // Puts the warning sign and the text of "No result" into `line`.
    explicit Commands(QStatusBar *line);

    void Run(const std::function<void()> &body);
    // The running command reads `inputs` of `boxes` from here on.
    void Reads(const Boxes &boxes, std::span<const Input> inputs);
    // The running command writes its figures into `results` from here on;
    // what it wrote before this call counts as not written.
    void Writes(std::vector<QLineEdit *> results);
    // Notes a step without result; the first reason of a command is shown.
    void NoteNoResult(const NoResult &e);
    // A note for the status line when the command ends with a result: what a
    // box was read as, where the exact line model differs. Said once each,
    // in plain colour; a "No result" takes the line instead.
    void Note(const QString &text);
    // What the status line says ("" when the last command had a result and
    // nothing to note).
    QString StatusText() const;

    // Runs `handler` as one command when the button is clicked or the entry chosen.
    void OnClick(QAbstractButton *button, std::function<void()> handler);
    void OnTriggered(QAction *action, std::function<void()> handler);

  private:
    void ShowStatus(const QString &text, bool warning = true);

    QStatusBar *line_;
    QLabel *sign_, *text_;
    bool noted_ = false;
    std::string why_;
    QStringList notes_;
    const Boxes *boxes_ = nullptr;
    std::span<const Input> inputs_;
    std::vector<QLineEdit *> results_;
    WriteRecord *record_ = nullptr;
};

} // namespace varnok
