// StrandTerms four terms a vector: one matrix on four consecutive rows
// where the rows come four at a time and their words all start inside the
// stretch's running sums, else four matrices of one row (the last group
// padded with lanes that are skipped and not stored). Each lane takes the
// exp and log of MathKernels in registers.
#include <immintrin.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fastmath/MathTables.h"
#include "scanner/RowLayout.h"
#include "scanner/ScanModel.h"
#include "scanner/ScoreRows.h"

#include "fastmath/BeginAvx2Code.h"
#include "fastmath/MathKernels.h"
#include "scanner/StrandTermsAvx2.h"

namespace {

using exactmath::ExpFour;
using exactmath::LogFour;

// The terms of four lanes, each as StrandTerms makes it: SKIP_TERM where
// the word starts before the record (rowsSoFar < width) or its term is
// sure to be far below the fold's sum, else LogSum(fwd, rev) + log w[k] +
// log 0.5, step for step. backSteps and stepsTo: the running sums of
// background steps before the word and to its end.
__attribute__((always_inline)) inline __m256d TermsFour(__m256d fwd, __m256d rev, __m256d stepsTo, __m256d backSteps,
                                                        __m256d rowsSoFar, __m256d width, __m256d logStrandWeight) {
    const __m256d one = _mm256_set1_pd(1.0);
    // LogSum's hi and d: hi = f >= b ? f : b.
    const __m256d fFirst = _mm256_cmp_pd(fwd, rev, _CMP_GE_OQ);
    const __m256d hi = _mm256_blendv_pd(rev, fwd, fFirst), lo = _mm256_blendv_pd(fwd, rev, fFirst);
    const __m256d d = _mm256_sub_pd(lo, hi);
    const __m256d wordSteps = _mm256_sub_pd(stepsTo, backSteps);
    const __m256d bound = _mm256_sub_pd(_mm256_add_pd(_mm256_add_pd(hi, one), logStrandWeight), wordSteps);
    const __m256d skip = _mm256_or_pd(_mm256_cmp_pd(rowsSoFar, width, _CMP_LT_OQ),
                                      _mm256_cmp_pd(bound, _mm256_set1_pd(-42), _CMP_LT_OQ));
    const __m256d beyond = _mm256_cmp_pd(d, _mm256_set1_pd(-300), _CMP_NGT_UQ);
    const __m256d far = _mm256_cmp_pd(d, _mm256_set1_pd(-40), _CMP_LT_OQ);
    // The other lanes take log(exp(-20) + 1), on the tables' path.
    const __m256d gap = _mm256_blendv_pd(d, _mm256_set1_pd(-20.0), _mm256_or_pd(_mm256_or_pd(skip, beyond), far));
    const __m256d soft = LogFour(_mm256_add_pd(ExpFour(gap), one));
    __m256d term = _mm256_add_pd(_mm256_add_pd(hi, soft), logStrandWeight);
    term = _mm256_blendv_pd(term, _mm256_add_pd(_mm256_add_pd(hi, _mm256_setzero_pd()), logStrandWeight), far);
    term = _mm256_blendv_pd(term, _mm256_add_pd(hi, logStrandWeight), beyond);
    return _mm256_blendv_pd(term, _mm256_set1_pd(SKIP_TERM), skip);
}

// Matrix k's terms of rows r .. r + 3 (row i = first + r first), whose
// words all start at or after the running sums' first row.
void FourRows(const ScanModel& model, const double* rows, int first, int r, int k, const double* steps, int from,
              double* out) {
    const int K = model.motifCount;
    const size_t stride = model.layout.Stride();
    const int i = first + r;
    const double* f = rows + r * stride + RowLayout::Forward(k);
    const double* b = rows + r * stride + RowLayout::Reverse(k);
    const __m256d fwd = _mm256_setr_pd(f[0], f[stride], f[2 * stride], f[3 * stride]);
    const __m256d rev = _mm256_setr_pd(b[0], b[stride], b[2 * stride], b[3 * stride]);
    const __m256d stepsTo = _mm256_loadu_pd(steps + (i - from + 1));
    const __m256d backSteps = _mm256_loadu_pd(steps + (i - model.width[k] + 1 - from));
    const __m256d rowsSoFar = _mm256_add_pd(_mm256_set1_pd(i + 1), _mm256_setr_pd(0, 1, 2, 3));
    const __m256d term = TermsFour(fwd, rev, stepsTo, backSteps, rowsSoFar, _mm256_set1_pd(model.width[k]),
                                   _mm256_set1_pd(model.logStrandWeight[k]));
    const __m128d low = _mm256_castpd256_pd128(term), high = _mm256_extractf128_pd(term, 1);
    double* o = out + static_cast<size_t>(r) * K + k;
    _mm_storel_pd(o, low);
    _mm_storeh_pd(o + K, low);
    _mm_storel_pd(o + 2 * K, high);
    _mm_storeh_pd(o + 3 * K, high);
}

// Every matrix's term of row r, four matrices at a time.
void OneRow(const ScanModel& model, const double* rows, int first, int r, const double* steps, int from,
            double* out) {
    const int K = model.motifCount;
    const int stride = static_cast<int>(model.layout.Stride());
    const int i = first + r;
    const double* row = rows + static_cast<size_t>(r) * stride;
    double* o = out + static_cast<size_t>(r) * K;
    const __m256d stepsTo = _mm256_set1_pd(steps[i - from + 1]);
    const __m256d rowsSoFar = _mm256_set1_pd(i + 1);
    for (int k0 = 0; k0 < K; k0 += 4) {
        // Columns 2 k0 .. 2 k0 + 7 hold the group's forward and reverse
        // scores in turn; a last group reads no further than its row.
        __m256d v0, v1;
        if (2 * k0 + 8 <= stride) {
            v0 = _mm256_loadu_pd(row + 2 * k0);
            v1 = _mm256_loadu_pd(row + 2 * k0 + 4);
        } else {
            const int left = stride - 2 * k0;  // 3, 5 or 7
            const __m256i lane = _mm256_setr_epi64x(0, 1, 2, 3);
            v0 = _mm256_maskload_pd(row + 2 * k0, _mm256_cmpgt_epi64(_mm256_set1_epi64x(left), lane));
            v1 = _mm256_maskload_pd(row + 2 * k0 + 4, _mm256_cmpgt_epi64(_mm256_set1_epi64x(left - 4), lane));
        }
        const __m256d fwd = _mm256_permute4x64_pd(_mm256_unpacklo_pd(v0, v1), 0xd8);
        const __m256d rev = _mm256_permute4x64_pd(_mm256_unpackhi_pd(v0, v1), 0xd8);
        // Per lane: the running sum before the word (any, where the word
        // starts before the record: it is skipped), W_k and the weight; a
        // padding lane has a width no row reaches.
        double back[4], width[4], logStrandWeight[4];
        for (int l = 0; l < 4; l++) {
            const int k = k0 + l;
            const int at = k < K ? i - model.width[k] + 1 - from : 0;
            back[l] = steps[at > 0 ? at : 0];
            width[l] = k < K ? model.width[k] : 4e9;
            logStrandWeight[l] = k < K ? model.logStrandWeight[k] : 0.0;
        }
        const __m256d term =
            TermsFour(fwd, rev, stepsTo, _mm256_setr_pd(back[0], back[1], back[2], back[3]), rowsSoFar,
                      _mm256_setr_pd(width[0], width[1], width[2], width[3]),
                      _mm256_setr_pd(logStrandWeight[0], logStrandWeight[1], logStrandWeight[2], logStrandWeight[3]));
        if (k0 + 4 <= K) {
            _mm256_storeu_pd(o + k0, term);
        } else {
            alignas(32) double t[4];
            _mm256_store_pd(t, term);
            for (int k = k0; k < K; k++) o[k] = t[k - k0];
        }
    }
}

}  // namespace

void StrandTermsAvx2(const ScanModel& model, const double* rows, int first, int count, const double* steps,
                     int from, double* out) {
    const int K = model.motifCount;
    int r = 0;
    // Rows one at a time until every matrix's word starts at or after row
    // from, then four at a time, and the rest one at a time.
    for (; r < count && first + r - model.maxWidth + 1 < from; r++) OneRow(model, rows, first, r, steps, from, out);
    for (; r + 4 <= count; r += 4)
        for (int k = 0; k < K; k++) FourRows(model, rows, first, r, k, steps, from, out);
    for (; r < count; r++) OneRow(model, rows, first, r, steps, from, out);
}

#include "fastmath/EndAvx2Code.h"
