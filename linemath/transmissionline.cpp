#include "linemath/transmissionline.h"

#include <cmath>

#include "core/noresult.h"
#include "linemath/hyperbolic.h"

namespace varnok {

namespace {

bool IsZero(const Complex &z) {
    return z.Re == 0 && z.Im == 0;
}
bool IsFinite(const Complex &z) {
    return std::isfinite(z.Re) && std::isfinite(z.Im);
}

} // namespace

Complex LineZin(const Complex &zl, const Complex &zc, const Complex &gammaL) {
    if (IsZero(gammaL)) return zl;
    const bool opaque = gammaL.Re > kOpaqueNepers;
    if (opaque && !std::isfinite(std::exp(gammaL.Re))) return zc;
    Complex sh, ch;
    CSinhCosh(gammaL, sh, ch);
    const Complex num = CAdd(CMul(zl, ch), CMul(zc, sh));
    const Complex den = CAdd(CMul(zl, sh), CMul(zc, ch));
    const Complex zin = CMul(zc, CDiv(num, den));
    if (IsFinite(zin)) return zin;
    if (opaque) return zc;
    throw NoResult{"the impedance is out of range", Culprit::Size};
}

Complex LineZload(const Complex &zin, const Complex &zc, const Complex &gammaL) {
    if (IsZero(gammaL)) return zin;
    Complex sh, ch;
    CSinhCosh(gammaL, sh, ch);
    const Complex num = CSub(CMul(zc, sh), CMul(zin, ch));
    const Complex den = CSub(CMul(zin, sh), CMul(zc, ch));
    const Complex zl = CMul(zc, CDiv(num, den));
    if (IsFinite(zl)) return zl;
    throw NoResult{gammaL.Re > kOpaqueNepers ? "the line loss is too large"
                                             : "the impedance is out of range",
                   Culprit::Size};
}

} // namespace varnok
