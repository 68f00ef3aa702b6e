// The line and tuner arithmetic is compiled for plain SSE2. On x86-64 an SSE
// instruction that runs while the upper halves of the AVX registers hold
// data (left so by AVX code that did not clear them, as some library and
// graphics code does) waits on that state: on the machines measured the
// exact sweep then took twice as long on the GUI thread, after a repaint,
// as in a process that had drawn nothing. `vzeroupper` clears the state; it
// costs about a cycle and touches no value the compiler keeps, since code
// built without AVX never uses the upper halves.
#pragma once

namespace varnok {

// Called where a long stretch of arithmetic begins (a sweep, a tuner along a
// sweep). Nothing where the processor has no AVX, or where this code is
// itself built for AVX (the compiler then clears the state itself).
inline void ClearUpperVectorState() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && !defined(__AVX__)
    static const bool avx = __builtin_cpu_supports("avx");
    if (avx) __asm__ volatile("vzeroupper");
#endif
}

} // namespace varnok
