// What kind of text a file's bytes are, before they are read as ASCII or
// UTF-8: a reader says "UTF-16" for a file saved as UTF-16 rather than
// complaining about its first word.
#pragma once

#include <algorithm>
#include <cstddef>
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

} // namespace varnok
