#include "lines/fill.h"

#include <cmath>

#include "core/numtext.h"

namespace varnok {

LossFrequency ChooseLossFrequency(double frq, double frqEnd, double frq1) {
    // Halved before adding, so two huge figures do not overflow.
    if (frq > 0 && frqEnd > 0) return {frq / 2 + frqEnd / 2, LossFrom::Band};
    if (frq > 0) return {frq, LossFrom::BandStart};
    if (frq1 > 0) return {frq1, LossFrom::Calculator};
    return {kDefaultLossMhz, LossFrom::Default};
}

double RoundSignificant(double x, int digits) {
    if (!std::isfinite(x) || x == 0) return x;
    const int k = digits - 1 - static_cast<int>(std::floor(std::log10(std::fabs(x))));
    // Scaled by a whole power of ten, which is exact, in whichever direction
    // keeps it whole: 0.46303 -> 463 / 1000, 12345 -> 123 * 100.
    double r;
    if (k >= 0) {
        const double s = std::pow(10.0, k);
        r = std::round(x * s) / s;
    } else {
        const double s = std::pow(10.0, -k);
        r = std::round(x / s) * s;
    }
    return std::isfinite(r) ? r : x; // beyond the range of the scale: left as it is
}

FeedlineFill FillFor(const Feedline &line, double mhz, LengthUnit unit) {
    const TableLoss loss = LossAt(line, mhz);
    const double shown = ToUnit(loss.dbPer100Ft, Measure::LossPer100, unit);
    return {BoxForm(line.z0), BoxForm(line.vf), BoxForm(RoundSignificant(shown, kLossDigits)),
            BoxForm(mhz), loss.extrapolated};
}

} // namespace varnok
