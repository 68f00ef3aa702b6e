#include "tuner/stationsweep.h"

#include "core/figuretext.h"
#include "linemath/vectorstate.h"

namespace varnok {

std::vector<StationPoint> StationSweep(const Tuner &tuner, std::span<const ExactPoint> points,
                                       double sourceOhms, double watts) {
    std::vector<StationPoint> out;
    out.reserve(points.size());
    ClearUpperVectorState();
    // Each point starts the T's search where the two points before it carry
    // C2 (ln C2 moving on as it moved between them), from the point before
    // alone where only that one was matched or its C1 sat at a limit (the
    // search then begins on that edge), afresh where it was not matched
    // (SolveTunerNear).
    double nearC2 = 0, lastC2 = 0;
    bool carried = false;
    for (const ExactPoint &p : points) {
        StationPoint s;
        if (p.Ok()) {
            s.tuner = SolveTunerNear(tuner, p.zin, sourceOhms, p.mhz, watts, nearC2, carried);
        } else {
            s.tuner.why = p.why;
            s.tuner.wattsIn = watts;
        }
        s.station = StationAt(s.tuner, p);
        const double c2 =
            tuner.network == TunerNetwork::HighPassT && s.tuner.matched && s.tuner.partCount == 3
                ? s.tuner.parts[2].value
                : 0;
        const bool c1AtLimit = c2 > 0 && (s.tuner.parts[0].value == tuner.cap1.min ||
                                          s.tuner.parts[0].value == tuner.cap1.max);
        carried = c2 > 0 && lastC2 > 0 && !c1AtLimit;
        nearC2 = carried ? c2 * (c2 / lastC2) : c2;
        lastC2 = c2;
        out.push_back(std::move(s));
    }
    return out;
}

namespace {

void Widen(std::optional<FigureRange> &r, double v) {
    if (!r)
        r = FigureRange{v, v};
    else
        r = FigureRange{std::min(r->min, v), std::max(r->max, v)};
}

void Highest(std::optional<AtFrequency> &h, double v, double mhz) {
    if (!h || v > h->value) h = AtFrequency{v, mhz};
}

} // namespace

StationSummary SummariseStation(std::span<const ExactPoint> points,
                                std::span<const StationPoint> station) {
    StationSummary s;
    const std::size_t n = std::min(points.size(), station.size());
    for (std::size_t i = 0; i < n; ++i) {
        const ExactPoint &p = points[i];
        const StationPoint &st = station[i];
        if (!p.Ok()) continue;
        ++s.points;
        if (!st.station.matched) {
            if (s.unmatched++ == 0) {
                s.firstWhy = st.tuner.why;
                s.firstUnmatchedMhz = p.mhz;
            }
            continue;
        }
        if (!st.tuner.hasLossFigure) s.hasLossFigure = false;
        Widen(s.tunerLossDb, st.station.tunerLossDb);
        Widen(s.totalLossDb, st.station.totalLossDb);
        Widen(s.efficiency, st.station.efficiency);
        for (int k = 0; k < st.tuner.partCount; ++k) {
            const TunedPart &part = st.tuner.parts[k];
            if (part.kind == PartKind::Capacitor) {
                Highest(s.highestCapPeakVolts, part.peakVolts, p.mhz);
                s.capOverRating = s.capOverRating || part.OverRating();
            } else {
                Highest(s.highestCoilRmsAmps, part.rmsAmps, p.mhz);
                s.coilOverRating = s.coilOverRating || part.OverRating();
            }
        }
    }
    return s;
}

const char *const kStationCsvHeader =
    "tuner matched,tuner loss (dB),station loss (dB),P antenna (W),efficiency (%),"
    "part 1,part 1 value,part 1 stress,part 2,part 2 value,part 2 stress,"
    "part 3,part 3 value,part 3 stress,tuner note";

namespace {

// `v` after a comma, to `digits` significant digits as SweepCsv writes its
// figures (0: the shortest that reads back).
void Number(std::string &out, double v, int digits) {
    out += ',';
    out += SignificantFigure(v, digits);
}

void Quoted(std::string &out, const std::string &text) {
    out += ",\"";
    for (const char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

// The station's fields of one row, each with its leading comma.
void StationFields(std::string &out, const StationPoint &s, int digits) {
    const TunerSolution &t = s.tuner;
    out += s.station.matched ? ",yes" : ",no";
    if (s.station.matched) {
        if (t.hasLossFigure)
            Number(out, s.station.tunerLossDb, digits);
        else
            out += ',';
        Number(out, s.station.totalLossDb, digits);
        Number(out, s.station.wattsAntenna, digits);
        Number(out, 100 * s.station.efficiency, digits);
    } else {
        out += ",,,,";
    }
    for (int k = 0; k < 3; ++k) {
        if (s.station.matched && k < t.partCount) {
            const TunedPart &p = t.parts[k];
            const bool cap = p.kind == PartKind::Capacitor;
            Quoted(out, std::string(p.role) + (cap ? " (pF; peak V)" : " (\xC2\xB5H; RMS A)"));
            Number(out, p.value, digits);
            Number(out, cap ? p.peakVolts : p.rmsAmps, digits);
        } else {
            out += ",,,";
        }
    }
    if (s.station.matched) {
        // The parts above their ratings, as "input capacitor above its rating
        // of 3000 V peak".
        std::string over;
        for (int k = 0; k < t.partCount; ++k) {
            const TunedPart &p = t.parts[k];
            if (!p.OverRating()) continue;
            const bool cap = p.kind == PartKind::Capacitor;
            over += (over.empty() ? "" : "; ") + std::string(p.role) + " above its rating of " +
                    ProseFigure(p.rating) + (cap ? " V peak" : " A RMS");
        }
        if (over.empty())
            out += ',';
        else
            Quoted(out, over);
    } else {
        Quoted(out, t.why);
    }
}

} // namespace

std::string StationCsv(std::span<const CsvBand> bands,
                       std::span<const std::vector<StationPoint>> station, LengthUnit unit) {
    CsvStyle style;
    style.unit = unit;
    return StationCsv(bands, station, style);
}

std::string StationCsv(std::span<const CsvBand> bands,
                       std::span<const std::vector<StationPoint>> station, const CsvStyle &style) {
    // Each row is SweepCsv's row of one point: the same digits and unit, no notes.
    CsvStyle rowStyle = style;
    rowStyle.notes.clear();
    const std::string lineHeader = SweepCsvHeader(style.unit);
    const std::size_t headerLength = lineHeader.size() + 2;
    std::string out = CsvNoteLines(style);
    out += lineHeader;
    out += ',';
    out += kStationCsvHeader;
    out += "\r\n";
    for (std::size_t b = 0; b < bands.size(); ++b) {
        const CsvBand &band = bands[b];
        for (std::size_t i = 0; i < band.points.size(); ++i) {
            // The line's row as SweepCsv writes it, then the station's fields.
            const CsvBand one{band.band, band.points.subspan(i, 1), band.label};
            const std::string row = SweepCsv({&one, 1}, rowStyle);
            out.append(row, headerLength, row.size() - headerLength - 2);
            if (b < station.size() && i < station[b].size())
                StationFields(out, station[b][i], style.digits);
            else
                out += std::string(15, ',');
            out += "\r\n";
        }
    }
    return out;
}

} // namespace varnok
