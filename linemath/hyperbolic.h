// Complex hyperbolic sine and cosine of one argument.
#pragma once

#include "linemath/complexmath.h"

namespace varnok {

// sinh z and cosh z of z = a + jb from one exponential and its reciprocal:
//   sinh z = (sinh a · cos b, cosh a · sin b), cosh z = (cosh a · cos b, sinh a · sin b).
// Throws NoResult when e^a overflows (an attenuation above about 709 nepers).
void CSinhCosh(const Complex &z, Complex &sh, Complex &ch);

} // namespace varnok
