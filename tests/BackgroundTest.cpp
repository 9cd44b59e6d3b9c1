// The background model of one sequence (base frequencies among A, C, G, T
// and transitions divided by raw letter counts), and the N value that the
// score table falls back on where the model has a zero, infinite or
// undefined entry.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "TestUtil.h"
#include "base/Nucleotide.h"
#include "scanner/Background.h"

namespace background_test {

// Entry index of the transition from base a to base b.
int Pair(char a, char b) { return 4 + 4 * BaseCode(a) + BaseCode(b); }

struct Case {
    const char* seq;
    std::map<int, double> nonZero;  // every other entry is 0
};

TEST(Background, FrequenciesAndTransitions) {
    const std::vector<Case> cases = {
        // The second A is last, so A -> C is 1 of 2.
        {"ACGTA",
         {{0, 0.4}, {1, 0.2}, {2, 0.2}, {3, 0.2}, {Pair('A', 'C'), 0.5}, {Pair('C', 'G'), 1}, {Pair('G', 'T'), 1},
          {Pair('T', 'A'), 1}}},
        // CN and NG are skipped; T is last.
        {"ACNGT", {{0, 0.25}, {1, 0.25}, {2, 0.25}, {3, 0.25}, {Pair('A', 'C'), 1}, {Pair('G', 'T'), 1}}},
        // R is not counted but RA is added to row A, which sums to 2.
        {"RACGT",
         {{0, 0.25}, {1, 0.25}, {2, 0.25}, {3, 0.25}, {Pair('A', 'A'), 1}, {Pair('A', 'C'), 1}, {Pair('C', 'G'), 1},
          {Pair('G', 'T'), 1}}},
        {"G", {{2, 1}}},
        {"AAC", {{0, 2.0 / 3}, {1, 1.0 / 3}, {Pair('A', 'A'), 0.5}, {Pair('A', 'C'), 0.5}}},
        // C followed by R counts as C followed by A.
        {"CR", {{1, 1}, {Pair('C', 'A'), 1}}},
    };
    testutil::TestScanner scanner({testutil::ConsensusMatrix("A", 0.7)}, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seq);
        scanner.SetSequence(c.seq);
        for (int j = 0; j < 20; j++) {
            // The row of a base that does not occur has no divisor; what
            // it holds is never read.
            if (j >= 4 && std::string(c.seq).find("ACGT"[(j - 4) / 4]) == std::string::npos) continue;
            auto it = c.nonZero.find(j);
            EXPECT_DOUBLE_EQ(scanner.subject().background.probabilities[j], it == c.nonZero.end() ? 0.0 : it->second) << "entry " << j;
        }
    }
}

TEST(Background, ScoreTableFallsBackToTheNValue) {
    struct FallbackCase {
        const char* seq;
        std::vector<double> column;  // expected background column, row by row
    };
    const double half = std::log(0.5);
    const std::vector<FallbackCase> cases = {
        // Starts with an ambiguity letter in a sequence without A: the
        // frequency of A is 0 and row A has a zero divisor.
        {"RCCG", {N_BACKGROUND, N_BACKGROUND, half, half}},
        // No A, C, G or T at all: the frequencies are 0 / 0.
        {"RYKM", {N_BACKGROUND, N_BACKGROUND, N_BACKGROUND, N_BACKGROUND}},
        // C -> R reads row C, which is defined; R -> C reads row A, which is not.
        {"CRC", {0.0, half, N_BACKGROUND}},
        {"NNN", {N_BACKGROUND, N_BACKGROUND, N_BACKGROUND}},
        // A sequence of A, C, G, T and N keeps its real values.
        {"ACNAG", {half, half, N_BACKGROUND, N_BACKGROUND, half}},
    };
    testutil::TestScanner scanner({testutil::ConsensusMatrix("A", 0.7)}, 1);
    for (const FallbackCase& c : cases) {
        SCOPED_TRACE(c.seq);
        scanner.SetSequence(c.seq);
        std::vector<double> table = scanner.ScoreTable();
        ASSERT_EQ(table.size(), 3 * c.column.size());
        for (size_t i = 0; i < c.column.size(); i++) EXPECT_EQ(table[3 * i + 2], c.column[i]) << "row " << i;
    }
}

TEST(Background, EmptySequence) {
    testutil::TestScanner scanner({testutil::ConsensusMatrix("A", 0.7)}, 1);
    scanner.SetSequence("");
    EXPECT_TRUE(scanner.ScoreTable().empty());
}

// The counts by their definition, one letter and one pair at a time.
Background BackgroundByDefinition(const std::string& s) {
    double p[20] = {};
    for (size_t i = 0; i < s.size(); i++) {
        const char c = s[i];
        if (c == 'A' || c == 'C' || c == 'G' || c == 'T') p[BaseCode(c)] += 1;
        if (i + 1 < s.size() && c != 'N' && s[i + 1] != 'N') p[Pair(c, s[i + 1])] += 1;
    }
    for (int a = 0; a < 4; a++)
        for (int b = 0; b < 4; b++) p[4 + 4 * a + b] /= p[a];
    const double sum = p[0] + p[1] + p[2] + p[3];
    Background bg;
    for (int a = 0; a < 4; a++) p[a] /= sum;
    for (int j = 0; j < 20; j++) {
        bg.probabilities[j] = p[j];
        bg.logs[j] = p[j] > 0 && std::isfinite(p[j]) ? std::log(p[j]) : N_BACKGROUND;
    }
    return bg;
}

TEST(Background, CountsEveryLetterAndPairOfAnyLength) {
    // Odd and even lengths, runs of one letter, N, ambiguity letters and
    // lower case.
    std::mt19937 rng(3);
    for (int round = 0; round < 400; round++) {
        std::string s(static_cast<size_t>(round % 41), 'A');
        for (char& c : s) c = "ACGTACGTNRac"[rng() % (round % 3 == 0 ? 4 : 12)];
        const Background got = EstimateBackground(s.data(), static_cast<int>(s.size()));
        const Background want = BackgroundByDefinition(s);
        for (int j = 0; j < 20; j++) {
            const double g = got.probabilities[j], w = want.probabilities[j];
            EXPECT_TRUE(g == w || (std::isnan(g) && std::isnan(w))) << s << " entry " << j << ": " << g << ", " << w;
            EXPECT_EQ(got.logs[j], want.logs[j]) << s << " entry " << j;
        }
    }
}

}  // namespace background_test
