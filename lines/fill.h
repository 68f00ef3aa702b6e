// What Use of the cable chooser writes into the main window's feedline boxes,
// and the frequency at which it takes the loss. The main window scales the
// loss it is given with the square root of frequency, which is right only
// near the frequency the figure belongs to; so the figure is taken where the
// user is looking: in the band shown. Plain C++.
#pragma once

#include <string>

#include "core/linetable.h"
#include "core/units.h"

namespace varnok {

// Where the loss figure of Use comes from.
enum class LossFrom {
    Band,       // the middle of the band shown in the band boxes
    BandStart,  // its start frequency: the band has no end frequency
    Calculator, // the calculator frequency FRQ1
    Default,    // neither is given
};

struct LossFrequency {
    double mhz = 0;
    LossFrom from = LossFrom::Default;
};

// 20 m: the middle of HF on a log scale, for a window with no frequency in it.
inline constexpr double kDefaultLossMhz = 14;

// The frequency for the loss figure, from the numbers in FRQ, FRQEND and FRQ1
// (MHz; an empty box reads 0): the middle of the band, (FRQ + FRQEND) / 2,
// when FRQ is above 0 (FRQ itself when FRQEND is not above 0); else FRQ1 when
// it is above 0; else 14 MHz. A figure below 0 counts as not given.
LossFrequency ChooseLossFrequency(double frq, double frqEnd, double frq1);

// Significant digits of the loss that Use writes: the table states its
// figures to two or three, and three keep 1 % also for the low-loss lines
// (0.0236 dB, where a fixed 0.001 would step by 4 %).
inline constexpr int kLossDigits = 3;

// `x` rounded to `digits` significant digits, halves away from zero. 0, NaN
// and infinities are returned as they are.
double RoundSignificant(double x, int digits);

// The texts Use writes, in box form: ZR and VF as the table states them, the
// matched loss at `mhz` in dB per 100 of `unit` (100 ft or 100 m) to three
// significant digits, and `mhz`.
struct FeedlineFill {
    std::string z0, vf, loss, lossMhz;
    bool extrapolated = false; // the loss lies outside the line's tabulated frequencies
};

// Throws NoResult where LossAt has no figure (an overflowing extrapolation).
FeedlineFill FillFor(const Feedline &line, double mhz, LengthUnit unit = LengthUnit::Feet);

} // namespace varnok
