// The antenna tuner between the transmitter and the feedline: a network of
// lossy capacitors and coils that turns the line's input impedance into the
// transmitter's SOURCE resistance, with the loss it costs and the stress on
// each part.
//
// Each part is a reactance X > 0 times a fixed complex shape k:
//   capacitor, its loss as a series resistance (ESR) |X|/Qc:
//     Z = X·(1/Qc − j),  X = 1/(ωC);
//   coil, its loss as a parallel resistance Q·XL (as W9CF counts it):
//     Y = (1/X)·(1/Q − j),  so Z = X·(1/Q + j)/(1 + 1/Q²),  X = ωL;
//   or as a series resistance XL/Q:
//     Z = X·(1/Q + j).
// ω = 2π·f with f in Hz; C in farads, L in henries. The two coil models are the
// same at one frequency when Rp = Q·X and r = X/Q differ by the factor 1 + 1/Q².
//
// Every network here reduces to one exact problem, solved in closed form (see
// networks.cpp): an L network, "a part added to a known impedance, then a second
// part across or in series", whose two unknown reactances follow from a
// quadratic. The high-pass T for a given output capacitor C2 is the L network
// C1 / shunt L into the load plus C2, so the T has one free setting; it is
// chosen by least loss over C2's range (samples of the range, or a walk
// downhill from a neighbour's setting, then Brent's search; both ends of the
// range and C1 at its limits solved exactly).
//
// Nothing here throws, and no figure is ever NaN or infinite: an input without
// a solution gives matched = false with the reason in plain words.
#pragma once

#include <array>
#include <cmath>
#include <string>

#include "linemath/complexmath.h"
#include "linemath/exactline.h"

namespace varnok {

// The networks a station has. L networks are named from their series part and
// the side their shunt part is on ("Tx": across the transmitter's terminals,
// "Line": across the feedline's terminals).
enum class TunerNetwork {
    HighPassT,         // series C1 (transmitter side), shunt L, series C2 (line side)
    LSeriesLShuntCTx,  // low-pass L: shunt C across the transmitter, series L to the line
    LSeriesLShuntCLine, // low-pass L: series L from the transmitter, shunt C across the line
    LSeriesCShuntLTx,  // high-pass L: shunt L across the transmitter, series C to the line
    LSeriesCShuntLLine, // high-pass L: series C from the transmitter, shunt L across the line
    LSeriesLShuntCAuto, // low-pass L whose shunt C is switched to the side that matches
                        // (as automatic L tuners do); the side of less loss where both do
    Automatic,          // a rig's built-in tuner: matches up to autoMaxSwr:1, no loss figure
};

// How a coil's loss is counted (see the top of this file).
enum class CoilLoss {
    Parallel, // Rp = Q·XL across the coil
    Series,   // r = XL/Q in series with it
};

// A part's range of values (pF for a capacitor, µH for a coil) and its Q;
// with its rating, where one is given, the stress it is made for
// (capacitor: V peak; coil: A RMS; 0 for none), which the solver never
// limits: a setting above it is marked, not refused.
struct PartRange {
    double min = 0;
    double max = 0;
    double q = 0;
    double rating = 0;
};

struct Tuner {
    TunerNetwork network = TunerNetwork::HighPassT;
    // The capacitor of an L network; the T's capacitor on the transmitter side (C1).
    PartRange cap1{10, 250, 2000};
    // The T's capacitor on the line side (C2); unused by the L networks.
    PartRange cap2{10, 250, 2000};
    PartRange coil{0.1, 30, 100};
    CoilLoss coilLoss = CoilLoss::Parallel;
    // An ideal balun at the tuner's output: the network sees the load / balun
    // (1 or 4; any other ratio is taken as given).
    double balun = 1;
    // For TunerNetwork::Automatic: the highest SWR (against SOURCE) it matches.
    double autoMaxSwr = 3;
};

enum class PartKind { Capacitor, Coil };

// One part at its setting, with its stress at the tuner's input power.
struct TunedPart {
    PartKind kind = PartKind::Capacitor;
    const char *role = "";    // "input capacitor", "coil", ... (a static string)
    double value = 0;         // pF or µH
    double rmsVolts = 0;      // across the part (with its loss resistance), V
    double peakVolts = 0;     // rmsVolts·√2
    double rmsAmps = 0;       // through the part (with its loss resistance), A
    double peakAmps = 0;      // rmsAmps·√2
    double wattsLost = 0;     // turned into heat in the part, W
    double rating = 0;        // the part's rating (PartRange::rating), 0 for none

    // The stress a rating is given in: V peak for a capacitor, A RMS for a coil.
    double RatedStress() const { return kind == PartKind::Capacitor ? peakVolts : rmsAmps; }
    // Above its rating (where it has one).
    bool OverRating() const { return rating > 0 && RatedStress() > rating; }
};

struct TunerSolution {
    bool matched = false;
    // When not matched: why, in plain words with numbers ("needs 410 pF; the
    // output capacitor reaches 250 pF"). Empty when matched.
    std::string why;
    Complex zSeen; // the load as the network sees it, through the balun, ohms

    // The parts from the transmitter side to the line side; `parts` of them
    // are used (0 for the automatic tuner, 2 for an L network, 3 for the T).
    std::array<TunedPart, 3> parts{};
    int partCount = 0;

