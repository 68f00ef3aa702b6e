// Measured antenna impedances: an analyser's sweep, read from a Touchstone
// version 1 one-port file (.s1p) or from a CSV export in any of the common
// layouts; also the impedances of nec2c's printed output (core/nec.h).
//
// Touchstone version 1, one port:
//   - `!` starts a comment, on a line of its own or after the data; blanks and
//     tabs separate the entries; lines end with CR LF, LF or CR; case is
//     ignored everywhere.
//   - The option line `# [Hz|kHz|MHz|GHz] [S|Y|Z] [RI|MA|DB] [R n]` must come
//     before the first data line; its words may stand in any order, each at
//     most once, and a word left out takes the format's default: GHz, S, MA,
//     R 50. Only the first option line counts: later ones are ignored, as the
//     format prescribes. H and G parameters are refused.
//   - A data line holds exactly three numbers: frequency, then the value as
//     real and imaginary part (RI), magnitude and angle (MA) or 20·log10 of
//     the magnitude and angle (DB); angles in degrees.
//   - In version 1 files Y and Z values are normalised to R n, as S is:
//     Z = R·z, Z = R/y, Z = R·(1 + S)/(1 − S). S = 1 and Y = 0 (an open
//     circuit) have no finite impedance and are an error on their line.
//   - Version 2 keywords (`[Version]` and the like) are refused.
//
// CSV, as analysers and spreadsheets write it: the first line that is not
// blank (nor a "!" comment) is the heading, possibly behind "#"
// ("#Frequency(MHz);R;X"). Its columns are separated by ";" (when it holds
// one), else by "," (else by a tab). The data lines use the separator of the
// heading, or, when the first data line does not hold it, their own ("#Freq;
// R;X" above "14.2,50,-10"); where that is ";" or a tab, one comma in a number
// is its decimal point ("14,2"). A "#" line after the heading is a comment.
// Columns are found by the words of their heading, words being the runs of
// ASCII letters, so "Freq(MHz)", "Frequency [Hz]" and "R(Ω)" are all read:
//   - the frequency: first word "f", "freq", "frequency" or a unit, optionally
//     with a unit among Hz, kHz, MHz, GHz (MHz when none is given);
//   - R: "r", "rs", "resistance", "zreal", "Re(Z)"; X: "x", "xs", "jx",
//     "reactance", "zimag", "Im(Z)"; each optionally with "ohm"/"ohms";
//   - or S11 as real and imaginary part ("Real", "S11_Imag", "<trace>_Real"),
//     taken against 50 ohms;
//   - or |Z| ("|Z|", "zmag") and its phase in degrees ("Theta", "zphase");
//   - or |S11| and its phase in degrees ("Phase"): as return loss in dB
//     ("Return Loss(dB)", either sign), in dB ("S11 dB") or linear ("Mag").
// The first pair found in that order gives the impedance; other columns (SWR,
// Rp, ...) are ignored. A field may be in double quotes. Every data line has
// as many fields as the heading; blank lines are ignored. A file whose first
// line holds three numbers has no heading: each line is frequency in MHz, R
// and X.
//
// Both: a UTF-8 byte order mark at the start is skipped; UTF-16 text, with a
// byte order mark or without, is refused as such (core/textkind.h). Numbers are read
// independently of the locale. The points come out sorted by frequency, with
// the frequency in MHz; a frequency of 0 is accepted, a negative one, a
// repeated one or a figure that is not finite is an error. Any fault ends the
// reading with one error naming the file, the line and what was wrong, and no
// points.
//
// Plain C++: the window passes in the file and shows the error's text.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varnok {

// Largest file ReadMeasuredFile reads: 64 MiB, far above any analyser's sweep
// (200 000 points of a Touchstone file take about 8 MB).
inline constexpr std::size_t kMostMeasuredBytes = std::size_t{64} << 20;

// One measured impedance R + jX at a frequency.
struct MeasuredPoint {
    double mhz = 0; // frequency, MHz
    double r = 0;   // resistance, ohms
    double x = 0;   // reactance, ohms
};

// Why a file could not be read.
struct MeasuredError {
    std::string file;     // the name the reader was given
    std::size_t line = 0; // line of the fault counted from 1; 0 for the file as a whole
    std::string what;     // what was wrong, in words

    // "antenna.s1p, line 12: what" or, for the whole file, "antenna.s1p: what".
    std::string Text() const;
};

// Outcome of reading: the points, or the error and no points.
struct Measurement {
    std::vector<MeasuredPoint> points; // strictly increasing frequency
    std::optional<MeasuredError> error;

    bool Ok() const { return !error.has_value(); }
};

enum class MeasuredFormat {
    Detect,     // by the name's extension, else by the content (MeasuredFormatOf)
    Touchstone, // Touchstone version 1, one port
    Csv,        // frequency, R and X with a heading
    NecOutput,  // the printed output of nec2c or another NEC-2 (core/nec.h)
};

// The format `Detect` takes: CSV for a name ending in ".csv", Touchstone for
// ".s1p" or ".ts" (case ignored); NEC output when the text holds NEC's
// "ANTENNA INPUT PARAMETERS" or its banner; otherwise Touchstone when the first line
// that is not blank starts with "!", "[" or "#" and a word of an option line,
// CSV when it starts with anything else ("#Freq;R;X" among them).
MeasuredFormat MeasuredFormatOf(std::string_view name, std::string_view bytes);

// Reads a measurement from a file's bytes; `name` is used in messages and,
// with `Detect`, to choose the format.
Measurement ReadMeasured(std::string_view bytes, std::string_view name,
                         MeasuredFormat format = MeasuredFormat::Detect);

// Reads the regular file `file` (at most kMostMeasuredBytes) with ReadMeasured;
// messages name it by its last component. A folder, a pipe or a device is
// refused without waiting on it.
Measurement ReadMeasuredFile(const std::filesystem::path &file,
                             MeasuredFormat format = MeasuredFormat::Detect);

// The impedance at `mhz` of points sorted by rising frequency, R and X each
// taken on the straight line between the two points around it:
//   Z = Z_k + (Z_k+1 − Z_k)·(f − f_k)/(f_k+1 − f_k).
// A frequency of a point gives that point. Empty outside the first to the
// last frequency, for no points, and for a frequency that is not finite.
std::optional<MeasuredPoint> MeasuredAt(const std::vector<MeasuredPoint> &points, double mhz);

} // namespace varnok
