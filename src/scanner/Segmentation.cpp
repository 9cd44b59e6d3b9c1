// Module segmentation: the best path of a two-state model that reads the
// sequence either one background position at a time (log(1 - x) plus the
// background score) or one whole module window of a = min(L, n) rows at a
// time (log x plus the window's module-model score), followed back from
// the sequence end to list the modules.
//
// One forward pass computes each row's scores, the module prefix
// log-likelihood A, the window score M and the best-path score V, keeping
// only the last rows of A and V in rings; of the choice flags it keeps the
// rows whose best path ends with a module window, with their window
// scores. The traceback recomputes the score rows of each module window.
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
    ModuleChoices choices;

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
            choices.rows.push_back(i);
            choices.windowScores.push_back(M);
        }
    }
    MaximizeModule(choices, x, weights, n);
}

void CGibbsDP::MaximizeModule(const ModuleChoices& choices, double /*x*/, double* weights, int n) {
    int a = std::min(m_nModuleLen, n);
    size_t stride = 2 * m_nMotifNum + 1;
    std::vector<double> window(static_cast<size_t>(a) * stride);
    // Walk back from the sequence end: rows without a module flag are
    // background and stepped over one by one, so jump straight to the
    // nearest flagged row at or before i.
    long p = static_cast<long>(choices.rows.size()) - 1;
    int i = n - 1;
    while (i >= a - 1) {
        while (p >= 0 && choices.rows[p] > i) p--;
        if (p < 0) break;
        i = choices.rows[p];
        m_nModuleNum++;
        int start = i - a + 1;
        CalScoreRows(start, a, window.data());
        CString sites = SampleSites(weights, window.data(), i, a);
        if (sites.m_pBuf[0] != 'N') {
            MODULEINFO* module = new MODULEINFO;
            module->strSites = sites;
            module->nStart = start;
            module->dScore = choices.windowScores[p] - CalLogBgPr(0, a, window.data());
            module->pNext = m_pModHead->pNext;
            m_pModHead->pNext = module;
        }
        i = i - a;
    }
}
