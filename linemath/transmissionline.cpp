#include "linemath/transmissionline.h"

#include "linemath/hyperbolic.h"

namespace varnok {

Complex LineZin(const Complex &zl, const Complex &zc, const Complex &gammaL) {
    Complex sh, ch;
    CSinhCosh(gammaL, sh, ch);
    const Complex num = CAdd(CMul(zl, ch), CMul(zc, sh));
    const Complex den = CAdd(CMul(zl, sh), CMul(zc, ch));
    return CMul(zc, CDiv(num, den));
}

} // namespace varnok
