// The AVX2 and FMA routines behind ExactMath: MathKernels' steps applied
// to one value, or to arrays four values at a time with the rest one at a
// time, compiled for AVX2 and FMA (after every header that other files
// share, so that nothing else it compiles can reach a processor without
// them).
#include <immintrin.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fastmath/MathTables.h"
#include "fastmath/SoftplusTable.h"

#include "fastmath/BeginAvx2Code.h"
#include "fastmath/Avx2Routines.h"
#include "fastmath/ChainLogSum.h"
#include "fastmath/MathKernels.h"

namespace exactmath {

double ExpAvx2(double x) { return ExpOne(x); }

double LogAvx2(double x) { return LogOne(x); }

double ChainLogSumAvx2(double a, double b, bool* byTable) {
    double sum;
    *byTable = ChainLogSumByTable(Softplus(), a, b, &sum);
    return *byTable ? sum : LogSumOne(a, b);
}

double ChainLogSumFromEstimateAvx2(double acc, double e, double estimate) {
    struct Exact {
        double operator()(double a, double b) const { return LogSumOne(a, b); }
    };
    const SoftplusTable& table = Softplus();
    return ChainLogSumFromPiece(table, PickPiece(table, estimate), acc, e, Exact());
}

double SoftplusPieceAvx2(int p, double u) { return SoftplusPolynomial(Softplus().coefficient[p], u); }

void ExpEachAvx2(const double* x, double* y, std::size_t n) {
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) _mm256_storeu_pd(y + i, ExpFour(_mm256_loadu_pd(x + i)));
    for (; i < n; i++) y[i] = ExpOne(x[i]);
}

void LogEachAvx2(const double* x, double* y, std::size_t n) {
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) _mm256_storeu_pd(y + i, LogFour(_mm256_loadu_pd(x + i)));
    for (; i < n; i++) y[i] = LogOne(x[i]);
}

void LogOfExpPlusOneAvx2(const double* x, double* y, std::size_t n) {
    std::size_t i = 0;
    const __m256d one = _mm256_set1_pd(1.0);
    for (; i + 4 <= n; i += 4)
        _mm256_storeu_pd(y + i, LogFour(_mm256_add_pd(ExpFour(_mm256_loadu_pd(x + i)), one)));
    for (; i < n; i++) y[i] = LogOne(ExpOne(x[i]) + 1);
}

}  // namespace exactmath

#include "fastmath/EndAvx2Code.h"
