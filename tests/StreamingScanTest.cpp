// The scanner computes each record in one forward pass with rolling
// buffers, recomputing rows where it needs them again, and skips library
// calls whose result it knows. These tests hold it against the
// straightforward computation written out here: the whole score table
// built word by word with CalLogMotifPr and Reverse, the module prefix
// array over the whole sequence, the window scores, best-path scores and
// choice flags as whole arrays, the traceback and the site decoding over
// them, every log-space sum computed in full. Both must write
// byte-identical result files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "base/Nucleotide.h"
#include "scanner/FastaReader.h"
#include "scanner/GibbsDP.h"

namespace {

// The score table of a whole sequence, word by word.
std::vector<double> ReferenceTable(CGibbsDP& g, double** matrices) {
    int n = g.m_nSeqLen, K = g.m_nMotifNum;
    size_t stride = 2 * K + 1;
    std::vector<double> T(n * stride);
    for (int i = 0; i < n; i++) {
        double* row = &T[i * stride];
        for (int k = 0; k < K; k++) {
            int W = g.m_pMotifWidth[k];
            if (i < W - 1) {
                row[2 * k] = row[2 * k + 1] = -2000;
                continue;
            }
            CString word = g.m_strSeq.Mid(i - W + 1, W);
            if (word.Find("N") >= 0 || word.Find("n") >= 0) {
                row[2 * k] = row[2 * k + 1] = -2000;
                continue;
            }
            row[2 * k] = g.CalLogMotifPr(word, matrices[k]);
            row[2 * k + 1] = g.m_bBothStrands ? g.CalLogMotifPr(Reverse(word), matrices[k]) : -2000;
        }
        auto bg = [&](int index) {
            double v = g.m_dBackground[index];
            return (v > 0 && std::isfinite(v)) ? log(v) : -1.386;
        };
        CString pair = g.m_strSeq.Mid(i == 0 ? 0 : i - 1, i == 0 ? 1 : 2);
        if (pair.Find("N") >= 0 || pair.Find("n") >= 0)
            row[2 * K] = -1.386;
        else
            row[2 * K] = i == 0 ? bg(WordCode(pair)) : bg(4 + WordCode(pair));
    }
    return T;
}

// Log-space sum written out in full, with no shortcut.
double PlainLogSum(double a, double b) {
    double hi = a >= b ? a : b, lo = a >= b ? b : a;
    double d = lo - hi;
    return d > -300 ? hi + log(exp(d) + 1) : hi;
}

// Folds the motif words ending at row i (entry t of a forward array F
// that starts at row s) into acc.
double PlainMotifFold(const CGibbsDP& g, const double* row, int t, double acc, const std::vector<double>& F,
                      const double* weights) {
    for (int k = 0; k < g.m_nMotifNum; k++) {
        int W = g.m_pMotifWidth[k], j = t + 1;
        if (j < W) continue;
        double e = g.m_bBothStrands ? PlainLogSum(row[2 * k], row[2 * k + 1]) + (log(weights[k]) + log(0.5))
                                    : row[2 * k] + log(weights[k]);
        if (j > W) e = e + F[t - W];
        acc = PlainLogSum(acc, e);
    }
    return acc;
}

// Site decoding of the window of rows end - len + 1 .. end.
CString PlainSites(CGibbsDP& g, const double* weights, const std::vector<double>& T, int end, int len) {
    int K = g.m_nMotifNum;
    size_t stride = 2 * K + 1;
    int s = end - len + 1;
    int wMin = *std::min_element(g.m_pMotifWidth, g.m_pMotifWidth + K);
    std::vector<double> F(len);
    F[0] = T[s * stride + 2 * K];
    for (int t = 1; t < len; t++) {
        const double* row = &T[(s + t) * stride];
        F[t] = F[t - 1] + row[2 * K];
        if (t + 1 >= wMin) F[t] = F[t] + log(weights[K]);
        F[t] = PlainMotifFold(g, row, t, F[t], F, weights);
    }
    int nCand = g.m_bBothStrands ? 2 * K : K;
    CString sites;
    for (int p = len - 1; p >= wMin - 1;) {
        std::vector<double> P(nCand + 1);
        for (int q = 0; q < nCand; q++) {
            int k = g.m_bBothStrands ? q / 2 : q, col = g.m_bBothStrands ? q : 2 * q, W = g.m_pMotifWidth[k];
            double cell = T[(s + p) * stride + col], g1;
            if (p >= W)
                g1 = (F[p - W] + cell) + log(weights[k]);
            else if (p == W - 1)
                g1 = cell + log(weights[k]);
            else
                g1 = F[p] - 2000;
            if (p >= W - 1 && g.m_bBothStrands) g1 = g1 + log(0.5);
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
        int k = g.m_bBothStrands ? best / 2 : best, W = g.m_pMotifWidth[k];
        bool forward = !g.m_bBothStrands || best % 2 == 0;
        int pos = s + p - W + 1;
        CString word = g.m_strSeq.Mid(pos, W);
        g.m_pSiteNum[k]++;
        g.m_ppSiteHead[k]->pNext =
            new SITEINFO{forward ? word : Reverse(word), pos, forward ? 1 : 0, P[best], g.m_ppSiteHead[k]->pNext};
        std::string entry = (forward ? "+" : "-") + std::to_string(k + 1) + "(" + std::to_string(pos) + ")";
        CString e;
        e = entry.c_str();
        sites = e + sites;
        p -= W;
    }
    if (sites.m_nLen == 0) sites = "NULL";
    return sites;
}

// One record the straightforward way.
void ReferenceRecord(CGibbsDP& g, double x, double* weights, double** matrices) {
    int n = g.m_nSeqLen = g.m_strSeq.GetLength();
    g.BuildBackground();
    CGibbsDP::DelModHead(g.m_pModHead);
    g.m_pModHead = new MODULEINFO{CString(), -1, 0, nullptr};
    for (int k = 0; k < g.m_nMotifNum; k++) {
        CGibbsDP::DelSiteHead(g.m_ppSiteHead[k]);
        g.m_ppSiteHead[k] = new SITEINFO{CString(), 0, 0, 0, nullptr};
    }
    if (n >= 2) {
        std::vector<double> T = ReferenceTable(g, matrices);
        int K = g.m_nMotifNum;
        size_t stride = 2 * K + 1;
        std::vector<double> A(n), M(n), V(n);
        std::vector<int> D(n);
        A[0] = T[2 * K] + log(weights[K]);
        for (int i = 1; i < n; i++) {
            A[i] = (A[i - 1] + T[i * stride + 2 * K]) + log(weights[K]);
            A[i] = PlainMotifFold(g, &T[i * stride], i, A[i], A, weights);
        }
        int a = std::min(g.m_nModuleLen, n);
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
            g.m_nModuleNum++;
            int start = i - a + 1;
            CString sites = PlainSites(g, weights, T, i, a);
            if (sites[0] != 'N') {
                double bg = 0.0;
                for (int r = start; r <= i; r++) bg += T[r * stride + 2 * K];
                g.m_pModHead->pNext = new MODULEINFO{sites, start, M[i] - bg, g.m_pModHead->pNext};
            }
            i -= a;
        }
    }
    g.OutputModules();
    g.OutputMotifs();
}

// A whole run the straightforward way.
void ReferenceScan(CGibbsDP& g) {
    int K = g.m_nMotifNum;
    std::vector<double*> matrices(K, nullptr);
    g.Initialize(matrices.data());
    g.PrepareLogMatrices(matrices.data());
    std::vector<double> weights(K + 1);
    for (int k = 0; k < K; k++) weights[k] = 0.8 / g.m_nModuleLen;
    weights[K] = 1 - (K * 0.8) / g.m_nModuleLen;
    g.m_nModuleNum = 0;
    FastaReader reader(g.m_strSeqFile.m_pBuf);
    g.m_bFirstSeq = 1;
    std::string name, seq;
    while (reader.ReadRecord(name, seq)) {
        g.m_strSeqName = name.c_str();
        g.m_strSeq = seq.c_str();
        ReferenceRecord(g, g.m_dModuleRate, weights.data(), matrices.data());
        g.m_bFirstSeq = 0;
    }
    g.WriteSummary();
    for (double* m : matrices) delete[] m;
}

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void Configure(CGibbsDP& g, const std::string& dir, const std::string& prefix, int K, int L, double x, int both) {
    g.m_strSeqFile = (dir + "/seq.fa").c_str();
    g.m_strPWMFile = (dir + "/pwm.txt").c_str();
    g.m_strOutFile = (dir + "/" + prefix).c_str();
    g.m_strCmdLine = "\n\nFerolith 1.0\ntest \n\n";
    g.m_nMotifNum = K;
    g.m_nModuleLen = L;
    g.m_dModuleRate = x;
    g.m_bBothStrands = both;
}

}  // namespace

