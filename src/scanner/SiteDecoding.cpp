// Site decoding inside one module window: a forward pass of the module
// model over the window, then a walk back from the window's end that takes
// at each position the most probable last segment (a motif word on one
// strand, or one background position) and jumps back over it.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "base/Nucleotide.h"
#include "scanner/RecordScanner.h"

namespace {

// A table that holds a window's rows only.
class TableRows : public WindowRows {
public:
    TableRows(const double* table, size_t stride) : m_table(table), m_stride(stride) {}
    const double* Row(int t) override { return m_table + t * m_stride; }

private:
    const double* m_table;
    size_t m_stride;
};

}  // namespace

CString RecordScanner::DecodeSites(const double* table, int end, int len, std::vector<SiteResult>& sites) const {
    TableRows rows(table, 2 * m_nMotifNum + 1);
    return DecodeSites(rows, end, len, sites);
}

CString RecordScanner::DecodeSites(WindowRows& rows, int end, int len, std::vector<SiteResult>& sites,
                              double* bgSum) const {
    int K = m_nMotifNum;
    int s = end - len + 1;
    int wMin = m_model.m_nMinWidth;
    const double* logWeight = m_model.m_logWeight.data();
    double logBg = logWeight[K];

    // Window forward array: no background weight before the narrowest
    // motif fits.
    std::vector<double> F(len);
    double bg = 0.0;
    {
        const double* row = rows.Row(0);
        F[0] = row[2 * K];
        bg += row[2 * K];
    }
    for (int t = 1; t < len; t++) {
        const double* row = rows.Row(t);
        bg += row[2 * K];
        double f = F[t - 1] + row[2 * K];
        if (t + 1 >= wMin) f = f + logBg;
        F[t] = FoldMotifTerms(row, t, f, F.data(), -1);
    }
    if (bgSum) *bgSum = bg;

    int nCand = m_bBothStrands ? 2 * K : K;
    std::vector<double> P(nCand + 1);
    size_t first = sites.size();
    int p = len - 1;
    while (p >= wMin - 1) {
        const double* row = rows.Row(p);
        for (int q = 0; q < nCand; q++) {
            int k = m_bBothStrands ? q / 2 : q;
            int col = m_bBothStrands ? q : 2 * q;
            int W = m_pMotifWidth[k];
            double g;
            if (p >= W || p == W - 1) {
                g = (p >= W) ? (F[p - W] + row[col]) + logWeight[k] : row[col] + logWeight[k];
                if (m_bBothStrands) g = g + log(0.5);
            } else {
                g = F[p] - 2000;
            }
            double d = g - F[p];
            P[q] = d >= -200 ? exp(d) : 0;
        }
        double other = 1.0;
        for (int q = 0; q < nCand; q++) other -= P[q];
        P[nCand] = other;
        int chosen = Maximum(P.data(), nCand + 1);
        if (chosen == nCand) {
            p = p - 1;
            continue;
        }
        int k = m_bBothStrands ? chosen / 2 : chosen;
        int forward = (!m_bBothStrands || chosen % 2 == 0) ? 1 : 0;
        int W = m_pMotifWidth[k];
        SiteResult site;
        site.motif = k;
        site.pos = s + p - W + 1;
        site.strand = forward;
        CString letters = m_strSeq.Mid(site.pos, W);
        if (!forward) letters = Reverse(letters);
        site.letters.assign(letters.m_pBuf, letters.m_nLen);
        site.score = P[chosen];
        sites.push_back(std::move(site));
        p = p - W;
    }
    // The walk found the sites from the window's end: put them in order.
    std::reverse(sites.begin() + first, sites.end());
    CString text;
    if (sites.size() == first) {
        text = "NULL";
    } else {
        text = SiteString(sites.data() + first, sites.data() + sites.size()).c_str();
    }
    return text;
}
