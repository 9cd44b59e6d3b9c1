// Up to four records' forward passes with pooled sums, side by side: each
// record's score rows computed under its own model a block at a time, the
// four chains run together in the lanes, then each record's best path
// advanced over its own rows, as FindModules advances it.
#include <algorithm>
#include <memory>
#include <vector>

#include "scanner/PooledSideBySide.h"

PooledSideBySide::PooledSideBySide(const ScanModel& shared) : m_shared(shared), m_lanes(shared) {
    const size_t block = static_cast<size_t>(shared.layout.BlockRows()) * shared.layout.Stride();
    for (std::vector<double>& rows : m_rows) rows.resize(block);
    m_background.resize(static_cast<size_t>(shared.layout.BlockRows()) * PooledLanes::kLanes);
}

std::vector<ModuleChoices> PooledSideBySide::FindModules(const std::vector<const ScanModel*>& models,
                                                         const std::vector<const RecordView*>& records) {
    constexpr int kLanes = PooledLanes::kLanes;
    const int count = static_cast<int>(records.size());
    const RowLayout& layout = m_shared.layout;
    const int blockRows = layout.BlockRows(), bgc = layout.Background();
    std::vector<std::unique_ptr<BestPathPass>> passes;
    int longest = 0;
    for (int l = 0; l < count; l++) {
        passes.push_back(std::make_unique<BestPathPass>(*models[l], records[l]->length));
        longest = std::max(longest, records[l]->length);
    }
    for (int first = 0; first < longest; first += blockRows) {
        const int rowsNow = std::min(blockRows, longest - first);
        double* rows[kLanes] = {};
        int have[kLanes] = {};
        for (int l = 0; l < count; l++) {
            have[l] = std::max(0, std::min(rowsNow, records[l]->length - first));
            double* own = m_rows[l].data();
            if (have[l] > 0) ScoreRows(*models[l], *records[l], first, have[l], own);
            // The background scores the best path reads, before the lanes
            // take the exp of the rows in place.
            double* bg = &m_background[static_cast<size_t>(l) * blockRows];
            for (int r = 0; r < have[l]; r++) bg[r] = own[layout.Offset(r) + bgc];
            rows[l] = own;
        }
        const double* values = m_lanes.Block(rows, have, first, rowsNow);
        for (int l = 0; l < count; l++)
            for (int r = 0; r < have[l]; r++)
                passes[l]->Advance(first + r, m_background[static_cast<size_t>(l) * blockRows + r],
                                   values[static_cast<size_t>(r) * kLanes + l]);
    }
    std::vector<ModuleChoices> choices;
    for (auto& pass : passes) choices.push_back(pass->TakeChoices());
    return choices;
}