TEST(StreamingScan, MatchesStraightforwardComputationOnRandomInputs) {
    char tmpl[] = "/tmp/ferolith-stream-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    std::string dir = tmpl;
    std::mt19937 rng(20261212);
    const char* letters = "ACGTACGTACGTACGTACGTNacgtRYKM";
    int modulesSeen = 0;
    for (int trial = 0; trial < 24; trial++) {
        int K = 1 + trial % 4;
        int L = std::vector<int>{10, 14, 25, 60, 200}[trial % 5];
        double x = std::vector<double>{0.0005, 0.01, 0.1, 0.5, 1.0, 0.0}[trial % 6];
        int both = (trial / 2) % 2;
        {
            std::ofstream pwm(dir + "/pwm.txt");
            for (int k = 0; k < K; k++) {
                int W = 1 + static_cast<int>(rng() % 12);
                pwm << ">" << W << " m" << k << "\n";
                for (int j = 0; j < W; j++) {
                    int hot = rng() % 4;
                    for (int c = 0; c < 4; c++) pwm << (c ? "\t" : "") << (c == hot ? 20 + rng() % 30 : rng() % 4);
                    pwm << "\n";
                }
            }
            std::ofstream fa(dir + "/seq.fa");
            int records = 1 + rng() % 6;
            for (int r = 0; r < records; r++) {
                fa << ">r" << r << "\n";
                int n = std::vector<int>{0, 1, 2, 9, 30, 150, 400, 900, 3000}[rng() % 9];
                bool plain = rng() % 2;
                for (int i = 0; i < n; i++) {
                    fa << (plain ? "ACGT"[rng() % 4] : letters[rng() % 29]);
                    if (i % 60 == 59) fa << "\n";
                }
                fa << "\n";
            }
        }
        for (const char* p : {"s", "r"}) {
            std::string base = dir + "/" + p;
            unlink((base + "_module.txt").c_str());
            for (int k = 1; k <= K; k++) unlink((base + "_motif" + std::to_string(k) + ".txt").c_str());
        }
        {
            CGibbsDP streaming;
            Configure(streaming, dir, "s", K, L, x, both);
            streaming.ModuleScan();
            modulesSeen += streaming.m_nModuleNum;
        }
        {
            CGibbsDP reference;
            Configure(reference, dir, "r", K, L, x, both);
            ReferenceScan(reference);
        }
        SCOPED_TRACE("trial " + std::to_string(trial) + " K=" + std::to_string(K) + " L=" + std::to_string(L) +
                     " x=" + std::to_string(x) + " both=" + std::to_string(both));
        EXPECT_EQ(Slurp(dir + "/s_module.txt"), Slurp(dir + "/r_module.txt"));
        for (int k = 1; k <= K; k++) {
            std::string name = "_motif" + std::to_string(k) + ".txt";
            EXPECT_EQ(Slurp(dir + "/s" + name), Slurp(dir + "/r" + name));
        }
    }
    EXPECT_GT(modulesSeen, 20);  // the inputs do exercise the traceback
    std::string cmd = "rm -rf '" + dir + "'";
    ASSERT_EQ(system(cmd.c_str()), 0);
}

