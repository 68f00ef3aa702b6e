// The round-trip oracle: what a state cell, or the description, reads back
// as after a data file carried it. Plain C++, shared by the fuzz targets and
// the Qt Test programs.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#include "core/datafile.h"
#include "core/numtext.h"
#include "core/state.h"

namespace testutil {

using varnok::StateValue;

inline bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// What the description line reads back as: the file holds one line of text,
// so a line end or a NUL inside the description is written as a blank; bytes
// that are no UTF-8 are taken as Latin-1 characters.
inline std::string ExpectedLine1(std::string_view text) {
    std::string line(text);
    std::replace_if(
        line.begin(), line.end(), [](char c) { return c == '\r' || c == '\n' || c == '\0'; }, ' ');
    return varnok::Utf8FromFileBytes(line);
}

// What a cell reads back as. Numbers and empty cells stay as they are. A text
// loses its line ends and NULs (as line 1) and its Latin-1 bytes become UTF-8; a text
// holding a comma or a double quote is written in quotes and comes back
// whole; any other text comes back without the blanks around it, empty when
// nothing is left, and as a number when what is left is a decimal number.
inline StateValue Expected(const StateValue &v) {
    if (!v.IsText()) return v;
    const std::string text = ExpectedLine1(v.AsText());
    if (text.find_first_of(",\"") != std::string::npos) return StateValue::Text(text);
    std::size_t first = 0, last = text.size();
    while (first < last && IsBlank(text[first]))
        ++first;
    while (last > first && IsBlank(text[last - 1]))
        --last;
    const std::string_view field = std::string_view(text).substr(first, last - first);
    if (field.empty()) return {};
    if (varnok::IsDecimalNumber(field)) return StateValue::Number(varnok::ReadNumber(field));
    return StateValue::Text(std::string(field));
}

} // namespace testutil
