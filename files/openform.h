// The Open window: drive, directory and file lists and a LOAD button that
// reads the chosen data file into the project state.
#pragma once

#include "files/lists.h"

class QPushButton;
class VARNOK;

namespace varnok {

class OpenForm : public PickerWindow {
    Q_OBJECT
  public:
    explicit OpenForm(VARNOK *main);

  private:
    void Command1_Click(); // LOAD
    void Dir1_Click();

    VARNOK *main_;
    QPushButton *Command1;
};

} // namespace varnok
