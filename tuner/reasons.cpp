/*
 * Turns the tuner's results into words: the network names, why the inputs cannot be tuned for at
 * all, and why a network found no match or only a design out of range. Unusable returns the first
 * failing check as a fixed string, or nullptr. The other functions build text from figures through
 * ProseFigure.
 */
#include "tuner/reasons.h"

#include <cmath>

#include "core/figuretext.h"

namespace varnok {

// A value matching none of these cases gets an empty name.
const char *TunerNetworkName(TunerNetwork network) {
    switch (network) {
    case TunerNetwork::HighPassT:
        return "High-pass T";
    case TunerNetwork::LSeriesLShuntCTx:
        return "L: shunt C at the transmitter, series L";
    case TunerNetwork::LSeriesLShuntCLine:
        return "L: series L, shunt C at the line";
    case TunerNetwork::LSeriesCShuntLTx:
        return "L: shunt L at the transmitter, series C";
    case TunerNetwork::LSeriesCShuntLLine:
        return "L: series C, shunt L at the line";
    case TunerNetwork::LSeriesLShuntCAuto:
        return "L: series L, shunt C switched to either side";
    case TunerNetwork::Automatic:
        return "Automatic tuner (no loss figure)";
    }
    return "";
}

namespace tuning {

namespace {

// A figure of a reason: about three significant digits (ProseFigure).
std::string Figure(double v) {
    return ProseFigure(v);
}

std::string Impedance(const Complex &z) {
    // The sign is taken from Im and its magnitude printed after it, so 50 − 25j reads "50 - j25
    // ohms".
    return Figure(z.Re) + (z.Im < 0 ? " - j" : " + j") + Figure(std::fabs(z.Im)) + " ohms";
}

bool RangeOk(const PartRange &r) {
    // The comparisons are false for NaN, so a NaN limit or Q fails; max equal to min is allowed.
    return std::isfinite(r.min) && std::isfinite(r.max) && r.min > 0 && r.max >= r.min &&
           r.q > 0; // an infinite Q is a lossless part
}

} // namespace

const char *Unusable(const Tuner &tuner, const Complex &seen, double sourceOhms, double mhz,
                     double watts) {
    // The checks run in order and the first failure is the reason given; the !(x > 0) form also
    // rejects NaN.
    if (!(std::isfinite(tuner.balun) && tuner.balun > 0)) return "the balun ratio must be above 0";
    if (!(std::isfinite(sourceOhms) && sourceOhms > 0)) return "SOURCE must be above 0 ohms";
    if (!(std::isfinite(mhz) && mhz > 0)) return "the frequency must be above 0";
    if (!(std::isfinite(watts) && watts >= 0)) return "PW IN must not be negative";
    if (!Finite(seen)) return "the load is too large to compute with";
    if (seen.Re < 0) return "the load has negative resistance";
    if (!(seen.Re > 0)) return "the load has no resistance: it takes no power";
    if (seen.Re < kLeastLoadOhms)
        return "the load's resistance is below a billionth of an ohm: too small to tune for";
    // Only the part ranges remain to be checked, and the automatic tuner does not need them.
    if (tuner.network == TunerNetwork::Automatic) return nullptr;
    if (!RangeOk(tuner.coil)) return "the coil's range or Q is not usable";
    // cap2 is checked only for the T, since only TDesign uses the output capacitor's range.
    if (!RangeOk(tuner.cap1) || (tuner.network == TunerNetwork::HighPassT && !RangeOk(tuner.cap2)))
        return "a capacitor's range or Q is not usable";
    return nullptr;
}

std::string AboveAutomaticSwr(double swr, double autoMaxSwr) {
    return "the SWR is " + (std::isfinite(swr) ? Figure(swr) : std::string("too high")) +
           "; the tuner matches up to " + Figure(autoMaxSwr) + ":1";
}

std::string NoSetting(TunerNetwork network, const Complex &seen, double sourceOhms) {
    return std::string(TunerNetworkName(network)) + " cannot match " + Impedance(seen) + " to " +
           Figure(sourceOhms) + " ohms at any setting";
}

std::string OutOfRange(const Design &d) {
    // Needs d.worst ≥ 0, which Judge sets only when some part lies out of its range.
    const Element &e = d.e[d.worst];
    const char *unit = e.kind == PartKind::Capacitor ? " pF" : " \xC2\xB5H"; // µH in UTF-8
    // Not high means the value lies below min.
    const bool high = e.value > e.range->max;
    const auto [needs, limit] = ProseFiguresApart(e.value, high ? e.range->max : e.range->min);
    return "needs " + needs + unit + "; the " + e.role + (high ? " reaches " : " goes down to ") +
           limit + unit;
}

TunerSolution NotMatched(std::string why, const Complex &seen, double watts) {
    // Only the reason, the load and the power in are set; every other field keeps TunerSolution's
    // default.
    TunerSolution sol;
    sol.why = std::move(why);
    sol.zSeen = seen;
    sol.wattsIn = watts;
    return sol;
}

} // namespace tuning

} // namespace varnok
