// How VARNOK treats a figure that does not exist for the inputs given (a
// division by zero, the root or logarithm of a negative number, an overflow).
//
// The computation that meets it throws NoResult with a few plain words on why.
// The window command that called it catches it: boxes already written keep
// what they show, the later ones stay unchanged, and the status line shows
// "No result: " and the reason. Nothing ever shows "nan" or "inf".
#pragma once

#include <cmath>
#include <string>

namespace varnok {

struct NoResult {
    std::string why;
};

// `value` when it is a finite number; otherwise throws NoResult{why}.
inline double Defined(double value, const char *why) {
    if (!std::isfinite(value)) throw NoResult{why};
    return value;
}

} // namespace varnok
