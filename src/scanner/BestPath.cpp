// The best path and its traceback. One forward pass computes each row's
// scores, the module prefix log-likelihood A, the window score M and the best-path score V, keeping
// the choice flag of every row as one bit and the window score of the
// flagged rows only. A and V are kept in rings of the last rows; when the
// record is shorter than 2a, the entries that are looked back on across a
// whole window (rows 0 .. n - a - 1) are kept apart instead, so the rings
// need only reach back over the widest motif. The traceback recomputes the
// score rows of each module window, a block at a time.
#include "scanner/BestPath.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

#include "scanner/ModuleRecursion.h"
#include "scanner/PooledForward.h"
#include "scanner/SiteDecoding.h"

namespace {

// The rows of one window of the record, computed a block at a time as the
// decoding asks for them (forwards, then backwards).
class RecomputedRows : public WindowRows {
public:
    RecomputedRows(const ScanModel& model, const RecordView& record, int start, int len)
        : m_model(model), m_record(record), m_start(start), m_len(len), m_rows(model.layout.BlockRows()),
          m_block(static_cast<size_t>(m_rows) * model.layout.Stride()) {}
    const double* Row(int t) override {
        int b = t / m_rows;
        if (b != m_cached) {
            int first = b * m_rows;
            ScoreRows(m_model, m_record, m_start + first, std::min(m_rows, m_len - first), m_block.data());
            m_cached = b;
        }
        return &m_block[m_model.layout.Offset(t - m_cached * m_rows)];
    }

private:
    const ScanModel& m_model;
    const RecordView& m_record;
    int m_start, m_len, m_rows;
    std::vector<double> m_block;
    int m_cached = -1;
};

// Hands a block back to its source once the forward pass is done with it,
// counts its rows as scanned and stops the scan when asked to.
void Release(BlockSource& source, int block, int blockRows, int n, const ScanWatch& watch) {
    source.Done(block);
    watch.Advance(std::min(blockRows, n - block * blockRows));
}

}  // namespace

ModuleChoices FindModules(const ScanModel& model, int n, BlockSource& source, const ScanWatch& watch) {
    const RowLayout& layout = model.layout;
    int K = model.motifCount;
    int a = std::min(model.moduleLen, n);

    // Rings of the last rows of A and V: entry i lives at i & mask. When
    // the look-back over a whole window reaches only rows 0 .. n - a - 1
    // and those are fewer than a, they are kept in far arrays.
    bool farMode = n - a < a;
    int reach = farMode ? std::min(model.maxWidth, n) : std::min(std::max(model.maxWidth, a), n);
    size_t ringSize = 1;
    while (ringSize <= static_cast<size_t>(reach)) ringSize <<= 1;
    int mask = static_cast<int>(ringSize - 1);
    std::vector<double> A(ringSize), V(ringSize);
    std::vector<double> farA(farMode ? n - a : 0), farV(farMode ? n - a : 0);
    int farEnd = farMode ? n - a : 0;

    const int blockRows = layout.BlockRows();
    const int bgc = layout.Background();
    ModuleChoices choices(n, a);

    double logBg = model.logWeight[K];
    double logStay = model.logStay, logEnter = model.logEnter;
    double run = 0.0;
    ScoreBlock block;
    int blockIndex = -1;
    std::optional<PooledForward> pooled;
    const double* pooledValues = nullptr;
    if (model.pooledSums) pooled.emplace(model);
    for (int i = 0; i < n; i++) {
        int r = i % blockRows;
        if (r == 0) {
            if (blockIndex >= 0) Release(source, blockIndex, blockRows, n, watch);
            block = source.Get(++blockIndex);
            if (pooled) pooledValues = pooled->Block(block.rows, i, std::min(blockRows, n - i));
        }
        const double* row = block.rows + layout.Offset(r);
        double bgScore = row[bgc];
        // Module prefix log-likelihood of rows 0 .. i.
        double Ai;
        if (pooled)
            Ai = pooledValues[r];
        else if (i == 0)
            Ai = bgScore + logBg;
        else if (block.strandTerms)
            Ai = FoldStrandTerms(model, block.strandTerms + static_cast<size_t>(r) * K, i,
                                 (A[(i - 1) & mask] + bgScore) + logBg, A.data(), mask);
        else
            Ai = FoldMotifTerms(model, row, i, (A[(i - 1) & mask] + bgScore) + logBg, A.data(), mask);
        A[i & mask] = Ai;
        if (i < farEnd) farA[i] = Ai;
        if (i <= a - 2) {
            // Rows before the first possible window end are background on
            // every path, without transition cost.
            run += bgScore;
            V[i & mask] = run;
            if (i < farEnd) farV[i] = run;
            continue;
        }
        double Aback = 0, Vback = 0;
        if (i >= a) {
            Aback = farMode ? farA[i - a] : A[(i - a) & mask];
            Vback = farMode ? farV[i - a] : V[(i - a) & mask];
        }
        double M = (i == a - 1) ? Ai : Ai - Aback;
        double b = (V[(i - 1) & mask] + logStay) + bgScore;
        double u = (i == a - 1) ? logEnter + M : (Vback + logEnter) + M;
        double Vi;
        if (b > u) {
            Vi = b;
        } else {  // a tie, or a value that is not a number, goes to the module
            Vi = u;
            choices.Flag(i, M);
        }
        V[i & mask] = Vi;
        if (i < farEnd) farV[i] = Vi;
    }
    if (blockIndex >= 0) Release(source, blockIndex, blockRows, n, watch);
    return choices;
}

TracedModules TraceModulesBack(const ScanModel& model, const RecordView& record, const ModuleChoices& choices) {
    int n = record.length;
    int a = choices.windowLength;
    TracedModules traced;
    // score: the index of the window score of the last flagged row at or
    // before i.
    long score = static_cast<long>(choices.windowScores.size()) - 1;
    std::vector<ModuleResult> modules;  // from the record's end towards its start
    int i = n - 1;
    while (i >= a - 1) {
        if (!choices.IsFlagged(i)) {
            // Background rows; a word of 64 of them is passed at once.
            i = ((i & 63) == 63 && choices.flags[i >> 6] == 0) ? i - 64 : i - 1;
            continue;
        }
        traced.windows++;
        int start = i - a + 1;
        RecomputedRows rows(model, record, start, a);
        DecodedWindow window = DecodeSites(model, record, rows, i, a);
        if (!window.sites.empty()) {
            ModuleResult module;
            module.start = start;
            module.length = a;
            module.score = choices.windowScores[score] - window.backgroundSum;
            module.sites = std::move(window.sites);
            modules.push_back(std::move(module));
        }
        // Step over the window: its flagged rows are passed by.
        score--;
        for (int r = start; r < i; r++)
            if (choices.IsFlagged(r)) score--;
        i = i - a;
    }
    traced.modules.assign(std::make_move_iterator(modules.rbegin()), std::make_move_iterator(modules.rend()));
    return traced;
}
