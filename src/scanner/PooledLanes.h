// PooledLanes: the linear-space forward chain of PooledForward (the best
// path's weighting) for four stretches at once, one a lane of an AVX2
// vector. Each stretch may have its own matrices (the null's decoys), but
// the models must share K, the widths, the weights and the strands. Each
// lane takes the very operations PooledForward takes, in the same order,
// so each stretch gets the doubles it gets alone; the four chains run in
// about the time of one. On a processor where exactmath::Vectorised()
// does not hold, each lane's stretch runs through a PooledForward of its
// own, with the same results.
#ifndef FEROLITH_SCANNER_POOLEDLANES_H
#define FEROLITH_SCANNER_POOLEDLANES_H

#include <cstdint>
#include <vector>

#include "scanner/PooledForward.h"
#include "scanner/ScanModel.h"

class PooledLanes {
public:
    static constexpr int kLanes = 4;

    explicit PooledLanes(const ScanModel& model);

    // The forward values (logs) of entries first .. first + count - 1 of
    // every lane, from their score rows: rows[l] holds lane l's first
    // have[l] rows of the model's layout (have[l] <= count) and has room
    // for count rows, which Block may overwrite (it takes the exp in
    // place); a lane without rows has a null rows[l]. Value r of lane l
    // at r * 4 + l, valid until the next call. Blocks come in order;
    // first = 0 starts new stretches. A lane with fewer rows than count
    // (its stretch has ended, or it has none) chains numbers of no use
    // from there on.
    const double* Block(double* const rows[], const int have[], int first, int count);
    // The same from rows already in linear space (LinearScoreRows), each
    // rowExp[l] with room for count rows: past a lane's have[l] rows they
    // are overwritten with ones.
    const double* BlockOfExp(double* const rowExp[], const int have[], int first, int count);
    // For stretches whose last value alone counts: the chain of entries
    // first .. first + count - 1 of every lane from the exp of their rows
    // (rowExp[l], count rows; null for a lane not in use), blocks in order
    // as for Block, and into last[l] the value (log) of the block's last
    // entry of each lane in use.
    void ChainOfExp(const double* const rowExp[], int first, int count, double last[]);

private:
    const ScanModel& m_model;
    int m_mask;                                 // the ring's entry u lives at (u & m_mask) * 4
    std::vector<double> m_mantissa;             // ring, four lanes an entry
    std::vector<std::int64_t> m_exponent;
    std::vector<double> m_weight;               // w[k] (w[k] / 2 on both strands), then w[K]
    // The exp of a lane's rows where it has none: ones, which keep its
    // chain among positive normal numbers (the quick split into mantissa
    // and power of two), not zeros.
    std::vector<double> m_idle;
    std::vector<double> m_blockMantissa;        // the block's entries, four lanes a row
    std::vector<std::int64_t> m_blockExponent;
    std::vector<double> m_values;
    std::vector<PooledForward> m_alone;         // without the vector routines: a lane's own chain
};

// The chain itself (PooledLanesAvx2.cpp; only where exactmath::Vectorised()
// holds): entries first .. first + count -
// 1 of the four lanes from the exp of their rows (rowExp[l]: count rows of
// lane l), into the ring and the block's mantissas and exponents, four
// lanes a row.
struct LaneChain {
    const ScanModel* model;
    const double* weight;
    double* ringMantissa;
    std::int64_t* ringExponent;
    int mask;
    double* blockMantissa;  // null: the entries are only kept in the ring
    std::int64_t* blockExponent;
};
void ChainLanes(const LaneChain& chain, const double* const rowExp[], int first, int count);

#endif
