// The tandem-repeat search's first pass with AVX2: 64 periods a step (four
// vectors of sixteen 16-bit scores), the same integers as the plain form.
#include <immintrin.h>

#include <cstdint>
#include <vector>

#include "significance/LowComplexity.h"
#include "significance/TandemPeriods.h"

#include "fastmath/BeginAvx2Code.h"

std::vector<char> PeriodsReachingTheScoreAvx2(const std::vector<int>& codes) {
    constexpr int kLanes = 64;
    constexpr int16_t kCap = 1000;
    static_assert(kLanes >= kMaxPeriod, "every period has its lane");
    static_assert(kCap >= kRepeatScore, "a capped score must have reached the mark");
    const int n = static_cast<int>(codes.size());
    // A lane's worth of padding (a letter other than A, C, G, T is -1 and
    // looks for -3).
    const std::vector<int16_t> code = TandemCodes(codes, kLanes);
    const __m256i zero = _mm256_setzero_si256(), cap = _mm256_set1_epi16(kCap);
    const __m256i four = _mm256_set1_epi16(4), minusThree = _mm256_set1_epi16(-3);
    __m256i running[4], highest[4];
    for (int v = 0; v < 4; v++) running[v] = highest[v] = zero;
    for (int i = 0; i < n; i++) {
        const int16_t c = code[static_cast<size_t>(i)];
        const __m256i a = _mm256_set1_epi16(c < 0 ? int16_t{-3} : c);
        const int16_t* after = &code[static_cast<size_t>(i) + 1];
        for (int v = 0; v < 4; v++) {
            const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(after + 16 * v));
            // +1 a match (4 - 3), -3 a mismatch.
            const __m256i step = _mm256_add_epi16(_mm256_and_si256(_mm256_cmpeq_epi16(next, a), four), minusThree);
            running[v] = _mm256_min_epi16(cap, _mm256_max_epi16(zero, _mm256_add_epi16(running[v], step)));
            highest[v] = _mm256_max_epi16(highest[v], running[v]);
        }
    }
    alignas(32) int16_t best[kLanes];
    for (int v = 0; v < 4; v++) _mm256_store_si256(reinterpret_cast<__m256i*>(best + 16 * v), highest[v]);
    return PeriodsReaching(best);
}

#include "fastmath/EndAvx2Code.h"
