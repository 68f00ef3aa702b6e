// Units of length: the exact foot, the unit the window shows lengths and
// losses in, and the conversion between what a box shows and what the state
// holds. The state, the data files and every computation keep feet and dB per
// 100 ft; only the boxes and the texts the user reads change with the unit.
#pragma once

#include <string>
#include <string_view>

#include "core/state.h"

namespace varnok {

inline constexpr double kMetresPerFoot = 0.3048; // international foot, exact by definition

// The unit the window shows lengths in (losses per 100 of it).
enum class LengthUnit { Feet, Metres };

// What a number measures, as far as the unit of length changes it.
enum class Measure {
    Plain,      // not a length: the same in every unit
    Length,     // held in feet
    LossPer100, // held in dB per 100 ft
};

// A figure held in feet (or dB/100 ft) as `unit` shows it: a length times
// 0.3048 (m), a loss per 100 ft divided by 0.3048 (100 m are 100/0.3048 ft).
// A result beyond the double range is the largest finite double of its sign,
// as the reader of numbers gives.
double ToUnit(double held, Measure measure, LengthUnit unit);
// The inverse: a figure shown in `unit` as the state holds it.
double FromUnit(double shown, Measure measure, LengthUnit unit);

// The text a box shows for the cell `held`: in feet the cell's box text as
// always; in metres the box form of the converted number, except that an
// empty cell and a text that reads as no number (0 in every unit) show as they are.
std::string ShownText(const StateValue &held, Measure measure, LengthUnit unit);

// The cell that a box's `text` stands for, `held` being the cell the box was
// last filled from. In feet the text itself, as typed. In metres: `held`
// again while the text is what it shows (ShownText), so that a figure shown
// in metres and stored back never drifts by a rounding; else the number the
// text reads as, converted (a text that reads as 0 is kept as it is).
StateValue HeldCell(std::string_view text, const StateValue &held, Measure measure,
                    LengthUnit unit);

// Unit words for captions and texts: "ft" / "m".
const char *UnitSymbol(LengthUnit unit);

} // namespace varnok
