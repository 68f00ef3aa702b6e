// What the sweep view shows: every band of the project that has a start
// frequency, swept finely through the exact line model (linemath/exactsweep.h)
// with the feedline, source and power as the main window's boxes give them.
// Reading the inputs is separate from sweeping them, so that an edit that
// leaves the figures as they were costs no sweep, and an edit of one band's
// entries sweeps only that band again.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/state.h"
#include "core/units.h"
#include "linemath/exactsweep.h"

namespace varnok {

class ProjectBoxes;

// One band of the band table as the view sweeps it.
struct SweepBandInput {
    int number = 0; // 1..10
    ExactBand ends;
};

// A measured antenna as the view carries it through the line.
struct SweepMeasuredInput {
    int id = 0;       // the view's own number for it, never reused while the view lives
    std::string name; // the file's name, for legends and labels
    std::shared_ptr<const std::vector<MeasuredPoint>> points; // rising frequency
};

// Everything a sweep of the project depends on.
struct SweepInputs {
    ExactFeedline line;                       // Z0, LENGTH, VF, LOSS, FRLOSS as the boxes read (ft)
    double sourceOhms = 0;                    // LNZ: the reference of the SWR at the transmitter
    double watts = 0;                         // PWR: the power into the line
    std::vector<SweepBandInput> bands;        // bands 1..10 with a start frequency, in order
    std::string description;                  // DESC, for the legend
    std::vector<SweepMeasuredInput> measured; // measured antennas, after the bands
    LengthUnit unit = LengthUnit::Feet;       // the unit the texts give lengths in
};

bool SameLine(const SweepInputs &a, const SweepInputs &b);
bool SameBand(const SweepBandInput &a, const SweepBandInput &b);

// The inputs of the project: the band entries from the band table of its
// state (a band counts when its start frequency reads as a number other than
// 0; an edit of a band box is in the table already), the feedline, source and
// power from the boxes, each read by the program's rule for numbers, the
// length in feet and the loss per 100 ft whatever unit the boxes show.
SweepInputs ReadSweepInputs(const ProjectBoxes &project);

// A band swept, or a measured antenna carried through the line: its points
// and their summary. A measurement has band number 0, its first and last
// points as the ends of `input`, and its points at the measured frequencies.
struct SweptBand {
    SweepBandInput input;
    std::vector<ExactPoint> points;
    BandSummary summary;
    int measured = 0;      // 1.. for the measurements in the order of SweepInputs::measured
    int measuredId = 0;    // SweepMeasuredInput::id, 0 for a band
    std::string name = {}; // the measurement's file name, empty for a band

    bool Measured() const { return measured > 0; }
};

// The swept bands of the last inputs, kept until the inputs change.
class SweepResults {
  public:
    explicit SweepResults(int pointsPerBand = kExactSweepPoints) : points_(pointsPerBand) {}

    // Sweeps what differs from the last inputs: every band when the line,
    // source or power changed, otherwise only the bands whose entries did and
    // the measurements added since. Bands() holds the bands, then the
    // measurements.
    // Returns false when nothing changed (the figures and texts are as they were).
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
