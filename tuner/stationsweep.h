// The station along a swept band: at every point the tuner matched to the
// line's input impedance, and the power that reaches the antenna through both;
// the band's summary of it, and the CSV of a sweep with the station's columns.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "linemath/exactsweep.h"
#include "linemath/sweepcsv.h"
#include "tuner/tuner.h"

namespace varnok {

struct StationPoint {
    TunerSolution tuner;
    StationFigures station;
};

// At each line point with figures (ExactSweep or MeasuredSweep, computed at
// any power into the line): SolveTuner with the point's input impedance and
// frequency, `sourceOhms` and `watts` (PW IN), then StationAt. A point without
// line figures gets a tuner that is not matched, with the line's reason.
std::vector<StationPoint> StationSweep(const Tuner &tuner, std::span<const ExactPoint> points,
                                       double sourceOhms, double watts);

struct FigureRange {
    double min = 0;
    double max = 0;
};

// The summary of a band's station. Ranges and highest figures are taken over
// the matched points and are empty when none is matched.
struct StationSummary {
    int points = 0;    // points with line figures
    int unmatched = 0; // of them, those the tuner cannot match
    std::string firstWhy; // the reason at the first of them
    double firstUnmatchedMhz = 0;
    std::optional<FigureRange> tunerLossDb;
    std::optional<FigureRange> totalLossDb; // tuner and line
    std::optional<FigureRange> efficiency;  // P_antenna / PW IN, 0..1
    std::optional<AtFrequency> highestCapPeakVolts; // across any capacitor, V peak
    std::optional<AtFrequency> highestCoilRmsAmps;  // through any coil, A RMS
    bool hasLossFigure = true; // false for the automatic tuner, which has none
    // Some matched point puts a capacitor (a coil) above its rating.
    bool capOverRating = false;
    bool coilOverRating = false;

    // Every point with figures matched (and there is at least one).
    bool MatchedWholeBand() const { return points > 0 && unmatched == 0; }
};

StationSummary SummariseStation(std::span<const ExactPoint> points,
                                std::span<const StationPoint> station);

// The header of the station's columns that StationCsv adds after the note.
extern const char *const kStationCsvHeader;

// SweepCsv of `bands` with the station's columns after each row: matched
// (yes/no), tuner loss (dB), total loss (dB), P antenna (W), efficiency (%),
// then for up to three parts their value (pF or µH) and stress (capacitor:
// peak V; coil: RMS A), and the reason where not matched (in double quotes)
// or, where matched, the parts above their ratings.
// `station[i]` belongs to `bands[i]`, point for point.
// The distances of the line's columns in `unit`, as SweepCsv.
std::string StationCsv(std::span<const CsvBand> bands,
                       std::span<const std::vector<StationPoint>> station,
                       LengthUnit unit = LengthUnit::Feet);
// The same with the notes, digits and unit of `style`, as SweepCsv takes them.
std::string StationCsv(std::span<const CsvBand> bands,
                       std::span<const std::vector<StationPoint>> station, const CsvStyle &style);

} // namespace varnok
