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

std::string FilePanel::Content(const std::string &line1, const FeedlineValues &line12) const {
    return DataContent(line1, line12, g_);
}

std::string FilePanel::BoxesContent() const {
    return Content(b_.DESC->text().toStdString(), project_.LineValues());
}

std::string FilePanel::StateContent() const {
    return Content(g_.DescText.BoxText(), FeedlineOf(g_));
}

void FilePanel::MarkSaved(std::string content) {
    saved_ = std::move(content);
    discarded_.clear();
}

void FilePanel::MarkUnchanged() {
    MarkSaved(BoxesContent());
}

bool FilePanel::MayReplace(const QString &command, const FeedlineValues &line12, bool loading) {
    // Before the window first showed the data, nothing the user typed can be lost.
    if (!saved_) return true;
    const std::string now = Content(b_.DESC->text().toStdString(), line12);
    if (now == *saved_ || (loading && now == discarded_)) return true;
    const QString name = QString::fromStdString(g_.DataFile);
    const QMessageBox::StandardButton answer = host_.Ask(
        command,
        QStringLiteral("The description, bands or feedline changed since they were last "
                       "saved, opened or started new.\n\nSave them in \"%1\" first?")
            .arg(name),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    switch (answer) {
    case QMessageBox::Save:
        return SaveCurrent(line12);
    case QMessageBox::Discard:
        discarded_ = now;
        return true;
    default:
        return false;
    }
}

void FilePanel::MnuNew_Click() {
    if (!MayReplace("New", project_.LineValues())) return;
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
    MarkSaved(BoxesContent());
}

void FilePanel::mnuOpen_Click() {
    if (!MayReplace("Open", project_.LineValues())) return;
    if (!openForm_ || openForm_->Closed()) {
        openForm_ = new OpenForm(host_, g_, unread_);
        // The main window is not active at LOAD: its feedline is the state's,
        // which the deactivation stored.
        openForm_->MayLoad = [this] { return MayReplace("Open", FeedlineOf(g_), true); };
        openForm_->Loaded = [this] { MarkSaved(StateContent()); };
    }
    host_.ShowForm(openForm_); // runs the deactivation now, so the refill below loses no edit
    SetText(b_.DESC, g_.DescText.BoxText());
    project_.RefillBoxes(); // its own fill of DESC finds the same text
}

void FilePanel::nmuSave_Click() {
    SaveCurrent(project_.LineValues());
}

bool FilePanel::SaveCurrent(const FeedlineValues &line12) {
    if (QString::fromStdString(g_.DataFile).size() < 4) g_.DataFile = "Last.dat";
    const std::filesystem::path file = DataFilePath(g_.DataFile);
    if (!unread_.MayOverwrite(file, "Save")) return false;
    if (b_.DESC->text().isEmpty()) SetText(b_.DESC, "-");
    const std::string line1 = b_.DESC->text().toStdString();
    if (const FileResult r = WriteDataFile(file, line1, line12, g_); !r.ok) {
        host_.Message("Save", FileFailure("write", file, r.why));
        return false;
    }
    MarkSaved(Content(line1, line12));
    return true;
}

void FilePanel::mnuSaveas_Click() {
    if (!saveForm_ || saveForm_->Closed()) {
        saveForm_ = new SaveForm(host_, g_, unread_);
        saveForm_->Saved = [this] { MarkSaved(StateContent()); };
    }
    host_.ShowForm(saveForm_);
}

FileResult FilePanel::WriteLastState(std::filesystem::path &file) {
    file = DataFilePath("LAST.DAT");
    return WriteDataFile(file, b_.DESC->text().toStdString(), project_.LineValues(), g_);
}

void FilePanel::mnuExit_Click() {
    if (!unread_.MayOverwrite(DataFilePath("LAST.DAT"), "Exit")) return;
    std::filesystem::path file;
    if (const FileResult r = WriteLastState(file); !r.ok) {
        // The user may still save elsewhere, or close the window, which asks.
        host_.Message("Exit", FileFailure("write", file, r.why) + " VARNOK stays open.");
        return;
    }
    exiting_ = true; // the close below writes no second time
    // Hidden first, so that no closing window hands the activation back to it.
    host_.Window()->hide();
    host_.Window()->close(); // closes the other windows too
    QCoreApplication::exit(0);
}

bool FilePanel::MayClose() {
    if (exiting_) return true;
    // A last-state file that could not be read is replaced only on the
    // user's word; left as it is, the window may still close.
    if (!unread_.MayOverwrite(DataFilePath("LAST.DAT"), "Close"))
        return host_.Ask("Close", "The last-state file was left as it was. Close VARNOK anyway?",
                         QMessageBox::Close | QMessageBox::Cancel,
                         QMessageBox::Cancel) == QMessageBox::Close;
    std::filesystem::path file;
    const FileResult r = WriteLastState(file);
    if (r.ok) return true;
    return host_.Ask("Close",
                     FileFailure("write", file, r.why) +
                         " The next start will not find this state.\n\nClose VARNOK "
                         "anyway?",
                     QMessageBox::Close | QMessageBox::Cancel,
                     QMessageBox::Cancel) == QMessageBox::Close;
}

void FilePanel::CloseWindows() {
    if (openForm_) openForm_->close();
    if (saveForm_) saveForm_->close();
}

} // namespace varnok
