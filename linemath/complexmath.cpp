#include "linemath/complexmath.h"

#include "linemath/noresult.h"

namespace varnok {

Complex CDiv(const Complex &a, const Complex &b) {
    const double m = CAbsSq(b);
    if (m == 0) throw NoResult{"division by an impedance of 0"};
    const Complex c = CConj(b);
    const Complex p = CMul(a, c);
    const double r = 1 / m;
    return CScale(p, r);
}

} // namespace varnok
