// The line figures of one sweep point as the calculator and the chart's
// readout both show them: the SWR at the load and the total loss, then the
// power at the load, the voltage and the current, each read back as shown,
// and the exact line model's note where it differs. Shared by calc/ and
// chart/, so that neither needs the other's panel.
#pragma once

#include "ui/project.h"

namespace varnok {

class Commands;

// SWROUT and PWLOSS of sweep point N: the SWR at the load against ZR and the
// total line loss in dB. NoResult for a point outside the sweep arrays or a
// line impedance without figures.
void ShowLineLoss(const ProjectBoxes &project, int N);

// PW OUT, VOLTS and AMPS from PWR, SWROUT, ZR and the PWLOSS that
// ShowLineLoss has just shown; each figure is read back as shown.
void ShowLineVolts(const Boxes &b);

// Compares PWLOSS, PW OUT, VOLTS and AMPS, as shown, with the exact line
// model (linemath/exactline.h) at `mhz` with the load loadR + j·loadX, and
// notes its figures on the status line where they differ by more than 0.1 dB
// or 1 %. The boxes stay as they are.
void NoteExactLine(const ProjectBoxes &project, Commands &commands, double mhz, double loadR,
                   double loadX);

} // namespace varnok
