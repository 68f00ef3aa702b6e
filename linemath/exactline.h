// The exact lossy-line model: a textbook distributed line with complex
// characteristic impedance, exact constants and the loss taken from the power
// that flows. It stands beside the rounded feedline model of feedline.h and
// never feeds the main window's boxes.
//
// The line per metre: series resistance R' (conductor loss), inductance L',
// capacitance C', no shunt conductance (G' = 0). L' and C' follow from the
// nominal impedance R0 and the velocity v = VF·c of the lossless line:
//   L' = R0 / v,  C' = 1 / (R0·v),  so β0 = ω/v = ω·√(L'C') and R0 = √(L'/C').
// R' is chosen so that the attenuation α = Re γ makes the matched loss at f
// exactly the given figure, loss·√(f / f_loss) dB per 100 ft. With
// γ² = (R' + jωL')·jωC' = −β0² + jβ0·R'/R0 that gives, in closed form,
//   α = ML_Np / l,  β = √(β0² + α²),  R' = 2αβ·R0 / β0,
//   Zc = (R' + jωL') / γ = R0·(β − jα) / β0,
// a characteristic impedance slightly above R0 with a small negative reactive
// part. A load equal to Zc then takes e^(−2αl) of the input power: the matched
// loss.
//
// A point without figures (a frequency of 0, a loss frequency of 0, ZR of 0,
// a load with negative resistance, ...) is not an error: it carries a reason in
// plain words and zeros in its figures. Nothing here throws, and no figure is
// ever NaN or infinite.
#pragma once

#include <memory>
#include <numbers>
#include <optional>

#include "core/linetable.h"
#include "core/units.h"
#include "linemath/complexmath.h"

namespace varnok {

inline constexpr double kExactLightSpeed = 299.792458; // speed of light, metres per microsecond
inline constexpr double kNepersPerDb = std::numbers::ln10 / 20; // amplitude dB -> nepers
inline constexpr double kFeetPer100 = 100;                      // the loss figure is per 100 ft

// The feedline as its boxes give it, before any guard.
struct ExactFeedline {
    double r0 = 0;         // nominal (lossless) characteristic impedance ZR, ohms
    double lengthFeet = 0; // physical length, feet
    double vf = 0;         // velocity factor, 0 < vf
    double lossDb100 = 0;  // matched loss, dB per 100 ft at lossMhz
    double lossMhz = 0;    // frequency at which lossDb100 holds, MHz
    // A line of the cable table: when set, the matched loss at each frequency
    // is that line's own (LossAt: its tabulated figures, log-log between them,
    // its fit outside them), and lossDb100 and lossMhz are not used.
    std::shared_ptr<const Feedline> table = nullptr;

    // The matched loss at `mhz` in dB per 100 ft: the table line's, else
    // lossDb100·√(mhz / lossMhz) (0 for a lossless line). NaN where the table
    // has no figure (an extrapolation that overflows).
    double LossDb100At(double mhz) const;
};

// The greatest |V| or |I| along the line and where it lies.
struct LineMaximum {
    double rms = 0;          // volts or amperes RMS
    double peak = 0;         // rms · √2
    double feetFromLoad = 0; // distance of the maximum from the load end, feet (0..length)
};

// The figures of the line at one frequency. When `why` is not null the point
// has no figures: every number below is 0 and the optionals are empty.
struct ExactPoint {
    double mhz = 0;            // frequency of the point, MHz
    Complex load;              // load impedance at the antenna end, ohms
    const char *why = nullptr; // reason in plain words (a static string), or null

    Complex zc;     // characteristic impedance R0·(β − jα)/β0, ohms
    Complex gammaL; // γl of the whole line: αl nepers + j βl radians
    Complex zin;    // impedance at the transmitter end, ohms
    // SWR at the transmitter against the source resistance: (1 + |Γ|)/(1 − |Γ|)
    // with Γ = (Zin − Rs)/(Zin + Rs). Empty when |Γ| is 1 (a source of 0 ohms).
    std::optional<double> swrTx;
    // SWR at the antenna against the resistive ZR (not against the complex Zc,
    // whose |Γ| can exceed 1 for a reactive load): Γ = (ZL − R0)/(ZL + R0).
    // Empty for a purely reactive load (|Γ| = 1).
    std::optional<double> swrAnt;
    double matchedLossDb = 0; // loss of the line into Zc: loss·√(f/f_loss)·L/100, dB
    // 10·log10(P_in / P_load), dB. Empty when no power reaches the load (a load
    // of no resistance).
    std::optional<double> totalLossDb;
    double wattsIn = 0;   // power that flows into the line at the transmitter end, W
    double wattsLoad = 0; // power that flows into the load, W
    double wattsLine = 0; // power turned into heat in the line, P_in − P_load, W
    LineMaximum volts;    // highest |V| along the line, V
    LineMaximum amps;     // highest |I| along the line, A

