#include "sweep/sweeppanel.h"

#include "sweep/sweepview.h"
#include "ui/host.h"
#include "ui/project.h"

namespace varnok {

void SweepPanel::mnuSweepView_Click() {
    if (!view_) view_ = new SweepView(project_.State(), project_.Box(), host_.Window());
    host_.ShowForm(view_);
}

void SweepPanel::ProjectChanged() {
    if (view_) view_->Follow();
}

void SweepPanel::CloseWindows() {
    if (view_) view_->close();
}

} // namespace varnok
