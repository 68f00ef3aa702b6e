// The impedance calculator and the line figures of one frequency: CALC Z OUT,
// CALC Z IN, the wavelength box, and the SWR, loss, power, voltage and
// current that the chart's readout shows too. Thin methods that read the
// boxes at the steps that use them, call linemath/, and write the boxes in
// order; figures that a later step reads back are read from the box text, as
// shown.
#pragma once

#include "ui/project.h"

class QPushButton;
class QWidget;

namespace varnok {

class Commands;

class CalcPanel {
  public:
    // Builds CALC Z OUT and CALC Z IN on `client` and connects them and the
    // wavelength box.
    CalcPanel(QWidget *client, ProjectBoxes &project, Commands &commands);

    void CZTI();
    double FICALC(double LNZ1, double ZINR1, double ZINX1);
    void LineLoss(int N);
    void CalcVolts();
    // Compares LOSS, PW OUT, VOLTS and AMPS, as shown, with the exact line
    // model (linemath/exactline.h) at `mhz` with the load loadR + j·loadX,
    // and notes its figures on the status line where they differ by more
    // than 0.1 dB or 1 %. The boxes stay as they are.
    void ExactNote(double mhz, double loadR, double loadX);
    void LAMDA_LostFocus();
    void Command4_Click(); // CALC Z OUT
    void Command5_Click(); // CALC Z IN

  private:
    // LENGTH in feet and LOSS in dB per 100 ft, whatever unit the boxes show.
    double Length() const { return project_.Held(&Boxes::LENGTH); }
    double Loss() const { return project_.Held(&Boxes::LOSS); }

    const ProjectBoxes &project_;
    Global &g_;
    const Boxes &b_;
    Commands &commands_;
    QPushButton *Command4, *Command5;
};

} // namespace varnok
