// Module segmentation: the best path of a two-state model that reads the
// sequence either one background position at a time (log(1 - x) plus the
// background score) or one whole module window of a = min(L, n) rows at a
// time (log x plus the window's module-model score), followed back from
// the sequence end to list the modules.
//
// One forward pass computes each row's scores, the module prefix
// log-likelihood A, the window score M and the best-path score V, keeping
// only the last rows of A and V in rings, the choice flag of every row as
// one bit, and the window score of the flagged rows only. The traceback
// recomputes the score rows of each module window.
#include <algorithm>
#include <cmath>
#include <vector>

#include "GibbsDP.h"

void CGibbsDP::ApproxScanCurSeq(double x, double* weights, double** /*matrices*/) {
    int n = m_nSeqLen;
    if (n < 2) return;  // no window of a sequence this short can be weighed
    PrepareLogWeights(weights);
    int K = m_nMotifNum;
    int a = std::min(m_nModuleLen, n);

    // Rings of the last rows of A and V: entry i lives at i & mask. The
    // recursion looks back at most max(widest motif, a) rows.
    int reach = std::min(std::max(m_nMaxWidth, a), n);
    size_t ringSize = 1;
    while (ringSize <= static_cast<size_t>(reach)) ringSize <<= 1;
    int mask = static_cast<int>(ringSize - 1);
    std::vector<double> A(ringSize), V(ringSize);
    // Score rows are computed a block at a time.
    const int blockRows = 256;
    size_t stride = 2 * K + 1;
    std::vector<double> block(blockRows * stride);
    ModuleChoices choices(n);

    double logBg = m_logWeight[K];
    double logStay = log(1 - x), logEnter = log(x);
    double run = 0.0;
    for (int i = 0; i < n; i++) {
        int r = i % blockRows;
        if (r == 0) CalScoreRows(i, std::min(blockRows, n - i), block.data());
        const double* row = &block[r * stride];
        double bgScore = row[2 * K];
        // Module prefix log-likelihood of rows 0 .. i.
        double Ai = (i == 0) ? bgScore + logBg
                             : FoldMotifTerms(row, i, (A[(i - 1) & mask] + bgScore) + logBg, A.data(), mask);
        A[i & mask] = Ai;
        if (i <= a - 2) {
            // Rows before the first possible window end are background on
            // every path, without transition cost.
            run += bgScore;
            V[i & mask] = run;
            continue;
        }
        double M = (i == a - 1) ? Ai : Ai - A[(i - a) & mask];
        double b = (V[(i - 1) & mask] + logStay) + bgScore;
        double u = (i == a - 1) ? logEnter + M : (V[(i - a) & mask] + logEnter) + M;
        if (b > u) {
            V[i & mask] = b;
        } else {  // a tie, or a value that is not a number, goes to the module
            V[i & mask] = u;
            choices.Flag(i, M);
        }
    }
    MaximizeModule(choices, x, weights, n);
}

void CGibbsDP::MaximizeModule(const ModuleChoices& choices, double /*x*/, double* weights, int n) {
    int a = std::min(m_nModuleLen, n);
    size_t stride = 2 * m_nMotifNum + 1;
    std::vector<double> window(static_cast<size_t>(a) * stride);
    // score: the index of the window score of the last flagged row at or
    // before i.
    long score = static_cast<long>(choices.windowScores.size()) - 1;
    int i = n - 1;
    while (i >= a - 1) {
        if (!choices.IsFlagged(i)) {
            // Background rows; a word of 64 of them is passed at once.
            i = ((i & 63) == 63 && choices.flags[i >> 6] == 0) ? i - 64 : i - 1;
            continue;
        }
        m_nModuleNum++;
        int start = i - a + 1;
        CalScoreRows(start, a, window.data());
        CString sites = SampleSites(weights, window.data(), i, a);
        if (sites.m_pBuf[0] != 'N') {
            MODULEINFO* module = new MODULEINFO;
            module->strSites = sites;
            module->nStart = start;
            module->dScore = choices.windowScores[score] - CalLogBgPr(0, a, window.data());
            module->pNext = m_pModHead->pNext;
            m_pModHead->pNext = module;
        }
        // Step over the window: its flagged rows are passed by.
        score--;
        for (int r = start; r < i; r++)
            if (choices.IsFlagged(r)) score--;
        i = i - a;
    }
}
