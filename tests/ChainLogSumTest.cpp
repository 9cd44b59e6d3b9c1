// The forward pass's chain sum against LogSum: the softplus polynomial
// within its stated distance of the library's log(exp(d) + 1), and the
// chain sum the same double as LogSum on random pairs and on pairs built to
// lie next to a point halfway between two doubles, which the library must
// decide.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "base/Nucleotide.h"
#include "fastmath/Avx2Routines.h"
#include "fastmath/ExactMath.h"
#include "fastmath/SoftplusTable.h"

namespace chain_log_sum_test {

std::uint64_t Bits(double x) {
    std::uint64_t u;
    std::memcpy(&u, &x, sizeof u);
    return u;
}

double LibrarySoftplus(double d) { return std::log(std::exp(d) + 1); }

// The chain sum's margin (fastmath/ChainLogSum.h): the polynomial must
// stay well inside it.
const double kMargin = 0x1p-43;

// Every piece over its whole span of u, plain and fused.
TEST(ChainLogSum, PolynomialStaysFarInsideTheMarginOfTheLibrarysSoftplus) {
    using exactmath::SoftplusTable;
    std::mt19937_64 rng(31);
    std::uniform_real_distribution<double> pick(-40.1, 0.07);
    std::vector<double> d;
    for (int i = 0; i < (1 << 21); i++) d.push_back(pick(rng));
    // Both ends of every piece's span and the doubles next to them.
    for (int k = -320; k <= 0; k++)
        for (double u : {SoftplusTable::kLowestU, SoftplusTable::kHighestU, -1.0, 1.0})
            for (double x : {k / 8.0 + u / 16, std::nextafter(k / 8.0 + u / 16, -1.0),
                             std::nextafter(k / 8.0 + u / 16, 1.0)})
                d.push_back(x);
    const bool fused = exactmath::Vectorised();
    double worst = 0, worstFused = 0;
    long pieces = 0;
    for (double x : d) {
        const double want = LibrarySoftplus(x);
        for (int k = static_cast<int>(std::floor(x * 8)) - 1; k <= static_cast<int>(std::ceil(x * 8)) + 1; k++) {
            const double u = 16 * x - 2 * k;  // exact: x has spare bits below 1/16
            if (k < -SoftplusTable::kLast || k > 0 || u < SoftplusTable::kLowestU || u > SoftplusTable::kHighestU)
                continue;
            pieces++;
            const int p = k + SoftplusTable::kLast;
            worst = std::max(worst, std::fabs(exactmath::SoftplusFromPiece(p, u) - want));
            if (fused) worstFused = std::max(worstFused, std::fabs(exactmath::SoftplusPieceAvx2(p, u) - want));
        }
        if (x >= -40 && x <= 0) worst = std::max(worst, std::fabs(exactmath::SoftplusFromTable(x) - want));
    }
    EXPECT_GT(pieces, static_cast<long>(d.size()));  // many values lie in two pieces' spans
    // A few 1e-16 each way (the library's rounding and the polynomial's),
    // 64 times inside the margin.
    EXPECT_LT(worst, kMargin / 64);
    EXPECT_LT(worstFused, kMargin / 64);
}

TEST(ChainLogSum, GivesLogSumsDoubleOnRandomPairs) {
    if (!exactmath::Vectorised()) GTEST_SKIP() << "the chain sum runs only with the vector routines";
    std::mt19937_64 rng(32);
    std::uniform_real_distribution<double> unit(0, 1);
    const double inf = std::numeric_limits<double>::infinity();
    long pairs = 0, byTable = 0, large = 0;
    for (int i = 0; i < (1 << 22); i++) {
        // The larger value's size from 2^8 to 2^34 (either sign), the gap
        // mostly where the polynomial works, some beyond it.
        double hi = std::ldexp(1 + unit(rng), 8 + static_cast<int>(rng() % 27)) * (rng() % 8 ? -1 : 1);
        double gap = rng() % 16 ? -40 * unit(rng) : -300 * unit(rng);
        double lo = hi + gap;
        if (rng() % 1024 == 0) lo = -inf;
        double a = rng() % 2 ? hi : lo, b = a == hi ? lo : hi;
        bool table = false;
        double got = exactmath::ChainLogSumAvx2(a, b, &table);
        const double want = LogSum(a, b);
        ASSERT_EQ(Bits(got), Bits(want)) << std::hexfloat << "LogSum(" << a << ", " << b << ")";
        // With a piece picked ahead from any estimate of d: near it, far
        // from it, or nonsense.
        const double estimate = i % 4 == 0 ? (lo - hi) + 0.04 * unit(rng) : i % 4 == 1 ? -45 * unit(rng) : i % 4 == 2 ? (lo - hi) : -inf;
        got = exactmath::ChainLogSumFromEstimateAvx2(a, b, estimate);
        ASSERT_EQ(Bits(got), Bits(want)) << std::hexfloat << "LogSum(" << a << ", " << b << "), estimate " << estimate;
        pairs++;
        if (std::fabs(hi) >= 0x1p16 && hi - lo <= 40) {
            large++;
            byTable += table;
        }
    }
    // The polynomial decides nearly every sum onto a large total.
    EXPECT_GT(byTable, large * 9 / 10) << byTable << " of " << large << " (" << pairs << " pairs)";
}

TEST(ChainLogSum, LeavesSumsNextToAHalfwayPointToTheLibrary) {
    if (!exactmath::Vectorised()) GTEST_SKIP() << "the chain sum runs only with the vector routines";
    std::mt19937_64 rng(33);
    std::uniform_real_distribution<double> unit(0, 1);
    int nearHalfway = 0, justOutside = 0;
    for (int attempt = 0; attempt < 4000; attempt++) {
        const double hi = -std::ldexp(1 + unit(rng), 16 + static_cast<int>(rng() % 3));
        const double step = std::nextafter(hi, 0.0) - hi;  // the spacing of doubles at hi
        double d = std::round(-(9 + 11 * unit(rng)) / step) * step;
        // Move d along hi's grid until hi + softplus(d) lies at a halfway
        // point of the grid of the sum, or a set distance from it
        // (Newton's steps on softplus, whose slope is exp(d) / (1 + exp(d))).
        const double offset = attempt % 2 ? 0 : 3 * kMargin;
        for (int it = 0; it < 6; it++) {
            const double soft = LibrarySoftplus(d);
            const double sum = hi + soft;
            const double error = soft - (sum - hi);
            const double half = (std::nextafter(sum, 0.0) - sum) / 2;  // toward zero
            const double slope = std::exp(d) / (1 + std::exp(d));
            d += std::round((half - offset - error) / slope / step) * step;
        }
        if (d < -40 || d > 0) continue;
        const double b = hi + d;
        const double soft = LibrarySoftplus(b - hi);
        const double sum = hi + soft;
        const double error = soft - (sum - hi);
        const double distance = std::fabs(std::fabs(error) - std::fabs((std::nextafter(sum, 0.0) - sum) / 2));
        bool table = false;
        const double got = exactmath::ChainLogSumAvx2(hi, b, &table);
        ASSERT_EQ(Bits(got), Bits(LogSum(hi, b))) << std::hexfloat << "LogSum(" << hi << ", " << b << ")";
        // The same with a piece picked ahead from an estimate a little
        // above d, as the fold picks it.
        const double early = exactmath::ChainLogSumFromEstimateAvx2(hi, b, (b - hi) + 0.03 * unit(rng));
        ASSERT_EQ(Bits(early), Bits(LogSum(hi, b))) << std::hexfloat << "LogSum(" << hi << ", " << b << ") early";
        if (distance < kMargin / 2) {
            nearHalfway++;
            EXPECT_FALSE(table) << std::hexfloat << hi << " " << b;
        } else if (distance > 2 * kMargin && distance < 4 * kMargin) {
            justOutside++;
            EXPECT_TRUE(table) << std::hexfloat << hi << " " << b;
        }
    }
    EXPECT_GT(nearHalfway, 1000);
    EXPECT_GT(justOutside, 1000);
}

}  // namespace chain_log_sum_test
