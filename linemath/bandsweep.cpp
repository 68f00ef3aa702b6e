#include "linemath/bandsweep.h"

#include "core/noresult.h"
#include "core/numtext.h"
#include "linemath/transmissionline.h"

namespace varnok {

namespace {

// The figures of a point that depend on the line; throws NoResult at the
// first step without a result, leaving what came before it in `p`.
void LineFigures(SweepPoint &p, const SweepLine &line) {
    CheckLoad(p.loadR);
    CheckLineImpedance(line.r0);
    const double a = Attenuation(p.mhz, line.lossMhz, line.lossDb100, line.lengthFeet);
    const Complex gammaL = CMake(a, p.wavelengths * 2 * kPi);
    const double xc = line.lengthFeet == 0
                          ? LineReactiveZ0(p.mhz, line.lossMhz, line.lossDb100, line.lengthFeet,
                                           line.vf, line.r0, ZxForm::Sweep)
                          : ReactiveZ0(a, line.r0, p.wavelengths, ZxForm::Sweep);
    p.zx = Defined(xc, "a figure is out of range");
    const Complex zin = LineZin(CMake(p.loadR, p.loadX), CMake(line.r0, xc), gammaL);
    const double r = Defined(RoundHalfUp(zin.Re, 1), "the impedance is out of range");
    const double x = Defined(RoundHalfUp(zin.Im, 1), "the impedance is out of range");
    CheckInput(r);
    const double swr = Swr(line.sourceR, r, x);
    p.zinR = r;
    p.zinX = x;
    p.swr = swr;
}

} // namespace

BandSweep SweepBand(const BandEnds &band, const SweepLine &line) {
    BandSweep sweep;
    for (int i = 0; i <= kSweepSteps; ++i) {
        SweepPoint &p = sweep[i];
        p.mhz = band.startMhz + (band.endMhz - band.startMhz) * i / kSweepSteps;
        p.wavelengths = ElectricalLength(line.lengthFeet, p.mhz, line.vf);
        p.loadR = band.startR + (band.endR - band.startR) * i / kSweepSteps;
        p.loadX = band.startX + (band.endX - band.startX) * i / kSweepSteps;
        try {
            LineFigures(p, line);
        } catch (const NoResult &e) {
            p.why = e.why;
            p.culprit = e.culprit;
            continue;
        }
        try {
            p.loadSwr = Swr(line.r0, p.loadR, p.loadX);
        } catch (const NoResult &e) {
            p.whyLoad = e.why;
            p.culpritLoad = e.culprit;
        }
    }
    return sweep;
}

} // namespace varnok
