// The Station menu: the Tuner window, built on first use.
#pragma once

#include <QPointer>

#include <functional>
#include <vector>

#include "station/tuneranswer.h"

class QLineEdit;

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

    // What the Tuner window's answer is for (TunerWindow::Question), and the
    // boxes it follows; set by the main window before the window is built.
    std::function<TunerQuestion(bool atCalculator)> Question;
    std::vector<QLineEdit *> Followed;

  private:
    PanelHost &host_;
    Station &station_;
    QPointer<TunerWindow> window_;
};

} // namespace varnok
