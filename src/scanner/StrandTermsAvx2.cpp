// StrandTerms four matrices a lane each: a row's matrices in groups of
// four (the last group padded with lanes that are skipped and not stored),
// the exp and log of MathKernels taken four at a time in registers.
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

}  // namespace

void StrandTermsAvx2(const ScanModel& model, const double* rows, int first, int count, const double* steps,
                     int from, double* out) {
    const int K = model.motifCount;
    const size_t stride = model.layout.Stride();
    const int groups = (K + 3) / 4;
    // Per group of four matrices, four lanes each: log w[k] + log 0.5, and
    // W_k (a padding lane has a width no row reaches, so it is skipped).
    thread_local std::vector<double> groupLogStrandWeight, groupWidth;
    groupLogStrandWeight.assign(4 * groups, 0.0);
    groupWidth.assign(4 * groups, 4e9);
    for (int k = 0; k < K; k++) {
        groupLogStrandWeight[k] = model.logStrandWeight[k];
        groupWidth[k] = model.width[k];
    }
    const __m256d one = _mm256_set1_pd(1.0), skipTerm = _mm256_set1_pd(SKIP_TERM);
    for (int r = 0; r < count; r++) {
        const int i = first + r;
        const double* row = rows + r * stride;
        double* o = out + static_cast<size_t>(r) * K;
        const __m256d stepsTo = _mm256_set1_pd(steps[i - from + 1]);
        const __m256d rowsSoFar = _mm256_set1_pd(i + 1);
        for (int g = 0; g < groups; g++) {
            // Columns 8g .. 8g + 7 hold the group's forward and reverse
            // scores in turn; a last group reads no further than its row.
            __m256d v0, v1;
            if (8 * g + 8 <= static_cast<int>(stride)) {
                v0 = _mm256_loadu_pd(row + 8 * g);
                v1 = _mm256_loadu_pd(row + 8 * g + 4);
            } else {
                const int left = static_cast<int>(stride) - 8 * g;  // 3, 5 or 7
                const __m256i lane = _mm256_setr_epi64x(0, 1, 2, 3);
                v0 = _mm256_maskload_pd(row + 8 * g, _mm256_cmpgt_epi64(_mm256_set1_epi64x(left), lane));
                v1 = _mm256_maskload_pd(row + 8 * g + 4, _mm256_cmpgt_epi64(_mm256_set1_epi64x(left - 4), lane));
            }
            const __m256d fwd = _mm256_permute4x64_pd(_mm256_unpacklo_pd(v0, v1), 0xd8);
            const __m256d rev = _mm256_permute4x64_pd(_mm256_unpackhi_pd(v0, v1), 0xd8);
            // The background steps of each lane's word (a word that starts
            // before the record is skipped below, whatever they are).
            double back[4];
            for (int l = 0; l < 4; l++) {
                const int k = 4 * g + l;
                const int at = k < K ? i - model.width[k] + 1 - from : 0;
                back[l] = steps[at > 0 ? at : 0];
            }
            const __m256d backSteps = _mm256_setr_pd(back[0], back[1], back[2], back[3]);
            // LogSum's hi and d: hi = f >= b ? f : b.
            const __m256d fFirst = _mm256_cmp_pd(fwd, rev, _CMP_GE_OQ);
            const __m256d hi = _mm256_blendv_pd(rev, fwd, fFirst), lo = _mm256_blendv_pd(fwd, rev, fFirst);
            const __m256d d = _mm256_sub_pd(lo, hi);
            // As StrandTerms: skipped where the word starts before the
            // record or its term is sure to be far below the fold's sum.
            const __m256d logStrandWeight = _mm256_loadu_pd(&groupLogStrandWeight[4 * g]);
            const __m256d width = _mm256_loadu_pd(&groupWidth[4 * g]);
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
            term = _mm256_blendv_pd(term, skipTerm, skip);
            if (4 * g + 4 <= K) {
                _mm256_storeu_pd(o + 4 * g, term);
            } else {
                alignas(32) double t[4];
                _mm256_store_pd(t, term);
                for (int k = 4 * g; k < K; k++) o[k] = t[k - 4 * g];
            }
        }
    }
}

#include "fastmath/EndAvx2Code.h"
