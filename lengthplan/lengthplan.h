// The feedline length planner: the station (tuner and line) swept over a range
// of line lengths, band by band, to find the lengths at which the tuner matches
// every band and what each costs in loss.
//
// At each length L and each point of a band the line's input impedance is the
// exact lossy line's (linemath/exactline.h) with the band's load at its far
// end, and the tuner (tuner/tuner.h) is solved for it against SOURCE. A band
// counts as matched at L when the tuner matches every one of its points. Its
// figures at L are the worst over its points: the tuner's loss, the total loss
// (line and tuner, 10·log10(P_tx / P_antenna)) and the SWR of the line's input
// against SOURCE (what the tuner has to transform).
//
// The line's constants (Zc and the propagation constant γ per foot) depend on
// the frequency only, so they are taken once per point from ExactLinePoint;
// along the lengths only e^(−2γL) changes, and it is carried from one length
// to the next by one complex product with e^(−2γ·step). Then, with
// Γ = (ZL − Zc)/(ZL + Zc) and e = e^(−2γL):
//   Zin = Zc·(1 + Γe)/(1 − Γe),
//   P_antenna / P_in = |e|·|1 − Γ|²·Re ZL / (|1 − Γe|²·Re Zin),
// the line's figures of exactline.h at that length (|e| = e^(−2αL)).
//
// With a feed chain, the section scanned is one of its line sections: the
// load at its far end is the antenna carried through the elements before it
// (ChainForward, once per point), and what the tuner sees is its input carried
// through the elements after it, at every length; their losses count in the
// total loss.
//
// The tuner sits where the station puts it (chain/chainstation.h). At the
// transmitter it is solved at every length for what the chain's transmitter
// end shows, as above. At the antenna's feedpoint it matches the antenna
// itself to SOURCE, so its verdict, settings and loss do not depend on the
// length: it is solved once per point, and the chain behind it is loaded with
// SOURCE (the matched tuner's input) and carried to the transmitter at every
// length, its loss added to the tuner's. Either way a point's figures are
// those of ChainStationAt with the section at that length (PlanChainAt), as
// the sweep view takes them.
//
// Plain C++: no Qt. Nothing here throws; no figure is NaN or infinite.
#pragma once

#include <atomic>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "chain/chainstation.h"
#include "chain/feedchain.h"
#include "core/measured.h"
#include "core/units.h"
#include "linemath/exactline.h"
#include "linemath/exactsweep.h"
#include "tuner/tuner.h"

