// The module likelihood recursion over a stretch of the score table: the
// first entry holds the background term alone, a motif first counts when
// its whole word fits in the stretch, forward-only mode reads no reverse
// column, and no row outside the stretch is read. The null's linear-space
// forward pass agrees with it to about 10^-12 on any stretch, long ones
// taken a block at a time included, and its four-lane chain gives each
// lane the one-stretch chain's doubles.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ReferenceScan.h"
#include "TestUtil.h"
#include "base/Nucleotide.h"
#include "fastmath/ExactMath.h"
#include "scanner/LaneFold.h"
#include "scanner/ModuleRecursion.h"
#include "scanner/PooledForward.h"
#include "scanner/PooledLanes.h"

namespace module_recursion_test {

using testutil::TestScanner;

const double kNaN = std::numeric_limits<double>::quiet_NaN();

std::vector<std::vector<double>> MatricesOfWidths(const std::vector<int>& widths) {
    std::vector<std::vector<double>> out;
    for (int W : widths) out.push_back(testutil::ConsensusMatrix(std::string(W, 'A'), 0.7));
    return out;
}

// A scanner of 1 to maxK matrices of random widths (1 to 12), on both
// strands or the forward one; K and both say which.
std::unique_ptr<TestScanner> RandomScanner(std::mt19937& rng, int maxK, int& K, int& both) {
    K = 1 + static_cast<int>(rng() % static_cast<unsigned>(maxK));
    std::vector<int> widths;
    for (int k = 0; k < K; k++) widths.push_back(1 + static_cast<int>(rng() % 12));
    both = static_cast<int>(rng() % 2);
    return std::make_unique<TestScanner>(MatricesOfWidths(widths), both);
}

// The same with its weights for a module length of 20 to 319.
std::unique_ptr<TestScanner> RandomWeightedScanner(std::mt19937& rng, int maxK, int& K, int& both) {
    std::unique_ptr<TestScanner> made = RandomScanner(rng, maxK, K, both);
    made->Weights(20 + static_cast<int>(rng() % 300));
    return made;
}

// Rows 0 .. n - 1 handed over in blocks of 1 to 300 rows, in order:
// block(first, count) for each.
template <typename Block>
void InRandomBlocks(std::mt19937& rng, int n, Block block) {
    for (int first = 0; first < n;) {
        const int count = std::min(n - first, 1 + static_cast<int>(rng() % 300));
        block(first, count);
        first += count;
    }
}

// A score table of n rows: background scores near ln 0.25; motif scores
// spread from about the background's level of a word to far below it, so
// that folded terms land everywhere from dominant to negligible; now and
// then the no-score value.
std::vector<double> RandomTable(std::mt19937& rng, const reference::Subject& dp, int n) {
    int K = dp.model.motifCount, stride = 2 * K + 1;
    std::uniform_real_distribution<double> u(-1, 1);
    std::uniform_real_distribution<double> spread(0, 70);
    std::vector<double> t(static_cast<size_t>(n) * stride);
    for (int i = 0; i < n; i++) {
        for (int k = 0; k < K; k++) {
            for (int strand = 0; strand < 2; strand++) {
                double v = -0.2 * dp.model.width[k] - spread(rng);
                t[i * stride + 2 * k + strand] = rng() % 10 == 0 ? NO_SCORE : v;
            }
        }
        t[i * stride + 2 * K] = -1.386 + 0.5 * u(rng);
    }
    return t;
}

TEST(ModuleRecursion, LengthOneIsTheBackgroundTermAlone) {
    // A motif of width 1 with a score far above the background still adds
    // nothing at the first position.
    TestScanner scanner(MatricesOfWidths({1, 2}), 1);
    std::vector<double> w = scanner.Weights(200);
    std::vector<double> T = {kNaN, kNaN, kNaN, kNaN, kNaN,  // row 0, outside the stretch
                             0.0,  0.0,  -3.0, -3.0, -1.25};
    std::vector<double> out = {7.0, 7.0};
    double r = reference::ModuleLogPr(scanner.model(), 1, 1, T.data(), out.data());
    EXPECT_EQ(r, -1.25 + std::log(w[2]));
    EXPECT_EQ(out[0], r);
    EXPECT_EQ(out[1], 7.0) << "only one entry may be written";
}

TEST(ModuleRecursion, MotifsWiderThanTheStretchNeverCount) {
    TestScanner scanner(MatricesOfWidths({6, 9}), 1);
    std::vector<double> w = scanner.Weights(200);
    std::mt19937 rng(2);
    std::vector<double> T = RandomTable(rng, scanner.subject(), 12);
    for (int i = 0; i < 12; i++)
        for (int c = 0; c < 4; c++) T[5 * i + c] = 0.0;  // motif scores that would dominate
    std::vector<double> out(5);
    reference::ModuleLogPr(scanner.model(), 9, 5, T.data(), out.data());
    double running = 0;
    for (int t = 0; t < 5; t++) {
        running += T[5 * (5 + t) + 4];
        EXPECT_NEAR(out[t], running + (t + 1) * std::log(w[2]), 1e-12) << "entry " << t;
    }
}

TEST(ModuleRecursion, AMotifFirstCountsWhenItsWordFits) {
    // One motif, forward only. Background scores b, motif scores m (0, far
    // above any background path, so a missing or misplaced term shows).
    for (int W : {1, 3}) {
        SCOPED_TRACE("width " + std::to_string(W));
        TestScanner scanner(MatricesOfWidths({W}), 0);
        std::vector<double> w = scanner.Weights(50);
        const double lk = std::log(w[1]), lw = std::log(w[0]);
        const double b[] = {-1.1, -1.3, -1.5, -1.7, -1.9};
        std::vector<double> T;
        for (double bg : b) T.insert(T.end(), {0.0, kNaN, bg});
        std::vector<double> out(5);
        reference::ModuleLogPr(scanner.model(), 4, 5, T.data(), out.data());
        std::vector<double> A(5);
        A[0] = b[0] + lk;
        for (int t = 1; t < 5; t++) {
            A[t] = (A[t - 1] + b[t]) + lk;
            if (t + 1 == W) A[t] = reference::PlainLogSum(A[t], 0.0 + lw);  // the word starts the stretch
            if (t + 1 > W) A[t] = reference::PlainLogSum(A[t], (0.0 + lw) + A[t - W]);  // a prefix before it
        }
        for (int t = 0; t < 5; t++) EXPECT_EQ(out[t], A[t]) << "entry " << t;
    }
}

TEST(ModuleRecursion, ForwardOnlyNeverReadsTheReverseColumns) {
    TestScanner scanner(MatricesOfWidths({4, 1, 7}), 0);
    std::vector<double> w = scanner.Weights(100);
    std::mt19937 rng(9);
    std::vector<double> T = RandomTable(rng, scanner.subject(), 60);
    std::vector<double> clean(60), dirty(60);
    double r1 = reference::ModuleLogPr(scanner.model(), 59, 60, T.data(), clean.data());
    const double garbage[] = {kNaN, std::numeric_limits<double>::infinity(), 1e308, 0.0};
    for (int i = 0; i < 60; i++)
        for (int k = 0; k < 3; k++) T[7 * i + 2 * k + 1] = garbage[(i + k) % 4];
    double r2 = reference::ModuleLogPr(scanner.model(), 59, 60, T.data(), dirty.data());
    EXPECT_EQ(r1, r2);
    EXPECT_EQ(clean, dirty);
}

TEST(ModuleRecursion, EqualStrandScoresCountOnce) {
    // LogSum of two equal strand scores adds ln 2, the strand weight takes it back.
    TestScanner scanner(MatricesOfWidths({1}), 1);
    std::vector<double> w = scanner.Weights(200);
    std::vector<double> T = {-2.0, -2.0, -1.4, -3.0, -3.0, -1.4};
    std::vector<double> out(2);
    reference::ModuleLogPr(scanner.model(), 1, 2, T.data(), out.data());
    double a0 = -1.4 + std::log(w[1]);
    EXPECT_NEAR(out[1], reference::PlainLogSum((a0 - 1.4) + std::log(w[1]), (-3.0 + std::log(w[0])) + a0), 1e-12);
}

TEST(ModuleRecursion, MatchesTheRulesExactlyOnAnyStretch) {
    // Against the module prefix array of ReferenceScan.h.
    std::mt19937 rng(77);
    for (int round = 0; round < 200; round++) {
        int K, both;
        std::unique_ptr<TestScanner> made = RandomScanner(rng, 3, K, both);
        TestScanner& scanner = *made;
        int n = 1 + static_cast<int>(rng() % 80);
        int len = 1 + static_cast<int>(rng() % n);
        int end = len - 1 + static_cast<int>(rng() % (n - len + 1));
        std::vector<double> T = RandomTable(rng, scanner.subject(), n);
        // Rows outside the stretch must not be read.
        int stride = 2 * K + 1;
        for (int i = 0; i < n; i++)
            if (i < end - len + 1 || i > end)
                for (int c = 0; c < stride; c++) T[static_cast<size_t>(i) * stride + c] = kNaN;
        std::vector<double> w = scanner.Weights(20 + static_cast<int>(rng() % 300));
        SCOPED_TRACE("round " + std::to_string(round) + ": K " + std::to_string(K) + ", rows " +
                     std::to_string(end - len + 1) + ".." + std::to_string(end) + (both ? ", both strands" : ", forward"));
        std::vector<double> out(len);
        double r = reference::ModuleLogPr(scanner.model(), end, len, T.data(), out.data());
        std::vector<double> expected = reference::ModulePrefix(
            scanner.subject(), T.data() + static_cast<size_t>(end - len + 1) * stride, len, w.data());
        EXPECT_EQ(out, expected);
        EXPECT_EQ(r, expected[len - 1]);
    }
}

TEST(ModuleRecursion, PooledForwardAgreesWithTheExactFold) {
    // Stretches of up to 3,000 rows, whose probabilities fall far below
    // the smallest double, handed over in blocks of random sizes.
    std::mt19937 rng(5);
    for (int round = 0; round < 60; round++) {
        int K, both;
        std::unique_ptr<TestScanner> made = RandomWeightedScanner(rng, 3, K, both);
        TestScanner& scanner = *made;
        int n = 1 + static_cast<int>(rng() % (round < 50 ? 80 : 3000));
        std::vector<double> T = RandomTable(rng, scanner.subject(), n);
        SCOPED_TRACE("round " + std::to_string(round) + ": K " + std::to_string(K) + ", " + std::to_string(n) +
                     " rows" + (both ? ", both strands" : ", forward"));
        std::vector<double> exact(n);
        reference::ModuleLogPr(scanner.model(), n - 1, n, T.data(), exact.data());
        PooledForward pooled(scanner.model());
        const size_t stride = scanner.model().layout.Stride();
        InRandomBlocks(rng, n, [&](int first, int count) {
            const double* values = pooled.Block(T.data() + first * stride, first, count);
            for (int r = 0; r < count; r++) {
                double e = exact[first + r];
                ASSERT_NEAR(values[r], e, 1e-13 * (first + r + std::fabs(e))) << "entry " << first + r;
            }
        });
    }
}

TEST(ModuleRecursion, LanesFoldEachRecordToTheOneRecordFoldsDoubles) {
    // Four stretches side by side, each lane at its own row (near the
    // start, where words do not fit yet, or anywhere), some lanes empty;
    // every lane's sum the very double of the one-record fold.
    if (!exactmath::Vectorised()) GTEST_SKIP() << "no AVX2 and FMA here";
    std::mt19937 rng(31);
    int compared = 0;
    for (int round = 0; round < 300; round++) {
        int K, both;
        std::unique_ptr<TestScanner> made = RandomWeightedScanner(rng, 4, K, both);
        const ScanModel& model = made->model();
        const size_t stride = model.layout.Stride();
        const int bgc = model.layout.Background();
        const double logBg = model.logWeight[K];
        std::vector<std::vector<double>> tables, prefix;
        LaneRows lanes;
        for (int l = 0; l < LaneRows::kLanes; l++) {
            int n = 2 + static_cast<int>(rng() % 120);
            tables.push_back(RandomTable(rng, made->subject(), n));
            prefix.emplace_back(n);
            reference::ModuleLogPr(model, n - 1, n, tables[l].data(), prefix[l].data());
            if (rng() % 5 == 0) continue;  // an empty lane
            int t = 1 + static_cast<int>(rng() % (rng() % 2 ? 14 : n - 1));
            if (t >= n) t = n - 1;
            const double* row = tables[l].data() + t * stride;
            lanes.row[l] = row;
            lanes.t[l] = t;
            lanes.acc[l] = (prefix[l][t - 1] + row[bgc]) + logBg;
            lanes.prefix[l] = prefix[l].data();
            lanes.mask[l] = -1;
        }
        LaneRows before = lanes;
        FoldMotifTermsLanes(model, lanes);
        for (int l = 0; l < LaneRows::kLanes; l++) {
            double want = before.row[l] ? FoldMotifTerms(model, before.row[l], before.t[l], before.acc[l],
                                                         before.prefix[l], -1)
                                        : before.acc[l];
            ASSERT_EQ(std::memcmp(&lanes.acc[l], &want, sizeof want), 0)
                << "round " << round << ", lane " << l << ": " << lanes.acc[l] << " against " << want;
            compared += before.row[l] != nullptr;
        }
    }
    EXPECT_GT(compared, 800);
}

TEST(ModuleRecursion, PooledLanesGiveEachStretchTheOneStretchChainsDoubles) {
    // Four stretches of one model, each with its own rows (some far below
    // the smallest double, some without a score, some entries 0 or not
    // normal), handed over in blocks of random sizes; every lane's values
    // are the very doubles PooledForward gives that stretch alone.
    std::mt19937 rng(17);
    for (int round = 0; round < 40; round++) {
        int K, both;
        std::unique_ptr<TestScanner> made = RandomWeightedScanner(rng, 4, K, both);
        const ScanModel& model = made->model();
        const size_t stride = model.layout.Stride();
        const int n = 1 + static_cast<int>(rng() % (round < 30 ? 80 : 2000));
        std::vector<std::vector<double>> tables;
        for (int l = 0; l < PooledLanes::kLanes; l++) {
            tables.push_back(RandomTable(rng, made->subject(), n));
            // Now and then a background score whose exp is below the
            // normal range or 0, so that entries leave it too.
            for (int i = 0; i < n; i++)
                if (rng() % 25 == 0) tables[l][i * stride + 2 * K] = rng() % 2 ? -715.0 : NO_SCORE;
        }
        std::vector<PooledForward> alone(PooledLanes::kLanes, PooledForward(model));
        PooledLanes lanes(model);
        InRandomBlocks(rng, n, [&](int first, int count) {
            // Block takes the exp of the rows in place: copies.
            std::vector<double> copies[PooledLanes::kLanes];
            double* rows[PooledLanes::kLanes];
            int have[PooledLanes::kLanes];
            for (int l = 0; l < PooledLanes::kLanes; l++) {
                copies[l].assign(tables[l].begin() + first * stride, tables[l].begin() + (first + count) * stride);
                rows[l] = copies[l].data();
                have[l] = count;
            }
            const double* values = lanes.Block(rows, have, first, count);
            for (int l = 0; l < PooledLanes::kLanes; l++) {
                const double* want = alone[l].Block(tables[l].data() + first * stride, first, count);
                for (int r = 0; r < count; r++)
                    ASSERT_EQ(std::memcmp(&values[r * PooledLanes::kLanes + l], &want[r], sizeof(double)), 0)
                        << "round " << round << ", lane " << l << ", entry " << first + r << ": "
                        << values[r * PooledLanes::kLanes + l] << " against " << want[r];
            }
        });
    }
}

}  // namespace module_recursion_test
