// What the sweep view shows: every band of the project that has a start
// frequency, swept finely through the exact line model (linemath/exactsweep.h)
// with the feedline, source and power as the main window's boxes give them.
// Reading the inputs is separate from sweeping them, so that an edit that
// leaves the figures as they were costs no sweep, and an edit of one band's
// entries sweeps only that band again.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/nec.h"
#include "core/state.h"
#include "core/units.h"
#include "linemath/exactsweep.h"
#include "linemath/sweepcsv.h"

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
    bool modelled = false;               // computed by NEC rather than measured
    std::vector<MhzRange> computed = {}; // where a model was computed; empty: everywhere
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

// FeedlineNote of linemath/sweepcsv.h for the view's inputs, lengths in
// their unit.
std::string FeedlineNote(const SweepInputs &in);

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
    // A large measurement being swept off the GUI thread: no points yet.
    bool sweeping = false;
    bool modelled = false; // a measurement computed by NEC
    // A model's runs of points, one per range it was computed over
    // (RunsInRanges); the points of a band or measurement are one run.
    std::vector<PointRun> runs = {};

    bool Measured() const { return measured > 0; }
    // The runs of points, never joined one to the next: `runs`, or all the
    // points as one when it is empty.
    std::vector<PointRun> Runs() const {
        if (!runs.empty() || points.empty()) return runs;
        return {{0, points.size()}};
    }
    // The run that holds point i, if any.
    std::optional<PointRun> RunOf(int i) const;
};

// A measured antenna to be carried through the line off the GUI thread: all
// that the sweep needs, held by value or shared, so that it may run anywhere.
struct MeasuredSweepJob {
    int id = 0;
    SweepInputs line; // the line, source and power; no bands or measurements
    std::shared_ptr<const std::vector<MeasuredPoint>> points;
};

// Measurements of more points than this are swept off the GUI thread, when
// the owner of the results runs the jobs (SweepResults::TakeJobs): 10,000
// points sweep in about 20 ms, unnoticed between two keys.
inline constexpr std::size_t kBackgroundSweepPoints = 10000;

// The measurement of `job` carried through its line: the points and their
// summary, as SweepResults::Deliver takes them. Runs on any thread.
SweptBand SweepMeasured(const MeasuredSweepJob &job);

// The swept bands of the last inputs, kept until the inputs change.
class SweepResults {
  public:
    explicit SweepResults(int pointsPerBand = kExactSweepPoints) : points_(pointsPerBand) {}

    // With `on`, a measurement of more than kBackgroundSweepPoints points that
    // must be swept is left `sweeping` by Update and handed out by TakeJobs,
    // for its result to come back through Deliver. Off (the default), Update
    // sweeps everything itself.
    void SweepInBackground(bool on) { background_ = on; }
    // The measurements that Update left to be swept since the last call.
    std::vector<MeasuredSweepJob> TakeJobs() { return std::exchange(jobs_, {}); }
    // Puts the result of SweepMeasured(job) in place of its measurement, if
    // that is still waiting for it: the same measurement through the same
    // line. Returns whether it was taken (false: the inputs moved on, and
    // the result is of no use).
    bool Deliver(const MeasuredSweepJob &job, SweptBand band);
    // Whether any measurement is still being swept.
    bool Sweeping() const;
    // The bands that the last Update replaced, for their owner to free where
    // it likes: the figures of a million points take a tenth of a second to
    // give back to the system.
    std::vector<SweptBand> TakeDropped() { return std::exchange(dropped_, {}); }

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
    bool background_ = false;
    std::vector<MeasuredSweepJob> jobs_;
    std::vector<SweptBand> dropped_;
    bool first_ = true;
    SweepInputs inputs_;
    std::vector<SweptBand> bands_;
};

} // namespace varnok
