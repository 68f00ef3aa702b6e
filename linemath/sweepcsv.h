// The fine sweeps of several bands as comma-separated text, one row per point.
#pragma once

#include <span>
#include <string>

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

} // namespace varnok
