// The scan as the run does it (one forward pass with rolling buffers,
// score rows computed a block at a time, by helper threads ahead of the
// recursion for long records, records scanned by several threads,
// windows recomputed where needed, library calls skipped where their
// result is known) held against the straightforward computation written
// out here, the one reference implementation of the scan in the tests: the
// whole score table built word by word with CalLogMotifPr and Reverse, the
// module prefix array over the whole sequence, the window scores,
// best-path scores and choice flags as whole arrays, the traceback and the
// site decoding over them, every log-space sum computed in full. Both must
// find the same modules and sites, every number the same double.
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
#include "run/RecordPipeline.h"
#include "scanner/GibbsDP.h"
#include "motifs/MotifCollection.h"

namespace {

// The score table of a whole sequence, word by word.
std::vector<double> ReferenceTable(CGibbsDP& g) {
    const auto& matrices = g.m_model.m_matrix;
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
            row[2 * k] = g.CalLogMotifPr(word, matrices[k].data());
            row[2 * k + 1] = g.m_bBothStrands ? g.CalLogMotifPr(Reverse(word), matrices[k].data()) : -2000;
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
std::vector<SiteResult> PlainSites(CGibbsDP& g, const double* weights, const std::vector<double>& T, int end, int len) {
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
    std::vector<SiteResult> sites;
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
        CString letters = forward ? word : Reverse(word);
        sites.insert(sites.begin(), SiteResult{k, pos, forward ? 1 : 0, P[best], std::string(letters.m_pBuf)});
        p -= W;
    }
    return sites;
}

// One record the straightforward way.
RecordResult ReferenceRecord(CGibbsDP& g, size_t index, const std::string& name, const std::string& seq) {
    CString s;
    s = seq.c_str();
    g.SetSequence(std::move(s));
    RecordResult result;
    result.index = index;
    result.name = name;
    int n = g.m_nSeqLen;
    result.length = n;
    const double* weights = g.m_model.m_weight.data();
    double x = g.m_dModuleRate;
    if (n >= 2) {
        std::vector<double> T = ReferenceTable(g);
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
            result.windows++;
            int start = i - a + 1;
            std::vector<SiteResult> sites = PlainSites(g, weights, T, i, a);
            if (!sites.empty()) {
                double bg = 0.0;
                for (int r = start; r <= i; r++) bg += T[r * stride + 2 * K];
                result.modules.insert(result.modules.begin(), ModuleResult{start, M[i] - bg, sites});
            }
            i -= a;
        }
    }
    return result;
}

bool SameBits(double a, double b) { return memcmp(&a, &b, sizeof a) == 0; }

// Every field equal, every double the same bits.
void ExpectSame(const RecordResult& got, const RecordResult& want) {
    EXPECT_EQ(got.index, want.index);
    EXPECT_EQ(got.name, want.name);
    EXPECT_EQ(got.length, want.length);
    EXPECT_EQ(got.windows, want.windows);
    ASSERT_EQ(got.modules.size(), want.modules.size()) << want.name;
    for (size_t m = 0; m < want.modules.size(); m++) {
        const ModuleResult &g = got.modules[m], &w = want.modules[m];
        EXPECT_EQ(g.start, w.start);
        EXPECT_TRUE(SameBits(g.score, w.score)) << g.score << " " << w.score;
        EXPECT_EQ(SiteString(g), SiteString(w));
        ASSERT_EQ(g.sites.size(), w.sites.size());
        for (size_t i = 0; i < w.sites.size(); i++) {
            EXPECT_EQ(g.sites[i].motif, w.sites[i].motif);
            EXPECT_EQ(g.sites[i].pos, w.sites[i].pos);
            EXPECT_EQ(g.sites[i].strand, w.sites[i].strand);
            EXPECT_TRUE(SameBits(g.sites[i].score, w.sites[i].score));
            EXPECT_EQ(g.sites[i].letters, w.sites[i].letters);
        }
    }
}

struct RandomInput {
    std::vector<MotifMatrix> matrices;
    std::vector<std::pair<std::string, std::string>> records;
};

RandomInput MakeInput(std::mt19937& rng, int K, const std::vector<int>& lengths, int records) {
    const char* letters = "ACGTACGTACGTACGTACGTNacgtRYKM";
    RandomInput in;
    for (int k = 0; k < K; k++) {
        MotifMatrix m;
        m.width = 1 + static_cast<int>(rng() % 12);
        for (int j = 0; j < m.width; j++) {
            int hot = rng() % 4;
            for (int c = 0; c < 4; c++) m.rows.push_back(c == hot ? 20 + rng() % 30 : rng() % 4);
        }
        in.matrices.push_back(m);
    }
    for (int r = 0; r < records; r++) {
        int n = lengths[rng() % lengths.size()];
        bool plain = rng() % 2;
        std::string seq;
        for (int i = 0; i < n; i++) {
            char c = plain ? "ACGT"[rng() % 4] : letters[rng() % 29];
            seq += static_cast<char>(toupper(c));  // as the FASTA reader hands it over
        }
        in.records.emplace_back(">r" + std::to_string(r), seq);
    }
    return in;
}

