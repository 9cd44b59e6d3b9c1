// The four-lane fold, compiled for AVX2 and FMA, with the log-space sum of
// MathKernels taken four lanes at a time.
#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "fastmath/MathTables.h"
#include "scanner/LaneFold.h"
#include "scanner/RowLayout.h"
#include "scanner/ScanModel.h"

#include "fastmath/BeginAvx2Code.h"
#include "fastmath/MathKernels.h"

namespace {

using exactmath::ExpFour;
using exactmath::LogFour;

inline __m256d Ge(__m256d a, __m256d b) { return _mm256_cmp_pd(a, b, _CMP_GE_OQ); }
inline __m256d Gt(__m256d a, __m256d b) { return _mm256_cmp_pd(a, b, _CMP_GT_OQ); }
inline __m256d Lt(__m256d a, __m256d b) { return _mm256_cmp_pd(a, b, _CMP_LT_OQ); }

// LogSumOne of each lane: hi + log(exp(lo - hi) + 1), hi where lo - hi is
// not above -300 (or not a number), hi + 0.0 where it is below -40. Those
// lanes take the sum of a harmless d, so that no lane leaves the tables'
// path for the library's.
__attribute__((always_inline)) inline __m256d LogSumFour(__m256d a, __m256d b) {
    const __m256d aFirst = Ge(a, b);
    const __m256d hi = _mm256_blendv_pd(b, a, aFirst), lo = _mm256_blendv_pd(a, b, aFirst);
    const __m256d d = _mm256_sub_pd(lo, hi);
    const __m256d keepHi = _mm256_cmp_pd(d, _mm256_set1_pd(-300), _CMP_NGT_UQ);
    const __m256d tiny = Lt(d, _mm256_set1_pd(-40));
    const __m256d safe = _mm256_blendv_pd(d, _mm256_set1_pd(-1.0), _mm256_or_pd(keepHi, tiny));
    __m256d sum = _mm256_add_pd(hi, LogFour(_mm256_add_pd(ExpFour(safe), _mm256_set1_pd(1.0))));
    sum = _mm256_blendv_pd(sum, _mm256_add_pd(hi, _mm256_setzero_pd()), tiny);
    return _mm256_blendv_pd(sum, hi, keepHi);
}

}  // namespace

void FoldMotifTermsLanes(const ScanModel& model, LaneRows& lanes) {
    constexpr int L = LaneRows::kLanes;
    const int* width = model.width.data();
    const bool both = model.bothStrands != 0;
    // A lane without a row reads another lane's (its sums are thrown
    // away), so that every lane reads without a test.
    int live = 0;
    while (live < L && !lanes.row[live]) live++;
    if (live == L) return;
    const double* row[L];
    const double* prefix[L];
    int t[L], mask[L];
    alignas(32) double j[L];
    for (int l = 0; l < L; l++) {
        const int from = lanes.row[l] ? l : live;
        row[l] = lanes.row[from];
        prefix[l] = lanes.prefix[from];
        t[l] = lanes.t[from];
        mask[l] = lanes.mask[from];
        j[l] = lanes.row[l] ? lanes.t[l] + 1.0 : -1.0;  // -1: no word fits
    }
    const __m256d J = _mm256_load_pd(j);
    __m256d acc = _mm256_loadu_pd(lanes.acc);
    for (int k = 0; k < model.motifCount; k++) {
        const int W = width[k];
        const __m256d widthK = _mm256_set1_pd(W);
        // Where the word fits (j >= W) and where a prefix comes before it
        // (j > W).
        const __m256d fits = Ge(J, widthK);
        if (_mm256_movemask_pd(fits) == 0) continue;
        const __m256d after = Gt(J, widthK);
        const int f = RowLayout::Forward(k), rc = RowLayout::Reverse(k);
        auto back = [&](int l) { return prefix[l][std::max(t[l] - W, 0) & mask[l]]; };
        const __m256d F = _mm256_set_pd(row[3][f], row[2][f], row[1][f], row[0][f]);
        const __m256d P = _mm256_set_pd(back(3), back(2), back(1), back(0));
        __m256d e, next;
        if (both) {
            const __m256d R = _mm256_set_pd(row[3][rc], row[2][rc], row[1][rc], row[0][rc]);
            const __m256d strandWeight = _mm256_set1_pd(model.logStrandWeight[k]);
            // The one-record fold's shortcut: a term sure to lie between 40
            // and 300 below acc leaves acc + 0.0, whatever its exact value.
            __m256d bound = _mm256_add_pd(_mm256_blendv_pd(R, F, Ge(F, R)), strandWeight);
            bound = _mm256_blendv_pd(bound, _mm256_add_pd(bound, P), after);
            const __m256d one = _mm256_set1_pd(1.0);
            const __m256d skip =
                _mm256_and_pd(Lt(_mm256_add_pd(bound, one), _mm256_sub_pd(acc, _mm256_set1_pd(40))),
                              Gt(_mm256_sub_pd(bound, one), _mm256_sub_pd(acc, _mm256_set1_pd(300))));
            e = _mm256_add_pd(LogSumFour(F, R), strandWeight);
            e = _mm256_blendv_pd(e, _mm256_add_pd(e, P), after);
            next = _mm256_blendv_pd(LogSumFour(acc, e), _mm256_add_pd(acc, _mm256_setzero_pd()), skip);
        } else {
            e = _mm256_add_pd(F, _mm256_set1_pd(model.logWeight[k]));
            e = _mm256_blendv_pd(e, _mm256_add_pd(e, P), after);
            next = LogSumFour(acc, e);
        }
        acc = _mm256_blendv_pd(acc, next, fits);
    }
    _mm256_storeu_pd(lanes.acc, acc);
}

#include "fastmath/EndAvx2Code.h"
