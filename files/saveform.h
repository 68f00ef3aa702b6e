// The Save-as window: a name box, drive, directory and file lists and a SAVE
// button that writes the project state under the name.
#pragma once

#include "files/lists.h"

class QLineEdit;
class QPushButton;
class VARNOK;

namespace varnok {

class SaveForm : public PickerWindow {
    Q_OBJECT
  public:
    explicit SaveForm(VARNOK *main);

  private:
    void Form_Load();
    void File1_Click();
    void Command1_Click(); // SAVE

    VARNOK *main_;
    QLineEdit *SAVEDATA;
    QPushButton *Command1;
};

} // namespace varnok
