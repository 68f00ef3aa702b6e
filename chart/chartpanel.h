// The SWR chart: the picture box with its grid, the band labels under it, the
// two layout options and INDEX COLOR, the plot commands and the click readout.
// The sweep itself is SweepBand (linemath/bandsweep.h); the readout's line
// figures are those the calculator shows too (ui/linefigures.h).
#pragma once

#include <QString>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <utility>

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

// Chart height of an SWR: y = 15 − 4.343·ln(SWR), kept just inside the chart.
double ChartY(double swr);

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

    // The keyboard's way to the click readout (chartkeys.cpp): a cursor on
    // one point of one of the curves on the chart, moved by the arrow keys
    // (left and right along the curve, up and down to the band before or
    // after), reads out as a click on that point does. Returns whether the
    // key was used.
    bool Picture1_KeyDown(int key);
    // What the chart shows, in words: each curve's band, range and lowest
    // SWR with its frequency (the chart's accessible description).
    QString Description() const;
    // The readout of the point the cursor is on, in words, or "".
    const QString &CursorReadout() const { return cursorReadout_; }
    // Shows the band table of every band (the sweep view's page); set by the
    // window, run by the chart's T key.
    std::function<void()> ShowBandTable;
    ChartBox *Chart() const { return Picture1; }

  private:
    varnok::BandLabel *BandLabel(int band) const; // band 1..10 -> Label35, Label37..Label45
    void ClearBandLabels();
    void ColorStep();
    // Empties the readout boxes that still show the last click's figures.
    void ClearClickReadout();

    // A curve on the chart, as its sweep left it.
    struct Curve {
        double startMhz = 0, endMhz = 0;
        std::optional<double> lowestSwr, lowestAtMhz, highestSwr;
    };
    // Keeps what PLOT drew of band `band` (FULL WIDTH or not) for the
    // keyboard and the description.
    void NoteCurve(bool fullWidth, int band, const Curve &curve);
    // After a readout of point n of band b: the cursor there, said in words.
    void CursorAt(int band, int n, bool read);
    void UpdateDescription();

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
    std::map<std::pair<bool, int>, Curve> curves_; // by (FULL WIDTH, band), until CLEAR PLOT
    std::optional<std::pair<int, int>> cursor_;     // band and point of the last readout
    QString cursorReadout_;
};

} // namespace varnok
