// ChainLogSum: LogSum(a, b) (base/Nucleotide.h) for the forward pass's
// chain, where the larger of a and b is a large total (the log-likelihood
// of a long prefix, |hi| >= 2^16) and the sum waits for the sum before it.
// There hi + log(exp(d) + 1) has its last bit set by hi's spacing of about
// 1e-11 or more, so a polynomial for log(exp(d) + 1) that is within about
// 1e-15 of the C library's gives the same rounded sum unless the exact sum
// lies within kMargin of a point halfway between two doubles. That is
// checked exactly (the rounding error of one addition is itself a double),
// and in that case, and wherever hi is smaller, the library's steps decide.
// Only for files compiled for AVX2 and FMA (see BeginAvx2Code.h), like
// MathKernels.h, whose helpers it uses; internal linkage.
#ifndef FEROLITH_FASTMATH_CHAINLOGSUM_H
#define FEROLITH_FASTMATH_CHAINLOGSUM_H

#include <cmath>
#include <cstdint>

#include "fastmath/MathKernels.h"
#include "fastmath/SoftplusTable.h"

namespace exactmath {
namespace {

// How far from a halfway point the polynomial's sum must lie: over 50
// times the largest gap between the polynomial (with its rounding) and the
// library's log(exp(d) + 1), a few 1e-16.
constexpr double kMargin = 0x1p-43;

// The totals from which the chain's sum can decide: below, the spacing of
// doubles is too near kMargin and the library's steps decide every sum.
constexpr double kLargeTotal = 0x1p16;

// A piece's polynomial at u (SoftplusTable), fused and in four strands.
__attribute__((always_inline)) inline double SoftplusPolynomial(const double* c, double u) {
    const double u2 = u * u;
    const double u4 = u2 * u2;
    const double low = __builtin_fma(__builtin_fma(c[3], u, c[2]), u2, __builtin_fma(c[1], u, c[0]));
    const double high = __builtin_fma(__builtin_fma(c[7], u, c[6]), u2, __builtin_fma(c[5], u, c[4]));
    return __builtin_fma(__builtin_fma(c[8], u4, high), u4, low);
}

// A piece of the table picked before the chain reaches a sum, from an
// estimate of its d: u = 16 d + shift on that piece.
struct SoftplusPiece {
    const double* coefficient;
    double shift;
};

__attribute__((always_inline)) inline SoftplusPiece PickPiece(const SoftplusTable& table, double estimate) {
    // k = estimate * 8 rounded to an integer, read from the low bits of a
    // sum with 1.5 * 2^52, and kept to the table.
    const double shifted = __builtin_fma(estimate, 8.0, 0x1.8p52);
    int k = static_cast<std::int32_t>(Bits(shifted));
    k = k < -SoftplusTable::kLast ? -SoftplusTable::kLast : k > 0 ? 0 : k;
    return {table.coefficient[k + SoftplusTable::kLast], -2.0 * k};
}

// log(exp(d) + 1) to within a few 1e-16, for -40 <= d <= 0, from the
// piece whose eighth holds d (u = 16 d + shift, exact but for one
// rounding).
__attribute__((always_inline)) inline double SoftplusNear(const SoftplusTable& table, double d) {
    const SoftplusPiece piece = PickPiece(table, d);
    return SoftplusPolynomial(piece.coefficient, __builtin_fma(d, 16.0, piece.shift));
}

// hi + soft in *out where that is sure to be hi + log(exp(d) + 1) as the
// library's steps give it (|hi| > soft >= 0, soft within a few 1e-16 of
// the library's log(exp(d) + 1)).
__attribute__((always_inline)) inline bool SureSum(double hi, double soft, double* out) {
    const double sum = hi + soft;
    // The exact sum hi + soft is sum + error.
    const double error = soft - (sum - hi);
    const std::uint64_t bits = Bits(sum);
    // Half the spacing of doubles on either side of sum, unless sum is a
    // power of two (below one the spacing halves).
    const double half = FromBits(bits & 0x7ff0000000000000ULL) * 0x1p-53;
    if ((bits & 0x000fffffffffffffULL) == 0 || !(std::fabs(error) < half - kMargin)) return false;
    *out = sum;
    return true;
}

// LogSum(a, b) from the table where that is sure to give its double: true
// with the sum in *out, or false where the library's steps must decide.
__attribute__((always_inline)) inline bool ChainLogSumByTable(const SoftplusTable& table, double a, double b,
                                                              double* out) {
    const double hi = a >= b ? a : b;
    const double lo = a >= b ? b : a;
    const double d = lo - hi;
    if (!(d >= -40 && std::fabs(hi) >= kLargeTotal)) return false;
    return SureSum(hi, SoftplusNear(table, d), out);
}

// LogSum(a, b) as exact (a function object giving the library's doubles)
// gives it: the same double, sooner where the larger is large.
template <class ExactSum>
__attribute__((always_inline)) inline double ChainLogSum(const SoftplusTable& table, double a, double b,
                                                         ExactSum exact) {
    double sum;
    return ChainLogSumByTable(table, a, b, &sum) ? sum : exact(a, b);
}

// ChainLogSum(table, acc, e, exact) with a piece picked ahead: where acc is
// the larger and d = e - acc falls in the piece's span, the chain goes
// straight from d to the polynomial, without looking up its piece. Any
// piece whose span holds d gives softplus(d) alike; a piece picked from a
// poor estimate only sends the sum the longer way.
template <class ExactSum>
__attribute__((always_inline)) inline double ChainLogSumFromPiece(const SoftplusTable& table,
                                                                  const SoftplusPiece& piece, double acc, double e,
                                                                  ExactSum exact) {
    if (acc >= e) {
        const double d = e - acc;
        const double u = __builtin_fma(d, 16.0, piece.shift);
        double sum;
        if (u >= SoftplusTable::kLowestU && u <= SoftplusTable::kHighestU && d >= -40 &&
            std::fabs(acc) >= kLargeTotal && SureSum(acc, SoftplusPolynomial(piece.coefficient, u), &sum))
            return sum;
    }
    return ChainLogSum(table, acc, e, exact);
}

}  // namespace
}  // namespace exactmath

#endif
