// Numbers as text: how VARNOK reads a number out of what the user typed, and
// the two forms it writes numbers in (box form and data-file form). All of it
// is independent of the user's locale: "." is always the decimal point.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace varnok {

// Length of the longest leading decimal number of `text` after leading blanks:
// optional sign, digits with an optional "." and fraction (at least one digit
// in all), optional exponent. Returns 0 when the text holds no number.
// `start` receives the offset of the number's first character.
std::size_t ScanNumber(std::string_view text, std::size_t *start = nullptr);

// The longest leading decimal number of `text` (leading blanks skipped); 0 when
// there is none. Magnitudes beyond the double range read as the largest finite
// double of that sign, so a box never holds an infinite value.
double ReadNumber(std::string_view text);

// True when the whole of `text` is one decimal number (no blanks around it).
bool IsDecimalNumber(std::string_view text);

// Box form: the shortest text with at most 15 significant digits: "7", "0.91",
// "-0.5". Exponent form ("1E+20", "1.5E-16") only where plain digits would
// need more than 15 significant digits. Never "nan" or "inf": a value that is
// not finite gives "0" (callers check before they show a figure).
std::string BoxForm(double value);

// The form with a blank or "-" before the number and no "0" before the
// decimal point: " 7.2", " .75", "-.5". Used by the middle chart label.
std::string BlankBeforeForm(double value);

// Data-file form: the blank-before form followed by one blank: " 7 ", " .91 ".
std::string FileForm(double value);

// floor(x * 10^k + 0.5) / 10^k, halves upward also for negative x.
double RoundHalfUp(double x, int k);

// A band or colour number taken from a number: nearest whole number, a half
// going to the even neighbour (2.5 -> 2, 3.5 -> 4); NaN and anything below 0
// give 0, anything above `most` gives `most`.
int RoundIndex(double x, int most);

} // namespace varnok
