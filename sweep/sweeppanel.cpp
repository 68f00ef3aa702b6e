#include "sweep/sweeppanel.h"

#include "sweep/sweepview.h"
#include "ui/host.h"
#include "ui/project.h"

namespace varnok {

void SweepPanel::mnuSweepView_Click() {
    const bool built = !view_;
    if (built) {
        view_ = new SweepView(project_, host_.Window());
        view_->SetStation(station_);
    }
    host_.ShowForm(view_);
    // The measurements it showed last time that are gone, said once.
    if (built)
        if (const QString report = view_->TakeReloadReport(); !report.isEmpty())
            host_.Message("Sweep view", report);
}

void SweepPanel::ProjectChanged() {
    if (view_) view_->Follow();
}

void SweepPanel::CloseWindows() {
    if (view_) view_->close();
}

} // namespace varnok
