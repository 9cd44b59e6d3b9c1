// Module segmentation: the best path of a two-state model that reads the
// sequence either one background position at a time (log(1 - x) plus the
// background score) or one whole module window of a = min(L, n) rows at a
// time (log x plus the window's module-model score), followed back from
// the sequence end to list the modules.
//
// One forward pass computes each row's scores, the module prefix
// log-likelihood A, the window score M and the best-path score V, keeping
// the choice flag of every row as one bit and the window score of the
// flagged rows only. A and V are kept in rings of the last rows; when the
// record is shorter than 2a, the entries that are looked back on across a
// whole window (rows 0 .. n - a - 1) are kept apart instead, so the rings
// need only reach back over the widest motif. The traceback recomputes the
// score rows of each module window, a block at a time.
#include <algorithm>
#include <cmath>
#include <vector>

#include "scanner/RecordScanner.h"

namespace {

// Score rows computed on the spot, one block at a time.
class LocalBlocks : public BlockSource {
public:
    LocalBlocks(const RecordScanner& scanner, int n)
        : m_scanner(scanner), m_n(n), m_rows(RecordScanner::BlockRows(scanner.m_nMotifNum)),
          m_block(static_cast<size_t>(m_rows) * (2 * scanner.m_nMotifNum + 1)) {}
    ScoreBlock Get(int block) override {
        int first = block * m_rows;
        m_scanner.ScoreRows(first, std::min(m_rows, m_n - first), m_block.data());
        ScoreBlock b;
        b.rows = m_block.data();
        return b;
    }
    void Done(int) override {}

private:
    const RecordScanner& m_scanner;
    int m_n;
    int m_rows;
    std::vector<double> m_block;
};

// The rows of one window of the record, computed a block at a time as the
// decoding asks for them (forwards, then backwards).
class RecomputedRows : public WindowRows {
public:
    RecomputedRows(const RecordScanner& scanner, int start, int len)
        : m_scanner(scanner), m_start(start), m_len(len), m_rows(RecordScanner::BlockRows(scanner.m_nMotifNum)),
          m_stride(2 * scanner.m_nMotifNum + 1), m_block(static_cast<size_t>(m_rows) * m_stride) {}
    const double* Row(int t) override {
        int b = t / m_rows;
        if (b != m_cached) {
            int first = b * m_rows;
            m_scanner.ScoreRows(m_start + first, std::min(m_rows, m_len - first), m_block.data());
            m_cached = b;
        }
        return &m_block[static_cast<size_t>(t - m_cached * m_rows) * m_stride];
    }

private:
    const RecordScanner& m_scanner;
    int m_start, m_len, m_rows;
    size_t m_stride;
    std::vector<double> m_block;
    int m_cached = -1;
};

}  // namespace

void RecordScanner::FindModules(BlockSource* source) {
    int n = m_nSeqLen;
    if (n < 2) return;  // no window of a sequence this short can be weighed
    int K = m_nMotifNum;
    int a = std::min(m_nModuleLen, n);

    // Rings of the last rows of A and V: entry i lives at i & mask. When
    // the look-back over a whole window reaches only rows 0 .. n - a - 1
    // and those are fewer than a, they are kept in far arrays.
    bool farMode = n - a < a;
    int reach = farMode ? std::min(m_model.m_nMaxWidth, n) : std::min(std::max(m_model.m_nMaxWidth, a), n);
    size_t ringSize = 1;
    while (ringSize <= static_cast<size_t>(reach)) ringSize <<= 1;
    int mask = static_cast<int>(ringSize - 1);
    std::vector<double> A(ringSize), V(ringSize);
    std::vector<double> farA(farMode ? n - a : 0), farV(farMode ? n - a : 0);
    int farEnd = farMode ? n - a : 0;

    LocalBlocks local(*this, n);
    if (!source) source = &local;
    const int blockRows = BlockRows(K);
    size_t stride = 2 * K + 1;
    ModuleChoices choices(n);

    double logBg = m_model.m_logWeight[K];
    double logStay = m_model.m_logStay, logEnter = m_model.m_logEnter;
    double run = 0.0;
    ScoreBlock block;
    int blockIndex = -1;
    for (int i = 0; i < n; i++) {
        int r = i % blockRows;
        if (r == 0) {
            if (blockIndex >= 0) source->Done(blockIndex);
            block = source->Get(++blockIndex);
        }
        const double* row = block.rows + r * stride;
        double bgScore = row[2 * K];
        // Module prefix log-likelihood of rows 0 .. i.
        double Ai;
        if (i == 0)
            Ai = bgScore + logBg;
        else if (block.strandTerms)
            Ai = FoldStrandTerms(row, block.strandTerms + static_cast<size_t>(r) * K, i,
                                 (A[(i - 1) & mask] + bgScore) + logBg, A.data(), mask);
        else
            Ai = FoldMotifTerms(row, i, (A[(i - 1) & mask] + bgScore) + logBg, A.data(), mask);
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
    if (blockIndex >= 0) source->Done(blockIndex);
    TraceModulesBack(choices, n);
}

void RecordScanner::TraceModulesBack(const ModuleChoices& choices, int n) {
    int a = std::min(m_nModuleLen, n);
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
        m_result.windows++;
        int start = i - a + 1;
        RecomputedRows rows(*this, start, a);
        ModuleResult module;
        double bgSum = 0.0;
        CString sites = DecodeSites(rows, i, a, module.sites, &bgSum);
        if (sites.m_pBuf[0] != 'N') {
            module.start = start;
            module.score = choices.windowScores[score] - bgSum;
            modules.push_back(std::move(module));
        }
        // Step over the window: its flagged rows are passed by.
        score--;
        for (int r = start; r < i; r++)
            if (choices.IsFlagged(r)) score--;
        i = i - a;
    }
    m_result.modules.assign(std::make_move_iterator(modules.rbegin()), std::make_move_iterator(modules.rend()));
}
