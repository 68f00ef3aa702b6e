// The Save-as window: a name box, drive, directory and file lists, a SAVE
// button that writes the project state under the name, which then is the
// current data file, and Cancel. It opens with the focus in the name box.
#pragma once

#include <functional>
#include <string>

#include "core/state.h"
#include "files/lists.h"

class QLineEdit;
class QPushButton;

namespace varnok {

class PanelHost;
class UnreadFiles;

class SaveForm : public PickerWindow {
    Q_OBJECT
  public:
    SaveForm(PanelHost &host, Global &g, UnreadFiles &unread);

    // Runs once the state was written and its file became the current one.
    std::function<void()> Saved;

  protected:
    void Accept(bool fromFileList) override;
    void showEvent(QShowEvent *event) override;

  private:
    void Form_Load();
    void File1_Click();
    void Command1_Click(); // SAVE

    PanelHost &host_;
    Global &g_;
    UnreadFiles &unread_;
    // The name last put into SAVEDATA from a file's name, with that name in
    // the system's bytes, which a name that is no UTF-8 cannot be typed as.
    QString pickedText_;
    std::string pickedName_;
    QLineEdit *SAVEDATA;
    QPushButton *Command1;
};

} // namespace varnok
