// How the linear-space forward chain keeps its numbers: each entry as a
// mantissa in [1, 2) and a power of two, so that no sum runs out of range;
// and the powers of two it scales earlier entries by. Shared by the
// one-stretch chain (PooledForward) and the four-lane one (PooledLanes),
// which must give the same doubles.
#ifndef FEROLITH_SCANNER_POOLEDNUMBERS_H
#define FEROLITH_SCANNER_POOLEDNUMBERS_H

#include <cmath>
#include <cstdint>
#include <cstring>

namespace pooled {

constexpr double kLn2 = 0.6931471805599453;

// 2^d for d between -1022 and 1023; 0 below (a term 2^-1022 below the
// previous entry's adds nothing to the sum), 2^1023 above.
inline double PowerOfTwo(std::int64_t d) {
    if (d < -1022) return 0.0;
    if (d > 1023) d = 1023;
    const std::uint64_t bits = static_cast<std::uint64_t>(d + 1023) << 52;
    double x;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

// x as mantissa * 2^exponent with the mantissa in [1, 2), x positive and
// normal; anything else (0, below the normal range, infinite, not a
// number) through frexp, or kept as it is.
inline void Split(double x, std::int64_t reference, double& mantissa, std::int64_t& exponent) {
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    const int field = static_cast<int>(bits >> 52);  // sign bit included: 0 for a positive x
    if (field > 0 && field < 0x7ff) {
        bits = (bits & ((std::uint64_t(1) << 52) - 1)) | (std::uint64_t(1023) << 52);
        std::memcpy(&mantissa, &bits, sizeof mantissa);
        exponent = reference + field - 1023;
        return;
    }
    if (x > 0 && std::isfinite(x)) {
        int e;
        mantissa = 2 * std::frexp(x, &e);
        exponent = reference + e - 1;
        return;
    }
    mantissa = x;
    exponent = reference;
}

}  // namespace pooled

#endif
