// What the sweep view shows: every band of the project that has a start
// frequency, swept finely through the exact line model (linemath/exactsweep.h)
// with the feedline, source and power as the main window's boxes give them.
// Reading the inputs is separate from sweeping them, so that an edit that
// leaves the figures as they were costs no sweep, and an edit of one band's
// entries sweeps only that band again.
#pragma once

#include <string>
#include <vector>

#include "core/state.h"
#include "linemath/exactsweep.h"

namespace varnok {

struct Boxes;

// One band of the band table as the view sweeps it.
struct SweepBandInput {
    int number = 0; // 1..10
    ExactBand ends;
};

// Everything a sweep of the project depends on.
struct SweepInputs {
    ExactFeedline line;                // Z0, LENGTH, VF, LOSS, FRLOSS as the boxes read
    double sourceOhms = 0;             // LNZ: the reference of the SWR at the transmitter
    double watts = 0;                  // PWR: the power into the line
    std::vector<SweepBandInput> bands; // bands 1..10 with a start frequency, in order
    std::string description;           // DESC, for the legend
};

bool SameLine(const SweepInputs &a, const SweepInputs &b);
bool SameBand(const SweepBandInput &a, const SweepBandInput &b);

// The inputs of the project: the band entries from the band table of `g`
// (a band counts when its start frequency reads as a number other than 0; an
// edit of a band box is in the table already), the feedline, source and power
// from the boxes, each read by the program's rule for numbers.
SweepInputs ReadSweepInputs(const Global &g, const Boxes &boxes);

// A band swept: its points and their summary.
struct SweptBand {
    SweepBandInput input;
    std::vector<ExactPoint> points;
    BandSummary summary;
};

// The swept bands of the last inputs, kept until the inputs change.
class SweepResults {
  public:
    explicit SweepResults(int pointsPerBand = kExactSweepPoints) : points_(pointsPerBand) {}

    // Sweeps what differs from the last inputs: every band when the line,
    // source or power changed, otherwise only the bands whose entries did.
    // Returns false when nothing changed (the figures are as they were).
    bool Update(const SweepInputs &inputs);

    const SweepInputs &Inputs() const { return inputs_; }
    const std::vector<SweptBand> &Bands() const { return bands_; }
    int PointsPerBand() const { return points_; }

  private:
    int points_;
    bool first_ = true;
    SweepInputs inputs_;
    std::vector<SweptBand> bands_;
};

} // namespace varnok
