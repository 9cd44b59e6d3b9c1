// The scan as the run does it (one forward pass with rolling buffers,
// score rows computed a block at a time, by helper threads ahead of the
// recursion for long records, records scanned by several threads and
// side by side in one thread, windows recomputed where needed, library
// calls skipped where their result is known) held against the
// straightforward computation of ReferenceScan.h: both must find the same
// modules and sites, every number the same double.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "ReferenceScan.h"
#include "base/Nucleotide.h"
#include "run/RecordPipeline.h"
#include "scanner/RecordScanner.h"
#include "motifs/MotifCollection.h"

namespace streaming_scan_test {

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
std::vector<RecordResult> RunScan(const ScanModel& model, const RandomInput& in, int threads, long long longRecord,
                                  size_t batchRecords = 2) {
    PipelineOptions options;
    options.threads = threads;
    options.helpers = threads - 1;
    options.longRecord = longRecord;
    options.basesInFlight = 5000;
    options.batchRecords = batchRecords;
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

TEST(StreamingScan, MatchesStraightforwardComputationOnRandomInputs) {
    std::mt19937 rng(20261212);
    int modulesSeen = 0;
    for (int trial = 0; trial < 24; trial++) {
        int K = 1 + trial % 4;
        int L = std::vector<int>{10, 14, 25, 60, 200}[trial % 5];
        double x = std::vector<double>{0.0005, 0.01, 0.1, 0.5, 1.0, 0.0}[trial % 6];
        int both = (trial / 2) % 2;
        RandomInput in = MakeInput(rng, K, {0, 1, 2, 9, 30, 150, 400, 900, 3000}, 1 + rng() % 12);
        ScanModel model(in.matrices, L, x, both);
        std::vector<RecordResult> want;
        for (size_t r = 0; r < in.records.size(); r++)
            want.push_back(reference::Record(model, r, in.records[r].first, in.records[r].second));
        SCOPED_TRACE("trial " + std::to_string(trial) + " K=" + std::to_string(K) + " L=" + std::to_string(L) +
                     " x=" + std::to_string(x) + " both=" + std::to_string(both));
        // One thread; several threads over records, in batches of 2 and
        // of up to 16 (records side by side, lanes refilled as records
        // end); helper threads within records of 100 bases or more.
        struct Config {
            int threads;
            long long longRecord;
            size_t batchRecords;
        };
        for (Config c : std::vector<Config>{{1, 1LL << 40, 2}, {3, 1LL << 40, 2}, {2, 1LL << 40, 16}, {2, 100, 2}, {8, 100, 2}}) {
            SCOPED_TRACE("threads " + std::to_string(c.threads) + ", long from " + std::to_string(c.longRecord) +
                         ", batches of " + std::to_string(c.batchRecords));
            std::vector<RecordResult> got = RunScan(model, in, c.threads, c.longRecord, c.batchRecords);
            ASSERT_EQ(got.size(), want.size());
            for (size_t r = 0; r < want.size(); r++) reference::ExpectSameRecord(got[r], want[r]);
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
        RecordResult want = reference::Record(model, 0, in.records[0].first, in.records[0].second);
        // Enough windows that the traceback decodes them on several threads.
        EXPECT_GT(want.windows, 256);
        for (int threads : {2, 4}) {
            std::vector<RecordResult> got = RunScan(model, in, threads, 1000);
            ASSERT_EQ(got.size(), 1u);
            reference::ExpectSameRecord(got[0], want);
        }
    }
}

TEST(StreamingScan, LogSumShortcutsGiveTheSameDoubles) {
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> hiDist(-5000, 10), dDist(-320, 0);
    for (int i = 0; i < 200000; i++) {
        double a = hiDist(rng), b = a + dDist(rng);
        double got = LogSum(a, b), want = reference::PlainLogSum(a, b);
        ASSERT_EQ(memcmp(&got, &want, sizeof got), 0) << a << " " << b;
    }
}

// The prefix array of the scan's folds (the one that computes its strand
// sums and the one over strand sums computed ahead, in groups of four
// matrices with the vector routines) against the plain recursion, for 3,
// 5 and 9 matrices. The record is long enough (60,000 rows) for the
// forward values to pass 2^16, where the chain's sum takes over.
TEST(StreamingScan, ModulePrefixArrayIsBitIdenticalToThePlainRecursion) {
    std::mt19937 rng(11);
    std::string seq;
    for (int i = 0; i < 60000; i++) seq += "ACGTTTAAN"[rng() % (i % 500 < 450 ? 4 : 9)];
    for (int K : {3, 5, 9})
        for (int both = 0; both <= 1; both++) {
            SCOPED_TRACE("K " + std::to_string(K) + (both ? ", both strands" : ", one strand"));
            std::vector<MotifMatrix> matrices;
            for (int k = 0; k < K; k++) {
                MotifMatrix m;
                m.width = std::vector<int>{1, 6, 11, 14, 3, 8, 2, 12, 5}[k];
                for (int j = 0; j < m.width; j++)
                    for (double v : {1.0 + rng() % 40, 1.0 * (rng() % 5), 2.0, 1.0 * (rng() % 30)})
                        m.rows.push_back(v);
                matrices.push_back(m);
            }
            ScanModel model(matrices, 200, 0.01, both);
            reference::Subject g(model, seq);
            int n = g.n;
            const size_t stride = model.layout.Stride();
            std::vector<double> T = reference::WholeScoreTable(g), A(n);
            EXPECT_EQ(T, reference::ScoreTable(g));
            const double* weights = model.weight.data();
            reference::ModuleLogPr(model, n - 1, n, T.data(), A.data());
            std::vector<double> B = reference::ModulePrefix(g, T.data(), n, weights);
            ASSERT_EQ(memcmp(A.data(), B.data(), n * sizeof(double)), 0);
            ASSERT_LT(A[n - 1], -0x1p16);
            // Each fold given, as the best path gives it, the row before's
            // start plus this row's background step to pick its
            // polynomials from.
            auto start = [&](const std::vector<double>& F, int i) {
                return (F[i - 1] + T[i * stride + 2 * K]) + log(weights[K]);
            };
            auto base = [&](const std::vector<double>& F, int i) {
                return i > 1 ? (start(F, i - 1) + T[i * stride + 2 * K]) + log(weights[K]) : start(F, i);
            };
            std::vector<double> D(n);
            D[0] = A[0];
            for (int i = 1; i < n; i++)
                D[i] = FoldMotifTerms(model, &T[i * stride], i, start(D, i), D.data(), -1, base(D, i));
            ASSERT_EQ(memcmp(A.data(), D.data(), n * sizeof(double)), 0);
            // The strand sums helper threads compute ahead (in stretches
            // of 256 rows, as a helper does) fold to the same doubles.
            if (both) {
                std::vector<double> terms(static_cast<size_t>(n) * K), C(n);
                for (int first = 0; first < n; first += 256)
                    StrandTerms(model, g.View(), &T[first * stride], first, std::min(256, n - first),
                                &terms[static_cast<size_t>(first) * K]);
                C[0] = A[0];
                for (int i = 1; i < n; i++)
                    C[i] = FoldStrandTerms(model, &terms[static_cast<size_t>(i) * K], i, start(C, i), C.data(), -1,
                                           base(C, i));
                ASSERT_EQ(memcmp(A.data(), C.data(), n * sizeof(double)), 0);
            }
        }
}

}  // namespace streaming_scan_test