// The run's scan of the records with the given threads; long records
// (from longRecord bases) get helper threads.
std::vector<RecordResult> RunScan(const ScanModel& model, const RandomInput& in, int threads, long long longRecord) {
    PipelineOptions options;
    options.threads = threads;
    options.helpers = threads - 1;
    options.longRecord = longRecord;
    options.basesInFlight = 5000;
    options.batchRecords = 2;
    size_t next = 0;
    std::vector<RecordResult> out;
    ModuleScan(
        model, options,
        [&](std::string& name, CString& seq) {
            if (next == in.records.size()) return false;
            name = in.records[next].first;
            seq = in.records[next].second.c_str();
            next++;
            return true;
        },
        [&](const RecordResult& r) { out.push_back(r); });
    return out;
}

}  // namespace

TEST(StreamingScan, MatchesStraightforwardComputationOnRandomInputs) {
    std::mt19937 rng(20261212);
    int modulesSeen = 0;
    for (int trial = 0; trial < 24; trial++) {
        int K = 1 + trial % 4;
        int L = std::vector<int>{10, 14, 25, 60, 200}[trial % 5];
        double x = std::vector<double>{0.0005, 0.01, 0.1, 0.5, 1.0, 0.0}[trial % 6];
        int both = (trial / 2) % 2;
        RandomInput in = MakeInput(rng, K, {0, 1, 2, 9, 30, 150, 400, 900, 3000}, 1 + rng() % 6);
        ScanModel model(in.matrices, L, x, both);
        CGibbsDP reference(model);
        std::vector<RecordResult> want;
        for (size_t r = 0; r < in.records.size(); r++)
            want.push_back(ReferenceRecord(reference, r, in.records[r].first, in.records[r].second));
        SCOPED_TRACE("trial " + std::to_string(trial) + " K=" + std::to_string(K) + " L=" + std::to_string(L) +
                     " x=" + std::to_string(x) + " both=" + std::to_string(both));
        // One thread; several threads over records; helper threads within
        // records of 100 bases or more.
        for (auto [threads, longRecord] : std::vector<std::pair<int, long long>>{{1, 1LL << 40}, {3, 1LL << 40}, {2, 100}, {8, 100}}) {
            SCOPED_TRACE("threads " + std::to_string(threads) + ", long from " + std::to_string(longRecord));
            std::vector<RecordResult> got = RunScan(model, in, threads, longRecord);
            ASSERT_EQ(got.size(), want.size());
            for (size_t r = 0; r < want.size(); r++) ExpectSame(got[r], want[r]);
        }
        for (const RecordResult& r : want) modulesSeen += r.windows;
    }
    EXPECT_GT(modulesSeen, 20);  // the inputs do exercise the traceback
}

TEST(StreamingScan, LongRecordWithHelperThreadsMatchesTheReference) {
    // Both strands and one, a record of many blocks, ambiguity letters and
    // N runs, and the module rate high enough for many windows.
    std::mt19937 rng(99);
    for (int both = 0; both <= 1; both++) {
        RandomInput in = MakeInput(rng, 3, {60000}, 1);
        ScanModel model(in.matrices, 30, 0.3, both);
        CGibbsDP reference(model);
        RecordResult want = ReferenceRecord(reference, 0, in.records[0].first, in.records[0].second);
        EXPECT_GT(want.windows, 10);
        for (int threads : {2, 4}) {
            std::vector<RecordResult> got = RunScan(model, in, threads, 1000);
            ASSERT_EQ(got.size(), 1u);
            ExpectSame(got[0], want);
        }
    }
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
    std::mt19937 rng(11);
    for (int both = 0; both <= 1; both++) {
        std::vector<MotifMatrix> matrices;
        for (int W : {1, 6, 11}) {
            MotifMatrix m;
            m.width = W;
            for (int j = 0; j < W; j++)
                for (double v : {1.0 + rng() % 40, 1.0 * (rng() % 5), 2.0, 1.0 * (rng() % 30)}) m.rows.push_back(v);
            matrices.push_back(m);
        }
        std::string seq;
        for (int i = 0; i < 20000; i++) seq += "ACGTTTAAN"[rng() % (i % 500 < 450 ? 4 : 9)];
        ScanModel model(matrices, 200, 0.01, both);
        CGibbsDP g(model);
        CString s;
        s = seq.c_str();
        g.SetSequence(std::move(s));
        int n = g.m_nSeqLen;
        std::vector<double> T(n * 7), A(n), B(n);
        g.CalLogPrPos(T.data(), n);
        EXPECT_EQ(T, ReferenceTable(g));
        const double* weights = model.m_weight.data();
        g.CalModuleLogPr(n - 1, n, T.data(), A.data());
        B[0] = T[6] + log(weights[3]);
        for (int i = 1; i < n; i++)
            B[i] = PlainMotifFold(g, &T[i * 7], i, (B[i - 1] + T[i * 7 + 6]) + log(weights[3]), B, weights);
        ASSERT_EQ(memcmp(A.data(), B.data(), n * sizeof(double)), 0);
        // The strand sums helper threads compute ahead fold to the same doubles.
        if (both) {
            std::vector<double> terms(static_cast<size_t>(n) * 3), C(n);
            g.CalStrandTerms(T.data(), 0, n, terms.data());
            C[0] = A[0];
            for (int i = 1; i < n; i++)
                C[i] = g.FoldStrandTerms(&T[i * 7], &terms[i * 3], i, (C[i - 1] + T[i * 7 + 6]) + log(weights[3]),
                                         C.data(), -1);
            ASSERT_EQ(memcmp(A.data(), C.data(), n * sizeof(double)), 0);
        }
    }
}
