// The feedline model: electrical length, attenuation, the reactive part of the
// characteristic impedance, SWR, total loss, power, voltage and current.
// Plain functions of numbers; each figure is rounded the way it is shown.
// Singular cases throw NoResult (see noresult.h), and so does every figure
// that no passive antenna and line can give: no SWR below 1, no loss below
// 0 dB, no more power out of the line than into it.
#pragma once

namespace varnok {

inline constexpr double kLightSpeed = 299.8;       // speed of light, metres per microsecond
inline constexpr double kFeetPerMetre = 3.281;     // feet in a metre
inline constexpr double kDbFeetToNepers = 868.8;   // dB/100 ft times feet -> nepers
inline constexpr double kPi = 3.1415926;           // the program's pi, seven decimals
inline constexpr double kTwoPiRough = 6.28;        // 2 pi in the ZX of CALC Z OUT and the readout
inline constexpr double kLn10 = 2.3025;            // ln 10, as the total loss uses it
inline constexpr double kDbPerNeperPower = 4.3429; // 10 / ln 10, power ratio -> dB
inline constexpr double kChartDb = 4.343;          // 10 / ln 10, SWR -> chart height
inline constexpr double kVfWhenZero = 0.1;         // velocity factor used when VF reads 0
inline constexpr double kRhoAtOneSwr = 0.99;       // |ρ| = 1 as the SWR figures take it
inline constexpr double kRhoAtOneLoss = 0.97;      // |ρ| = 1 as the total loss takes it

// Electrical length n in wavelengths of `lengthFeet` at `mhz` with velocity
// factor `vf`: (L · f) / ((vf · 299.8) · 3.281).
double ElectricalLength(double lengthFeet, double mhz, double vf);

// The checks of an impedance before its figures are computed; each throws
// NoResult with the reason in plain words.
// R0 (ohms) of 0 or below: a line has a positive impedance (culprit LineImpedance).
void CheckLineImpedance(double r0);
// A load resistance (ohms) below 0: no passive antenna has one (culprit Impedance).
void CheckLoad(double r);
// A resistance (ohms) at the transmitter end below 0: no passive antenna seen
// through a passive line has one (culprit Impedance).
void CheckInput(double r);

// Attenuation αl in nepers of the whole line at `mhz`, the matched loss
// `lossDb100` (dB per 100 ft) holding at `lossMhz`: ((√(f/f0) · loss) · L) / 868.8.
// A lossless line (loss 0) needs no loss frequency: 0 whatever f0. Otherwise
// throws NoResult when f0 is 0 or f/f0 is negative, and when αl comes out
// negative (a negative loss or length: a line that amplifies).
double Attenuation(double mhz, double lossMhz, double lossDb100, double lengthFeet);

// The three spellings of ZX in the program; the order of the products decides
// the last digit, so each caller names its own.
enum class ZxForm {
    Calculator, // CALC Z OUT:   αl · R0 · 100 / (n · 6.28)
    Readout,    // chart click:  100 · αl · R0 / (n · 6.28)
    Sweep,      // sweep, CALC Z IN: 100 · αl · R0 / (n · (2 · 3.1415926))
};

// Reactive part of the lossy line's characteristic impedance, −R0·α/β, its
// magnitude cut (not rounded) to hundredths: −floor(q) / 100. Throws NoResult
// when R0 is 0 or below (CheckLineImpedance) and when n is 0 (a line 0
// wavelengths long, at 0 MHz, has no phase to compare with).
// A line of length 0 has the ZX of any length of it: pass αl and n of one foot.
double ReactiveZ0(double alphaL, double r0, double lambda, ZxForm form);

// Length to use for ZX: ZX does not depend on the length, so a line of no
// length takes the figures of one foot.
inline double ZxLength(double lengthFeet) {
    return lengthFeet == 0 ? 1 : lengthFeet;
}

// ZX of the feedline at `mhz` in the given form, from αl and n of ZxLength:
// a line of length 0 has the ZX of any length of it. At 0 MHz a lossy line has
// none (α/β grows as 1/√f): throws NoResult; a lossless line has ZX 0 there.
// Throws NoResult when R0 is 0 or below (CheckLineImpedance).
double LineReactiveZ0(double mhz, double lossMhz, double lossDb100, double lengthFeet, double vf,
                      double r0, ZxForm form);

// SWR of r + jx against the resistive reference `ref`, rounded half up to
// tenths; a reflection coefficient of exactly 1 counts as `rhoAtOne`.
// Throws NoResult when r or ref is negative (the SWR would come out below 1)
// and when r, ref and x are all 0 (no SWR exists).
double Reflection(double ref, double r, double x, double rhoAtOne);
double SwrFromReflection(double rho);
inline double Swr(double ref, double r, double x) {
    return SwrFromReflection(Reflection(ref, r, x, kRhoAtOneSwr));
}

// Matched loss in dB of `lengthFeet` at `mhz`: L · (loss · √(f / f0)) / 100.
// A lossless line gives 0 whatever f0; otherwise throws NoResult when f0 is 0
// or f/f0 is negative, and when the loss comes out negative.
double MatchedLoss(double mhz, double lossMhz, double lossDb100, double lengthFeet);

// Total loss in dB, rounded to tenths, of a line with matched loss `mlDb`
// terminated with reflection coefficient `rho`:
// 10 · ln((a² − ρ²) / ((1 − ρ²) · a)) / 2.3025 with a = 10^(ML/10).
// Throws NoResult when ML is negative (a line that amplifies), when a
// overflows and when the logarithm has no value (ρ above 1).
double TotalLoss(double mlDb, double rho);

// Power left after `lossDb`, in watts rounded to tenths:
// (P · 10) / e^(loss / 4.3429), rounded half up. A loss so large that the
// exponential overflows leaves 0 W, the limit. Throws NoResult for a negative
// power or loss: no line gives out more than it takes in.
double PowerOut(double watts, double lossDb);
// Line voltage √(S · (R0 · P)), whole volts rounded half up; an SWR below 1
// counts as 1. Throws NoResult for a negative product.
double LineVolts(double swr, double r0, double powerOut);
// Line current 10 · (V / R0) cut (not rounded) to tenths of an ampere.
// Throws NoResult when R0 is 0 or below (CheckLineImpedance).
double LineAmps(double volts, double r0);

// Physical length in feet, rounded half up to hundredths, of `wavelengths` on
// a line with velocity factor `vf` at `mhz`:
// ((((λ · 299.8) · vf) · 3.281) · 100) / f. The caller keeps f away from 0.
double LengthFromWavelengths(double wavelengths, double vf, double mhz);

} // namespace varnok
