// The feedline length planner's window: built when it is first chosen, kept
// while the program runs, shown again when chosen again.
#pragma once

#include <QPointer>
#include <functional>
#include <vector>

#include "lengthplan/lengthplan.h"

namespace varnok {

class PanelHost;
class ProjectBoxes;
class LengthPlanner;
class Station;

class PlannerPanel {
  public:
    PlannerPanel(PanelHost &host, ProjectBoxes &project) : host_(host), project_(project) {}

    // The station whose tuner the planner plans with (the default tuner
    // without one), followed when it changes.
    void SetStation(const Station &station) { station_ = &station; }
    // Where the planner gets the measured antennas (none by default).
    std::function<std::vector<PlanBand>()> MeasuredBands;
    // Use for a section of the feed chain other than the main line
    // (LengthPlanner::UseSectionLength).
    std::function<void(std::size_t element, double feet)> UseSectionLength;

    void mnuLengthPlanner_Click();
    // The project, the tuner or the measurements may have changed without a
    // box changing: an open planner looks again.
    void ProjectChanged();
    void CloseWindows();
    // The planner window, once built.
    LengthPlanner *View() const;

  private:
    PanelHost &host_;
    ProjectBoxes &project_;
    QPointer<LengthPlanner> view_;
    const Station *station_ = nullptr;
};

} // namespace varnok
