// How VARNOK treats a figure that does not exist for the inputs given (a
// division by zero, the root or logarithm of a negative number, an overflow,
// or a figure no passive antenna and line can show).
//
// The computation that meets it throws NoResult with a few plain words on why,
// and, where it can tell, which of its inputs is at fault. The window command
// that called it catches it: the reason names the box that holds that input
// and what the box reads, boxes already written keep what they show, the
// figures the command has not reached are emptied, and the status line shows
// "No result: " and the reason. Nothing ever shows "nan" or "inf".
#pragma once

#include <cmath>
#include <string>

namespace varnok {

// The input a figure without result goes back to, as far as the computation
// that met it can tell.
enum class Culprit {
    None,          // no single input, or not known at this level
    Frequency,     // the working frequency: 0 or negative
    LossFrequency, // the frequency the line loss is stated at: 0 or negative
    LineImpedance, // the line's resistance R0: 0 or negative
    Loss,          // the line loss or length: negative, a line that amplifies
    Impedance,     // the impedance the figures start from (the load, or Z IN): a
                   // resistance below 0, or one that leads to a load below 0
    Reference,     // the resistance an SWR is taken against: negative or 0
    Power,         // the power into the line: negative
    Size,          // a magnitude too large (or too small) to compute with
};

struct NoResult {
    std::string why;
    Culprit culprit = Culprit::None;
};

// `value` when it is a finite number; otherwise throws NoResult{why, culprit}.
// A figure that is not finite has almost always overflowed: the default culprit.
inline double Defined(double value, const char *why, Culprit culprit = Culprit::Size) {
    if (!std::isfinite(value)) throw NoResult{why, culprit};
    return value;
}

} // namespace varnok