TEST(StreamingScan, LogSumShortcutsGiveTheSameDoubles) {
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> hiDist(-5000, 10), dDist(-320, 0);
    for (int i = 0; i < 200000; i++) {
        double a = hiDist(rng), b = a + dDist(rng);
        double got = LogSum(a, b), want = PlainLogSum(a, b);
        ASSERT_EQ(memcmp(&got, &want, sizeof got), 0) << a << " " << b;
    }
}

TEST(StreamingScan, ModulePrefixArrayIsBitIdenticalToThePlainRecursion) {
    char tmpl[] = "/tmp/ferolith-prefix-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    std::string dir = tmpl;
    std::mt19937 rng(11);
    for (int both = 0; both <= 1; both++) {
        {
            std::ofstream pwm(dir + "/pwm.txt");
            for (int W : {1, 6, 11}) {
                pwm << ">" << W << "\n";
                for (int j = 0; j < W; j++) pwm << 1 + rng() % 40 << "\t" << rng() % 5 << "\t2\t" << rng() % 30 << "\n";
            }
            std::ofstream fa(dir + "/seq.fa");
            fa << ">x\n";
            for (int i = 0; i < 20000; i++) fa << "ACGTTTAAN"[rng() % (i % 500 < 450 ? 4 : 9)];
            fa << "\n";
        }
        CGibbsDP g;
        Configure(g, dir, "p", 3, 200, 0.01, both);
        std::vector<double*> matrices(3, nullptr);
        g.Initialize(matrices.data());
        g.PrepareLogMatrices(matrices.data());
        FastaReader reader(g.m_strSeqFile.m_pBuf);
        std::string name, seq;
        ASSERT_TRUE(reader.ReadRecord(name, seq));
        g.m_strSeq = seq.c_str();
        int n = g.m_nSeqLen = g.m_strSeq.GetLength();
        g.BuildBackground();
        std::vector<double> T(n * 7), A(n), B(n);
        g.CalLogPrPos(T.data(), n, matrices.data());
        EXPECT_EQ(T, ReferenceTable(g, matrices.data()));
        double weights[4] = {0.004, 0.004, 0.004, 0.988};
        g.CalModuleLogPr(n - 1, n, T.data(), weights, A.data());
        B[0] = T[6] + log(weights[3]);
        for (int i = 1; i < n; i++)
            B[i] = PlainMotifFold(g, &T[i * 7], i, (B[i - 1] + T[i * 7 + 6]) + log(weights[3]), B, weights);
        ASSERT_EQ(memcmp(A.data(), B.data(), n * sizeof(double)), 0);
        for (double* m : matrices) delete[] m;
    }
    std::string cmd = "rm -rf '" + dir + "'";
    ASSERT_EQ(system(cmd.c_str()), 0);
}