namespace varnok {

inline constexpr int kPlanPointsPerBand = 21;   // points of a band from the band table
inline constexpr double kPlanFromFeet = 10;     // the default range of lengths, feet
inline constexpr double kPlanToFeet = 300;
inline constexpr double kPlanStepFeet = 0.5;    // the default step, feet
// The most the line's input may turn between two lengths, degrees of 2βΔL at
// the highest frequency: a twenty-fourth of a turn of the Smith chart. The
// narrowest stretches met are some 20° wide (the sample doublet on 450-ohm
// line of little loss through a T of 60 pF capacitors has one of 0.86 ft on
// 30 m, 21° at 29.7 MHz), so a step of 15° cannot step over one; checked on
// the sample doublet by halving it.
inline constexpr double kPlanMaxTurnDegrees = 15;
inline constexpr int kPlanMaxLengths = 200001;  // more lengths than this are not scanned

// One band of the plan: its name ("Band 3", a measurement's file name) and the
// load at each of its frequencies.
struct PlanBand {
    std::string name;
    double lineStartMhz = 0;  // the frequency GuardedFeedline takes for the band
    std::vector<double> mhz;  // MHz
    std::vector<Complex> load; // ohms, one per frequency
};

// A band of the band table at `points` evenly spaced frequencies from its
// start to its end, the load interpolated linearly (as ExactSweep does). A
// band whose end is 0 or below its start is taken at its start frequency only.
PlanBand PlanBandFromTable(const std::string &name, const ExactBand &band,
                           int points = kPlanPointsPerBand);
// A measured antenna at its measured frequencies above 0 MHz; of more than
// `maxPoints` of them, that many evenly spread by index, the first and the
// last among them (an analyser's sweep of thousands of points would make the
// scan thousands of times longer for no verdict a few hundred do not give).
inline constexpr int kPlanMaxMeasuredPoints = 201;
PlanBand PlanBandFromMeasured(const std::string &name, std::span<const MeasuredPoint> points,
                              int maxPoints = kPlanMaxMeasuredPoints);
// The same for a measurement taken behind the first `behind` elements of the
// resolved `chain` (the transmitter end, or after a chosen element), carried
// back to the antenna as the sweep view carries it: ChainBack with the chain
// guarded with the lowest frequency above 0. A point that cannot be carried
// back is left out. `behind` 0 is PlanBandFromMeasured.
PlanBand PlanBandFromMeasuredBehind(const std::string &name, std::span<const MeasuredPoint> points,
                                    const FeedChain &chain, std::size_t behind,
                                    int maxPoints = kPlanMaxMeasuredPoints);

struct PlanInputs {
    std::vector<PlanBand> bands;
    ExactFeedline line; // ZR, VF, loss and its frequency; the length is the scan's
    Tuner tuner;
    double sourceOhms = 50; // SOURCE, ohms
    double watts = 100;     // PW IN, W
    double fromFeet = kPlanFromFeet;
    double toFeet = kPlanToFeet;
    double stepFeet = kPlanStepFeet;
    // The rest of the feed chain around the section scanned (`line`), from
    // the antenna: the elements between the antenna and the section, and
    // those between the section and the tuner. Each line section among them
    // is guarded with the band's frequency as `line` is. Both empty: the
    // section is the whole feed.
    FeedChain before, after;
    // Where the station's tuner sits: at the transmitter, after `after`, or
    // at the antenna's feedpoint, before `before`.
    TunerPlace place = TunerPlace::Transmitter;
};

// The whole feed with the section scanned at `feet`: `before`, the section,
// `after`, from the antenna (not guarded).
FeedChain PlanChainAt(const PlanInputs &inputs, double feet);

// The step for these bands and line: kPlanStepFeet, or the first of 0.25,
// 0.2, 0.1, 0.05, 0.02, 0.01 ft (then a finer one) that keeps 2βΔL at the
// highest frequency within kPlanMaxTurnDegrees, where β = 2π·f/(VF·c).
double PlanStepFeet(const PlanInputs &inputs);

// The part of the tuner that comes nearest a limit of its range at the
// tuner's roomiest setting (TunerMatch::room): which part, its setting
// there and that limit.
struct PlanTight {
    const char *role = nullptr; // as the tuner names it ("coil"); null: no part counted
    PartKind kind = PartKind::Capacitor;
    double value = 0;  // its setting, pF or µH
    double limit = 0;  // the end of its range it is nearer, pF or µH
    double room = 1;   // TunerMatch::room; 1 where no part is counted
    int band = -1;     // the band where it sits (in a stretch; −1 in a cell)
};

// A band at one length: the worst over its points.
struct PlanCell {
    bool matched = false;      // the tuner matches every point of the band
    int matchedPoints = 0;     // how many of its points it matches
    double tunerLossDb = 0;    // worst tuner loss over the points matched, dB
    double totalLossDb = 0;    // worst line + tuner loss over the points matched, dB
    double swrAtTuner = 0;     // worst SWR of the line's input against SOURCE (0: none)
    PlanTight tight;           // the part nearest a limit over the points matched
};

// How much worse than the stretch's least the offered length's worst total
// loss may be, dB.
inline constexpr double kPlanLossSlackDb = 1;

// A stretch of consecutive lengths where every band matches, and the length
// it offers. The offered length keeps the most room, both to the stretch's
// ends and to the tuner's limits, among the stretch's lengths whose worst
// total loss is within kPlanLossSlackDb of the stretch's least:
//   ends:   e = d / max d, d the distance to the nearest length outside the
//           stretch (a stretch at an end of the scan counts the next step
//           beyond as outside);
//   limits: p = r / max r, r the least TunerMatch::room (PartRoom of the
//           tightest part at the roomiest setting) at any point of any band;
//   the length of the largest min(e, p); of equal ones the least loss, then
//   the shortest. Both shares are of the most the stretch offers, so a
//   stretch whose parts sit near a limit all along is still chosen from the
//   middle, and one whose end is a coil running out moves away from that end.
struct PlanRange {
    double fromFeet = 0;
    double toFeet = 0;
    double bestFeet = 0;    // the length offered (above)
    double worstLossDb = 0; // the worst band's total loss there, dB
    int worstBand = 0;      // which band that is (index into the inputs' bands)
    double leastLossDb = 0; // the least worst-band loss anywhere in the stretch, dB
    double roomFeet = 0;    // from bestFeet to the nearest length outside the stretch
    PlanTight tight;        // the part nearest a limit at bestFeet, and its band
};

struct LengthPlan {
    std::vector<double> lengths; // feet, from the first to the last
    int bandCount = 0;
    std::vector<PlanCell> cells; // lengths.size() × bandCount, by length then band
    std::vector<PlanRange> ranges; // best first: least worstLossDb, then shortest
    bool cancelled = false;        // the scan was stopped: nothing else here holds

