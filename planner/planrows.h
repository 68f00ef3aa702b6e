// The rows of the length planner: which band or antenna each is, by the name a
// ham reads ("Band 3: 7 – 7.3 MHz"), whether it counts toward "All bands",
// and the plan as the counting rows see it: the stretches where all of them
// match and the shading scale of their losses. Plain C++, no Qt.
#pragma once

#include <string>
#include <vector>

#include "core/units.h"
#include "lengthplan/lengthplan.h"
#include "tuner/tuner.h"

namespace varnok {

// One row of the plan, in the order of the scan's bands.
struct PlanRow {
    std::string name; // as the picture, readout and CSV name it
    std::string key;  // what its choice of counting is remembered by
    bool table = true; // a band of the band table (else a measured or modelled antenna)
};

// "Band 3: 7 – 7.3 MHz"; "Band 3: 7 MHz" for a band without an end above its start.
std::string BandRowName(int band, double startMhz, double endMhz);
// "M2 dipole.s1p: 6.9 – 7.4 MHz": a measured or modelled antenna, the
// `number`th after the bands, over the frequencies it holds.
std::string MeasuredRowName(int number, const std::string &name, const std::vector<double> &mhz);

// The stretches of `plan` where every row that counts matches, best first, as
// MatchedRanges gives them for those rows alone; the worst band of each is an
// index into all the rows. `counts` holds one flag per row (missing: counts).
// None when no row counts.
std::vector<PlanRange> CountingRanges(const LengthPlan &plan, const std::vector<bool> &counts);

// Whether row `band` counts by `counts` (missing: counts).
inline bool Counts(const std::vector<bool> &counts, int band) {
    return band < 0 || band >= static_cast<int>(counts.size()) || counts[band];
}

// The planner's CSV's note lines: what was planned, the line with its loss
// source, source and power, the feed chain around it (when there is one), the
// tuner and where it sits, the unit and the range and step.
std::vector<std::string> PlanNotes(const PlanInputs &in, const std::string &description,
                                   LengthUnit unit);
// The tuner in one line: "Tuner: High-pass T, C1 10 to 250 pF (Q 2000), ...".
std::string TunerNote(const Tuner &tuner);
// Where the plan's tuner sits: "tuner at the transmitter" or "tuner at the
// antenna".
std::string PlanTunerPlace(const PlanInputs &in);
// The feed chain around the section scanned, from the antenna, with the
// tuner's place: "Feed chain from the antenna: the section scanned, 4:1
// balun, RG-8X 10 ft; tuner at the transmitter"; "" for a section that is
// the whole feed.
std::string PlanChainNote(const PlanInputs &in);

} // namespace varnok
