/*
 * Carries swept antenna points through a feed chain and formats the results. ChainBandSweep and
 * ChainMeasuredSweep hand a lone main line to the line sweeps. Otherwise they guard every line
 * section once, push each point through ChainForwardInto into one reused ChainPoint, and convert
 * it with ChainAsLinePointInto. For each point they append one loss per element, so elementLossDb
 * stays points × elements. Points measured behind elements are first carried back with ChainBack,
 * RemoteTunerAlong does the same through ChainStationAt with the tuner at the antenna, and
 * WithElementColumns appends the losses to a CSV row by row.
 */
#include "chain/chainsweep.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cmath>
#include <limits>
#include <string_view>

#include "linemath/exactsweep.h"
#include "linemath/vectorstate.h"

namespace varnok {

namespace {

// NaN marks a loss without a value; WithElementColumns writes it as an empty field.
constexpr double kNoLoss = std::numeric_limits<double>::quiet_NaN();

std::size_t RefOf(const FeedChain &chain) {
    return MainLineIndex(chain);
}

// The SWR reference at the antenna is the R0 of the element at the main line's index when that
// element is a line. Otherwise it is 0, which also covers an empty chain, and SwrAgainst then
// gives no SWR.
double AntennaRef(const FeedChain &chain) {
    const std::size_t i = RefOf(chain);
    if (i < chain.size())
        if (const auto *l = std::get_if<ChainLine>(&chain[i])) return l->line.r0;
    return 0;
}

// One point through the chain into `out`; `c` is the sweep's one ChainPoint.
void Carry(const FeedChain &chain, double mhz, const Complex &load, double sourceOhms,
           double watts, ChainSweep &out, ChainPoint &c) {
    // Filling the caller's ChainPoint reuses its steps' storage from point to point. Each point
    // then appends exactly chain.size() losses, using NaN for a failed point or for an element
    // with no lossDb (gain 0).
    ChainForwardInto(c, chain, mhz, load, sourceOhms, watts);
    ChainAsLinePointInto(out.points.emplace_back(), c, AntennaRef(chain), RefOf(chain));
    for (std::size_t e = 0; e < chain.size(); ++e)
        out.elementLossDb.push_back(c.Ok() && e < c.steps.size() && c.steps[e].lossDb
                                        ? *c.steps[e].lossDb
                                        : kNoLoss);
}

// A point that could not be carried keeps its reason and gets NaN losses. It still takes one slot
// in points and chain.size() slots in elementLossDb.
void NoFigures(std::size_t elements, double mhz, const Complex &load, const char *why,
               ChainSweep &out) {
    ExactPoint p;
    p.mhz = mhz;
    p.load = load;
    p.why = why;
    out.points.push_back(p);
    out.elementLossDb.insert(out.elementLossDb.end(), elements, kNoLoss);
}

} // namespace

// Example: after 5 in a chain of 3 gives 3, after -1 gives 3, and after 0 or -2 gives 0.
std::size_t MeasuredBehind(int after, std::size_t elements) {
    if (after == kMeasuredAtTransmitter) return elements;
    if (after <= 0) return 0;
    return std::min(static_cast<std::size_t>(after), elements);
}

bool MainLineAlone(std::span<const ChainElement> chain) {
    if (chain.size() != 1) return false;
    const auto *l = std::get_if<ChainLine>(&chain[0]);
    return l && l->main;
}

// A 0 is returned both for a main line at index 0 and when no line is marked main, so 0 alone does
// not prove a main line sits there.
std::size_t MainLineIndex(std::span<const ChainElement> chain) {
    for (std::size_t i = 0; i < chain.size(); ++i)
        if (const auto *l = std::get_if<ChainLine>(&chain[i]); l && l->main) return i;
    return 0;
}

ChainSweep ChainBandSweep(const ExactBand &band, const FeedChain &chain, double sourceOhms,
                          double watts, int points) {
    ChainSweep out;
    out.elements = chain.size();
    // A band starting at 0 gives no points, while elements still holds the chain's size.
    if (band.startMhz == 0) return out;
    // The lone main line goes through ExactSweep itself. elements is set to 0, so no per-element
    // losses are kept.
    if (MainLineAlone(chain)) {
        out.elements = 0;
        out.points = ExactSweep(band, std::get<ChainLine>(chain[0]).line, sourceOhms, watts, points);
        return out;
    }
    ClearUpperVectorState();
    // For example, a request of 1 point becomes 2, and anything over kExactSweepMaxPoints becomes
    // that maximum.
    const int n = std::clamp(points, 2, kExactSweepMaxPoints);
    // The chain is guarded once with the band's start frequency, outside the loop, and every point
    // uses that guarded copy.
    const FeedChain guarded = GuardedChain(chain, band.startMhz);
    out.points.reserve(n);
    out.elementLossDb.reserve(static_cast<std::size_t>(n) * chain.size());
    ChainPoint c;
    for (int i = 0; i < n; ++i) {
        double mhz = 0;
        Complex load;
        BandPointAt(band, i, n, mhz, load);
        Carry(guarded, mhz, load, sourceOhms, watts, out, c);
    }
    return out;
}

ChainSweep ChainMeasuredSweep(std::span<const MeasuredPoint> points, const FeedChain &chain,
                              double sourceOhms, double watts, int after) {
    ChainSweep out;
    out.elements = chain.size();
    const std::size_t behind = MeasuredBehind(after, chain.size());
    // The direct MeasuredSweep path is taken only when nothing lies between the measurement and
    // the antenna. A lone main line measured at the transmitter still goes through ChainBack.
    if (MainLineAlone(chain) && behind == 0) {
        out.elements = 0;
        out.points = MeasuredSweep(points, std::get<ChainLine>(chain[0]).line, sourceOhms, watts);
        return out;
    }
    ClearUpperVectorState();
    const FeedChain guarded = GuardedChain(chain, LowestMhz(points));
    out.points.reserve(points.size());
    out.elementLossDb.reserve(points.size() * chain.size());
    ChainPoint c;
    for (const MeasuredPoint &p : points) {
        Complex antenna{p.r, p.x};
        if (behind > 0) {
            // The first `behind` elements, counted from the antenna, are undone, so the load
            // passed to Carry is the antenna's own impedance.
            const CarriedBack back = ChainBack(guarded, behind, p.mhz, antenna);
            if (!back.Ok()) {
                NoFigures(chain.size(), p.mhz, antenna, back.why, out);
                continue;
            }
            antenna = back.z;
        }
        Carry(guarded, p.mhz, antenna, sourceOhms, watts, out, c);
    }
    return out;
}

RemoteTunerSweep RemoteTunerAlong(const Tuner &tuner, const FeedChain &chain, double guardMhz,
                                  std::span<const ExactPoint> antennas, double sourceOhms,
                                  double watts) {
    RemoteTunerSweep out;
    out.elements = chain.size();
    ClearUpperVectorState();
    const FeedChain guarded = GuardedChain(chain, guardMhz);
    out.points.reserve(antennas.size());
    out.elementLossDb.reserve(antennas.size() * chain.size());
    // A seed of 0 gives the first search no start point.
    double nearC2 = 0;
    for (const ExactPoint &a : antennas) {
        StationPoint s;
        // An antenna point without figures keeps its reason and the input power and gets NaN
        // losses. It leaves nearC2 unchanged.
        if (!a.Ok()) {
            s.tuner.why = a.why;
            s.tuner.wattsIn = watts;
            s.station.wattsIn = watts;
            out.points.push_back(std::move(s));
            out.elementLossDb.insert(out.elementLossDb.end(), chain.size(), kNoLoss);
            continue;
        }
        const ChainStationPoint c = ChainStationAt(tuner, TunerPlace::Antenna, guarded, a.mhz,
                                                   a.load, sourceOhms, watts, nearC2);
        for (std::size_t e = 0; e < chain.size(); ++e)
            out.elementLossDb.push_back(c.chain.Ok() && e < c.chain.steps.size() &&
                                                c.chain.steps[e].lossDb
                                            ? *c.chain.steps[e].lossDb
                                            : kNoLoss);
        s.tuner = c.tuner;
        s.station = c.station;
        // Only a matched high-pass T with three parts seeds the next search, using its third
        // part's value. Any other computed point resets the seed to 0.
        nearC2 = tuner.network == TunerNetwork::HighPassT && s.tuner.matched && s.tuner.partCount == 3
                     ? s.tuner.parts[2].value
                     : 0;
        out.points.push_back(std::move(s));
    }
    return out;
}

namespace {

void CsvNumber(std::string &out, double v, int digits) {
    // -0.0 compares equal to 0, so this assignment stores +0 before formatting.
    if (v == 0) v = 0; // no "-0"
    std::array<char, 40> buf{};
    if (digits > 0) {
        // With digits 4, 1.23456 is written as 1.235. With digits 0, to_chars writes the shortest
        // text that reads back to the same double.
        const int n = std::snprintf(buf.data(), buf.size(), "%.*g", digits, v);
        out.append(buf.data(), static_cast<std::size_t>(std::max(n, 0)));
        return;
    }
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), v);
    out.append(buf.data(), res.ptr);
}

