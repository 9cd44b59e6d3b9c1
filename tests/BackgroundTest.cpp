// The background model of one sequence (base frequencies among A, C, G, T
// and transitions divided by raw letter counts), and the N value that the
// score table falls back on where the model has a zero, infinite or
// undefined entry.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "TestUtil.h"
#include "base/Nucleotide.h"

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

}  // namespace background_test
