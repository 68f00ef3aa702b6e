// Complex arithmetic in the exact order of operations the line transforms are
// written in. std::complex is not used on purpose: its division and
// multiplication order differ, and the printed figures depend on the order.
#pragma once

namespace varnok {

struct Complex {
    double Re = 0;
    double Im = 0;
};

inline Complex CAdd(const Complex &a, const Complex &b) {
    return {a.Re + b.Re, a.Im + b.Im};
}
inline Complex CSub(const Complex &a, const Complex &b) {
    return {a.Re - b.Re, a.Im - b.Im};
}
inline Complex CConj(const Complex &a) {
    return {a.Re, -a.Im};
}
inline Complex CMul(const Complex &a, const Complex &b) {
    return {a.Re * b.Re - a.Im * b.Im, a.Re * b.Im + a.Im * b.Re};
}
inline Complex CScale(const Complex &a, double k) {
    return {k * a.Re, k * a.Im};
}
inline double CAbsSq(const Complex &a) {
    return a.Re * a.Re + a.Im * a.Im;
}
inline Complex CMake(double x, double y) {
    return {x, y};
}

// a / b as a · conj(b) · (1 / |b|²): the reciprocal is formed once and both
// parts are scaled by it (not each divided by |b|²). Throws NoResult when b is
// 0 or so small that 1 / |b|² overflows (no quotient exists).
Complex CDiv(const Complex &a, const Complex &b);

} // namespace varnok
