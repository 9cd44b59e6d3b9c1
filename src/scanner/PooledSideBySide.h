// PooledSideBySide: the linear-space forward passes of up to four records
// at once, record l under its own model: models with pooled sums that
// differ only in their matrices' numbers (the null's decoys), or one model
// for all (the tail shape's windows). Each record's score rows are
// computed a block at a time under its model, in linear space
// (LinearScoreRows), and the chains share the
// lanes of one vector (PooledLanes), so each record gets the values it
// gets alone; FindModules then gives the choices FindModules gives each
// record alone. One a thread: it keeps its buffers from call to call.
#ifndef FEROLITH_SCANNER_POOLEDSIDEBYSIDE_H
#define FEROLITH_SCANNER_POOLEDSIDEBYSIDE_H

#include <algorithm>
#include <vector>

#include "scanner/BestPath.h"
#include "scanner/PooledLanes.h"
#include "scanner/ScoreRows.h"

class PooledSideBySide {
public:
    // shared: a model whose K, widths, weights and strands every record's
    // model has; it outlives the pass.
    explicit PooledSideBySide(const ScanModel& shared);

    // The forward passes of at most four records (at least one row each):
    // row(l, i, backgroundScore, value) for every row i of record l, in
    // row order within each record, with the row's background score and
    // forward value (log).
    template <typename Row>
    void ForEachRow(const std::vector<const ScanModel*>& models, const std::vector<RecordView>& records, Row row);

    // The choices of each record (at least two rows each).
    std::vector<ModuleChoices> FindModules(const std::vector<const ScanModel*>& models,
                                           const std::vector<RecordView>& records);

private:
    const ScanModel& m_shared;
    PooledLanes m_lanes;
    std::vector<double> m_rows[PooledLanes::kLanes];  // a block of each record's score rows
    std::vector<double> m_background;                 // their background column, a record's rows together
};

template <typename Row>
void PooledSideBySide::ForEachRow(const std::vector<const ScanModel*>& models, const std::vector<RecordView>& records,
                                  Row row) {
    constexpr int kLanes = PooledLanes::kLanes;
    const int count = static_cast<int>(records.size());
    const RowLayout& layout = m_shared.layout;
    const int blockRows = layout.BlockRows();
    int longest = 0;
    for (const RecordView& record : records) longest = std::max(longest, record.length);
    for (int first = 0; first < longest; first += blockRows) {
        const int rowsNow = std::min(blockRows, longest - first);
        double* rows[kLanes] = {};
        int have[kLanes] = {};
        for (int l = 0; l < count; l++) {
            have[l] = std::max(0, std::min(rowsNow, records[l].length - first));
            double* own = m_rows[l].data();
            if (have[l] > 0)
                LinearScoreRows(*models[l], records[l], first, have[l], own,
                                &m_background[static_cast<size_t>(l) * blockRows]);
            rows[l] = own;
        }
        const double* values = m_lanes.BlockOfExp(rows, have, first, rowsNow);
        for (int l = 0; l < count; l++)
            for (int r = 0; r < have[l]; r++)
                row(l, first + r, m_background[static_cast<size_t>(l) * blockRows + r],
                    values[static_cast<size_t>(r) * kLanes + l]);
    }
}

#endif
