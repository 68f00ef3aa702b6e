// Inside the tuner library: the tuner's answers in words, why a load cannot
// be tuned for (reasons.cpp).
#pragma once

#include <string>

#include "tuner/networks.h"

namespace varnok::tuning {

// A load of less resistance (a billionth of an ohm) is taken as none: no
// aerial comes within many orders of it, and below it the parts' currents
// are too large for their losses to keep the digits a balance of powers
// needs.
constexpr double kLeastLoadOhms = 1e-9;

// Why nothing can be tuned with these inputs, or nullptr.
const char *Unusable(const Tuner &tuner, const Complex &seen, double sourceOhms, double mhz,
                     double watts);

// Why the automatic tuner does not match: the SWR `swr` (infinite where it
// has none) is above the highest it matches.
std::string AboveAutomaticSwr(double swr, double autoMaxSwr);

// Why the network has no design for the load `seen` at any setting.
std::string NoSetting(TunerNetwork network, const Complex &seen, double sourceOhms);

// Why the best design found is not within range, as "needs 410 pF; the output
// capacitor reaches 250 pF"; the two figures never read the same.
std::string OutOfRange(const Design &d);

// A solution that does not match, for the reason `why`.
TunerSolution NotMatched(std::string why, const Complex &seen, double watts);

} // namespace varnok::tuning
