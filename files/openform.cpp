#include "files/openform.h"

#include <QDir>
#include <QFile>
#include <QPushButton>

#include "core/datafile.h"
#include "files/unread.h"
#include "ui/host.h"
#include "ui/toolkit.h"

namespace varnok {

OpenForm::OpenForm(PanelHost &host, Global &g, UnreadFiles &unread)
    : PickerWindow(host.Window(), "OPENFORM", "OPEN", 4905, 3195), host_(host), g_(g),
      unread_(unread) {
    Command1 = new QPushButton("LOAD", this);
    Command1->setObjectName("Command1");
    // LOAD and Cancel side by side above the directory list, as wide as it.
    Command1->setGeometry(Twips(2760, 120, 975, 255));
    Command1->setAutoDefault(false);
    Place(Twips(120, 480, 2295, 2235), Twips(2760, 480, 2055, 1890), Twips(2760, 2520, 2055, 315),
          Twips(120, 2880, 4695, 255), Twips(3840, 120, 975, 255));
    Dir1->Click = [this] { Dir1_Click(); };
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
}

void OpenForm::Accept(bool) {
    Command1_Click();
}

// A single click leaves the directory list's path as it was.
void OpenForm::Dir1_Click() {
    File1->SetPath(Dir1->Path());
}

void OpenForm::Command1_Click() {
    const int index = File1->ListIndex();
    if (index < 0) return; // no file chosen: nothing to load
    const std::string name = File1->EntryName(index);
    const QString dir = Dir1->Path();

    // The file is read into a copy of the state, which replaces the state only
    // when the reading succeeded; a failure changes nothing, and the window
    // stays for another choice.
    Global read = g_;
    const std::filesystem::path file = DataFilePath(name, QFile::encodeName(dir).toStdString());
    if (const FileResult r = ReadDataFile(file, read); !r.ok) {
        unread_.Remember(file, "when it was opened");
        host_.Message("Open", FileFailure("read", file, r.why));
        return;
    }
    if (MayLoad && !MayLoad()) return;
    if (!QDir::setCurrent(dir)) {
        host_.Message(
            "Open", FileFailure("change to the folder", dir.toStdString(), "it cannot be entered"));
        return;
    }
    unread_.Forget(file);
    g_ = std::move(read);
    g_.DataFile = name;
    if (Loaded) Loaded();
    const QString cut = TextsCutByBoxes(g_, file);
    hide(); // the main window, active again, shows the data and the name
    if (!cut.isEmpty()) host_.Message("Open", cut);
}

} // namespace varnok
