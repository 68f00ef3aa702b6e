#include "sweep/sweeppanel.h"

#include "sweep/sweepview.h"
#include "ui/host.h"
#include "ui/project.h"

namespace varnok {

void SweepPanel::mnuSweepView_Click() {
    // Building reads the remembered measurements, a large one while the
    // windows keep answering: a second choice of the entry then waits.
    if (building_) return;
    const bool built = !view_;
    if (built) {
        building_ = true;
        view_ = new SweepView(project_, host_.Window());
        view_->SetStation(station_);
        QObject::connect(view_, &SweepView::MeasurementsChanged, view_, [this] {
            if (MeasurementsChanged) MeasurementsChanged();
        });
        building_ = false;
    }
    host_.ShowForm(view_);
    // The measurements it showed last time that are gone or could not be
    // read now, said once.
    if (built)
        if (const QString report = view_->TakeReloadReport(); !report.isEmpty())
            host_.Message("Sweep view", report);
}

void SweepPanel::ShowBandTable() {
    mnuSweepView_Click();
    if (view_) view_->ShowPage(SweepView::Page::Table);
}

void SweepPanel::ProjectChanged() {
    if (view_) view_->Follow();
}

void SweepPanel::CloseWindows() {
    if (view_) view_->close();
}

} // namespace varnok
