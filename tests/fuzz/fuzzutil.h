// Helpers shared by the fuzz targets: failing loudly, the 67 fields of a data
// file, and checking what a data file read back (tests/roundtrip.h says what
// each cell must read back as).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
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

// Text a reader can read on one line: printable ASCII only.
inline bool PrintableAscii(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

// Text a reader can read on one line: well-formed UTF-8 without control
// characters (C0, DEL, C1), so that names a user wrote may stay as written.
inline bool PrintableText(std::string_view s) {
    for (std::size_t k = 0; k < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[k]);
        if (c < 0x80) {
            if (c < 0x20 || c == 0x7F) return false;
            ++k;
            continue;
        }
        const int more = c >= 0xF0 && c <= 0xF4   ? 3
                         : c >= 0xE0 && c < 0xF0 ? 2
                         : c >= 0xC2 && c < 0xE0 ? 1
                                                 : -1;
        if (more < 0 || k + static_cast<std::size_t>(more) >= s.size()) return false;
        std::uint32_t code = c & (0x3F >> more);
        for (int i = 1; i <= more; ++i) {
            const unsigned char t = static_cast<unsigned char>(s[k + i]);
            if ((t & 0xC0) != 0x80) return false;
            code = code << 6 | (t & 0x3F);
        }
        const std::uint32_t least = more == 1 ? 0x80 : more == 2 ? 0x800 : 0x10000;
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) ||
            (code >= 0x80 && code < 0xA0))
            return false;
        k += static_cast<std::size_t>(more) + 1;
    }
    return true;
}

// Any double the bits make: huge, tiny, subnormal, negative zero, infinite, NaN.
inline double FromBits(std::uint64_t bits) {
    double x;
    std::memcpy(&x, &bits, sizeof x);
    return x;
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
