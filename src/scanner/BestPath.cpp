// The best path and its traceback. One forward pass computes each row's
// scores, the module prefix log-likelihood A, the window score M and the best-path score V, keeping
// the choice flag of every row as one bit and the window score of the
// flagged rows only. A and V are kept in rings of the last rows; when the
// record is shorter than 2a, the entries that are looked back on across a
// whole window (rows 0 .. n - a - 1) are kept apart instead, so the rings
// need only reach back over the widest motif. The traceback recomputes the
// score rows of each module window once, and any check of its module
// reads them too; a long record's windows are decoded by several threads,
// each window as it would be alone.
#include "scanner/BestPath.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "base/SharedIndices.h"
#include "scanner/ModuleRecursion.h"
#include "scanner/PooledForward.h"
#include "scanner/SiteDecoding.h"

namespace {

// A window of at most this many numbers of score rows (2 MB) keeps all of
// them while it is decoded.
constexpr size_t kKeptWindowNumbers = size_t{1} << 18;

// The rows of one window of the record, computed a block at a time as the
// decoding first asks for them. A window of usual size keeps them in the
// decoding thread's buffer until it is done, so that the walk back and the
// module's check read them without computing them again; a larger one (L
// near a long record's length) keeps one block and computes each block
// again when the walk back comes to it.
class WindowRowsKept : public WindowRows {
public:
    WindowRowsKept(const ScanModel& model, const RecordView& record, int start, int len, std::vector<double>& rows)
        : m_model(model), m_record(record), m_start(start), m_len(len), m_blockRows(model.layout.BlockRows()),
          m_keepAll(static_cast<size_t>(len) * model.layout.Stride() <= kKeptWindowNumbers), m_rows(rows) {
        m_rows.resize((m_keepAll ? static_cast<size_t>(len) : static_cast<size_t>(m_blockRows)) *
                      model.layout.Stride());
    }
    const double* Row(int t) override {
        if (m_keepAll) {
            while (m_have <= t) ComputeNext();
            return &m_rows[m_model.layout.Offset(t)];
        }
        const int b = t / m_blockRows;
        if (b != m_cached) {
            const int first = b * m_blockRows;
            ScoreRows(m_model, m_record, m_start + first, std::min(m_blockRows, m_len - first), m_rows.data());
            m_cached = b;
        }
        return &m_rows[m_model.layout.Offset(t - b * m_blockRows)];
    }
    // Null when the window is too large to keep its rows.
    const double* All() override {
        if (!m_keepAll) return nullptr;
        while (m_have < m_len) ComputeNext();
        return m_rows.data();
    }

private:
    void ComputeNext() {
        const int count = std::min(m_blockRows, m_len - m_have);
        ScoreRows(m_model, m_record, m_start + m_have, count, &m_rows[m_model.layout.Offset(m_have)]);
        m_have += count;
    }

    const ScanModel& m_model;
    const RecordView& m_record;
    int m_start, m_len, m_blockRows;
    bool m_keepAll;
    std::vector<double>& m_rows;
    int m_have = 0;     // kept: rows 0 .. m_have - 1 are computed
    int m_cached = -1;  // not kept: the block in the buffer
};

// Hands a block back to its source once the forward pass is done with it,
// counts its rows as scanned and stops the scan when asked to.
void Release(BlockSource& source, int block, int blockRows, int n, const ScanWatch& watch) {
    source.Done(block);
    watch.Advance(std::min(blockRows, n - block * blockRows));
}

}  // namespace

BestPathPass::BestPathPass(const ScanModel& model, int n)
    : m_a(std::min(model.moduleLen, n)), m_logBg(model.logWeight[model.motifCount]), m_logStay(model.logStay),
      m_logEnter(model.logEnter), m_choices(n, std::min(model.moduleLen, n)) {
    // Rings of the last rows of A and V: entry i lives at i & mask. When
    // the look-back over a whole window reaches only rows 0 .. n - a - 1
    // and those are fewer than a, they are kept in far arrays.
    const int a = m_a;
    m_farMode = n - a < a;
    int reach = m_farMode ? std::min(model.maxWidth, n) : std::min(std::max(model.maxWidth, a), n);
    size_t ringSize = 1;
    while (ringSize <= static_cast<size_t>(reach)) ringSize <<= 1;
    m_mask = static_cast<int>(ringSize - 1);
    m_A.assign(ringSize, 0.0);
    m_V.assign(ringSize, 0.0);
    m_farA.assign(m_farMode ? n - a : 0, 0.0);
    m_farV.assign(m_farMode ? n - a : 0, 0.0);
    m_farEnd = m_farMode ? n - a : 0;
}

void BestPathPass::Advance(int i, double bgScore, double Ai) {
    const int a = m_a, mask = m_mask;
    m_A[i & mask] = Ai;
    if (i < m_farEnd) m_farA[i] = Ai;
    if (i <= a - 2) {
        // Rows before the first possible window end are background on
        // every path, without transition cost.
        m_run += bgScore;
        m_V[i & mask] = m_run;
        if (i < m_farEnd) m_farV[i] = m_run;
        return;
    }
    double Aback = 0, Vback = 0;
    if (i >= a) {
        Aback = m_farMode ? m_farA[i - a] : m_A[(i - a) & mask];
        Vback = m_farMode ? m_farV[i - a] : m_V[(i - a) & mask];
    }
    double M = (i == a - 1) ? Ai : Ai - Aback;
    double b = (m_V[(i - 1) & mask] + m_logStay) + bgScore;
    double u = (i == a - 1) ? m_logEnter + M : (Vback + m_logEnter) + M;
    double Vi;
    if (b > u) {
        Vi = b;
    } else {  // a tie, or a value that is not a number, goes to the module
        Vi = u;
        m_choices.Flag(i, M);
    }
    m_V[i & mask] = Vi;
    if (i < m_farEnd) m_farV[i] = Vi;
}

