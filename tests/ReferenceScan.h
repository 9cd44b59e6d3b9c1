// The straightforward computation of the scan, the one reference
// implementation in the tests that the run is held against, and the
// whole-table forms of the run's stages that the tests hold it against: the whole
// score table built word by word with LogMotifPr and Reverse, the
// module prefix array over a stretch of rows, the window forward array and
// the walk back that decodes a window's sites, and a whole record (the
// window scores, best-path scores and choice flags as whole arrays, the
// traceback and the site decoding over them), every log-space sum computed
// in full with no shortcut. The run computes the same doubles by faster
// means (rolling buffers, score rows a block at a time, helper threads,
// skipped library calls); the tests compare them bit for bit, so every
// value here is computed by the same operations in the same order as the
// run's.
#ifndef FEROLITH_TESTS_REFERENCESCAN_H
#define FEROLITH_TESTS_REFERENCESCAN_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "base/Nucleotide.h"
#include "scanner/Background.h"
#include "scanner/RecordResult.h"
#include "scanner/ScanModel.h"
#include "scanner/ScoreRows.h"
#include "scanner/ModuleRecursion.h"
#include "scanner/SiteDecoding.h"

namespace reference {

// One record under a model as the tests hand it to the scan's stages: its
// letters and their background model.
struct Subject {
    Subject(const ScanModel& m, const std::string& letters) : model(m) {
        seq = letters.c_str();
        n = seq.GetLength();
        background = EstimateBackground(seq.m_pBuf, n);
    }
    Subject(const Subject&) = delete;
    Subject& operator=(const Subject&) = delete;
    RecordView View() const { return RecordView{seq, n, background}; }

