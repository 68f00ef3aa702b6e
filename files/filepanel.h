// The File menu: New, Open, Save, Save as, Exit, and the last-state file read
// at start-up. Open and Save as are windows of their own (OpenForm, SaveForm),
// created on first use.
#pragma once

#include <QPointer>
#include <filesystem>
#include <optional>
#include <string>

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

    // Takes what the boxes show as the data that New and Open may discard
    // without asking; the window calls it once the boxes show the start-up state.
    void MarkUnchanged();

    void MnuNew_Click();
    void mnuOpen_Click();
    void nmuSave_Click();
    void mnuSaveas_Click();
    void mnuExit_Click();

    // The window's close button: writes the last-state file as Exit does; when
    // that fails, asks whether to close anyway. False keeps the program open.
    bool MayClose();

    // Closes the Open and Save-as windows, when they are shown.
    void CloseWindows();

  private:
    // The data a file of this description and line 12 would hold (DataContent).
    std::string Content(const std::string &line1, const FeedlineValues &line12) const;
    std::string BoxesContent() const; // as the main window shows it
    std::string StateContent() const; // as the state holds it
    void MarkSaved(std::string content);

    // Before New or Open replace the data: when the description, bands or
    // feedline changed since the last New, Open, Save or Save as, asks Save /
    // Discard / Cancel. True when the command may go on: unchanged, discarded,
    // or saved (with line 12 `line12`) under the current name. At LOAD
    // (`loading`) a change already discarded at File > Open is not asked about
    // again.
    bool MayReplace(const QString &command, const FeedlineValues &line12, bool loading = false);
    // Save: writes the description box, the bands and `line12` to the current
    // data file; a failure is shown and gives false.
    bool SaveCurrent(const FeedlineValues &line12);
    // Exit's writing of the last-state file from the boxes.
    FileResult WriteLastState(std::filesystem::path &file);

    PanelHost &host_;
    ProjectBoxes &project_;
    Global &g_;
    const Boxes &b_;
    UnreadFiles unread_; // files read at start-up or by Open that could not be read
    QPointer<OpenForm> openForm_;
    QPointer<SaveForm> saveForm_;
    std::optional<std::string> saved_; // content at the last New, Open, Save or Save as
    std::string discarded_;            // content the user chose to discard last
    bool exiting_ = false;             // Exit wrote the last-state file and closes
};

} // namespace varnok
