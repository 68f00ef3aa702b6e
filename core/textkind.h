// What kind of text a file's bytes are, before they are read as ASCII or
// UTF-8: a reader says "UTF-16" for a file saved as UTF-16 rather than
// complaining about its first word.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace varnok {

// What a reader says of UTF-16 text.
inline constexpr const char *kUtf16Text = "UTF-16 text: save it as UTF-8";

// Whether `bytes` are UTF-16 text: a UTF-16 byte order mark (FF FE or FE FF),
// or, without one, the pattern of Latin text in UTF-16, where every other byte
// is 0. Over the first 256 byte pairs (a last odd byte left out), one half of
// the bytes holds a 0 at least in 3 pairs of 4 and the other half none; no
// ASCII or UTF-8 text holds a 0 at all, so ordinary text is never taken for it.
inline bool IsUtf16(std::string_view bytes) {
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) return true;
    const std::size_t pairs = std::min<std::size_t>(bytes.size() / 2, 256);
    if (pairs < 2) return false;
    std::size_t zeroEven = 0, zeroOdd = 0;
    for (std::size_t k = 0; k < pairs; ++k) {
        zeroEven += bytes[2 * k] == '\0';
        zeroOdd += bytes[2 * k + 1] == '\0';
    }
    const auto most = [pairs](std::size_t zeros) { return 4 * zeros >= 3 * pairs; };
    return (most(zeroOdd) && zeroEven == 0) || (most(zeroEven) && zeroOdd == 0);
}

// `bytes` as a message may quote them: UTF-8 characters that print are kept,
// every other byte (controls, DEL, the C1 controls, bytes that are no UTF-8)
// is shown as "?", so that a file's stray bytes never reach a message.
inline std::string ShownText(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t k = 0; k < bytes.size();) {
        const auto c = static_cast<unsigned char>(bytes[k]);
        if (c < 0x80) {
            out += c >= 0x20 && c != 0x7F ? static_cast<char>(c) : '?';
            ++k;
            continue;
        }
        // Lead byte: how many continuation bytes follow, and the least code
        // point of that length (a longer form than needed is no UTF-8).
        const std::size_t more = c >= 0xC2 && c <= 0xDF ? 1 : c >= 0xE0 && c <= 0xEF ? 2
                                 : c >= 0xF0 && c <= 0xF4                             ? 3
                                                                                      : 0;
        char32_t code = more ? c & (0x3F >> more) : 0;
        std::size_t n = 0;
        while (n < more && k + 1 + n < bytes.size() &&
               (static_cast<unsigned char>(bytes[k + 1 + n]) & 0xC0) == 0x80) {
            code = code << 6 | (static_cast<unsigned char>(bytes[k + 1 + n]) & 0x3F);
            ++n;
        }
        const char32_t least = more == 1 ? 0x80 : more == 2 ? 0x800 : 0x10000;
        if (more == 0 || n < more || code < least || code > 0x10FFFF ||
            (code >= 0xD800 && code <= 0xDFFF) || code < 0xA0) {
            out += '?';
            ++k;
            continue;
        }
        out.append(bytes.substr(k, more + 1));
        k += more + 1;
    }
    return out;
}

} // namespace varnok
