// PooledForward: the module recursion's forward values (ModuleRecursion.h)
// computed in linear space, for scans whose module scores are only
// counted or weighed, never printed (the null's decoy scans and their site
// decoding, every module window's repeat and composition check, and the
// tail shape's module-model windows). Each entry is the sum of its terms' probabilities
// (the previous entry times the background's, every motif word ending
// here times the entry before the word), kept as a number in [1, 2) and a
// power of two so that no sum runs out of range. The exp of every score
// row entry and the log of every forward value are taken a block at a time
// (ExactMath, four at a time where it can), and the chain from one entry to
// the next is only multiplications and additions: several times faster
// than the exact fold's log-space sums, within about 10^-12 of them, and
// the same doubles on every machine and for any thread count, but not the
// exact fold's doubles.
#ifndef FEROLITH_SCANNER_POOLEDFORWARD_H
#define FEROLITH_SCANNER_POOLEDFORWARD_H

#include <cstdint>
#include <vector>

#include "scanner/ScanModel.h"

class PooledForward {
public:
    // The best path's recursion, every background term weighted by w[K];
    // or the site decoding's, which weights no background term before the
    // narrowest motif fits (SiteDecoding.cpp).
    enum class Weighting { kStretch, kWindow };

    explicit PooledForward(const ScanModel& model, Weighting weighting = Weighting::kStretch);

    // The forward values (logs) of entries first .. first + count - 1
    // from their score rows (count rows of the model's layout), valid
    // until the next call. Blocks come in order; first = 0 starts a new
    // stretch.
    const double* Block(const double* rows, int first, int count);
    // The same from rows already in linear space (LinearScoreRows, or the
    // exp of score rows as ExpEach makes them).
    const double* BlockOfExp(const double* rowExp, int first, int count);
    // For a stretch whose last value alone counts: the chain of entries
    // first .. first + count - 1 from the exp of their score rows (as
    // ExpEach makes them), blocks in order as for Block, and the value
    // (log) of the block's last entry: the same double as Block's last.
    double ChainOfExp(const double* rowExp, int first, int count);

private:
    // The chain over entries first .. first + count - 1 into the block's
    // mantissas and exponents.
    void Chain(const double* rowExp, int first, int count);

    const ScanModel& m_model;
    const Weighting m_weighting;
    int m_mask;                      // the ring's entry u lives at u & m_mask
    std::vector<double> m_mantissa;  // ring: entry u is m_mantissa * 2^m_exponent
    std::vector<std::int64_t> m_exponent;
    std::vector<double> m_weight;    // w[k] (w[k] / 2 on both strands), then w[K]
    std::vector<double> m_rowExp;    // exp of every score of the block
    std::vector<double> m_blockMantissa;
    std::vector<std::int64_t> m_blockExponent;
    std::vector<double> m_values;    // the block's forward values
};

#endif
