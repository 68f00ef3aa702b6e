// Figures as a reader sees them: every figure VARNOK writes into a message, a
// tooltip, a readout or an exported file is written here. Whatever the double
// (huge, tiny, subnormal, negative zero, infinite, NaN), the text is short
// (never more than kLongestFigure characters), printable ASCII, in the C
// locale whatever the user's, and made only of characters this code wrote.
// "-0" is never written: a figure that shows as zero has no sign.
//
// (The box form and the data-file form of numtext.h are the main window's
// and the data file's own forms, and stay there.)
#pragma once

#include <cstddef>
#include <string>
#include <utility>

namespace varnok {

// The longest text any function here returns.
inline constexpr std::size_t kLongestFigure = 32;

// Figures at or beyond this size are written in engineering notation: no
// loss, voltage, current, frequency or part of a real station comes near it,
// and written out they would be dozens of digits.
inline constexpr double kLargestPlainFigure = 1e9;

// `digits` significant digits (3 to 17; others are taken as the nearest of
// them), trailing zeros dropped, with a power of ten that is a multiple of 3:
// "76.3E+72", "-2.5E+15", "4.94E-324", "1E+9"; "0" for zero. Not finite: "".
std::string EngineeringFigure(double value, int digits = 3);

// `decimals` places after the point (0 to 17), "12.30"; with `trim`, trailing
// zeros and a trailing point dropped ("12.3", "12"). From kLargestPlainFigure
// on, EngineeringFigure. Not finite: "".
std::string FixedFigure(double value, int decimals, bool trim = false);

// `digits` significant digits (1 to 17), trailing zeros dropped, an exponent
// only where a plain figure would need one ("1e+300", "4.940656e-324"); 0
// digits: the shortest text that reads back as the same double. For files:
// not finite gives "", an empty field.
std::string SignificantFigure(double value, int digits);

// A figure for a sentence: about three significant digits without exponent
// ("410", "45.2", "3.51", "0.0123"; every digit of a whole number up to
// kLargestPlainFigure); below 0.001 and from kLargestPlainFigure on,
// EngineeringFigure. Not finite: "none".
std::string ProseFigure(double value);

// Two figures of a sentence that compares them ("needs 9.9996 pF; the
// capacitor goes down to 10 pF"), each as ProseFigure but both with as many
// more decimals as they need to read differently where the figures differ:
// a figure is never shown rounded onto the one it is compared with.
std::pair<std::string, std::string> ProseFiguresApart(double a, double b);

} // namespace varnok
