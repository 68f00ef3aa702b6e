// The Station menu: the Tuner window, built on first use.
#pragma once

#include <QPointer>

namespace varnok {

class PanelHost;
class Station;
class TunerWindow;

class StationPanel {
  public:
    StationPanel(PanelHost &host, Station &station);

    // Shows the Tuner window with the station's tuner.
    void mnuTuner_Click();
    void CloseWindows();

  private:
    PanelHost &host_;
    Station &station_;
    QPointer<TunerWindow> window_;
};

} // namespace varnok
