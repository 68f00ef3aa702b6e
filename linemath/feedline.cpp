#include "linemath/feedline.h"

#include <cmath>

#include "core/noresult.h"

namespace varnok {

namespace {

constexpr char kAmplifies[] = "the line loss comes out negative: a line does not amplify";

} // namespace

double ElectricalLength(double lengthFeet, double mhz, double vf) {
    return Defined((lengthFeet * mhz) / ((vf * kLightSpeed) * kFeetPerMetre),
                   "the line is too many wavelengths long to compute");
}

void CheckLineImpedance(double r0) {
    if (r0 == 0) throw NoResult{"the line impedance is 0", Culprit::LineImpedance};
    if (r0 < 0) throw NoResult{"the line impedance is negative", Culprit::LineImpedance};
}

void CheckLoad(double r) {
    if (r < 0)
        throw NoResult{"the load has negative resistance: no passive antenna gives this",
                       Culprit::Impedance};
}

void CheckInput(double r) {
    if (r < 0)
        throw NoResult{"the impedance at the transmitter end has negative resistance: no "
                       "passive antenna gives this",
                       Culprit::Impedance};
}

namespace {

// f / f0, the ratio the loss scales with (as its square root). Throws NoResult
// where the ratio or its root does not exist.
double LossRatio(double mhz, double lossMhz) {
    if (lossMhz == 0) throw NoResult{"the loss frequency is 0", Culprit::LossFrequency};
    const double ratio = mhz / lossMhz;
    if (ratio < 0)
        throw mhz < 0 ? NoResult{"the frequency is negative", Culprit::Frequency}
                      : NoResult{"the loss frequency is negative", Culprit::LossFrequency};
    return ratio;
}

// True when the loss frequency does not matter: a lossless line whose ratio f / f0
// does not exist.
bool LosslessWithoutRatio(double mhz, double lossMhz, double lossDb100) {
    return lossDb100 == 0 && (lossMhz == 0 || mhz / lossMhz < 0);
}

} // namespace

double Attenuation(double mhz, double lossMhz, double lossDb100, double lengthFeet) {
    if (LosslessWithoutRatio(mhz, lossMhz, lossDb100)) return 0;
    const double ratio = LossRatio(mhz, lossMhz);
    const double a = Defined(((std::sqrt(ratio) * lossDb100) * lengthFeet) / kDbFeetToNepers,
                             "the line loss is out of range");
    if (a < 0) throw NoResult{kAmplifies, Culprit::Loss};
    return a;
}

double LineReactiveZ0(double mhz, double lossMhz, double lossDb100, double lengthFeet, double vf,
                      double r0, ZxForm form) {
    CheckLineImpedance(r0);
    if (mhz == 0) {
        if (lossDb100 == 0) return 0;
        throw NoResult{"the frequency is 0", Culprit::Frequency};
    }
    const double l = ZxLength(lengthFeet);
    return ReactiveZ0(Attenuation(mhz, lossMhz, lossDb100, l), r0, ElectricalLength(l, mhz, vf),
                      form);
}

double ReactiveZ0(double alphaL, double r0, double lambda, ZxForm form) {
    CheckLineImpedance(r0);
    // The callers pass n of a line with length: n is 0 at 0 MHz.
    if (lambda == 0) throw NoResult{"the line is 0 wavelengths long", Culprit::Frequency};
    double q = 0;
    switch (form) {
    case ZxForm::Calculator:
        q = (alphaL * r0 * 100) / (lambda * kTwoPiRough);
        break;
    case ZxForm::Readout:
        q = 100 * alphaL * r0 / (lambda * kTwoPiRough);
        break;
    case ZxForm::Sweep:
        q = 100 * alphaL * r0 / (2 * kPi * lambda);
        break;
    }
    return Defined(-std::floor(q) / 100, "ZX is out of range");
}

double Reflection(double ref, double r, double x, double rhoAtOne) {
    // With r and ref not negative, |ref − z| ≤ |ref + z| holds also in
    // rounded arithmetic, so ρ ≤ 1 and the SWR is at least 1.
    if (ref < 0)
        throw NoResult{"an SWR against a negative resistance does not exist", Culprit::Reference};
    if (r < 0)
        throw NoResult{"an impedance with negative resistance has no SWR: no passive antenna "
                       "gives one"};
    const double den = (r + ref) * (r + ref) + x * x;
    if (den == 0) throw NoResult{"no SWR exists for this impedance", Culprit::Reference};
    double rho = std::sqrt(((ref - r) * (ref - r) + x * x) / den);
    Defined(rho, "the impedance is out of range");
    if (rho == 1) rho = rhoAtOne;
    return rho;
}

double SwrFromReflection(double rho) {
    const double swr =
        Defined(std::floor(((1 + rho) * 10) / (1 - rho) + 0.5) / 10, "the SWR is out of range");
    if (!(swr >= 1)) throw NoResult{"the SWR comes out below 1, which no load gives"};
    return swr;
}

double MatchedLoss(double mhz, double lossMhz, double lossDb100, double lengthFeet) {
    if (LosslessWithoutRatio(mhz, lossMhz, lossDb100)) return 0;
    const double lf = lossDb100 * std::sqrt(LossRatio(mhz, lossMhz));
    const double ml = Defined((lengthFeet * lf) / 100, "the line loss is out of range");
    if (ml < 0) throw NoResult{kAmplifies, Culprit::Loss};
    return ml;
}

double TotalLoss(double mlDb, double rho) {
    if (mlDb < 0) throw NoResult{kAmplifies, Culprit::Loss};
    const double a = std::pow(10, mlDb / 10);
    if (!std::isfinite(a)) throw NoResult{"the line loss is too large", Culprit::Size};
    const double tl = 10 * std::log((a * a - rho * rho) / ((1 - rho * rho) * a)) / kLn10;
    const double shown = Defined(std::floor(tl * 10 + 0.5) / 10,
                                 "the total loss is undefined for this load", Culprit::None);
    if (shown < 0) throw NoResult{"the total loss comes out negative: a line does not amplify"};
    return shown;
}

double PowerOut(double watts, double lossDb) {
    if (watts < 0) throw NoResult{"the power into the line is negative", Culprit::Power};
    if (lossDb < 0) throw NoResult{kAmplifies, Culprit::Loss};
    return Defined(std::floor((watts * 10) / std::exp(lossDb / kDbPerNeperPower) + 0.5) / 10,
                   "the power is out of range");
}

double LineVolts(double swr, double r0, double powerOut) {
    if (swr < 1) swr = 1;
    const double product = swr * (r0 * powerOut);
    if (product < 0) throw NoResult{"no line voltage for a negative power or impedance"};
    return Defined(std::floor(std::sqrt(product) + 0.5), "the line voltage is out of range");
}

double LineAmps(double volts, double r0) {
    CheckLineImpedance(r0);
    return Defined(std::floor(10 * (volts / r0)) / 10, "the line current is out of range");
}

double LengthFromWavelengths(double wavelengths, double vf, double mhz) {
    return Defined(
        std::floor(((((wavelengths * kLightSpeed) * vf) * kFeetPerMetre) * 100) / mhz + 0.5) / 100,
        "the length is out of range");
}

} // namespace varnok
