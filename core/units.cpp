/*
 * Converts figures between the held form, which the code treats as feet, and metres for display.
 * Lengths are multiplied by kMetresPerFoot, losses per 100 are divided by it, and plain figures
 * pass unchanged. With the Feet unit, all figures pass unchanged. ShownText shows a held cell in
 * the chosen unit, and HeldCell turns the edited box text back into a held cell.
 */
#include "core/units.h"

#include <cmath>
#include <limits>

#include "core/numtext.h"

namespace varnok {

namespace {

// Keeps a converted figure finite, as a box never holds an infinite value.
double Finite(double x) {
    constexpr double most = std::numeric_limits<double>::max();
    // A result that overflows to infinity is held at the largest double with its sign; NaN passes
    // through because neither comparison holds.
    if (x > most) return most;
    if (x < -most) return -most;
    return x;
}

} // namespace

double ToUnit(double held, Measure measure, LengthUnit unit) {
    if (unit == LengthUnit::Feet) return held;
    switch (measure) {
    case Measure::Length:
        return Finite(held * kMetresPerFoot);
    case Measure::LossPer100:
        return Finite(held / kMetresPerFoot);
    case Measure::Plain:
        break;
    }
    return held;
}

double FromUnit(double shown, Measure measure, LengthUnit unit) {
    if (unit == LengthUnit::Feet) return shown;
    switch (measure) {
    case Measure::Length:
        return Finite(shown / kMetresPerFoot);
    case Measure::LossPer100:
        return Finite(shown * kMetresPerFoot);
    case Measure::Plain:
        break;
    }
    return shown;
}

std::string ShownText(const StateValue &held, Measure measure, LengthUnit unit) {
    if (unit == LengthUnit::Feet || measure == Measure::Plain) return held.BoxText();
    const double value = held.ToNumber();
    // An empty cell, or text that reads as 0 such as "abc", is shown as typed and not turned into
    // "0".
    if (held.IsEmpty() || (held.IsText() && value == 0)) return held.BoxText();
    return BoxForm(ToUnit(value, measure, unit));
}

StateValue HeldCell(std::string_view text, const StateValue &held, Measure measure,
                    LengthUnit unit) {
    if (unit == LengthUnit::Feet || measure == Measure::Plain)
        return StateValue::Text(std::string(text));
    // Box text left unchanged returns the held cell itself. Converting the 15-digit metre text
    // back could otherwise alter a held feet figure such as 10.
    if (text == ShownText(held, measure, unit)) return held;
    const double shown = ReadNumber(text);
    // Text that reads as 0 stays text, so the box shows what the user typed instead of a converted
    // 0.
    if (shown == 0) return StateValue::Text(std::string(text));
    return StateValue::Number(FromUnit(shown, measure, unit));
}

const char *UnitSymbol(LengthUnit unit) {
    // Every unit other than Metres gives "ft".
    return unit == LengthUnit::Metres ? "m" : "ft";
}

} // namespace varnok
