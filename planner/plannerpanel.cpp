/*
 * Builds the length planner window the first time the menu item is chosen and then shows that same
 * window again. The station and callbacks are copied to it only at that first build. `view_` is a
 * QPointer, so a planner that has been destroyed reads as null and is built anew.
 */
#include "planner/plannerpanel.h"

#include "planner/lengthplanner.h"
#include "ui/host.h"
#include "ui/project.h"

namespace varnok {

void PlannerPanel::mnuLengthPlanner_Click() {
    if (!view_) {
        view_ = new LengthPlanner(project_, host_.Window());
        if (station_) view_->SetStation(station_);
        if (MeasuredBands) view_->MeasuredBands = MeasuredBands;
        if (UseSectionLength) view_->UseSectionLength = UseSectionLength;
    }
    host_.ShowForm(view_);
}

void PlannerPanel::ProjectChanged() {
    if (view_) view_->Follow();
}

LengthPlanner *PlannerPanel::View() const {
    return view_;
}

void PlannerPanel::CloseWindows() {
    if (view_) view_->close();
}

} // namespace varnok
