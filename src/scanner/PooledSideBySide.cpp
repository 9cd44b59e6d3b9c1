// The best path's forward passes of up to four records side by side: each
// record's best path advanced over its own rows, as FindModules advances
// it.
#include "scanner/PooledSideBySide.h"

PooledSideBySide::PooledSideBySide(const ScanModel& shared) : m_shared(shared), m_lanes(shared) {
    const size_t block = static_cast<size_t>(shared.layout.BlockRows()) * shared.layout.Stride();
    for (std::vector<double>& rows : m_rows) rows.resize(block);
    m_background.resize(static_cast<size_t>(shared.layout.BlockRows()) * PooledLanes::kLanes);
}

std::vector<ModuleChoices> PooledSideBySide::FindModules(const std::vector<const ScanModel*>& models,
                                                         const std::vector<RecordView>& records) {
    std::vector<BestPathPass> passes;
    passes.reserve(records.size());
    for (size_t l = 0; l < records.size(); l++) passes.emplace_back(*models[l], records[l].length);
    ForEachRow(models, records,
               [&](int l, int i, double backgroundScore, double value) { passes[l].Advance(i, backgroundScore, value); });
    std::vector<ModuleChoices> choices;
    for (BestPathPass& pass : passes) choices.push_back(pass.TakeChoices());
    return choices;
}
