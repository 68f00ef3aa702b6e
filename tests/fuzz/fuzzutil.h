// Helpers shared by the fuzz targets: failing loudly, the 67 fields of a data
// file, and checking what a data file read back (tests/roundtrip.h says what
// each cell must read back as).
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/numtext.h"
#include "core/state.h"
#include "core/datafile.h"
#include "tests/roundtrip.h"

namespace fuzz {

using varnok::Global;
using varnok::StateValue;
using testutil::Expected;
using testutil::ExpectedLine1;

// Ends the run with a message; libFuzzer keeps the input as a crash.
[[noreturn]] inline void Fail(const std::string &what) {
    std::fprintf(stderr, "PROPERTY VIOLATED: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

// Checks a property; `what` is the message, or a function that makes it, so
// that a message is only put together when the property fails.
template <class Message> void Check(bool ok, Message &&what) {
    if (ok) return;
    if constexpr (std::is_invocable_v<Message>)
        Fail(what());
    else
        Fail(what);
}

// Printable form of a byte string for messages.
inline std::string Quote(std::string_view s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out + "\"";
}

inline std::string Describe(const StateValue &v) {
    if (v.IsEmpty()) return "empty";
    if (v.IsText()) return "text " + Quote(v.AsText());
    return "number " + v.BoxText();
}

// The cells after line 1 in file order: bands 1 to 10, then line 12.
inline std::vector<const StateValue *> Fields(const Global &g) {
    std::vector<const StateValue *> out;
    for (int band = varnok::kFirstBand; band <= varnok::kLastBand; ++band)
        for (auto column : varnok::kFileBandColumns)
            out.push_back(&(g.*column)[band]);
    for (auto cell : varnok::kFeedlineCells)
        out.push_back(&(g.*cell));
    return out;
}

// Same kind; texts equal byte for byte; numbers equal in their 15-digit box form.
inline bool SameValue(const StateValue &a, const StateValue &b) {
    if (a.IsNumber() && b.IsNumber()) return a.BoxText() == b.BoxText();
    return a == b;
}

// Checks that `read` holds what writing `written` promises, field by field.
inline void CheckReadBack(const Global &written, const std::string &line1, const Global &read,
                          const std::string &bytes) {
    Check(read.DescText == StateValue::Text(ExpectedLine1(line1)), [&] {
        return "description " + Quote(line1) + " read back as " + Describe(read.DescText) +
               "\nfile: " + Quote(bytes);
    });
    const auto before = Fields(written), after = Fields(read);
    for (std::size_t k = 0; k < before.size(); ++k) {
        const StateValue expected = Expected(*before[k]);
        Check(SameValue(*after[k], expected), [&] {
            return "field " + std::to_string(k + 1) + ": " + Describe(*before[k]) +
                   " read back as " + Describe(*after[k]) + ", expected " + Describe(expected) +
                   "\nfile: " + Quote(bytes);
        });
    }
}

} // namespace fuzz
