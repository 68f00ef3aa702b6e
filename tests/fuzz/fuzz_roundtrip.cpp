// Fuzz target: whatever the writer writes, the reader reads back. The input
// builds a state (description, ten bands, the feedline line) of empty cells,
// texts of any bytes and numbers of any finite value; the writer's bytes are
// read into a fresh state, which must hold the same values: numbers equal in
// their 15-digit box form, texts byte for byte, kinds the same, except for the
// documented cases (fuzz::Expected): blanks around an unquoted text dropped, a
// text that is a decimal number read as a number, an empty text read as
// empty, a line end written as a blank, non-UTF-8 bytes taken as Latin-1.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include <fuzzer/FuzzedDataProvider.h>

#include "core/datafile.h"
#include "tests/fuzz/fuzzutil.h"

namespace {

using varnok::Global;
using varnok::StateValue;

// Characters that matter to the format, so that short inputs often build
// texts that look like numbers or hold separators, quotes and line ends.
constexpr char kFormatChars[] = " \t,\"\r\n0123456789.-+eEx";

std::string FormatText(FuzzedDataProvider &in) {
    std::string text;
    const std::size_t length = in.ConsumeIntegralInRange<std::size_t>(0, 12);
    for (std::size_t k = 0; k < length && in.remaining_bytes() > 0; ++k)
        text += kFormatChars[in.ConsumeIntegralInRange<std::size_t>(0, sizeof kFormatChars - 2)];
    return text;
}

double AnyFinite(FuzzedDataProvider &in) {
    std::uint64_t bits = in.ConsumeIntegral<std::uint64_t>();
    double x;
    std::memcpy(&x, &bits, sizeof x);
    if (!std::isfinite(x)) {
        bits &= ~(std::uint64_t{1} << 62); // exponent below the all-ones of inf/NaN
        std::memcpy(&x, &bits, sizeof x);
    }
    return x;
}

StateValue Cell(FuzzedDataProvider &in) {
    switch (in.ConsumeIntegralInRange(0, 4)) {
    case 0:
        return {};
    case 1:
        return StateValue::Text(in.ConsumeRandomLengthString(40));
    case 2:
        return StateValue::Text(FormatText(in));
    case 3:
        return StateValue::Number(AnyFinite(in));
    default: // a value as a computation or a box gives: a few decimals
        return StateValue::Number(in.ConsumeIntegralInRange(-100000000, 100000000) /
                                  std::pow(10.0, in.ConsumeIntegralInRange(0, 6)));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const std::string line1 = in.ConsumeBool() ? in.ConsumeRandomLengthString(60) : FormatText(in);
    Global g;
    g.DescText = StateValue::Text(line1);
    for (int band = varnok::kFirstBand; band <= varnok::kLastBand; ++band)
        for (auto column : varnok::kFileBandColumns)
            (g.*column)[band] = Cell(in);
    for (auto cell : varnok::kFeedlineCells)
        g.*cell = Cell(in);

    const std::string bytes = varnok::FormatDataFile(line1, varnok::FeedlineOf(g), g);
    Global read;
    varnok::ParseDataFile(bytes, read);
    fuzz::CheckReadBack(g, line1, read, bytes);

    // Twelve lines, each ended by CR LF, and no other line end.
    std::size_t lines = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r') {
            fuzz::Check(i + 1 < bytes.size() && bytes[i + 1] == '\n', "CR without LF");
            ++lines;
            ++i;
        } else {
            fuzz::Check(bytes[i] != '\n', "LF without CR");
        }
    }
    fuzz::Check(lines == 12 && bytes.size() >= 2 && bytes.compare(bytes.size() - 2, 2, "\r\n") == 0,
                [&] { return "not twelve lines: " + fuzz::Quote(bytes); });
    return 0;
}
