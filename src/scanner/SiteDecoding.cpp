// The decoding of one window's sites: the window's forward array, then the
// walk back over it.
#include "scanner/SiteDecoding.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/Nucleotide.h"
#include "fastmath/ExactMath.h"
#include "scanner/ModuleRecursion.h"
#include "scanner/PooledForward.h"

DecodedWindow DecodeSites(const ScanModel& model, const RecordView& record, WindowRows& rows, int end, int len,
                          bool allSites) {
    int K = model.motifCount;
    const int bgc = model.layout.Background();
    const bool both = model.bothStrands != 0;
    int s = end - len + 1;
    int wMin = model.minWidth;
    const double* logWeight = model.logWeight.data();
    double logBg = logWeight[K];

    // Window forward array: no background weight before the narrowest
    // motif fits.
    std::vector<double> F(len);
    double bg = 0.0;
    if (model.pooledSums) {
        // In linear space, over the window's rows together (a copy when
        // they are not kept so).
        const size_t stride = model.layout.Stride();
        const double* all = rows.All();
        std::vector<double> window;
        if (!all) {
            window.resize(stride * static_cast<size_t>(len));
            for (int t = 0; t < len; t++) {
                const double* row = rows.Row(t);
                std::copy(row, row + stride, &window[stride * static_cast<size_t>(t)]);
            }
            all = window.data();
        }
        for (int t = 0; t < len; t++) bg += all[stride * static_cast<size_t>(t) + bgc];
        PooledForward forward(model, PooledForward::Weighting::kWindow);
        const double* values = forward.Block(all, 0, len);
        F.assign(values, values + len);
    } else {
        const double* first = rows.Row(0);
        F[0] = first[bgc];
        bg += first[bgc];
        for (int t = 1; t < len; t++) {
            const double* row = rows.Row(t);
            bg += row[bgc];
            double f = F[t - 1] + row[bgc];
            if (t + 1 >= wMin) f = f + logBg;
            F[t] = FoldMotifTerms(model, row, t, f, F.data(), -1);
        }
    }
    DecodedWindow found;
    found.backgroundSum = bg;
    std::vector<SiteResult>& sites = found.sites;

    int nCand = both ? 2 * K : K;
    std::vector<double> P(nCand + 1), D(nCand);
    int p = len - 1;
    while (p >= wMin - 1) {
        const double* row = rows.Row(p);
        for (int q = 0; q < nCand; q++) {
            int k = both ? q / 2 : q;
            int col = both ? q : RowLayout::Forward(q);
            int W = model.width[k];
            double g;
            if (p >= W || p == W - 1) {
                g = (p >= W) ? (F[p - W] + row[col]) + logWeight[k] : row[col] + logWeight[k];
                if (both) g = g + log(0.5);
            } else {
                g = F[p] - 2000;
            }
            D[q] = g - F[p];
        }
        // Each candidate's chance exp(d), 0 below e^-200: the exps of the
        // position taken together.
        exactmath::ExpEach(D.data(), P.data(), static_cast<size_t>(nCand));
        for (int q = 0; q < nCand; q++)
            if (!(D[q] >= -200)) P[q] = 0;
        double other = 1.0;
        for (int q = 0; q < nCand; q++) other -= P[q];
        P[nCand] = other;
        int chosen = Maximum(P.data(), nCand + 1);
        if (chosen == nCand) {
            p = p - 1;
            continue;
        }
        int k = both ? chosen / 2 : chosen;
        int forward = (!both || chosen % 2 == 0) ? 1 : 0;
        int W = model.width[k];
        SiteResult site;
        site.motif = k;
        site.pos = s + p - W + 1;
        site.strand = forward;
        CString letters = record.letters.Mid(site.pos, W);
        if (!forward) letters = Reverse(letters);
        site.letters.assign(letters.m_pBuf, letters.m_nLen);
        site.score = P[chosen];
        sites.push_back(std::move(site));
        if (!allSites) break;
        p = p - W;
    }
    // The walk found the sites from the window's end: put them in order.
    std::reverse(sites.begin(), sites.end());
    return found;
}
