// The SWR chart: the picture box with its grid, the band labels under it, the
// two layout options and INDEX COLOR, the plot commands and the click readout.
// The sweep itself is SweepBand (linemath/bandsweep.h); the readout's line
// figures are those the calculator shows too (ui/linefigures.h).
#pragma once

#include <QString>
#include <array>

#include "ui/project.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QWidget;

namespace varnok {

class BandLabel;
class ChartBox;
class Commands;

class ChartPanel {
  public:
    // Builds the chart's controls on `client` and connects them.
    ChartPanel(QWidget *client, ProjectBoxes &project, Commands &commands);

    void DrawGrid();
    void PLOT(int L);
    void Command1_Click(); // PLOT SINGLE BAND
    void Command2_Click(); // CLEAR PLOT
    void Command3_Click(); // PLOT ALL BANDS
    void Picture1_MouseDown(int Button, int Shift, float x, float Y);

  private:
    varnok::BandLabel *BandLabel(int band) const; // band 1..10 -> Label35, Label37..Label45
    void ClearBandLabels();
    void ColorStep();
    // Empties the readout boxes that still show the last click's figures.
    void ClearClickReadout();

    ProjectBoxes &project_;
    Global &g_;
    const Boxes &b_;
    Commands &commands_;

    ChartBox *Picture1;
    std::array<varnok::BandLabel *, 10> bandLabels_;
    QCheckBox *Check1;
    QRadioButton *Option1, *Option2;
    QPushButton *Command1, *Command2, *Command3;
    std::array<QString, 11> clickTexts_; // what the last click wrote, box by box
};

} // namespace varnok
