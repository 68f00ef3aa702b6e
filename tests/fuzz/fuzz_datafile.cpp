// Fuzz target: the data-file reader on any bytes. Reading never touches the
// cells a data file does not hold, gives only finite numbers and UTF-8 texts
// without line ends, and what it read survives writing and reading again as
// the format promises (fuzz::Expected); once a file has been rewritten,
// rewriting it again changes no byte.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/datafile.h"
#include "tests/fuzz/fuzzutil.h"

namespace {

using fuzz::Check;
using fuzz::Describe;
using fuzz::Quote;
using varnok::Global;
using varnok::StateValue;

// A state whose every cell is set, so that a cell the reader fills by mistake,
// or fails to fill, shows.
Global Filled() {
    Global g;
    for (int slot = 0; slot < varnok::kBandSlots; ++slot)
        for (auto column : varnok::kFileBandColumns)
            (g.*column)[slot] = StateValue::Text("before " + std::to_string(slot));
    for (auto cell : varnok::kFeedlineCells)
        g.*cell = StateValue::Number(-1234.5);
    g.DescText = StateValue::Number(1);
    g.DataFile = "Other.dat";
    g.BandLoading = 1;
    for (int k = 0; k < varnok::kPointSlots; ++k)
        g.PtFrq[k] = g.PtLamda[k] = g.PtLdR[k] = g.PtLdX[k] = g.PtZinR[k] = g.PtZinX[k] =
            g.PtSWR[k] = k + 0.5;
    for (std::size_t k = 0; k < g.GridY.size(); ++k)
        g.GridY[k] = static_cast<double>(k);
    return g;
}

bool HasLineEnd(std::string_view s) {
    return s.find_first_of("\r\n") != std::string_view::npos;
}

// `field` 0 is the description, 1 to 67 the fields after it.
void CheckCell(const StateValue &v, std::size_t field) {
    const auto where = [&] {
        return field ? "field " + std::to_string(field) : std::string("description");
    };
    if (v.IsNumber()) {
        Check(std::isfinite(v.ToNumber()), [&] { return where() + ": non-finite number"; });
    } else if (v.IsText()) {
        Check(!HasLineEnd(v.AsText()), [&] { return where() + ": line end in " + Describe(v); });
        Check(varnok::Utf8FromFileBytes(v.AsText()) == v.AsText(),
              [&] { return where() + ": not UTF-8: " + Describe(v); });
    }
}

Global Read(std::string_view bytes) {
    Global g;
    varnok::ParseDataFile(bytes, g);
    return g;
}

std::string Write(const Global &g) {
    return varnok::FormatDataFile(g.DescText.AsText(), varnok::FeedlineOf(g), g);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const Global before = Filled();
    Global g = before;
    varnok::ParseDataFile(bytes, g);

    // Only the cells of a data file change.
    Global outside = g;
    outside.DescText = before.DescText;
    for (int band = varnok::kFirstBand; band <= varnok::kLastBand; ++band)
        for (auto column : varnok::kFileBandColumns)
            (outside.*column)[band] = (before.*column)[band];
    for (auto cell : varnok::kFeedlineCells)
        outside.*cell = before.*cell;
    Check(outside == before, "reading changed a cell that a data file does not hold");

    Check(g.DescText.IsText(), "description is no text");
    CheckCell(g.DescText, 0);
    const auto fields = fuzz::Fields(g);
    for (std::size_t k = 0; k < fields.size(); ++k)
        CheckCell(*fields[k], k + 1);

    // What was in the cells before makes no difference.
    const Global fresh = Read(bytes);
    const auto freshFields = fuzz::Fields(fresh);
    Check(fresh.DescText == g.DescText, "description depends on the state before");
    for (std::size_t k = 0; k < fields.size(); ++k)
        Check(*freshFields[k] == *fields[k],
              [&] { return "field " + std::to_string(k + 1) + " depends on the state before"; });

    // Write what was read and read it again: the documented normalisation.
    const std::string once = Write(g);
    const Global again = Read(once);
    fuzz::CheckReadBack(g, g.DescText.AsText(), again, once);

    // From then on nothing changes, byte for byte.
    const std::string twice = Write(again);
    const std::string thrice = Write(Read(twice));
    Check(thrice == twice, [&] {
        return "rewriting a rewritten file changes it:\n" + Quote(twice) + "\n" + Quote(thrice);
    });
    return 0;
}
