// The fine sweeps of several bands as comma-separated text, one row per point.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "core/units.h"
#include "linemath/exactline.h"

namespace varnok {

// The points of one band and the band's number, as the first column shows it.
struct CsvBand {
    int band = 0;
    std::span<const ExactPoint> points;
    std::string label = {}; // when not empty, the first column instead of the number (in quotes)
};

// The header line of SweepCsv in feet, the unit of each column in parentheses.
extern const char *const kSweepCsvHeader;
// The header line in `unit`: "(ft)" or "(m)" after the distances.
std::string SweepCsvHeader(LengthUnit unit);

// The sweeps as CSV text (RFC 4180, CR LF line ends), a header line first and
// then one row per point, bands in the order given:
//   band, f (MHz), load R and X (ohm), input R and X (ohm), SWR tx (against the
//   source), SWR ant (against ZR), matched loss (dB), total loss (dB),
//   P load (W), Vmax RMS (V), Vmax from load (ft), Imax RMS (A),
//   Imax from load (ft), note.
// With `unit` metres the two distances are in metres, "(m)" in the header.
// Numbers have a dot as decimal point whatever the process locale, in the
// shortest form that reads back to the same double (std::to_chars); a zero is
// written "0", never "-0". A point without figures keeps band, frequency and
// load, leaves the other figures empty and gives its reason in the note, in
// double quotes. A figure that does not exist for a point with figures (an SWR
// of total reflection, the total loss into a load without resistance) is
// empty too.
std::string SweepCsv(std::span<const CsvBand> bands, LengthUnit unit = LengthUnit::Feet);

// How SweepCsv writes: lines of notes before the header, and the precision.
struct CsvStyle {
    // Each written as a line of its own before the header, after "# " (what
    // the sweep shows: the feedline, source and power). A line end inside a
    // note is written as a blank.
    std::vector<std::string> notes;
    // Significant digits of every figure but the frequency; 0: the shortest
    // form that reads back to the same double. With digits, the frequency is
    // written to the hertz (six decimals of MHz, trailing zeros dropped), so
    // that no 1.8760000000000001 MHz of a step's rounding shows.
    int digits = 0;
    LengthUnit unit = LengthUnit::Feet; // of the two distances, as SweepCsv's `unit`
};

// Significant digits a reader of the sweep can use: far finer than any
// antenna or line is known, coarse enough to drop the rounding of the sweep.
inline constexpr int kCsvDigits = 7;

// SweepCsv with notes and precision.
std::string SweepCsv(std::span<const CsvBand> bands, const CsvStyle &style);

// The note lines of `style` as SweepCsv writes them before its header.
std::string CsvNoteLines(const CsvStyle &style);

// Where the loss comes from, in one line: "loss from the table: <line>" for a
// table line, else the typed figure and its √f scaling, per 100 ft or 100 m.
std::string LossNote(const ExactFeedline &line, LengthUnit unit = LengthUnit::Feet);
// The feedline, source and power in one line, as the exports' notes name them:
// "Feedline: Window line (ZR 400 ohm, VF 0.902), 58 ft, loss from the table:
// Window line; source 50 ohm, 100 W", lengths in `unit`. Without the length
// when `withLength` is false (a scan of lengths has none of its own).
std::string FeedlineNote(const ExactFeedline &line, double sourceOhms, double watts,
                         LengthUnit unit, bool withLength = true);

} // namespace varnok
