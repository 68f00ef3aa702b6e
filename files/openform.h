// The Open window: drive, directory and file lists, a LOAD button that reads
// the chosen data file into the project state, and Cancel.
#pragma once

#include <functional>

#include "core/state.h"
#include "files/lists.h"

class QPushButton;

namespace varnok {

class PanelHost;
class UnreadFiles;

class OpenForm : public PickerWindow {
    Q_OBJECT
  public:
    OpenForm(PanelHost &host, Global &g, UnreadFiles &unread);

    // Asked once a file was read, before it replaces the state; false keeps
    // the state as it is and the window open.
    std::function<bool()> MayLoad;
    // Runs once a file has replaced the state.
    std::function<void()> Loaded;

  protected:
    void Accept(bool fromFileList) override;

  private:
    void Command1_Click(); // LOAD
    void Dir1_Click();

    PanelHost &host_;
    Global &g_;
    UnreadFiles &unread_;
    QPushButton *Command1;
};

} // namespace varnok
