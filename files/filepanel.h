// The File menu: New, Open, Save, Save as, Exit, and the last-state file read
// at start-up. Open and Save as are windows of their own (OpenForm, SaveForm),
// created on first use.
#pragma once

#include <QPointer>

#include "files/unread.h"
#include "ui/project.h"

namespace varnok {

class OpenForm;
class PanelHost;
class SaveForm;

class FilePanel {
  public:
    FilePanel(PanelHost &host, ProjectBoxes &project);

    // Reads the last-state file into the state at start-up, or creates it
    // empty when it is missing; a failure is reported once the event loop runs.
    void LoadLastState();

    void MnuNew_Click();
    void mnuOpen_Click();
    void nmuSave_Click();
    void mnuSaveas_Click();
    void mnuExit_Click();

    // Closes the Open and Save-as windows, when they are shown.
    void CloseWindows();

  private:
    PanelHost &host_;
    ProjectBoxes &project_;
    Global &g_;
    const Boxes &b_;
    UnreadFiles unread_; // files read at start-up or by Open that could not be read
    QPointer<OpenForm> openForm_;
    QPointer<SaveForm> saveForm_;
};

} // namespace varnok