    const ScanModel& model;
    CString seq;
    int n = 0;
    Background background;
};

// The log-probability of word under a matrix of probabilities (W x 4).
inline double LogMotifPr(CString word, const double* matrix) {
    double sum = 0;
    int m = word.GetLength();
    for (int j = 0; j < m; j++) sum += log(matrix[4 * j + BaseCode(word[j])]);
    return sum;
}

// The run's score rows over the whole record at once.
inline std::vector<double> WholeScoreTable(const Subject& g) {
    std::vector<double> table(g.model.layout.Offset(g.n));
    if (g.n > 0) ScoreRows(g.model, g.View(), 0, g.n, table.data());
    return table;
}

// The background scores of rows start .. start + count - 1 of a table,
// summed in row order.
inline double LogBackgroundPr(const RowLayout& layout, int start, int count, const double* table) {
    double sum = 0;
    for (int r = start; r < start + count; r++) sum += table[layout.Offset(r) + layout.Background()];
    return sum;
}

// The run's module prefix array (its folds) over rows end - len + 1 ..
// end of a whole table, into out; returns the last entry.
inline double ModuleLogPr(const ScanModel& model, int end, int len, const double* table, double* out) {
    const RowLayout& layout = model.layout;
    const int bgc = layout.Background();
    int s = end - len + 1;
    double logBg = model.logWeight[model.motifCount];
    out[0] = table[layout.Offset(s) + bgc] + logBg;
    for (int i = s + 1; i <= end; i++) {
        int t = i - s;
        const double* row = table + layout.Offset(i);
        out[t] = FoldMotifTerms(model, row, t, (out[t - 1] + row[bgc]) + logBg, out, -1);
    }
    return out[len - 1];
}

// The run's site decoding over a table that holds the window's rows only,
// under g's model or another one of the same matrices.
inline DecodedWindow DecodeSites(const Subject& g, const double* table, int end, int len,
                                 const ScanModel* model = nullptr) {
    class TableRows : public WindowRows {
    public:
        TableRows(const double* table, const RowLayout& layout) : m_table(table), m_layout(layout) {}
        const double* Row(int t) override { return m_table + m_layout.Offset(t); }

    private:
        const double* m_table;
        const RowLayout& m_layout;
    };
    TableRows rows(table, g.model.layout);
    RecordView view = g.View();
    return ::DecodeSites(model ? *model : g.model, view, rows, end, len);
}

// The score table of g's current sequence, word by word: per row the
// forward and reverse score of every matrix's word ending there and the
// background score of the base.
inline std::vector<double> ScoreTable(const Subject& g) {
    const auto& matrices = g.model.matrix;
    int n = g.n, K = g.model.motifCount;
    size_t stride = 2 * K + 1;
    std::vector<double> T(n * stride);
    for (int i = 0; i < n; i++) {
        double* row = &T[i * stride];
        for (int k = 0; k < K; k++) {
            int W = g.model.width[k];
            if (i < W - 1) {
                row[2 * k] = row[2 * k + 1] = -2000;
                continue;
            }
            CString word = g.seq.Mid(i - W + 1, W);
            if (word.Find("N") >= 0 || word.Find("n") >= 0) {
                row[2 * k] = row[2 * k + 1] = -2000;
                continue;
            }
            row[2 * k] = LogMotifPr(word, matrices[k].data());
            row[2 * k + 1] = g.model.bothStrands ? LogMotifPr(Reverse(word), matrices[k].data()) : -2000;
        }
        auto bg = [&](int index) {
            double v = g.background.probabilities[index];
            return (v > 0 && std::isfinite(v)) ? log(v) : -1.386;
        };
        CString pair = g.seq.Mid(i == 0 ? 0 : i - 1, i == 0 ? 1 : 2);
        if (pair.Find("N") >= 0 || pair.Find("n") >= 0)
            row[2 * K] = -1.386;
        else
            row[2 * K] = i == 0 ? bg(WordCode(pair)) : bg(4 + WordCode(pair));
    }
    return T;
}

// Log-space sum written out in full, with no shortcut.
inline double PlainLogSum(double a, double b) {
    double hi = a >= b ? a : b, lo = a >= b ? b : a;
    double d = lo - hi;
    return d > -300 ? hi + log(exp(d) + 1) : hi;
}

// Folds into acc the motif words ending at row (entry t of a forward
// array F whose entry 0 is the stretch's first row).
inline double MotifFold(const Subject& g, const double* row, int t, double acc, const double* F,
                        const double* weights) {
    for (int k = 0; k < g.model.motifCount; k++) {
        int W = g.model.width[k], j = t + 1;
        if (j < W) continue;
        double e = g.model.bothStrands ? PlainLogSum(row[2 * k], row[2 * k + 1]) + (log(weights[k]) + log(0.5))
                                    : row[2 * k] + log(weights[k]);
        if (j > W) e = e + F[t - W];
        acc = PlainLogSum(acc, e);
    }
    return acc;
}

// The module prefix array over the len rows of a score table that start
// at rows: entry 0 the background term alone, every later entry the one
// before, the background term and the weight, then the motif words that
// fit within the stretch.
inline std::vector<double> ModulePrefix(const Subject& g, const double* rows, int len, const double* weights) {
    int K = g.model.motifCount;
    size_t stride = 2 * K + 1;
    std::vector<double> A(len);
    if (len == 0) return A;
    A[0] = rows[2 * K] + log(weights[K]);
    for (int i = 1; i < len; i++) {
        A[i] = (A[i - 1] + rows[i * stride + 2 * K]) + log(weights[K]);
        A[i] = MotifFold(g, &rows[i * stride], i, A[i], A.data(), weights);
    }
    return A;
}

// The forward array the site decoding walks back over, for the len rows
// of a window that start at rows: no background weight before the
// narrowest motif fits.
inline std::vector<double> WindowForward(const Subject& g, const double* rows, int len, const double* weights) {
    int K = g.model.motifCount;
    size_t stride = 2 * K + 1;
    int wMin = *std::min_element(g.model.width.begin(), g.model.width.end());
    std::vector<double> F(len);
    if (len == 0) return F;
    F[0] = rows[2 * K];
    for (int t = 1; t < len; t++) {
        const double* row = &rows[t * stride];
        F[t] = F[t - 1] + row[2 * K];
        if (t + 1 >= wMin) F[t] = F[t] + log(weights[K]);
        F[t] = MotifFold(g, row, t, F[t], F.data(), weights);
    }
    return F;
}

// The sites decoded in the window of sequence positions end - len + 1 ..
// end, whose rows of the score table start at rows: the walk back from the
// window's end, taking at each step the first of the most probable
// segments (a site of some matrix and strand, or one background base).
// The letters are read from g's current sequence. In order of position.
inline std::vector<SiteResult> WindowSites(const Subject& g, const double* rows, int end, int len,
                                           const double* weights) {
    int K = g.model.motifCount;
    size_t stride = 2 * K + 1;
    int s = end - len + 1;
    int wMin = *std::min_element(g.model.width.begin(), g.model.width.end());
    std::vector<double> F = WindowForward(g, rows, len, weights);
    int nCand = g.model.bothStrands ? 2 * K : K;
    std::vector<SiteResult> sites;
    for (int p = len - 1; p >= wMin - 1;) {
        std::vector<double> P(nCand + 1);
        for (int q = 0; q < nCand; q++) {
            int k = g.model.bothStrands ? q / 2 : q, col = g.model.bothStrands ? q : 2 * q, W = g.model.width[k];
            double cell = rows[p * stride + col], g1;
            if (p >= W)
                g1 = (F[p - W] + cell) + log(weights[k]);
            else if (p == W - 1)
                g1 = cell + log(weights[k]);
            else
                g1 = F[p] - 2000;
            if (p >= W - 1 && g.model.bothStrands) g1 = g1 + log(0.5);
            double d = g1 - F[p];
            P[q] = d >= -200 ? exp(d) : 0;
        }
        P[nCand] = 1.0;
        for (int q = 0; q < nCand; q++) P[nCand] -= P[q];
        int best = 0;
        for (int q = 1; q <= nCand; q++)
            if (P[q] > P[best]) best = q;
        if (best == nCand) {
            p--;
            continue;
        }
        int k = g.model.bothStrands ? best / 2 : best, W = g.model.width[k];
        bool forward = !g.model.bothStrands || best % 2 == 0;
        int pos = s + p - W + 1;
        CString word = g.seq.Mid(pos, W);
        CString letters = forward ? word : Reverse(word);
        sites.insert(sites.begin(), SiteResult{k, pos, forward ? 1 : 0, P[best], std::string(letters.m_pBuf)});
        p -= W;
    }
    return sites;
}

// The site string of sites in order of position, "NULL" when there is
// none: "+1(5)-2(20)".
inline std::string SiteText(const std::vector<SiteResult>& sites) {
    std::string text;
    for (const SiteResult& site : sites)
        text += (site.strand ? "+" : "-") + std::to_string(site.motif + 1) + "(" + std::to_string(site.pos) + ")";
    return text.empty() ? "NULL" : text;
}

// One record the straightforward way.
inline RecordResult Record(const ScanModel& model, size_t index, const std::string& name, const std::string& seq) {
    Subject g(model, seq);
    RecordResult result;
    result.index = index;
    result.name = name;
    int n = g.n;
    result.length = n;
    const double* weights = g.model.weight.data();
    double x = g.model.moduleRate;
    if (n >= 2) {
        std::vector<double> T = ScoreTable(g);
        int K = g.model.motifCount;
        size_t stride = 2 * K + 1;
        std::vector<double> A = ModulePrefix(g, T.data(), n, weights);
        std::vector<double> M(n), V(n);
        std::vector<int> D(n);
        int a = std::min(g.model.moduleLen, n);
        double run = 0.0;
        for (int i = 0; i <= a - 2; i++) V[i] = run = run + T[i * stride + 2 * K];
        for (int i = a - 1; i < n; i++) {
            M[i] = i == a - 1 ? A[a - 1] : A[i] - A[i - a];
            double b = (V[i - 1] + log(1 - x)) + T[i * stride + 2 * K];
            double u = i == a - 1 ? log(x) + M[i] : (V[i - a] + log(x)) + M[i];
            if (b > u) {
                V[i] = b;
                D[i] = 0;
            } else {
                V[i] = u;
                D[i] = 1;
            }
        }
        for (int i = n - 1; i >= a - 1;) {
            if (D[i] == 0) {
                i--;
                continue;
            }
            result.windows++;
            int start = i - a + 1;
            std::vector<SiteResult> sites = WindowSites(g, &T[start * stride], i, a, weights);
            if (!sites.empty()) {
                double bg = 0.0;
                for (int r = start; r <= i; r++) bg += T[r * stride + 2 * K];
                result.modules.insert(result.modules.begin(), ModuleResult{start, a, M[i] - bg, sites});
            }
            i -= a;
        }
    }
    return result;
}

inline bool SameBits(double a, double b) { return memcmp(&a, &b, sizeof a) == 0; }

// The same sites in the same order, every score the same bits.
inline void ExpectSameSites(const std::vector<SiteResult>& got, const std::vector<SiteResult>& want) {
    ASSERT_EQ(got.size(), want.size()) << "got " << SiteText(got) << ", want " << SiteText(want);
    for (size_t i = 0; i < want.size(); i++) {
        SCOPED_TRACE("site " + std::to_string(i));
        EXPECT_EQ(got[i].motif, want[i].motif);
        EXPECT_EQ(got[i].pos, want[i].pos);
        EXPECT_EQ(got[i].strand, want[i].strand);
        EXPECT_TRUE(SameBits(got[i].score, want[i].score)) << got[i].score << " " << want[i].score;
        EXPECT_EQ(got[i].letters, want[i].letters);
    }
}

// Every field equal, every double the same bits.
inline void ExpectSameRecord(const RecordResult& got, const RecordResult& want) {
    EXPECT_EQ(got.index, want.index);
    EXPECT_EQ(got.name, want.name);
    EXPECT_EQ(got.length, want.length);
    EXPECT_EQ(got.windows, want.windows);
    ASSERT_EQ(got.modules.size(), want.modules.size()) << want.name;
    for (size_t m = 0; m < want.modules.size(); m++) {
        const ModuleResult &g = got.modules[m], &w = want.modules[m];
        EXPECT_EQ(g.start, w.start);
        EXPECT_EQ(g.length, w.length);
        EXPECT_TRUE(SameBits(g.score, w.score)) << g.score << " " << w.score;
        EXPECT_EQ(SiteString(g), SiteString(w));
        ExpectSameSites(g.sites, w.sites);
    }
}

}  // namespace reference

#endif
