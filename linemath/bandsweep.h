// The band sweep: one band carried through the feedline at eleven evenly
// spaced frequencies, with the figures of every point or the reason it has
// none. The chart draws it; any other view of a band calls the same function.
#pragma once

#include <array>
#include <cmath>
#include <optional>
#include <string>

#include "core/noresult.h"
#include "linemath/feedline.h"

namespace varnok {

inline constexpr int kSweepSteps = 10; // eleven points, 0 to 10

// A band as its six entries give it: start and end frequency (MHz), the load
// R + jX (ohms) at the start and at the end.
struct BandEnds {
    double startMhz = 0, endMhz = 0;
    double startR = 0, startX = 0, endR = 0, endX = 0;
};

// The feedline and the source as the sweep takes them: R0 (ohms), length
// (feet), velocity factor, matched loss (dB per 100 ft) at `lossMhz`, and the
// transmitter's source resistance (ohms). SweepVf and SweepLossMhz give the
// velocity factor and loss frequency the sweep uses for what the boxes read.
struct SweepLine {
    double r0 = 0, lengthFeet = 0, vf = 0, lossDb100 = 0, lossMhz = 0, sourceR = 0;
};

// A velocity factor of 0 is taken as 0.1.
inline double SweepVf(double vf) {
    return vf == 0 ? kVfWhenZero : vf;
}
// A loss frequency below 1 MHz is taken as the band's start frequency.
inline double SweepLossMhz(double lossMhz, double startMhz) {
    return lossMhz < 1 ? startMhz : lossMhz;
}

// One point of the sweep. Frequency, electrical length and load always exist;
// the rest exists where the line's figures do.
struct SweepPoint {
    double mhz = 0, wavelengths = 0, loadR = 0, loadX = 0;
    std::optional<double> zx; // reactive part of Zc (ohms), the ZX box's figure
    // Impedance at the transmitter end, rounded to tenths of an ohm, and its
    // SWR against the source; NaN when the point has no result, and `why` says
    // why in a few plain words, `culprit` which input is at fault.
    double zinR = std::nan(""), zinX = std::nan(""), swr = std::nan("");
    std::string why;
    Culprit culprit = Culprit::None;
    // SWR of the load against R0; when it has none, `whyLoad` says why.
    std::optional<double> loadSwr;
    std::string whyLoad;
    Culprit culpritLoad = Culprit::None;

    bool HasResult() const { return std::isfinite(swr); }
};

using BandSweep = std::array<SweepPoint, kSweepSteps + 1>;

// Point i at f = f0 + (f1 − f0)·i/10 with the load interpolated linearly
// between the band's two loads. A point whose load has negative resistance,
// or a line whose R0 is not above 0, has no result. n = ElectricalLength, αl = Attenuation,
// Zc = R0 + j·ZX (a line of no length takes the ZX of one foot), Zin = LineZin
// of the load through γl = αl + j·2π·n, and the SWR of Zin against the source.
// Every figure is rounded as the chart shows it. `line` holds the velocity
// factor and loss frequency already guarded (SweepVf, SweepLossMhz).
BandSweep SweepBand(const BandEnds &band, const SweepLine &line);

} // namespace varnok