    // Loss of the tuner 10·log10(P_in / P_out), dB. 0 for the automatic tuner,
    // which has no loss figure (hasLossFigure false).
    double lossDb = 0;
    bool hasLossFigure = true;
    double wattsIn = 0;  // power into the tuner (PW IN), W
    double wattsOut = 0; // power into the line, W; 0 when not matched
};

// The tuner matched to `sourceOhms` (SOURCE, > 0) at `mhz` with the load
// `loadAtTunerOutput` at its output terminals (the line's input impedance,
// ohms) and `watts` (PW IN) into it. Settings of least loss where the network
// has a free choice, always within every part's range.
TunerSolution SolveTuner(const Tuner &tuner, const Complex &loadAtTunerOutput, double sourceOhms,
                         double mhz, double watts);

// The same, for the T started from a neighbour's output capacitor
// `nearC2Pf` (pF; 0 for none): along a sweep the least-loss C2 moves little
// from point to point, so a walk downhill from it replaces the search of the
// whole range, which still decides where no design in range lies near the
// neighbour's. The loss agrees with SolveTuner's to the search's tolerance
// (well under 0.001 dB). The other networks have no free setting and ignore it.
// `carried`: the start is the neighbours' C2 carried on (as StationSweep
// gives it), usually very near the least, so the walk begins with smaller steps.
TunerSolution SolveTunerNear(const Tuner &tuner, const Complex &loadAtTunerOutput,
                             double sourceOhms, double mhz, double watts, double nearC2Pf,
                             bool carried = false);

// The tuner's verdict alone, for a scan of many points: whether it matches
// and at what loss, as SolveTunerNear finds them, without building the
// design, its parts' stress or a reason.
struct TunerMatch {
    bool matched = false;
    bool hasLossFigure = true; // false for the automatic tuner
    double lossDb = 0;         // where matched and hasLossFigure, dB
    double c2Pf = 0;           // the T's output capacitor where matched (the next point's start), pF
    double lnC2 = NAN;         // ln of c2Pf where it is set
    // Where matched: each part's setting against its range, from the
    // transmitter side (none for the automatic tuner). `free` marks the T's
    // output capacitor, the setting the tuner chooses for least loss.
    struct Setting {
        PartKind kind = PartKind::Capacitor;
        const char *role = ""; // as TunedPart::role
        double value = 0;      // pF or µH
        double min = 0, max = 0;
        bool free = false;
    };
    std::array<Setting, 3> parts{};
    int partCount = 0;
    // How far the match lies from the parts' limits: the largest, over the
    // settings that match, of the least PartRoom of their parts; the T is
    // taken over its output capacitor's range (least loss drives the T's
    // capacitors to the top of their ranges by choice, which is no limit),
    // an L network has the one setting. `tight` is the part of least room at
    // that setting. 1 and none for the automatic tuner.
    double room = 1;
    Setting tight;
    bool hasTight = false;
};

// How far a setting lies inside its part's range, 0 at either end and 1 in
// the middle: min(ln(v/min), ln(max/v)) / (ln(max/min)/2), on a logarithmic
// scale because a tuner's parts span decades (10–250 pF, 0.1–30 µH); on a
// linear one for a range that starts at 0. 0 for a setting outside the range
// or a range of one value.
double PartRoom(double value, double min, double max);

TunerMatch MatchTunerNear(const Tuner &tuner, const Complex &loadAtTunerOutput, double sourceOhms,
                          double mhz, double watts, double nearC2Pf);

// The tuner at one frequency, SOURCE and PW IN, made ready for many loads
// there (the planner's scan over line lengths): what MatchTunerNear works out
// from these alone (whether they are usable, the parts' shapes, the
// frequency's scales, the range of the T's search) is worked out once.
class TunerAt {
public:
    TunerAt() = default;
    TunerAt(const Tuner &tuner, double sourceOhms, double mhz, double watts);
    // MatchTunerNear(tuner, load, sourceOhms, mhz, watts, nearC2Pf), the
    // neighbour's C2 given as its ln (TunerMatch::lnC2; NaN for none).
    TunerMatch Match(const Complex &loadAtTunerOutput, double nearLnC2) const;

    // The tuner's figures at this frequency, as its solver uses them.
    struct Ready {
        double omega = 0;    // rad/s
        double pfPerOhm = 0; // a capacitor of X ohms is pfPerOhm / X pF
        double uhPerOhm = 0; // a coil of X ohms is X · uhPerOhm µH
        Complex cap1, cap2, coil; // the parts' shapes k: Z = X·k
        Complex coilAdmittance;   // 1/k of the coil
        double lnC2Min = 0, lnC2Max = 0; // the T's C2 range, ln pF
    };

private:
    Tuner tuner_;
    double sourceOhms_ = 0;
    bool usable_ = false; // the tuner, SOURCE, frequency and power can be tuned with
    Ready ready_;
};

// The whole station at one frequency: the tuner and the line behind it.
struct StationFigures {
    bool matched = false;
    double wattsIn = 0;      // PW IN, W
    double wattsAntenna = 0; // power reaching the antenna, W
    double tunerLossDb = 0;  // dB
    double lineLossDb = 0;   // dB
    double totalLossDb = 0;  // tuner and line together, 10·log10(P_in / P_antenna), dB
    double efficiency = 0;   // P_antenna / P_in, 0..1
};

// The station's figures from the tuner's solution and the line's point. The
// line point may have been computed at any power into the line: the line is
// linear, so its power at the antenna is scaled to the tuner's power out,
// P_antenna = P_load · (solution.wattsOut / line.wattsIn); its loss in dB does
// not depend on the power. Not matched (or a line point without figures or
// without power): all zero but wattsIn.
StationFigures StationAt(const TunerSolution &solution, const ExactPoint &line);

// The name of a network as a menu shows it ("High-pass T", ...).
const char *TunerNetworkName(TunerNetwork network);

} // namespace varnok
