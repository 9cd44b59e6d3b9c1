// Base and word codes, reverse complements, the log-space sum with its
// cut-off, and the first-index tie-break of Minimum and Maximum.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "base/Nucleotide.h"

namespace nucleotide_test {

// Builds a CString by assigning the text's C string.
CString Str(const std::string& text) {
    CString s;
    s = text.c_str();
    return s;
}

// All 256 byte values are checked. A, lowercase letters and every other byte give 0.
TEST(Nucleotide, OnlyUpperCaseCGTHaveNonZeroCodes) {
    for (int c = 0; c < 256; c++) {
        int expected = c == 'C' ? 1 : c == 'G' ? 2 : c == 'T' ? 3 : 0;
        EXPECT_EQ(BaseCode(static_cast<char>(c)), expected) << "byte " << c;
    }
}

// WordCode reads the word in base 4 with the first base most significant: ACGT = 0·64 + 1·16 + 2·4
// + 3 = 27. N and lowercase count as 0, so NT is 3, and fifteen Ts give 4^15 − 1.
TEST(Nucleotide, WordCode) {
    struct Case {
        const char* word;
        int expected;
    } cases[] = {{"A", 0},  {"T", 3},  {"CA", 4},  {"GT", 11}, {"TT", 15}, {"NT", 3},
                 {"aT", 3}, {"", 0},   {"ACGT", 27}, {"TA", 12}, {"RC", 1},  {"TTTTTTTTTTTTTTT", (1 << 30) - 1}};
    for (const Case& c : cases) EXPECT_EQ(WordCode(Str(c.word)), c.expected) << c.word;
}

// Reverse returns the reverse complement. R and Y swap, S and W stay, K and M swap, B with V and D
// with H swap. Lowercase letters, N and '-' keep their bytes: "aCg" gives "gGa".
TEST(Nucleotide, Reverse) {
    struct Case {
        const char* word;
        const char* expected;
    } cases[] = {{"ACGTN", "NACGT"}, {"RYSW", "WSRY"}, {"KM", "MK"},   {"BDHV", "VHDB"},
                 {"aCg", "gGa"},     {"", ""},         {"A", "T"},     {"GAATTC", "GAATTC"},
                 {"AC-G", "C-GT"}};
    for (const Case& c : cases) {
        CString word = Str(c.word);
        CString r = Reverse(word);
        ASSERT_EQ(r.GetLength(), static_cast<int>(std::string(c.expected).size())) << c.word;
        // An empty result may have no buffer.
        EXPECT_EQ(std::string(r.m_pBuf ? r.m_pBuf : ""), c.expected) << c.word;
        EXPECT_EQ(std::string(word.m_pBuf), c.word) << "the argument must not change";
    }
}

// LogSum returns log(e^a + e^b) exactly equal to these doubles. Minus infinity acts as a zero
// term, and plus infinity wins.
TEST(Nucleotide, LogSum) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double a, b, expected;
    } cases[] = {
        {0, 0, std::log(2.0)},
        {0, -1, std::log(std::exp(-1.0) + 1)},
        {-1, 0, std::log(std::exp(-1.0) + 1)},
        {-2000, -2000, -2000 + std::log(2.0)},
        {3.5, -2000, 3.5},
        // A term 36 below still moves the last bit of the sum; 37 below it no longer does.
        {0, -36, std::log(std::exp(-36.0) + 1)},
        {-36, 0, std::log(std::exp(-36.0) + 1)},
        {0.5, -35.5, 0.5 + std::log(std::exp(-36.0) + 1)},
        {0, -37, 0},
        // The cut-off is not strictly passed at exactly 300 below.
        {0, -300, 0},
        {-300, 0, 0},
        {-1000, -1300, -1000},
        {-7.25, -inf, -7.25},
        {-inf, -7.25, -7.25},
        {-inf, -inf, -inf},
        {inf, 0, inf},
    };
    for (const Case& c : cases) EXPECT_EQ(LogSum(c.a, c.b), c.expected) << "LogSum(" << c.a << ", " << c.b << ")";
}

// Both return the index of the first extreme value, e.g. {4, −5, 7, −5} gives 1.
TEST(Nucleotide, MinimumAndMaximumTakeTheFirstOfEqualValues) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct IntCase {
        std::vector<int> values;
        int expected;
    } mins[] = {{{3, 1, 1}, 1}, {{5}, 0}, {{2, 2, 2}, 0}, {{4, -5, 7, -5}, 1}, {{9, 8, 7}, 2}};
    for (const IntCase& c : mins)
        EXPECT_EQ(Minimum(c.values.data(), static_cast<int>(c.values.size())), c.expected);

    struct DoubleCase {
        std::vector<double> values;
        int expected;
    } maxs[] = {{{0.2, 0.5, 0.5}, 1}, {{0.7, 0.1}, 0}, {{0.3}, 0}, {{0.1, 0.1, 0.1}, 0},
                {{-0.5, 0.25, 0.75}, 2},
                // A value that is not a number is taken only when it stands first.
                {{nan, 0.9}, 0}, {{0.1, nan, 0.05}, 0}};
    for (const DoubleCase& c : maxs)
        EXPECT_EQ(Maximum(c.values.data(), static_cast<int>(c.values.size())), c.expected);
}

}  // namespace nucleotide_test
