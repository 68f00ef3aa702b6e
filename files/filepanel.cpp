#include "files/filepanel.h"

#include <QCoreApplication>
#include <QFile>
#include <QWidget>
#include <cstdint>
#include <filesystem>

#include "core/datafile.h"
#include "files/lists.h"
#include "files/openform.h"
#include "files/saveform.h"
#include "ui/host.h"

namespace varnok {

namespace {

// A last-state file shorter than this is not read at start-up.
constexpr std::uintmax_t kLeastLastStateBytes = 100;

std::string Lowered(QString why) {
    if (!why.isEmpty()) why[0] = why[0].toLower();
    return why.toStdString();
}

} // namespace

FilePanel::FilePanel(PanelHost &host, ProjectBoxes &project)
    : host_(host), project_(project), g_(project.State()), b_(project.Box()), unread_(host) {}

void FilePanel::LoadLastState() {
    // Shown once the event loop runs, over the window that is up by then.
    auto report = [this](const QString &text) {
        QMetaObject::invokeMethod(
            host_.Window(), [this, text] { host_.Message("VARNOK", text); }, Qt::QueuedConnection);
    };
    const std::filesystem::path file = DataFilePath("last.dat");
    std::error_code ec;
    // A link that points nowhere yet is created where it points, as a file
    // of that name would be.
    if (!std::filesystem::exists(std::filesystem::status(file, ec))) {
        // Opening the last-state file creates it empty when it is missing.
        QFile create(QFile::decodeName(file.c_str()));
        if (!create.open(QIODevice::Append))
            report(FileFailure("create", file, Lowered(create.errorString())));
        return;
    }
    // Read whatever its size, so that a file that cannot be read, or is no
    // data file, is known as such; only one of 100 bytes or more is taken.
    Global read = g_;
    if (const FileResult r = ReadDataFile(file, read); !r.ok) {
        unread_.Remember(file, "at start");
        report(FileFailure("read", file, r.why));
        return;
    }
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec || size < kLeastLastStateBytes) return;
    g_ = std::move(read);
    if (const QString cut = TextsCutByBoxes(g_, file); !cut.isEmpty()) report(cut);
    project_.RefillBoxes();
}

void FilePanel::MnuNew_Click() {
    for (int band = kFirstBand; band <= kLastBand; ++band)
        for (BandColumn Global::*column : kFileBandColumns)
            (g_.*column)[band] = StateValue::Number(0);
    SetText(b_.DESC, "New");
    // The shown band keeps empty texts. A box that is empty already raises no
    // change when emptied again, so its handler is run here.
    for (const BandBinding &entry : kBandBoxes) {
        QLineEdit *box = b_.*entry.box;
        const bool wasEmpty = box->text().isEmpty();
        SetText(box, "");
        if (wasEmpty) project_.BandEntry_Change(entry);
    }
}

void FilePanel::mnuOpen_Click() {
    if (!openForm_ || openForm_->Closed()) openForm_ = new OpenForm(host_, g_, unread_);
    host_.ShowForm(openForm_); // runs the deactivation now, so the refill below loses no edit
    SetText(b_.DESC, g_.DescText.BoxText());
    project_.RefillBoxes(); // its own fill of DESC finds the same text
}

void FilePanel::nmuSave_Click() {
    if (QString::fromStdString(g_.DataFile).size() < 4) g_.DataFile = "Last.dat";
    const std::filesystem::path file = DataFilePath(g_.DataFile);
    if (!unread_.MayOverwrite(file, "Save")) return;
    if (b_.DESC->text().isEmpty()) SetText(b_.DESC, "-");
    const FileResult r = WriteDataFile(file, b_.DESC->text().toStdString(), LineTexts(b_), g_);
    if (!r.ok) host_.Message("Save", FileFailure("write", file, r.why));
}

void FilePanel::mnuSaveas_Click() {
    if (!saveForm_ || saveForm_->Closed()) saveForm_ = new SaveForm(host_, g_, unread_);
    host_.ShowForm(saveForm_);
}

void FilePanel::mnuExit_Click() {
    const std::filesystem::path file = DataFilePath("LAST.DAT");
    if (!unread_.MayOverwrite(file, "Exit")) return;
    const FileResult r = WriteDataFile(file, b_.DESC->text().toStdString(), LineTexts(b_), g_);
    if (!r.ok) {
        // The user may still save elsewhere, or close the window, which writes nothing.
        host_.Message("Exit", FileFailure("write", file, r.why) + " VARNOK stays open.");
        return;
    }
    // Hidden first, so that no closing window hands the activation back to it.
    host_.Window()->hide();
    host_.Window()->close(); // closes the other windows too
    QCoreApplication::exit(0);
}

void FilePanel::CloseWindows() {
    if (openForm_) openForm_->close();
    if (saveForm_) saveForm_->close();
}

} // namespace varnok
