// The four-lane chain, compiled for AVX2: PooledForward's chain with each
// product and sum taken for four lanes at once, the powers of two and the
// split into mantissa and power made from the doubles' bits as the scalar
// chain makes them, and a lane whose sum is not a positive normal number
// split by the scalar code.
#include <immintrin.h>

#include <cstdint>

#include "scanner/PooledLanes.h"
#include "scanner/PooledNumbers.h"
#include "scanner/RowLayout.h"
#include "scanner/ScanModel.h"

#include "fastmath/BeginAvx2Code.h"

namespace {

// PowerOfTwo of each lane.
inline __m256d PowersOfTwo(__m256i d) {
    // Lanes whose power lies below -1022 are marked here; at the end their bits are cleared to
    // +0.0, so a term that far below the previous entry adds nothing, as in PowerOfTwo.
    const __m256i below = _mm256_cmpgt_epi64(_mm256_set1_epi64x(-1022), d);
    const __m256i above = _mm256_cmpgt_epi64(d, _mm256_set1_epi64x(1023));
    d = _mm256_blendv_epi8(d, _mm256_set1_epi64x(1023), above);
    // Puts the biased exponent d + 1023 into the exponent field with a zero fraction, which is
    // exactly 2^d; for example, d = -3 gives 1020 << 52, which is 0.125.
    const __m256i bits = _mm256_slli_epi64(_mm256_add_epi64(d, _mm256_set1_epi64x(1023)), 52);
    return _mm256_castsi256_pd(_mm256_andnot_si256(below, bits));
}

// Split of each lane.
inline void SplitLanes(__m256d x, __m256i reference, __m256d& mantissa, __m256i& exponent) {
    const __m256i bits = _mm256_castpd_si256(x);
    // The shift keeps the sign bit as well, so any negative x gets a field of at least 0x800 and
    // fails the normal test below.
    const __m256i field = _mm256_srli_epi64(bits, 52);
    const __m256i normal = _mm256_and_si256(_mm256_cmpgt_epi64(field, _mm256_setzero_si256()),
                                            _mm256_cmpgt_epi64(_mm256_set1_epi64x(0x7ff), field));
    // Keeps the 52 fraction bits under a biased exponent of 1023, giving a mantissa in [1, 2); for
    // example, x = 12 has field 1026, so its mantissa is 1.5 and its exponent is reference + 3.
    mantissa = _mm256_castsi256_pd(
        _mm256_or_si256(_mm256_and_si256(bits, _mm256_set1_epi64x((std::int64_t(1) << 52) - 1)),
                        _mm256_set1_epi64x(std::int64_t(1023) << 52)));
    exponent = _mm256_sub_epi64(_mm256_add_epi64(reference, field), _mm256_set1_epi64x(1023));
    // Only when all four lanes are normal does the bit split stand. Otherwise every lane is redone
    // by pooled::Split, so any zero, subnormal, infinity or NaN ends up as the scalar chain leaves
    // it.
    if (_mm256_movemask_pd(_mm256_castsi256_pd(normal)) == 0xf) return;
    alignas(32) double xs[4], ms[4];
    alignas(32) std::int64_t refs[4], es[4];
    _mm256_store_pd(xs, x);
    _mm256_store_pd(ms, mantissa);
    _mm256_store_si256(reinterpret_cast<__m256i*>(refs), reference);
    _mm256_store_si256(reinterpret_cast<__m256i*>(es), exponent);
    for (int l = 0; l < 4; l++) pooled::Split(xs[l], refs[l], ms[l], es[l]);
    mantissa = _mm256_load_pd(ms);
    exponent = _mm256_load_si256(reinterpret_cast<const __m256i*>(es));
}

}  // namespace

void ChainLanes(const LaneChain& chain, const double* const rowExp[], int first, int count) {
    const ScanModel& model = *chain.model;
    const int K = model.motifCount;
    const size_t stride = model.layout.Stride();
    const int bgc = model.layout.Background();
    const bool both = model.bothStrands != 0;
    const int* width = model.width.data();
    const double* weight = chain.weight;
    const int mask = chain.mask;
    double* ringMantissa = chain.ringMantissa;
    std::int64_t* ringExponent = chain.ringExponent;
    auto ringAt = [&](int u) { return static_cast<size_t>(u & mask) * 4; };
    __m256d previousMantissa = _mm256_setzero_pd();
    __m256i previousExponent = _mm256_setzero_si256();
    // A later block starts from entry first - 1, which is still in the ring, so blocks must come
    // in order. At entry 0 the previous value is not used.
    if (first > 0) {
        previousMantissa = _mm256_loadu_pd(ringMantissa + ringAt(first - 1));
        previousExponent = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(ringExponent + ringAt(first - 1)));
    }
    const __m256d backgroundWeight = _mm256_set1_pd(weight[K]);
    for (int r = 0; r < count; r++) {
        const size_t row = stride * static_cast<size_t>(r);
        const double *p0 = rowExp[0] + row, *p1 = rowExp[1] + row, *p2 = rowExp[2] + row, *p3 = rowExp[3] + row;
        // Number c of the row, of each lane.
        auto column = [&](int c) { return _mm256_set_pd(p3[c], p2[c], p1[c], p0[c]); };
        const int i = first + r, j = i + 1;
        // Earlier entries are scaled against the previous entry's power of two. The new entry's
        // power is then reckoned from that same reference.
        const __m256i reference = i == 0 ? _mm256_setzero_si256() : previousExponent;
        const __m256d background = column(bgc);
        // Because the reference is the previous entry's own power, its mantissa alone stands for
        // it here.
        __m256d x = i == 0 ? background : _mm256_mul_pd(previousMantissa, background);
        x = _mm256_mul_pd(x, backgroundWeight);
        // Entry 0 takes only the background term.
        for (int k = 0; k < K && i > 0; k++) {
            const int W = width[k];
            // A word of width W first fits when j equals W. In that case it covers rows 0 .. i,
            // and the value before it is 1, which is written as 2^(0 - reference).
            if (j < W) continue;
            __m256d word = column(RowLayout::Forward(k));
            if (both) word = _mm256_add_pd(word, column(RowLayout::Reverse(k)));
            __m256d before;
            if (j > W) {
                // This is entry i - W, the chain just before the word. It is read before entry i
                // is stored, and the ring must still hold it at that point.
                const size_t u = ringAt(i - W);
                const __m256i e = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(ringExponent + u));
                before = _mm256_mul_pd(_mm256_loadu_pd(ringMantissa + u),
                                       PowersOfTwo(_mm256_sub_epi64(e, reference)));
            } else {
                before = PowersOfTwo(_mm256_sub_epi64(_mm256_setzero_si256(), reference));
            }
            x = _mm256_add_pd(x, _mm256_mul_pd(_mm256_mul_pd(word, _mm256_set1_pd(weight[k])), before));
        }
        // The new entry's split becomes the previous value and the reference for the next row.
        SplitLanes(x, reference, previousMantissa, previousExponent);
        const size_t at = ringAt(i);
        _mm256_storeu_pd(ringMantissa + at, previousMantissa);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(ringExponent + at), previousExponent);
        // A null block keeps the entries in the ring alone, which is all ChainOfExp needs.
        if (!chain.blockMantissa) continue;
        _mm256_storeu_pd(chain.blockMantissa + 4 * static_cast<size_t>(r), previousMantissa);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(chain.blockExponent + 4 * static_cast<size_t>(r)),
                            previousExponent);
    }
}

#include "fastmath/EndAvx2Code.h"