    bool Ok() const { return why == nullptr; }
};

// The figures of `line` at `mhz` with the load `load` (ohms) at its far end, a
// source resistance `sourceOhms` (the reference of the SWR at the transmitter)
// and `watts` flowing into the line at the transmitter end.
//
// The loss at f is LossDb100At(f): the table line's own figure when the line
// carries one, else lossDb100·√(f / lossMhz) per 100 ft; a lossless line
// (lossDb100 = 0) needs no loss frequency. No guard is applied here: a velocity
// factor of 0 or a loss frequency below 1 MHz are the caller's to replace (see
// GuardedFeedline). Figures:
//   e = e^(−2γl), Zin = Zc·(ZL·(1 + e) + Zc·(1 − e)) / (ZL·(1 − e) + Zc·(1 + e)),
// the hyperbolic form Zc·(ZL cosh γl + Zc sinh γl)/(ZL sinh γl + Zc cosh γl)
// with both parts multiplied by 2e^(−γl), so that no term grows with the loss:
// a line of any loss shows Zc at its input, not an overflow.
//   With Γ = (ZL − Zc)/(ZL + Zc) and a the forward wave at the input,
//   V(d) = a·(e^(−γ(l−d)) + Γ·e^(−γ(l+d))), I(d) = a/Zc·(e^(−γ(l−d)) − Γ·e^(−γ(l+d)))
// at a distance d from the load (l: the length); |a| follows from P_in = |I(l)|²·Re Zin, and
// P_load = |I(0)|²·Re ZL. |V(d)|² is a rising and a falling exponential plus a
// standing wave; its greatest value lies at an end of the line or at the top
// of one period of the standing wave. Of the periods wholly on the line only
// the first or the last can be the highest (the heights of their tops are
// convex in d); in those and the periods cut by either end (a crest just
// beyond the load puts the highest point a little way onto the line) the top
// is found by Newton steps on d|V|²/dd = 0 from its closed-form place next to
// the crest, and both ends are compared: the true maximum wherever it falls.
// |I| likewise.
//
// A lossless line (lossDb100 = 0) loses nothing: total loss 0, P_load = P_in.
// A line of length 0 passes the load through.
//
// No figures, with the reason, when: an input is not a finite number; mhz is 0
// or negative; r0 is 0 or negative; the length is negative; the velocity
// factor is 0 or negative; the loss is negative; a lossy line's loss frequency
// is 0 or negative; the load or the source resistance is negative; the power
// is negative; the table line has no loss figure at mhz; no power can flow into the line (a
// lossless line into a load of no resistance, an input that is an open circuit); a figure
// overflows.
ExactPoint ExactLinePoint(const ExactFeedline &line, double mhz, const Complex &load,
                          double sourceOhms, double watts);

// The same figures written into `p`, which must be as ExactPoint{} makes it
// (a sweep fills its points where they lie, without copying them).
void ExactLinePointInto(ExactPoint &p, const ExactFeedline &line, double mhz, const Complex &load,
                        double sourceOhms, double watts);

// What ExactLinePoint takes from the line, the source resistance and the
// power alone, taken once for the many points of a sweep (SetUpExactLine):
// the checks of those inputs and the constants that do not change with the
// frequency or the load. It points into the table line of the feedline it was
// made from, which must outlive it.
struct ExactLineSetup {
    bool finite = false;            // every input of the line, source and power is finite
    const char *lineWhy = nullptr;  // the first fault of the line itself, or null
    const char *powerWhy = nullptr; // a negative source resistance or power, or null
    bool lossless = false;          // no table and a loss of 0
    const Feedline *table = nullptr;
    double r0 = 0; // ohms
    double lengthFeet = 0;
    double len = 0; // metres
    double sourceOhms = 0;
    double watts = 0;
    double beta0PerMhz = 0;         // 2π / (VF·c): β0 = f · this, radians per metre
    double zcScaleMhz = 0;          // R0 / beta0PerMhz: R0 / β0 = this / f, ohm·metres
    double dbPerFootPerRootMhz = 0; // loss per foot at f = √f · this (no table)
    double alphaSqPerMhz = 0;       // α² at f = f · this, nepers² per metre² (no table)
};

ExactLineSetup SetUpExactLine(const ExactFeedline &line, double sourceOhms, double watts);

// ExactLinePointInto with the line's part taken beforehand; the figures are
// those of ExactLinePointInto bit for bit.
void ExactLinePointInto(ExactPoint &p, const ExactLineSetup &setup, double mhz,
                        const Complex &load);

inline constexpr double kLowestLossMhz = 1; // loss frequencies below this are replaced

// The feedline with the main window's guards of the band sweep applied: a
// velocity factor of 0 becomes kVfWhenZero (0.1, feedline.h), and a loss
// frequency below 1 MHz becomes the band's start frequency `startMhz`, so that
// the loss figure holds there.
ExactFeedline GuardedFeedline(const ExactFeedline &line, double startMhz);

} // namespace varnok