ModuleChoices FindModules(const ScanModel& model, const RecordView& record, BlockSource& source,
                          const ScanWatch& watch) {
    const int n = record.length;
    const RowLayout& layout = model.layout;
    const int K = model.motifCount;
    const int blockRows = layout.BlockRows();
    const int bgc = layout.Background();
    BestPathPass pass(model, n);
    ScoreBlock block;
    int blockIndex = -1;
    std::optional<PooledForward> pooled;
    std::vector<double> linearRows;
    const double* pooledValues = nullptr;
    if (model.pooledSums) {
        pooled.emplace(model);
        linearRows.resize(static_cast<size_t>(blockRows) * layout.Stride());
    }
    double startBefore = 0;  // the fold's start of the row before
    for (int i = 0; i < n; i++) {
        int r = i % blockRows;
        if (r == 0) {
            if (blockIndex >= 0) Release(source, blockIndex, blockRows, n, watch);
            block = source.Get(++blockIndex);
            if (pooled) {
                const int count = std::min(blockRows, n - i);
                LinearScoreRows(model, record, i, count, linearRows.data(), nullptr);
                pooledValues = pooled->BlockOfExp(linearRows.data(), i, count);
            }
        }
        const double* row = block.rows + layout.Offset(r);
        double bgScore = row[bgc];
        // Module prefix log-likelihood of rows 0 .. i.
        double Ai;
        if (pooled)
            Ai = pooledValues[r];
        else if (i == 0)
            Ai = pass.FirstA(bgScore);
        else {
            const double start = pass.FoldStart(i, bgScore);
            const double base = i > 1 ? pass.StartBelow(startBefore, bgScore) : start;
            startBefore = start;
            if (block.strandTerms)
                Ai = FoldStrandTerms(model, block.strandTerms + static_cast<size_t>(r) * K, i, start, pass.Prefix(),
                                     pass.Mask(), base);
            else
                Ai = FoldMotifTerms(model, row, i, start, pass.Prefix(), pass.Mask(), base);
        }
        pass.Advance(i, bgScore, Ai);
    }
    if (blockIndex >= 0) Release(source, blockIndex, blockRows, n, watch);
    return pass.TakeChoices();
}

namespace {

// Fewer module windows than this a thread are decoded on the calling
// thread alone.
constexpr int kWindowsPerThread = 32;

// A module window on the best path: its last row and the index of its
// window score.
struct PathWindow {
    int end;
    long score;
};

}  // namespace

TracedModules TraceModulesBack(const ScanModel& model, const RecordView& record, const ModuleChoices& choices,
                               bool sites, int threads, const ModuleCheckMaker& makeCheck) {
    int n = record.length;
    int a = choices.windowLength;
    // The walk along the path, from the record's end towards its start.
    // score: the index of the window score of the last flagged row at or
    // before i.
    long score = static_cast<long>(choices.windowScores.size()) - 1;
    std::vector<PathWindow> path;
    int i = n - 1;
    while (i >= a - 1) {
        if (!choices.IsFlagged(i)) {
            // Background rows; a word of 64 of them is passed at once.
            i = ((i & 63) == 63 && choices.flags[i >> 6] == 0) ? i - 64 : i - 1;
            continue;
        }
        path.push_back({i, score});
        // Step over the window: its flagged rows are passed by.
        score--;
        for (int r = i - a + 1; r < i; r++)
            if (choices.IsFlagged(r)) score--;
        i = i - a;
    }
    // Each window decoded as it would be alone, by whichever thread takes
    // it, into its own place, and checked with the rows it was decoded
    // from.
    struct ThreadState {
        std::vector<double> rows;
        std::unique_ptr<ModuleCheck> check;
    };
    const int count = static_cast<int>(path.size());
    std::vector<std::optional<ModuleResult>> decoded(path.size());
    const int parts = std::max(1, std::min(threads, count / kWindowsPerThread));
    ForEachIndex(
        count, parts, [] { return ThreadState(); },
        [&](ThreadState& state, int w) {
            const PathWindow& window = path[static_cast<size_t>(w)];
            const int start = window.end - a + 1;
            WindowRowsKept rows(model, record, start, a, state.rows);
            DecodedWindow found = DecodeSites(model, record, rows, window.end, a, sites);
            if (found.sites.empty()) return;
            ModuleResult& module = decoded[static_cast<size_t>(w)].emplace();
            module.start = start;
            module.length = a;
            module.score = choices.windowScores[window.score] - found.backgroundSum;
            if (sites) module.sites = std::move(found.sites);
            if (!makeCheck) return;
            if (!state.check) state.check = makeCheck();
            state.check->Check(record, module, rows.All());
        });
    TracedModules traced;
    traced.windows = count;
    for (auto it = decoded.rbegin(); it != decoded.rend(); ++it)
        if (*it) traced.modules.push_back(std::move(**it));
    return traced;
}
