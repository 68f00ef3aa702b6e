/*
 * Converts state cells to box text, file text or numbers through the numtext forms, and maps a
 * colour number to a palette entry.
 */
#include "core/state.h"

#include "core/numtext.h"

namespace varnok {

std::string StateValue::BoxText() const {
    // Text is shown exactly as typed, so "7.50" stays "7.50"; only stored numbers are reformatted.
    if (IsText()) return AsText();
    if (IsNumber()) return BoxForm(std::get<double>(value_));
    return {};
}

std::string StateValue::FileText() const {
    if (IsText()) return AsText();
    if (IsNumber()) return FileForm(std::get<double>(value_));
    return {};
}

double StateValue::ToNumber() const {
    if (IsText()) return ReadNumber(AsText());
    if (IsNumber()) return std::get<double>(value_);
    return 0;
}

Rgb PaletteColor(double number) {
    // RoundIndex limits the result to 0 to 15, which keeps the index inside the 16 entries.
    return kPalette[RoundIndex(number, 15)];
}

} // namespace varnok