    const PlanCell &At(std::size_t length, int band) const {
        return cells[length * static_cast<std::size_t>(bandCount) + static_cast<std::size_t>(band)];
    }
    // The index of the length nearest `feet`, or -1 when there are none.
    int NearestLength(double feet) const;
};

// What the scan reports while it runs: lengths done of the total. Called from
// the thread that called PlanLengths (its share of the points).
using PlanProgress = std::function<void(int done, int total)>;

// Scans the lengths fromFeet, fromFeet + step, ... up to toFeet (included
// when it falls on the step, within a millionth of a step). A large scan is
// shared among the cores (one worker per core, up to four, the calling thread
// among them), each carrying its share of the points along all lengths; the
// figures do not depend on how it is shared. A step that is not
// above 0, a range that is empty or reversed, or more than kPlanMaxLengths
// lengths give an empty plan. When `cancel` becomes true the scan stops at the
// next length and returns with `cancelled` set.
LengthPlan PlanLengths(const PlanInputs &inputs, const std::atomic<bool> *cancel = nullptr,
                       const PlanProgress &progress = {});

// The stretches of lengths where every band matches, best first (see
// PlanRange); none when there are no bands.
std::vector<PlanRange> MatchedRanges(const LengthPlan &plan);

// How far length `k` lies from the nearest scanned length where band `band`
// (−1: every band) is not matched, feet; infinite when there is none; NaN
// when it is not matched at `k` itself.
double FeetToUnmatched(const LengthPlan &plan, std::size_t k, int band);

// One part the tuner sets at a length: its lowest and highest setting over
// every point of every band it matches there, against its range, and the
// most stress it takes at PW IN.
struct PlanPartSpan {
    const char *role = "";  // as the tuner names it
    PartKind kind = PartKind::Capacitor;
    double lowest = 0, highest = 0; // pF or µH
    double min = 0, max = 0;        // its range
    bool free = false;              // the T's output capacitor (TunerMatch::Setting)
    int lowestBand = 0, highestBand = 0; // where each sits (index into the inputs' bands)
    // The part at the point where the stress its rating is given in (V peak
    // for a capacitor, A RMS for a coil) is highest, with its rating; that
    // point's frequency and band.
    TunedPart stressed;
    double stressMhz = 0;
    int stressBand = 0;
};
// The parts at `feet`, from the transmitter side, at every point of the bands
// `only` flags (one flag per band; a band without one counts; empty: every
// band): the station solved at each point by ChainStationAt with the tuner at
// its place and the section at `feet`, as the sweep view solves it (each T
// started from the last matched point's C2); none where nothing matches.
std::vector<PlanPartSpan> PlanPartsAt(const PlanInputs &inputs, double feet,
                                      const std::vector<bool> &only = {});

// The scan as CSV: a header line, then one row per length and band:
//   length (ft, or m in metres; to the hundredth of a foot or the millimetre,
//   or finer where the step needs it, so that no two lengths read alike), band, matched (yes/no), worst tuner loss
//   (dB), worst total loss (dB), worst SWR at the tuner
// the losses empty where the band is not matched, the SWR empty where no
// point has one. Lines end in CRLF; a band name with a comma or quote is quoted.
std::string PlanCsv(const LengthPlan &plan, const std::vector<std::string> &bandNames,
                    LengthUnit unit = LengthUnit::Feet);

} // namespace varnok
