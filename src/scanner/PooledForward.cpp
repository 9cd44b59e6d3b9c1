// The linear-space forward pass: exp of the block's rows, the chain of
// products and sums, then the log of every entry.
#include "scanner/PooledForward.h"

#include <cmath>
#include <cstdint>

#include "fastmath/ExactMath.h"
#include "scanner/PooledNumbers.h"

using pooled::kLn2;
using pooled::PowerOfTwo;
using pooled::Split;

// The ring is the smallest power of two above maxWidth, so entry i - W is still held when entry i
// is written, for every W up to maxWidth: maxWidth 12 gives a ring of 16 and a mask of 15.
PooledForward::PooledForward(const ScanModel& model, Weighting weighting) : m_model(model), m_weighting(weighting) {
    size_t ring = 1;
    while (ring <= static_cast<size_t>(model.maxWidth)) ring <<= 1;
    m_mask = static_cast<int>(ring - 1);
    m_mantissa.assign(ring, 0.0);
    m_exponent.assign(ring, 0);
    const int K = model.motifCount;
    // On both strands a word's term is w[k] times the mean of the two strand likelihoods; halving
    // w[k] here lets Chain add the two exps and multiply once.
    for (int k = 0; k < K; k++) m_weight.push_back(model.bothStrands ? model.weight[k] * 0.5 : model.weight[k]);
    m_weight.push_back(model.weight[K]);
}

// rows must hold count rows of Stride() doubles each; their exps go into m_rowExp, so the caller's
// rows are left unchanged.
const double* PooledForward::Block(const double* rows, int first, int count) {
    m_rowExp.resize(m_model.layout.Stride() * static_cast<size_t>(count));
    exactmath::ExpEach(rows, m_rowExp.data(), m_rowExp.size());
    return BlockOfExp(m_rowExp.data(), first, count);
}

const double* PooledForward::BlockOfExp(const double* rowExp, int first, int count) {
    Chain(rowExp, first, count);
    m_values.resize(count);
    exactmath::LogEach(m_blockMantissa.data(), m_values.data(), static_cast<size_t>(count));
    // Each entry is mantissa * 2^exponent, so its log is log(mantissa) + exponent * ln 2; a
    // mantissa of 1.5 with exponent -2000 gives about 0.405 - 1386.29.
    for (int r = 0; r < count; r++) m_values[r] = m_values[r] + static_cast<double>(m_blockExponent[r]) * kLn2;
    return m_values.data();
}

// count must be at least 1, since the value is read from the block's entry count - 1.
double PooledForward::ChainOfExp(const double* rowExp, int first, int count) {
    Chain(rowExp, first, count);
    // The library's log: the same double as LogEach's.
    return std::log(m_blockMantissa[count - 1]) + static_cast<double>(m_blockExponent[count - 1]) * kLn2;
}

void PooledForward::Chain(const double* rowExp, int first, int count) {
    const ScanModel& model = m_model;
    const int K = model.motifCount;
    const size_t stride = model.layout.Stride();
    const int bgc = model.layout.Background();
    const bool both = model.bothStrands != 0;
    const int* width = model.width.data();
    const double* weight = m_weight.data();
    const int mask = m_mask;
    double* ringMantissa = m_mantissa.data();
    std::int64_t* ringExponent = m_exponent.data();
    m_blockMantissa.resize(count);
    m_blockExponent.resize(count);
    double* blockMantissa = m_blockMantissa.data();
    std::int64_t* blockExponent = m_blockExponent.data();
    // The previous entry, kept at hand: the next entry's chain starts
    // from it.
    double previousMantissa = first == 0 ? 0.0 : ringMantissa[(first - 1) & mask];
    std::int64_t previousExponent = first == 0 ? 0 : ringExponent[(first - 1) & mask];
    for (int r = 0; r < count; r++) {
        const double* p = &rowExp[stride * static_cast<size_t>(r)];
        const int i = first + r, j = i + 1;
        // Entry i relative to 2^reference, the previous entry's power.
        const std::int64_t reference = i == 0 ? 0 : previousExponent;
        // The first entry is the background's term alone, as in the fold.
        double x = i == 0 ? p[bgc] : previousMantissa * p[bgc];
        // kStretch weights every background term by w[K]; kWindow leaves entry 0 unweighted, and
        // with it every entry whose j is below minWidth.
        if (m_weighting == Weighting::kStretch || (i > 0 && j >= model.minWidth)) x = x * weight[K];
        // Entry 0 takes no motif term: the loop's condition fails at once for i = 0.
        for (int k = 0; k < K && i > 0; k++) {
            const int W = width[k];
            if (j < W) continue;
            const double word = both ? p[RowLayout::Forward(k)] + p[RowLayout::Reverse(k)] : p[RowLayout::Forward(k)];
            // The entry before the word; the empty stretch's is 1.
            double before;
            // With j > W the word starts after position 0, and the entry before it is i - W; its
            // mantissa is rescaled from its own power to the reference power.
            if (j > W) {
                const int u = (i - W) & mask;
                before = ringMantissa[u] * PowerOfTwo(ringExponent[u] - reference);
            } else {
                // With j = W the word covers the whole stretch so far, and the empty stretch's
                // value 1 is 2^0, here taken relative to 2^reference.
                before = PowerOfTwo(-reference);
            }
            x += (word * weight[k]) * before;
        }
        // Split gives the entry's mantissa and power from x and the reference; they become the
        // next row's starting point.
        Split(x, reference, previousMantissa, previousExponent);
        // The ring keeps the entry for later words, and the block copy keeps it for BlockOfExp's
        // logs.
        ringMantissa[i & mask] = previousMantissa;
        ringExponent[i & mask] = previousExponent;
        blockMantissa[r] = previousMantissa;
        blockExponent[r] = previousExponent;
    }
}
