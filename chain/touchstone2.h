// A measured two-port from a Touchstone version 1 two-port file (.s2p).
//
//   - `!` starts a comment; blanks and tabs separate entries; case is ignored.
//   - The option line `# [Hz|kHz|MHz|GHz] [S|Y|Z] [RI|MA|DB] [R n]` comes before
//     the first data; words left out take GHz, S, MA, R 50; only the first
//     option line counts.
//   - Each frequency holds nine numbers: the frequency, then N11, N21, N12, N22
//     (in that order, as the format has it), each as a pair in RI, MA or DB,
//     angles in degrees. A record may run over several lines.
//   - Y and Z are normalised to R: S = (z − 1)(z + 1)⁻¹, S = (1 − y)(1 + y)⁻¹.
//   - The noise parameters that may follow (a frequency not above the last
//     one at the start of a line) end the S-parameters.
// Frequencies rise strictly; a fault names its line.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "linemath/complexmath.h"

namespace varnok {

struct SParams {
    double mhz = 0;
    Complex s11, s21, s12, s22;
};

struct TwoPortData {
    std::vector<SParams> points; // rising frequency
    double refOhms = 50;         // the reference resistance of the S-parameters
};

struct TwoPortRead {
    std::optional<TwoPortData> data;
    std::string error; // "choke.s2p, line 7: what" when no data
};

TwoPortRead ReadTouchstone2(std::string_view bytes, std::string_view name);
TwoPortRead ReadTouchstone2File(const std::filesystem::path &file);

// The S-parameters at `mhz`, each taken on the straight line (real and
// imaginary part) between the points around it; empty outside the file's
// frequencies.
std::optional<SParams> SParamsAt(const TwoPortData &data, double mhz);

} // namespace varnok
