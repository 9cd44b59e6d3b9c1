// The AVX2 and FMA routines behind ExactMath, one value or arrays at a
// time. Internal to src/fastmath and its tests: they run only on a
// processor with AVX2 and FMA, and give the C library's doubles only where
// its exp and log are the variants they repeat; ExactMath checks both
// before it calls them.
#ifndef FEROLITH_FASTMATH_AVX2ROUTINES_H
#define FEROLITH_FASTMATH_AVX2ROUTINES_H

#include <cstddef>

namespace exactmath {

double ExpAvx2(double x);
double LogAvx2(double x);
// y[i] = exp(x[i]), log(x[i]), log(exp(x[i]) + 1) for i < n; x and y may
// be the same array.
void ExpEachAvx2(const double* x, double* y, std::size_t n);
void LogEachAvx2(const double* x, double* y, std::size_t n);
void LogOfExpPlusOneAvx2(const double* x, double* y, std::size_t n);

// The forward pass's chain sum (ChainLogSum.h) of one pair, with
// *byTable telling whether its polynomial decided the double; the same
// with the piece picked from an estimate of d; and piece p's polynomial
// at u: for the tests.
double ChainLogSumAvx2(double a, double b, bool* byTable);
double ChainLogSumFromEstimateAvx2(double acc, double e, double estimate);
double SoftplusPieceAvx2(int p, double u);

}  // namespace exactmath

#endif
