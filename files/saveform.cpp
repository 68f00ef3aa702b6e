#include "files/saveform.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include "core/datafile.h"
#include "files/unread.h"
#include "ui/host.h"
#include "ui/toolkit.h"

namespace varnok {

namespace {
constexpr int kExtensionLength = 4; // ".dat"
}

SaveForm::SaveForm(PanelHost &host, Global &g, UnreadFiles &unread)
    : PickerWindow(host.Window(), "SAVEFORM", "SAVE AS", 5055, 3195), host_(host), g_(g),
      unread_(unread) {
    SAVEDATA = new QLineEdit(this);
    SAVEDATA->setObjectName("SAVEDATA");
    SAVEDATA->setGeometry(Twips(360, 360, 2055, 375));
    SAVEDATA->setAccessibleName("File name");
    Command1 = new QPushButton("SAVE", this);
    Command1->setObjectName("Command1");
    // SAVE and Cancel side by side beside the name box, as wide as the
    // directory list below them.
    Command1->setGeometry(Twips(2640, 360, 975, 375));
    Command1->setAutoDefault(false);
    Place(Twips(360, 1080, 2055, 1650), Twips(2640, 1080, 2055, 1215), Twips(2640, 2400, 2055, 315),
          Twips(360, 2880, 4335, 255), Twips(3720, 360, 975, 375));
    File1->Click = [this] { File1_Click(); };
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    Form_Load();
}

void SaveForm::Form_Load() {
    const QString current = QString::fromStdString(g_.DataFile);
    if (current.size() > 5) {
        SAVEDATA->setText(current.chopped(kExtensionLength));
        pickedText_ = SAVEDATA->text();
        pickedName_ = g_.DataFile.substr(0, g_.DataFile.size() - kExtensionLength);
    }
}

void SaveForm::Accept(bool fromFileList) {
    // Enter on a file saves under its name, as a click on it and SAVE would.
    if (fromFileList) File1_Click();
    Command1_Click();
}

void SaveForm::showEvent(QShowEvent *event) {
    PickerWindow::showEvent(event);
    // Ready for the name: typing replaces the one shown.
    SAVEDATA->setFocus();
    SAVEDATA->selectAll();
}

void SaveForm::File1_Click() {
    const int index = File1->ListIndex();
    if (index < 0) return;
    SAVEDATA->setText(File1->Entry(index).chopped(kExtensionLength));
    // Every listed name ends in the 4 bytes of ".dat" in some spelling.
    pickedText_ = SAVEDATA->text();
    pickedName_ = File1->EntryName(index);
    pickedName_.resize(pickedName_.size() - kExtensionLength);
}

void SaveForm::Command1_Click() {
    // Exactly ".DAT" or ".dat" is kept; any other spelling gets ".dat" added.
    QString name = SAVEDATA->text();
    std::string bytes = name == pickedText_ ? pickedName_ : name.toStdString();
    const QString extension = name.right(kExtensionLength);
    if (extension != ".DAT" && extension != ".dat") {
        name += ".dat";
        bytes += ".dat";
    }
    if (name.size() <= kExtensionLength) return; // no name: no hidden file called ".dat"

    // Into the folder the window shows, where the user looked.
    const QString dir = Dir1->Path();
    const std::filesystem::path file = DataFilePath(bytes, QFile::encodeName(dir).toStdString());
    if (!unread_.MayOverwrite(file, "Save as")) return;
    if (const FileResult r = WriteDataFile(file, g_.DescText.BoxText(), FeedlineOf(g_), g_);
        !r.ok) {
        host_.Message("Save as", FileFailure("write", file, r.why));
        return;
    }
    // The file saved is the current one from now on, as after Open: Save writes
    // it, Exit writes the last-state file beside it, and the title names it.
    if (!QDir::setCurrent(dir)) {
        host_.Message("Save as", FileFailure("change to the folder", dir.toStdString(),
                                             "it cannot be entered") +
                                     " The current data file stays " +
                                     QString::fromStdString(g_.DataFile) + ".");
        return;
    }
    g_.DataFile = file.filename().string();
    if (Saved) Saved();
    hide(); // the main window, active again, shows the name
}

} // namespace varnok
