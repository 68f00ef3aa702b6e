#include "linemath/hyperbolic.h"

#include <cmath>

#include "core/noresult.h"

namespace varnok {

void CSinhCosh(const Complex &z, Complex &sh, Complex &ch) {
    const double e = std::exp(z.Re);
    const double ei = 1 / e;
    if (!std::isfinite(e) || !std::isfinite(ei) || !std::isfinite(z.Im))
        throw NoResult{"the line loss is too large", Culprit::Size};
    const double c = std::cos(z.Im);
    const double s = std::sin(z.Im);
    const double hm = (e - ei) * 0.5;
    const double hp = (e + ei) * 0.5;
    sh = {hm * c, hp * s};
    ch = {hp * c, hm * s};
}

} // namespace varnok
