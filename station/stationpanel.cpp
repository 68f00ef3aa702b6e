#include "station/stationpanel.h"

#include "station/tunerwindow.h"
#include "ui/host.h"
#include "ui/station.h"

namespace varnok {

StationPanel::StationPanel(PanelHost &host, Station &station) : host_(host), station_(station) {}

void StationPanel::mnuTuner_Click() {
    if (!window_) {
        window_ = new TunerWindow(station_, host_.Window());
        window_->Question = Question;
        window_->Follow(Followed);
    }
    window_->Show(station_.GetTuner());
    host_.ShowForm(window_);
}

void StationPanel::CloseWindows() {
    if (window_) window_->close();
}

} // namespace varnok
