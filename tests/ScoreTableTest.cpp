// The position score table: motif scores of the word ending at each row on
// both strands, the no-score value where a word does not fit or holds an
// N, forward-only mode, the background column, and exact agreement with
// scoring each word on its own; the same rows in linear space.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "ReferenceScan.h"
#include "TestUtil.h"
#include "base/Nucleotide.h"
#include "scanner/ScoreRows.h"

namespace score_table_test {

using testutil::TestScanner;

std::vector<double> RandomMatrix(std::mt19937& rng, int width) {
    std::uniform_real_distribution<double> u(0.01, 1.0);
    std::vector<double> m;
    for (int j = 0; j < width; j++) {
        double v[4], s = 0;
        for (double& x : v) s += (x = u(rng));
        for (double x : v) m.push_back(x / s);
    }
    return m;
}

std::string RandomSequence(std::mt19937& rng, int n, const std::string& letters) {
    std::string s;
    for (int i = 0; i < n; i++) s += letters[rng() % letters.size()];
    return s;
}

TEST(ScoreTable, WorkedExample) {
    TestScanner scanner({{0.7, 0.1, 0.1, 0.1, 0.1, 0.7, 0.1, 0.1}}, 1);
    scanner.SetSequence("AC");
    std::vector<double> t = scanner.ScoreTable();
    ASSERT_EQ(t.size(), 6u);
    EXPECT_EQ(t[0], NO_SCORE);
    EXPECT_EQ(t[1], NO_SCORE);
    EXPECT_EQ(t[2], std::log(0.5));
    EXPECT_EQ(t[3], std::log(0.7) + std::log(0.7));  // AC
    EXPECT_EQ(t[4], std::log(0.1) + std::log(0.1));  // GT: G against row 0, T against row 1
    EXPECT_EQ(t[5], 0.0);                            // C always follows A

    EXPECT_EQ(reference::LogBackgroundPr(scanner.model().layout, 0, 2, t.data()), std::log(0.5) + 0.0);
    EXPECT_EQ(reference::LogBackgroundPr(scanner.model().layout, 1, 1, t.data()), 0.0);
    EXPECT_EQ(reference::LogBackgroundPr(scanner.model().layout, 1, 0, t.data()), 0.0);
    EXPECT_EQ(reference::LogBackgroundPr(scanner.model().layout, 1, -3, t.data()), 0.0);
}

TEST(ScoreTable, AnNBlanksTheWordsAndPairsThatHoldIt) {
    struct Case {
        const char* seq;
        int p;  // position of the N
    } cases[] = {{"ACGTNACGTA", 4}, {"NACGTACG", 0}, {"ACGTAN", 5}, {"ACGnTACG", 3}, {"AnCGTAGGC", 1}};
    const int W = 3;
    std::mt19937 rng(11);
    for (int both : {1, 0}) {
        TestScanner scanner({RandomMatrix(rng, W)}, both);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.seq) + (both ? " both strands" : " forward only"));
            scanner.SetSequence(c.seq);
            std::vector<double> t = scanner.ScoreTable();
            int n = static_cast<int>(std::string(c.seq).size());
            for (int i = 0; i < n; i++) {
                bool blank = i < W - 1 || (i >= c.p && i <= c.p + W - 1);
                EXPECT_EQ(t[3 * i] == NO_SCORE, blank) << "forward column, row " << i;
                EXPECT_EQ(t[3 * i + 1] == NO_SCORE, blank || !both) << "reverse column, row " << i;
                bool nPair = i == c.p || i == c.p + 1;
                EXPECT_EQ(t[3 * i + 2] == N_BACKGROUND, nPair) << "background column, row " << i;
                EXPECT_TRUE(std::isfinite(t[3 * i + 2])) << "row " << i;
            }
        }
    }
}

TEST(ScoreTable, MotifWiderThanTheSequenceIsNeverScored) {
    std::vector<double> narrow = {0.4, 0.3, 0.2, 0.1};
    std::mt19937 rng(5);
    TestScanner scanner({RandomMatrix(rng, 5), narrow}, 1);
    scanner.SetSequence("ACGG");
    std::vector<double> t = scanner.ScoreTable();
    const std::string seq = "ACGG";
    const std::string comp = "TGCC";
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(t[5 * i], NO_SCORE) << "row " << i;
        EXPECT_EQ(t[5 * i + 1], NO_SCORE) << "row " << i;
        // The width-1 motif beside it is scored at every row.
        EXPECT_EQ(t[5 * i + 2], std::log(narrow[BaseCode(seq[i])])) << "row " << i;
        EXPECT_EQ(t[5 * i + 3], std::log(narrow[BaseCode(comp[i])])) << "row " << i;
    }
}

TEST(ScoreTable, ForwardOnlyBlanksEveryReverseColumn) {
    std::mt19937 rng(3);
    std::vector<std::vector<double>> matrices = {RandomMatrix(rng, 4), RandomMatrix(rng, 1), RandomMatrix(rng, 7)};
    TestScanner both(matrices, 1), forward(matrices, 0);
    std::string seq = RandomSequence(rng, 120, "ACGTACGTACGTN");
    both.SetSequence(seq);
    forward.SetSequence(seq);
    std::vector<double> tb = both.ScoreTable(), tf = forward.ScoreTable();
    for (size_t i = 0; i < seq.size(); i++) {
        for (int col = 0; col < 7; col++) {
            double expected = (col < 6 && col % 2 == 1) ? NO_SCORE : tb[7 * i + col];
            EXPECT_EQ(tf[7 * i + col], expected) << "row " << i << " column " << col;
        }
    }
}

