// PooledSideBySide: the forward passes of up to four records at once,
// record l under its own model: models with pooled sums that differ only
// in their matrices' numbers, such as the null's decoys. Their chains
// share the lanes of one vector (PooledLanes), and each record gets the
// choices FindModules gives it alone. One a thread: it keeps its buffers
// from call to call.
#ifndef FEROLITH_SCANNER_POOLEDSIDEBYSIDE_H
#define FEROLITH_SCANNER_POOLEDSIDEBYSIDE_H

#include <vector>

#include "scanner/BestPath.h"
#include "scanner/PooledLanes.h"

class PooledSideBySide {
public:
    // shared: a model whose K, widths, weights and strands every record's
    // model has; it outlives the pass.
    explicit PooledSideBySide(const ScanModel& shared);

    // The choices of each record (at least two rows each, at most four
    // records).
    std::vector<ModuleChoices> FindModules(const std::vector<const ScanModel*>& models,
                                           const std::vector<const RecordView*>& records);

private:
    const ScanModel& m_shared;
    PooledLanes m_lanes;
    std::vector<double> m_rows[PooledLanes::kLanes];  // a block of each record's score rows
    std::vector<double> m_background;                 // their background column, a record's rows together
};

#endif
