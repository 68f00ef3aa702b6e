#include "lines/linespanel.h"

#include <QPushButton>

#include "core/noresult.h"
#include "core/numtext.h"
#include "lines/chooser.h"
#include "lines/tablefiles.h"
#include "ui/commands.h"
#include "ui/host.h"

namespace varnok {

namespace {

// Rows skipped are listed up to this many; a file with more is not a table
// a user wrote by hand, and the rest would only make the message too tall.
constexpr int kMostTroublesListed = 12;

QString TroubleMessage(const QStringList &trouble) {
    QString text = "Not everything in the feedline tables could be read; the rest is listed.\n";
    for (int i = 0; i < trouble.size() && i < kMostTroublesListed; ++i)
        text += "\n" + trouble[i];
    if (trouble.size() > kMostTroublesListed)
        text += QStringLiteral("\n... and %1 more.").arg(trouble.size() - kMostTroublesListed);
    return text;
}

QString Figures(const FeedlineFill &fill, LengthUnit unit) {
    return QStringLiteral("ZR %1, VF %2, %3 %4 @ %5 MHz")
        .arg(QString::fromStdString(fill.z0), QString::fromStdString(fill.vf),
             QString::fromUtf8(LossCaption(unit)), QString::fromStdString(fill.loss),
             QString::fromStdString(fill.lossMhz));
}

QString Where(const LossFrequency &f) {
    switch (f.from) {
    case LossFrom::Band:
        return "the middle of the band shown";
    case LossFrom::BandStart:
        return "the start of the band shown, which has no end frequency";
    case LossFrom::Calculator:
        return "the calculator frequency";
    case LossFrom::Default:
        break;
    }
    return "20 m, as the window shows no band or calculator frequency";
}

} // namespace

LinesPanel::LinesPanel(PanelHost &host, ProjectBoxes &project, Commands &commands)
    : host_(host), project_(project), b_(project.Box()), commands_(commands) {}

LossFrequency LinesPanel::Frequency() const {
    return ChooseLossFrequency(Num(b_.FRQ), Num(b_.FRQEND), Num(b_.FRQ1));
}

QString LinesPanel::Preview(const Feedline &line) const {
    const LossFrequency f = Frequency();
    try {
        const FeedlineFill fill = FillFor(line, f.mhz, project_.Unit());
        QString text =
            "Use fills in " + Figures(fill, project_.Unit()) + ": the loss at " + Where(f) + ".";
        if (fill.extrapolated)
            text += " The table has no figures for this line there: the loss is extrapolated.";
        return text;
    } catch (const NoResult &e) {
        return QStringLiteral("No loss figure for this line at %1 MHz (%2): %3.")
            .arg(QString::fromStdString(BoxForm(f.mhz)), Where(f), QString::fromStdString(e.why));
    }
}

void LinesPanel::mnuChooseFeedline_Click() {
    if (chooser_ && chooser_->isHidden()) {
        // Closed by the user and waiting for deletion: the next one reads the
        // tables anew, so a user's edit of their file shows.
        chooser_->deleteLater();
        chooser_ = nullptr;
    }
    if (!chooser_) {
        ChooserTables t = LoadChooserTables();
        chooser_ = new FeedlineChooser(host_.Window(), std::move(t.table), t.shippedTrouble,
                                       t.shippedFrom);
        chooser_->Preview = [this](const Feedline &line) { return Preview(line); };
        commands_.OnClick(chooser_->UseButton(), [this] { FeedlineUse_Click(); });
        // Before the window shows, so the message is not hidden behind it.
        if (!t.trouble.isEmpty()) host_.Message("Choose feedline", TroubleMessage(t.trouble));
    }
    host_.ShowForm(chooser_);
    chooser_->ShowPreview(); // the band may have changed since it was last shown
}

void LinesPanel::FeedlineUse_Click() {
    const Feedline *line = chooser_ ? chooser_->Chosen() : nullptr;
    if (!line) return;
    // Every figure first, so a line without a loss figure there writes no box.
    const FeedlineFill fill = FillFor(*line, Frequency().mhz, project_.Unit());
    project_.TypeIn({{&Boxes::Z0, fill.z0},
                     {&Boxes::VF, fill.vf},
                     {&Boxes::LOSS, fill.loss},
                     {&Boxes::FRLOSS, fill.lossMhz}});
    // The exact model takes this line's own loss at every frequency, as long
    // as these boxes show what was filled in.
    project_.SetTableLine(*line);
    chooser_->ShowUsed("Filled in " + Figures(fill, project_.Unit()) + ".");
}

void LinesPanel::UnitChanged() {
    if (chooser_ && chooser_->isVisible()) chooser_->ShowPreview();
}

void LinesPanel::CloseWindows() {
    if (chooser_) chooser_->close();
}

} // namespace varnok
