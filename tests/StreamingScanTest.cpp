// The scanner computes each record in one forward pass with rolling
// buffers. These tests hold it against the straightforward computation
// kept here: the whole score table built word by word with CalLogMotifPr
// and Reverse, the module prefix array over the whole sequence, the window
// scores, best-path scores and choice flags as whole arrays, and the
// traceback over them. Both must write byte-identical result files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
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
        size_t stride = 2 * g.m_nMotifNum + 1;
        int K2 = 2 * g.m_nMotifNum;
        std::vector<double> A(n), M(n), V(n);
        std::vector<int> D(n);
        g.CalModuleLogPr(n - 1, n, T.data(), weights, A.data());
        int a = std::min(g.m_nModuleLen, n);
        double run = 0.0;
        for (int i = 0; i <= a - 2; i++) V[i] = run = run + T[i * stride + K2];
        for (int i = a - 1; i < n; i++) {
            M[i] = i == a - 1 ? A[a - 1] : A[i] - A[i - a];
            double b = (V[i - 1] + log(1 - x)) + T[i * stride + K2];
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
            CString sites = g.SampleSites(weights, &T[start * stride], i, a);
            if (sites[0] != 'N') {
                double bg = g.CalLogBgPr(start, a, T.data());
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
                int n = std::vector<int>{0, 1, 2, 9, 30, 150, 400, 900}[rng() % 8];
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