// The first cell where the table differs from the row computed on its own
// or from scoring each word on its own (the table of ReferenceScan.h), or
// "" when none does.
std::string FirstMismatch(TestScanner& scanner, const std::vector<double>& table) {
    const reference::Subject& dp = scanner.subject();
    int n = dp.n, stride = scanner.Stride();
    std::vector<double> want = reference::ScoreTable(dp);
    std::vector<double> row(stride);
    std::ostringstream out;
    out.precision(17);
    for (int i = 0; i < n; i++) {
        const double* t = &table[static_cast<size_t>(i) * stride];
        const double* w = &want[static_cast<size_t>(i) * stride];
        ScoreRows(dp.model, dp.View(), i, 1, row.data());
        for (int col = 0; col < stride; col++) {
            if (row[col] != t[col] && !(std::isnan(row[col]) && std::isnan(t[col]))) {
                out << "row " << i << " column " << col << ": ScoreRow " << row[col] << ", table " << t[col];
                return out.str();
            }
            if (!reference::SameBits(t[col], w[col])) {
                out << "row " << i << " column " << col << ": table " << t[col] << ", each word on its own " << w[col];
                return out.str();
            }
        }
    }
    return "";
}

TEST(ScoreTable, AgreesBitForBitWithScoringEachWord) {
    std::mt19937 rng(20240611);
    for (int round = 0; round < 40; round++) {
        int K = 1 + static_cast<int>(rng() % 3);
        std::vector<std::vector<double>> matrices;
        for (int k = 0; k < K; k++) matrices.push_back(RandomMatrix(rng, 1 + static_cast<int>(rng() % 14)));
        int both = static_cast<int>(rng() % 2);
        TestScanner scanner(matrices, both);
        // Mostly A, C, G, T, with N's, a lower-case n and ambiguity letters.
        std::string seq = RandomSequence(rng, 1 + static_cast<int>(rng() % 300), "ACGTACGTACGTACGTACGTNRYSWKMn");
        SCOPED_TRACE("round " + std::to_string(round) + ", sequence " + seq);
        scanner.SetSequence(seq);
        std::vector<double> table = scanner.ScoreTable();
        for (int k = 0; k < K; k++) EXPECT_EQ(scanner.model().matrix[k], matrices[k]) << "the model takes them as given";
        EXPECT_EQ(FirstMismatch(scanner, table), "");
    }
}

TEST(ScoreTable, LinearRowsAreTheExpOfTheRowsAndAlikeInBlocksOrAlone) {
    // Each entry within a few units in the last place of the exp of the
    // log-space row (0 where that has no score), the background column the
    // library's exp of the same score, which comes out as it is; a block
    // of rows (four at a time where the vector routines run) gives the
    // doubles each row gives alone.
    std::mt19937 rng(7);
    for (int round = 0; round < 30; round++) {
        int K = 1 + static_cast<int>(rng() % 3);
        std::vector<std::vector<double>> matrices;
        for (int k = 0; k < K; k++) matrices.push_back(RandomMatrix(rng, 1 + static_cast<int>(rng() % 20)));
        TestScanner scanner(matrices, static_cast<int>(rng() % 2));
        std::string seq = RandomSequence(rng, 2 + static_cast<int>(rng() % 300), "ACGTACGTACGTACGTNn");
        SCOPED_TRACE("round " + std::to_string(round) + ", sequence " + seq);
        scanner.SetSequence(seq);
        const reference::Subject& dp = scanner.subject();
        const int n = dp.n, stride = scanner.Stride(), bgc = stride - 1;
        std::vector<double> logs(static_cast<size_t>(n) * stride), linear(logs.size()), bg(n);
        ScoreRows(dp.model, dp.View(), 0, n, logs.data());
        LinearScoreRows(dp.model, dp.View(), 0, n, linear.data(), bg.data());
        std::vector<double> one(stride);
        double oneBg = 0;
        for (int i = 0; i < n; i++) {
            LinearScoreRows(dp.model, dp.View(), i, 1, one.data(), &oneBg);
            for (int col = 0; col < stride; col++) {
                const size_t at = static_cast<size_t>(i) * stride + col;
                ASSERT_EQ(one[col], linear[at]) << "row " << i << " column " << col;
                if (col == bgc) {
                    ASSERT_EQ(linear[at], std::exp(logs[at]));
                    ASSERT_EQ(bg[i], logs[at]);
                    ASSERT_EQ(oneBg, logs[at]);
                } else if (logs[at] == NO_SCORE) {
                    ASSERT_EQ(linear[at], 0.0) << "row " << i << " column " << col;
                } else {
                    ASSERT_NEAR(linear[at] / std::exp(logs[at]), 1.0, 1e-13) << "row " << i << " column " << col;
                }
            }
        }
    }
}

}  // namespace score_table_test
