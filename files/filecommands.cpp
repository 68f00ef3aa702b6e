// The File menu and the last-state file.
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <array>
#include <cstdint>
#include <filesystem>
#include <utility>

#include "app/varnok.h"
#include "files/datafile.h"
#include "files/lists.h"
#include "files/openform.h"
#include "files/saveform.h"

using namespace varnok;

namespace {

// A last-state file shorter than this is not read at start-up.
constexpr std::uintmax_t kLeastLastStateBytes = 100;

// Line 12 as Save and Exit write it: the texts of the boxes, as they stand.
FeedlineValues TextsOf(const std::array<const QLineEdit *, 7> &boxes) {
    FeedlineValues values;
    for (std::size_t k = 0; k < boxes.size(); ++k)
        values[k] = StateValue::Text(boxes[k]->text().toStdString());
    return values;
}

std::string Lowered(QString why) {
    if (!why.isEmpty()) why[0] = why[0].toLower();
    return why.toStdString();
}

} // namespace

void VARNOK::LoadLastState() {
    // Shown once the event loop runs, over the window that is up by then.
    auto report = [this](const QString &text) {
        QMetaObject::invokeMethod(
            this, [this, text] { ShowMessage("VARNOK", text); }, Qt::QueuedConnection);
    };
    const std::filesystem::path file = DataFilePath("last.dat");
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) {
        // Opening the last-state file creates it empty when it is missing.
        QFile create(QString::fromStdString(file.string()));
        if (!create.open(QIODevice::Append))
            report(FileFailure("create", file, Lowered(create.errorString())));
        return;
    }
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (!ec && size < kLeastLastStateBytes) return;
    if (const FileResult r = ReadDataFile(file, g_); !r.ok) {
        report(FileFailure("read", file, r.why));
        return;
    }
    RefillBoxes();
}

void VARNOK::MnuNew_Click() {
    for (int band = kFirstBand; band <= kLastBand; ++band)
        for (BandColumn Global::*column : kFileBandColumns)
            (g_.*column)[band] = StateValue::Number(0);
    SetText(DESC, "New");
    // The shown band keeps empty texts. A box that is empty already raises no
    // change when emptied again, so its handler is run here.
    const std::pair<QLineEdit *, BandColumn Global::*> boxes[] = {
        {FRQ, &Global::BandFrq},       {LDX, &Global::BandLdX},
        {LDR, &Global::BandLdR},       {FRQEND, &Global::BandFrqEnd},
        {LDREND, &Global::BandLdREnd}, {LDXEND, &Global::BandLdXEnd}};
    for (auto [box, column] : boxes) {
        const bool wasEmpty = box->text().isEmpty();
        SetText(box, "");
        if (wasEmpty) BandEntry_Change(column, box);
    }
}

void VARNOK::mnuOpen_Click() {
    if (!openForm_ || openForm_->Closed()) openForm_ = new OpenForm(this);
    ShowForm(openForm_); // runs Form_Deactivate now, so the refill below loses no edit
    SetText(DESC, g_.DescText.BoxText());
    RefillBoxes(); // its own fill of DESC finds the same text
}

void VARNOK::nmuSave_Click() {
    if (QString::fromStdString(g_.DataFile).size() < 4) g_.DataFile = "Last.dat";
    if (DESC->text().isEmpty()) SetText(DESC, "-");
    const std::filesystem::path file = DataFilePath(g_.DataFile);
    const FileResult r = WriteDataFile(file, DESC->text().toStdString(),
                                       TextsOf({Z0, LENGTH, VF, LOSS, FRLOSS, COLOR, BAND}), g_);
    if (!r.ok) ShowMessage("Save", FileFailure("write", file, r.why));
}

void VARNOK::mnuSaveas_Click() {
    if (!saveForm_ || saveForm_->Closed()) saveForm_ = new SaveForm(this);
    ShowForm(saveForm_);
}

void VARNOK::mnuExit_Click() {
    const std::filesystem::path file = DataFilePath("LAST.DAT");
    const FileResult r = WriteDataFile(file, DESC->text().toStdString(),
                                       TextsOf({Z0, LENGTH, VF, LOSS, FRLOSS, COLOR, BAND}), g_);
    if (!r.ok) {
        // The user may still save elsewhere, or close the window, which writes nothing.
        ShowMessage("Exit", FileFailure("write", file, r.why) + " VARNOK stays open.");
        return;
    }
    // Hidden first, so that no closing window hands the activation back to it.
    hide();
    close(); // closes the other windows too
    QCoreApplication::exit(0);
}
