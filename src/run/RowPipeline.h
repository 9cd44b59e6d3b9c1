// RowPipeline: the score-row blocks of one long record, computed by helper
// threads ahead of the forward pass that folds them. Helpers take blocks in
// order and compute each block's score rows and, on both strands, the
// strand sums the fold will need; the
// forward pass reads the blocks in order and, when it has caught up with
// the helpers, computes the next block itself. A ring of blocks bounds how
// far the helpers run ahead. Every number is the one the scanner would
// compute alone.
#ifndef FEROLITH_RUN_ROWPIPELINE_H
#define FEROLITH_RUN_ROWPIPELINE_H

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "scanner/ScoreRows.h"

class RowPipeline : public BlockSource {
public:
    // Starts helper threads for the score rows of one record; stop, when
    // set, makes Get throw so that the scan ends promptly.
    RowPipeline(const RecordRows& rows, int helpers, const std::atomic<bool>& stop);
    ~RowPipeline() override;
    RowPipeline(const RowPipeline&) = delete;
    RowPipeline& operator=(const RowPipeline&) = delete;

    ScoreBlock Get(int block) override;
    void Done(int block) override;

private:
    struct Slot {
        std::vector<double> rows;
        std::vector<double> terms;
        int ready = -1;        // the block whose numbers the slot holds
        bool hasTerms = false;  // its strand sums too
    };
    void Helper();
    void Compute(int block, Slot& slot, bool terms);
    // Computes a block just taken (under the lock) and makes it ready;
    // returns with the lock held again.
    void ComputeTaken(int block, bool terms, std::unique_lock<std::mutex>& lock);

    const RecordRows& m_rows;
    const std::atomic<bool>& m_stop;
    int m_length, m_blockRows, m_blocks;
    std::vector<Slot> m_slots;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_nextClaim = 0;  // the next block nobody has taken
    int m_released = 0;   // blocks before this one are no longer read
    bool m_quit = false;
    std::vector<std::thread> m_helpers;
};

#endif
