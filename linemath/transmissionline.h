// Input impedance of a lossy transmission line.
#pragma once

#include "linemath/complexmath.h"

namespace varnok {

// Zin = Zc · (ZL·cosh γl + Zc·sinh γl) / (ZL·sinh γl + Zc·cosh γl), the quotient
// formed first. ZL: load, Zc: characteristic impedance (ohms); gammaL: attenuation
// (nepers) + j phase length (radians) of the whole line. Throws NoResult when
// the denominator is 0 or the loss overflows.
Complex LineZin(const Complex &zl, const Complex &zc, const Complex &gammaL);

} // namespace varnok
