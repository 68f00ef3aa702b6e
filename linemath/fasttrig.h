// sin and cos together, and atan2, for the exact line's inner loop: the
// classic fdlibm kernels (polynomials on a reduced argument, within about one
// unit in the last place of the library's results) without the library's
// general machinery for huge arguments, rounding modes and errno, which cost
// the line point more than its arithmetic.
//
// The polynomial coefficients and the argument reduction's constants are
// fdlibm's: "Copyright (C) 1993 by Sun Microsystems, Inc. All rights
// reserved. Developed at SunPro, a Sun Microsystems, Inc. business.
// Permission to use, copy, modify, and distribute this software is freely
// granted, provided that this notice is preserved."
//
// SinCosLine takes arguments up to kSinCosLineLimit in size (the phase of a
// line of kilometres at hundreds of MHz); beyond that, and for a non-finite
// argument, it hands over to the library.
#pragma once

#include <cmath>

namespace varnok {

inline constexpr double kSinCosLineLimit = 1e6; // radians

namespace fasttrig {

// sin x and cos x for |x| ≤ π/4 (fdlibm's __kernel_sin and __kernel_cos with
// no tail).
inline void KernelSinCos(double x, double &s, double &c) {
    constexpr double S1 = -1.66666666666666324348e-01, S2 = 8.33333333332248946124e-03,
                     S3 = -1.98412698298579493134e-04, S4 = 2.75573137070700676789e-06,
                     S5 = -2.50507602534068634195e-08, S6 = 1.58969099521155010221e-10;
    constexpr double C1 = 4.16666666666666019037e-02, C2 = -1.38888888888741095749e-03,
                     C3 = 2.48015872894767294178e-05, C4 = -2.75573143513906633035e-07,
                     C5 = 2.08757232129817482790e-09, C6 = -1.13596475577881948265e-11;
    const double z = x * x, w = z * z;
    const double rs = S2 + z * (S3 + z * S4) + z * w * (S5 + z * S6);
    s = x + z * x * (S1 + z * rs);
    const double rc = z * (C1 + z * (C2 + z * C3)) + w * w * (C4 + z * (C5 + z * C6));
    const double hz = 0.5 * z, one = 1.0 - hz;
    c = one + (((1.0 - one) - hz) + z * rc);
}

} // namespace fasttrig

// sin x and cos x.
inline void SinCosLine(double x, double &s, double &c) {
    if (!(std::fabs(x) <= kSinCosLineLimit)) {
        s = std::sin(x);
        c = std::cos(x);
        return;
    }
    // x − k·π/2 in three parts (Cody and Waite): k·P1 and k·P2 are exact for
    // |k| < 2^20, and the remainder keeps some 100 bits of π/2.
    constexpr double kTwoOverPi = 6.36619772367581382433e-01;
    constexpr double P1 = 1.57079632673412561417e+00, P2 = 6.07710050630396597660e-11,
                     P3 = 2.02226624879595063154e-21;
    constexpr double kRound = 6755399441055744.0; // 1.5·2^52: adding it rounds to an integer
    const double k = (x * kTwoOverPi + kRound) - kRound;
    const double r = ((x - k * P1) - k * P2) - k * P3;
    double sr = 0, cr = 0;
    fasttrig::KernelSinCos(r, sr, cr);
    // The quadrant by table, not by branches: it differs from point to point
    // in no pattern a branch predictor could follow.
    const int q = static_cast<int>(static_cast<long long>(k) & 3);
    const double parts[2] = {sr, cr};
    constexpr double kSinSign[4] = {1, 1, -1, -1}, kCosSign[4] = {1, -1, -1, 1};
    s = kSinSign[q] * parts[q & 1];
    c = kCosSign[q] * parts[(q & 1) ^ 1];
}

// atan2(y, x), in (−π, π]; for finite arguments not both 0, else the library's.
inline double Atan2Line(double y, double x) {
    const double ax = std::fabs(x), ay = std::fabs(y);
    if (!(ax + ay > 0) || !std::isfinite(ax + ay) || ay > 1e300 || ax > 1e300)
        return std::atan2(y, x);
    // atan of t = min/max (0 ≤ t ≤ 1), by fdlibm's reduction to |t'| ≤ 7/16.
    constexpr double atanhi[] = {4.63647609000806093515e-01, 7.85398163397448278999e-01};
    constexpr double atanlo[] = {2.26987774529616870924e-17, 3.06161699786838301793e-17};
    constexpr double aT[] = {3.33333333333329318027e-01,  -1.99999999998764832476e-01,
                             1.42857142725034663711e-01,  -1.11111104054623557880e-01,
                             9.09088713343650656196e-02,  -7.69187620504482999495e-02,
                             6.66107313738753120669e-02,  -5.83357013379057348645e-02,
                             4.97687799461593236017e-02,  -3.65315727442169155270e-02,
                             1.62858201153657823623e-02};
    const bool swap = ay > ax;
    const double num = swap ? ax : ay, den = swap ? ay : ax;
    double t = num / den;
    int id = -1;
    if (t >= 0.4375) {
        if (t < 0.6875) {
            id = 0;
            t = (2.0 * num - den) / (2.0 * den + num); // (2t − 1)/(2 + t)
        } else {
            id = 1;
            t = (num - den) / (num + den); // (t − 1)/(t + 1)
        }
    }
    const double z = t * t, w = z * z;
    const double s1 = z * (aT[0] + w * (aT[2] + w * (aT[4] + w * (aT[6] + w * (aT[8] + w * aT[10])))));
    const double s2 = w * (aT[1] + w * (aT[3] + w * (aT[5] + w * (aT[7] + w * aT[9]))));
    double a = id < 0 ? t - t * (s1 + s2) : atanhi[id] - ((t * (s1 + s2) - atanlo[id]) - t);
    // Back to the octant of (x, y).
    constexpr double kPiHi = 3.14159265358979311600e+00, kPiLo = 1.22464679914735317723e-16;
    constexpr double kHalfPiHi = 1.57079632679489655800e+00, kHalfPiLo = 6.12323399573676603587e-17;
    if (swap) a = (kHalfPiHi - a) + kHalfPiLo;
    if (x < 0) a = (kPiHi - a) + kPiLo;
    return y < 0 || (y == 0 && std::signbit(y)) ? -a : a;
}

} // namespace varnok
