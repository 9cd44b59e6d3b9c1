// SoftplusTable: polynomials for softplus(d) = log(exp(d) + 1) on
// -40 <= d <= 0, one for each eighth of a unit, to within about 1e-16,
// built once from 80-bit arithmetic. Not the C library's doubles: the
// forward pass's chain (fastmath/ChainLogSum.h) uses them only where the
// rounding of a large total is proven not to depend on the difference.
// Each piece also holds a little below its eighth (u down to -1.5), so
// that the chain can pick a piece from an estimate of d that may lie a
// little above it.
#ifndef FEROLITH_FASTMATH_SOFTPLUSTABLE_H
#define FEROLITH_FASTMATH_SOFTPLUSTABLE_H

namespace exactmath {

struct SoftplusTable {
    // Piece p (0 .. kPieces - 1) is centred on c = (p - kLast) / 8 and
    // holds the coefficients of the polynomial in u = 16 (d - c), from the
    // constant term up, for kLowestU <= u <= kHighestU.
    static constexpr int kLast = 320;
    static constexpr double kLowestU = -1.5, kHighestU = 1.125;
    static constexpr int kPieces = kLast + 1;
    static constexpr int kTerms = 9;
    double coefficient[kPieces][kTerms];
};

// The table, built on first use (thread-safe); inline, so that a caller
// in a loop pays only the test that it is built.
const SoftplusTable& BuildSoftplus();
inline const SoftplusTable& Softplus() {
    static const SoftplusTable& table = BuildSoftplus();
    return table;
}

// softplus(c + u / 16) from piece p (c = (p - kLast) / 8), with plain
// multiplications and additions (the same as the chain's fused evaluation
// to about 1e-16); and from the piece whose eighth holds d, -40 <= d <= 0.
double SoftplusFromPiece(int p, double u);
double SoftplusFromTable(double d);

}  // namespace exactmath

#endif