void CsvQuoted(std::string &out, const std::string &text) {
    out += '"';
    for (const char c : text) {
        // Embedded quotes are doubled, so a name a"b becomes "loss a""b (dB)".
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

} // namespace

std::string WithElementColumns(const std::string &csv, std::span<const std::string> names,
                               std::span<const CsvLosses> bands, int digits) {
    const std::size_t k = names.size();
    std::string out;
    out.reserve(csv.size() + csv.size() / 4);
    bool header = false;
    std::size_t band = 0, point = 0;
    std::size_t at = 0;
    // A last line without CRLF still gets one appended. at then passes the end and stops the loop.
    while (at < csv.size()) {
        std::size_t end = csv.find("\r\n", at);
        if (end == std::string::npos) end = csv.size();
        const std::string_view line(csv.data() + at, end - at);
        out.append(line);
        // Lines starting "# " before the first other line are notes, copied unchanged. That first
        // other line is the header, and every later line, whatever it starts with, is a data row.
        if (!header && !line.starts_with("# ")) {
            header = true;
            for (const std::string &name : names) {
                out += ',';
                CsvQuoted(out, "loss " + name + " (dB)");
            }
        } else if (header) {
            // Moves on once a band's rows are used up, skipping bands of 0 rows. Example: with
            // rows 2 and 3 and k 2, the third data row is band 1's point 0, read from its
            // lossDb[0] and lossDb[1].
            while (band < bands.size() && point >= bands[band].rows) {
                ++band;
                point = 0;
            }
            // Rows past the last band, or a band whose losses are too few, still get k commas but
            // leave the fields empty.
            const bool has = band < bands.size() && (point + 1) * k <= bands[band].lossDb.size();
            for (std::size_t e = 0; e < k; ++e) {
                out += ',';
                if (has && !std::isnan(bands[band].lossDb[point * k + e]))
                    CsvNumber(out, bands[band].lossDb[point * k + e], digits);
            }
            ++point;
        }
        out += "\r\n";
        at = end + 2;
    }
    return out;
}

std::string ChainNames(std::span<const ChainElement> chain, const std::string &main) {
    std::string s;
    for (const ChainElement &e : chain) {
        if (!s.empty()) s += ", ";
        s += ChainElementName(e, main);
    }
    return s;
}

} // namespace varnok
