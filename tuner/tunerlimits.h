// What a tuner's figures may be: the ranges the Tuner window's controls hold
// and the steps they hold them to. A remembered tuner is brought inside them
// before anything uses it, so that the window never shows a figure other than
// the one the model uses.
#pragma once

#include <cmath>
#include <string>

namespace varnok {

struct FigureLimits {
    double lowest = 0;
    double highest = 0;
    int decimals = 0; // the figure is held to this many decimals
};

inline constexpr FigureLimits kCapacitorPfLimits{0.1, 100000, 1};
inline constexpr FigureLimits kCoilUhLimits{0.001, 1000, 3};
inline constexpr FigureLimits kPartQLimits{1, 100000, 0};
// A part's rating (capacitor: V peak; coil: A RMS); 0 is "no rating".
inline constexpr FigureLimits kCapacitorRatingLimits{0, 100000, 0};
inline constexpr FigureLimits kCoilRatingLimits{0, 1000, 1};
// The balun's ratio: none (1:1) to 16:1.
inline constexpr FigureLimits kBalunLimits{1, 16, 2};
inline constexpr FigureLimits kAutoMaxSwrLimits{1.1, 100, 1};

// How a remembered figure is taken.
enum class Held {
    AsItIs,  // within the limits, at their step
    Nearest, // replaced by the nearest figure within them
    Default, // not a figure at all (not finite, or below 0 / at 0 where the
             // limits start above it): the default is used
};

// Whether `value` can be held as it is, and what is held instead. Rounding
// to the step is the caller's (it must round as its controls do).
inline Held HoldKind(double value, const FigureLimits &limits) {
    if (!std::isfinite(value) || value < 0 || (value == 0 && limits.lowest > 0))
        return Held::Default;
    return value < limits.lowest || value > limits.highest ? Held::Nearest : Held::AsItIs;
}

inline double Nearest(double value, const FigureLimits &limits) {
    return value < limits.lowest ? limits.lowest : value > limits.highest ? limits.highest : value;
}

} // namespace varnok
