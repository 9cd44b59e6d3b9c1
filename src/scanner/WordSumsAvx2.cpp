// Word sums four rows at a time: per letter position, the pair of 32-bit
// lane numbers that picks its base's entry out of a matrix row held as
// eight floats, so that one permute gives the four rows' entries at once.
#include <immintrin.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/Nucleotide.h"
#include "scanner/ScanModel.h"

#include "fastmath/BeginAvx2Code.h"
#include "scanner/WordSumsAvx2.h"

namespace {

// The lanes of base code c in a row of four doubles seen as eight floats.
inline std::uint64_t Lanes(unsigned c) { return (2ULL * c) | ((2ULL * c + 1) << 32); }

inline __m256d Pick(__m256d row, const std::uint64_t* lanes) {
    __m256i at = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lanes));
    return _mm256_castps_pd(_mm256_permutevar8x32_ps(_mm256_castpd_ps(row), at));
}

// Per thread: the lanes of each letter position, forward and complement.
struct LetterLanes {
    std::vector<std::uint64_t> forward, reverse;
};

// The forward and reverse word sums of G groups of four rows, row i onwards
// (i the first row's record position), into fs and bs: row i's forward
// word is positions i - W + 1 + j, its reverse word the complements of
// positions i - j. The groups' chains of additions run side by side, so
// that each addition's latency is hidden behind the others'; each sum
// still runs over the matrix rows in order. With kProduct, products of
// the entries from 1.0 instead.
template <int G, bool kProduct>
inline void SumGroups(const double* lm, int W, bool both, const std::uint64_t* fwdLanes,
                      const std::uint64_t* revLanes, int i, __m256d* fs, __m256d* bs) {
    const __m256d start = kProduct ? _mm256_set1_pd(1.0) : _mm256_setzero_pd();
    for (int g = 0; g < G; g++) fs[g] = bs[g] = start;
    for (int j = 0; j < W; j++) {
        const __m256d row = _mm256_loadu_pd(lm + 4 * j);
        for (int g = 0; g < G; g++) {
            const __m256d f = Pick(row, fwdLanes + (i + 4 * g - W + 1 + j));
            fs[g] = kProduct ? _mm256_mul_pd(fs[g], f) : _mm256_add_pd(fs[g], f);
            if (both) {
                const __m256d b = Pick(row, revLanes + (i + 4 * g - j));
                bs[g] = kProduct ? _mm256_mul_pd(bs[g], b) : _mm256_add_pd(bs[g], b);
            }
        }
    }
}

// Groups of four rows summed side by side.
constexpr int kGroups = 2;

// Sums of logs, or products of the entries (kProduct).
template <bool kProduct>
void MotifColumnsAvx2(const ScanModel& model, const unsigned char* s, int first, int count, double* out) {
    const double none = kProduct ? 0.0 : NO_SCORE;
    const size_t stride = model.layout.Stride();
    const bool both = model.bothStrands != 0;
    // Positions from <lo> on, four past the last for the loads of a group.
    const int lo = std::max(0, first - model.maxWidth + 1);
    const int n = first + count - lo;
    thread_local LetterLanes lanes;
    lanes.forward.resize(static_cast<size_t>(n) + 4);
    lanes.reverse.resize(static_cast<size_t>(n) + 4);
    for (int p = n; p < n + 4; p++) lanes.forward[p] = lanes.reverse[p] = 0;
    for (int p = 0; p < n; p++) {
        lanes.forward[p] = Lanes(g_baseCode[s[lo + p]]);
        lanes.reverse[p] = Lanes(g_reverseCode[s[lo + p]]);
    }
    const std::uint64_t* fwdLanes = lanes.forward.data() - lo;
    const std::uint64_t* revLanes = lanes.reverse.data() - lo;
    for (int k = 0; k < model.motifCount; k++) {
        const int W = model.width[k];
        const double* lm = kProduct ? model.matrix[k].data() : model.LogMatrix(k);
        const int fc = RowLayout::Forward(k), rc = RowLayout::Reverse(k);
        int r = 0;
        for (; r < count && first + r < W - 1; r++) out[r * stride + fc] = out[r * stride + rc] = none;
        alignas(32) double f[4], b[4];
        auto put = [&](int row, int lanesDone) {
            for (int g = 0; g < lanesDone; g++) {
                out[(row + g) * stride + fc] = f[g];
                out[(row + g) * stride + rc] = both ? b[g] : none;
            }
        };
        __m256d fs[kGroups], bs[kGroups];
        auto putGroups = [&](int row, int groups) {
            for (int g = 0; g < groups; g++) {
                _mm256_store_pd(f, fs[g]);
                _mm256_store_pd(b, bs[g]);
                put(row + 4 * g, 4);
            }
        };
        for (; r + 4 * kGroups <= count; r += 4 * kGroups) {
            SumGroups<kGroups, kProduct>(lm, W, both, fwdLanes, revLanes, first + r, fs, bs);
            putGroups(r, kGroups);
        }
        for (; r + 4 <= count; r += 4) {
            SumGroups<1, kProduct>(lm, W, both, fwdLanes, revLanes, first + r, fs, bs);
            putGroups(r, 1);
        }
        for (; r < count; r++) {
            const int i = first + r;
            f[0] = b[0] = kProduct ? 1.0 : 0.0;
            for (int j = 0; j < W; j++) {
                const double* l = lm + 4 * j;
                if (kProduct) {
                    f[0] *= l[g_baseCode[s[i - W + 1 + j]]];
                    if (both) b[0] *= l[g_reverseCode[s[i - j]]];
                } else {
                    f[0] += l[g_baseCode[s[i - W + 1 + j]]];
                    if (both) b[0] += l[g_reverseCode[s[i - j]]];
                }
            }
            put(r, 1);
        }
    }
}

}  // namespace

void MotifScoresAvx2(const ScanModel& model, const unsigned char* s, int first, int count, double* out) {
    MotifColumnsAvx2<false>(model, s, first, count, out);
}

void MotifProductsAvx2(const ScanModel& model, const unsigned char* s, int first, int count, double* out) {
    MotifColumnsAvx2<true>(model, s, first, count, out);
}

#include "fastmath/EndAvx2Code.h"
