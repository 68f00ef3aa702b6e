// Input impedance of a lossy transmission line, and its inverse.
#pragma once

#include "linemath/complexmath.h"

namespace varnok {

// Attenuation above which a line is opaque: tanh γl is 1 to double precision
// beyond about 19 nepers, so the input shows Zc whatever the load.
inline constexpr double kOpaqueNepers = 20;

// Zin = Zc · (ZL·cosh γl + Zc·sinh γl) / (ZL·sinh γl + Zc·cosh γl), the quotient
// formed first. ZL: load, Zc: characteristic impedance (ohms); gammaL: attenuation
// (nepers) + j phase length (radians) of the whole line.
// Limits: γl = 0 (a line of no length) passes ZL through unchanged; a line so
// lossy that e^αl or the quotient overflows shows Zc. Throws NoResult when the
// denominator is 0 or the result is not a finite number otherwise.
Complex LineZin(const Complex &zl, const Complex &zc, const Complex &gammaL);

// The load that shows `zin` at the input, the inverse of LineZin:
// ZL = Zc · (Zc·sinh γl − Zin·cosh γl) / (Zin·sinh γl − Zc·cosh γl), the
// quotient formed first. γl = 0 gives Zin back unchanged. Throws NoResult when
// the denominator is 0 or e^αl overflows: an opaque line shows Zc for every
// load, so no single load belongs to its input.
Complex LineZload(const Complex &zin, const Complex &zc, const Complex &gammaL);

} // namespace varnok
