// Site decoding inside one module window: a forward pass of the module
// model over the window, then a walk back from the window's end that takes
// at each position the most probable last segment (a motif word on one
// strand, or one background position) and jumps back over it.
#include <cmath>
#include <cstdio>
#include <vector>

#include "../base/Nucleotide.h"
#include "GibbsDP.h"

// table holds the window's rows only, its row 0 being row end - len + 1 of
// the sequence.
CString CGibbsDP::SampleSites(double* weights, double* table, int end, int len) {
    PrepareLogWeights(weights);
    int K = m_nMotifNum;
    size_t stride = 2 * K + 1;
    int s = end - len + 1;
    int wMin = m_pMotifWidth[Minimum(m_pMotifWidth, K)];
    double logBg = m_logWeight[K];

    // Window forward array: no background weight before the narrowest
    // motif fits.
    std::vector<double> F(len);
    F[0] = table[2 * K];
    for (int t = 1; t < len; t++) {
        const double* row = table + t * stride;
        double f = F[t - 1] + row[2 * K];
        if (t + 1 >= wMin) f = f + logBg;
        F[t] = FoldMotifTerms(row, t, f, F.data(), -1);
    }

    int nCand = m_bBothStrands ? 2 * K : K;
    std::vector<double> P(nCand + 1);
    CString sites;
    int p = len - 1;
    while (p >= wMin - 1) {
        const double* row = table + p * stride;
        for (int q = 0; q < nCand; q++) {
            int k = m_bBothStrands ? q / 2 : q;
            int col = m_bBothStrands ? q : 2 * q;
            int W = m_pMotifWidth[k];
            double g;
            if (p >= W || p == W - 1) {
                g = (p >= W) ? (F[p - W] + row[col]) + m_logWeight[k] : row[col] + m_logWeight[k];
                if (m_bBothStrands) g = g + log(0.5);
            } else {
                g = F[p] - 2000;
            }
            double d = g - F[p];
            P[q] = d >= -200 ? exp(d) : 0;
        }
        double bg = 1.0;
        for (int q = 0; q < nCand; q++) bg -= P[q];
        P[nCand] = bg;
        int chosen = Maximum(P.data(), nCand + 1);
        if (chosen == nCand) {
            p = p - 1;
            continue;
        }
        int k = m_bBothStrands ? chosen / 2 : chosen;
        int forward = (!m_bBothStrands || chosen % 2 == 0) ? 1 : 0;
        int W = m_pMotifWidth[k];
        m_pSiteNum[k]++;
        SITEINFO* site = new SITEINFO;
        site->nPos = s + p - W + 1;
        site->nStrand = forward;
        site->strSite = m_strSeq.Mid(site->nPos, W);
        if (!forward) site->strSite = Reverse(site->strSite);
        site->dScore = P[chosen];
        site->pNext = m_ppSiteHead[k]->pNext;
        m_ppSiteHead[k]->pNext = site;
        char entry[40];
        snprintf(entry, sizeof entry, forward ? "+%d(%d)" : "-%d(%d)", k + 1, site->nPos);
        CString e;
        e = entry;
        sites = e + sites;
        p = p - W;
    }
    if (sites.m_nLen == 0) sites = "NULL";
    return sites;
}
