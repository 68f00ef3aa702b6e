// The Feedlines menu's cable chooser: its window (FeedlineChooser), built on
// first use and anew after it was closed, and Use, which fills the main
// window's feedline boxes ZR, VF, DB/100 and @ MHz from the chosen line.
#pragma once

#include <QPointer>
#include <QString>

#include "lines/fill.h"
#include "ui/project.h"

namespace varnok {

class Commands;
class FeedlineChooser;
class PanelHost;

class LinesPanel {
  public:
    LinesPanel(PanelHost &host, ProjectBoxes &project, Commands &commands);

    // Shows the chooser; a new one reads the tables and tells once of the
    // rows it skipped.
    void mnuChooseFeedline_Click();
    // Fills the feedline boxes from the chosen line, as typing them would.
    void FeedlineUse_Click();

    // The unit of length shown changed: the preview says what Use writes now.
    void UnitChanged();

    // Closes the chooser, when it is shown.
    void CloseWindows();

  private:
    // The frequency for the loss, from the band and calculator boxes.
    LossFrequency Frequency() const;
    QString Preview(const Feedline &line) const;

    PanelHost &host_;
    ProjectBoxes &project_;
    const Boxes &b_;
    Commands &commands_;
    QPointer<FeedlineChooser> chooser_;
};

} // namespace varnok
