#include "linemath/complexmath.h"

#include <cmath>

#include "core/noresult.h"

namespace varnok {

Complex CDiv(const Complex &a, const Complex &b) {
    const double m = CAbsSq(b);
    const Complex c = CConj(b);
    const Complex p = CMul(a, c);
    const double r = 1 / m;
    // |b|² of 0 (or so small that its reciprocal overflows): no finite quotient.
    if (m == 0 || !std::isfinite(r)) throw NoResult{"an impedance is out of range", Culprit::Size};
    return CScale(p, r);
}

} // namespace varnok
