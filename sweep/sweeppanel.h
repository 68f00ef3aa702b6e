// The View menu's sweep view: built when it is first chosen, kept while the
// program runs, shown again when chosen again.
#pragma once

#include <QPointer>
#include <functional>

namespace varnok {

class PanelHost;
class ProjectBoxes;
class Station;
class SweepView;

class SweepPanel {
  public:
    SweepPanel(PanelHost &host, ProjectBoxes &project) : host_(host), project_(project) {}
    // The station whose tuner the view carries along every band.
    void SetStation(const Station &station) { station_ = &station; }

    void mnuSweepView_Click();
    // The view shown at its Band table page (the main chart's T key).
    void ShowBandTable();
    // The project state may have changed without a box changing (a file was
    // opened): an open view looks again.
    void ProjectChanged();
    void CloseWindows();
    // The view, once built (null before).
    const SweepView *View() const { return view_; }
    // Called whenever the view's measured or modelled antennas change.
    std::function<void()> MeasurementsChanged;

  private:
    PanelHost &host_;
    ProjectBoxes &project_;
    QPointer<SweepView> view_;
    const Station *station_ = nullptr;
    bool building_ = false;
};

} // namespace varnok
