// Module segmentation: the best path of a two-state model that reads the
// sequence either one background position at a time (log(1 - x) plus the
// background score) or one whole module window of a = min(L, n) rows at a
// time (log x plus the window's module-model score), followed back from
// the sequence end to list the modules.
#include <algorithm>
#include <cmath>
#include <vector>

#include "GibbsDP.h"

void CGibbsDP::ApproxScanCurSeq(double x, double* weights, double** /*matrices*/, double* table) {
    int n = m_nSeqLen;
    if (n < 2) return;  // no window of a sequence this short can be weighed
    int K = m_nMotifNum;
    size_t stride = 2 * K + 1;
    std::vector<double> A(n), M(n), V(n);
    std::vector<int> D(n);
    CalModuleLogPr(n - 1, n, table, weights, A.data());
    int a = std::min(m_nModuleLen, n);
    double run = 0.0;
    for (int i = 0; i <= a - 2; i++) {
        run += table[i * stride + 2 * K];
        V[i] = run;
        D[i] = 0;
    }
    double logStay = log(1 - x), logEnter = log(x);
    for (int i = a - 1; i < n; i++) {
        M[i] = (i == a - 1) ? A[a - 1] : A[i] - A[i - a];
        double b = (V[i - 1] + logStay) + table[i * stride + 2 * K];
        double u = (i == a - 1) ? logEnter + M[i] : (V[i - a] + logEnter) + M[i];
        if (b > u) {
            V[i] = b;
            D[i] = 0;
        } else {
            V[i] = u;
            D[i] = 1;
        }
    }
    MaximizeModule(M.data(), x, weights, n, table, D.data());
}

void CGibbsDP::MaximizeModule(double* windowScore, double /*x*/, double* weights, int n, double* table,
                              int* choice) {
    int a = std::min(m_nModuleLen, n);
    size_t stride = 2 * m_nMotifNum + 1;
    int i = n - 1;
    while (i >= a - 1) {
        if (choice[i] == 0) {
            i = i - 1;
            continue;
        }
        m_nModuleNum++;
        int start = i - a + 1;
        double* window = table + start * stride;
        CString sites = SampleSites(weights, window, i, a);
        if (sites.m_pBuf[0] != 'N') {
            MODULEINFO* module = new MODULEINFO;
            module->strSites = sites;
            module->nStart = start;
            module->dScore = windowScore[i] - CalLogBgPr(0, a, window);
            module->pNext = m_pModHead->pNext;
            m_pModHead->pNext = module;
        }
        i = i - a;
    }
}
