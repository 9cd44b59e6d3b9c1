// ExactMath against the C library: every exp, log and log(exp(x) + 1) the
// same double, one value and four at a time, on the start-up check's hard
// arguments, on the special values and on a sweep of the ranges the scan
// uses; and the run's files the same with the vector routines as with the
// library's calls, for 1 to 3 threads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "RunBinary.h"
#include "TestUtil.h"
#include "fastmath/ExactMath.h"

namespace exact_math_test {

std::uint64_t Bits(double x) {
    std::uint64_t u;
    std::memcpy(&u, &x, sizeof u);
    return u;
}

// Same double, or both NaN.
bool Same(double a, double b) { return std::isnan(a) ? std::isnan(b) : Bits(a) == Bits(b); }

using Batch = void (*)(const double*, double*, std::size_t);

double LogOfExpPlusOne(double x) { return std::log(std::exp(x) + 1); }
double Exp(double x) { return std::exp(x); }
double Log(double x) { return std::log(x); }

struct Function {
    const char* name;
    Batch batch;
    double (*library)(double);
};
const Function kFunctions[] = {
    {"exp", exactmath::ExpEach, Exp},
    {"log", exactmath::LogEach, Log},
    {"log(exp(x) + 1)", exactmath::LogOfExpPlusOne, LogOfExpPlusOne},
};

// Every stretch of 1 to 9 arguments from each start: the four-lane path,
// the one-value rest and every mix of the two.
void ExpectSameInStretches(const Function& f, const std::vector<double>& x) {
    std::vector<double> y(x.size());
    for (std::size_t n = 1; n <= 9 && n <= x.size(); n++)
        for (std::size_t at = 0; at + n <= x.size(); at++) {
            f.batch(&x[at], &y[at], n);
            for (std::size_t i = at; i < at + n; i++)
                ASSERT_TRUE(Same(y[i], f.library(x[i]))) << f.name << "(" << std::hexfloat << x[i] << ") gave "
                                                         << y[i] << ", the library " << f.library(x[i]);
        }
}

TEST(ExactMath, RunsTheVectorRoutinesOnAMachineWithAvx2AndFma) {
    __builtin_cpu_init();
    if (!__builtin_cpu_supports("avx2") || !__builtin_cpu_supports("fma")) GTEST_SKIP() << "no AVX2 and FMA here";
    // On Debian's C library the routines must pass the start-up check;
    // if they did not, every scan would quietly take the slow path.
    EXPECT_TRUE(exactmath::Vectorised());
}

TEST(ExactMath, GivesTheLibrarysDoublesOnTheHardArgumentsAndTheSpecialValues) {
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    exactmath::CheckArguments hard = exactmath::HardArguments();
    std::vector<double> special = {0.0,     -0.0,     inf,         -inf,    nan,      -nan,     0x1p-1074,
                                   -0x1p-1074, 0x1p-1022, 0x1.8p-1030, 1.0,  -1.0,     2.0,      709.782712893384,
                                   709.7828, -745.13321910194, -745.14, -708.4, 0x1p-54, -0x1p-55, 0x1.fffffffffffffp+1023,
                                   1e-300,  -1e300,   40.0,        -40.0,   -41.0,    1e-18};
    for (const Function& f : kFunctions) {
        std::vector<double> x(hard.exp, hard.exp + hard.expCount);
        x.insert(x.end(), hard.log, hard.log + hard.logCount);
        x.insert(x.end(), special.begin(), special.end());
        // Each special value also among ordinary ones, in every lane.
        for (double s : special)
            for (int lane = 0; lane < 4; lane++)
                for (int l = 0; l < 4; l++) x.push_back(l == lane ? s : 1.25 + l);
        ExpectSameInStretches(f, x);
    }
}

TEST(ExactMath, GivesTheLibrarysDoublesOverTheScansRanges) {
    // exp of the gaps of the log-space sums ([-40, 0]) and far beyond;
    // log of 1 + exp(gap) ([1, 2]) and of any positive double; both in
    // turn, as the strand sums take them. 2^22 values each.
    std::mt19937_64 rng(27);
    const std::size_t n = 1 << 22;
    std::vector<double> x(n), y(n);
    struct Range {
        int function;
        double lo, hi;
    };
    const Range ranges[] = {{0, -40, 0}, {0, -745.2, 709.8}, {1, 1, 2}, {1, 0.9, 1.1}, {2, -41, 0}, {2, -3, 0}};
    for (const Range& range : ranges) {
        const Function& f = kFunctions[range.function];
        std::uniform_real_distribution<double> pick(range.lo, range.hi);
        for (double& v : x) v = pick(rng);
        f.batch(x.data(), y.data(), n);
        for (std::size_t i = 0; i < n; i++)
            ASSERT_TRUE(Same(y[i], f.library(x[i]))) << f.name << "(" << std::hexfloat << x[i] << ")";
    }
    // log of doubles of every exponent: random bit patterns, sign cleared.
    for (double& v : x) {
        std::uint64_t u = rng() & ~(1ULL << 63);
        std::memcpy(&v, &u, sizeof v);
    }
    exactmath::LogEach(x.data(), y.data(), n);
    for (std::size_t i = 0; i < n; i++) ASSERT_TRUE(Same(y[i], std::log(x[i]))) << std::hexfloat << x[i];
}

// The run's files on random records (short ones and one long enough for
// helper threads) with the vector routines and, through the environment,
// with the library's calls only: byte for byte the same, for 1, 2 and 3
// threads; the table's E-values too, whose null runs its decoy scans four
// side by side only with the vector routines.
TEST(ExactMath, RunGivesTheSameFilesWithTheLibrarysCallsForEveryThreadCount) {
    testutil::TempDir dir;
    std::mt19937 rng(4);
    std::string fasta;
    for (int r = 0; r < 30; r++) {
        fasta += ">r" + std::to_string(r) + "\n";
        int n = r == 29 ? (1 << 20) + 5000 : 200 + static_cast<int>(rng() % 3000);
        for (int i = 0; i < n; i++) fasta += "ACGTACGTACGTACGTN"[rng() % (i % 700 < 690 ? 16 : 17)];
        fasta += "\n";
    }
    testutil::WriteFile(dir.Path("in.fa"), fasta);
    std::string matrices;
    for (int k = 0; k < 3; k++) {
        int W = 6 + 3 * k;
        matrices += ">" + std::to_string(W) + " m" + std::to_string(k) + "\n";
        for (int j = 0; j < W; j++)
            for (unsigned c = 0; c < 4; c++)
                matrices += std::to_string(rng() % 4 + (rng() % 4 == c ? 30 : 0)) + (c < 3 ? "\t" : "\n");
    }
    testutil::WriteFile(dir.Path("m.pwm"), matrices);
    auto run = [&](bool library, int threads) {
        std::string prefix = dir.Path((library ? "lib" : "vec") + std::to_string(threads));
        std::vector<std::string> argv = {"/usr/bin/env"};
        if (library) argv.push_back("FEROLITH_EXACT_MATH=library");
        for (std::string word : {std::string(FEROLITH_BINARY), std::string("-i"), dir.Path("in.fa"), std::string("-M"),
                                 dir.Path("m.pwm"), std::string("-x"), std::string("0.02"), std::string("-o"), prefix,
                                 std::string("--threads"), std::to_string(threads), std::string("--table"),
                                 prefix + ".tsv", std::string("--no-null-cache")})
            argv.push_back(word);
        testutil::RunResult result =
            testutil::RunBinary("/usr/bin/env", argv, dir.Path(), dir.Path("stdout"), dir.Path("stderr"));
        EXPECT_EQ(result.status, 0) << result.err;
        std::string files;
        for (const char* part : {"_module.txt", "_motif1.txt", "_motif2.txt", "_motif3.txt", ".tsv"})
            files += testutil::AfterEcho(testutil::ReadFile(prefix + part));
        return files;
    };
    std::string want = run(true, 1);
    EXPECT_NE(want.find("\t["), std::string::npos);  // modules were found
    for (int threads : {1, 2, 3}) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        EXPECT_EQ(run(false, threads), want);
        if (threads > 1) {
            EXPECT_EQ(run(true, threads), want);
        }
    }
}

}  // namespace exact_math_test
