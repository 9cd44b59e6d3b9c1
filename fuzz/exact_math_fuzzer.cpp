// Fuzz target: ExactMath's exp, log and log(exp(x) + 1) against the C
// library, bit for bit. Each 8 bytes give one argument three ways: the
// bytes as a double (any value: NaN, infinities, subnormals, negatives),
// mapped onto the gaps of the log-space sums [-40, 0], and onto [1, 2],
// where the scan takes its logs. The first byte's low bits choose where in
// the arrays the four-lane stretches start, so every lane sees each value.
// Each 8 bytes also give a pair for the forward pass's chain sum: a large
// total (2^16 to 2^40, either sign) and a value up to 45 below it, the
// same double as LogSum, also with its polynomial's piece picked ahead from
// an estimate of the difference.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "FuzzUtil.h"
#include "base/Nucleotide.h"
#include "fastmath/Avx2Routines.h"
#include "fastmath/ExactMath.h"

namespace {

using fuzzutil::Check;

bool Same(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b)); }

void Compare(void (*batch)(const double*, double*, size_t), double (*library)(double), const std::vector<double>& x,
             const char* what) {
    std::vector<double> y(x.size());
    batch(x.data(), y.data(), x.size());
    for (size_t i = 0; i < x.size(); i++) Check(Same(y[i], library(x[i])), what);
}

double Exp(double x) { return std::exp(x); }
double Log(double x) { return std::log(x); }
double LogOfExpPlusOne(double x) { return std::log(std::exp(x) + 1); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // On a processor with AVX2 and FMA the vector routines must be the
    // ones under test (they are, on the C library they were written for).
    static const bool checked = [] {
        __builtin_cpu_init();
        if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"))
            Check(exactmath::Vectorised(), "the vector routines failed their start-up check");
        return true;
    }();
    (void)checked;
    const size_t skip = data[0] % 4;
    std::vector<double> raw(skip, 1.5), gap(skip, -1.0), sum(skip, 1.5);
    for (size_t at = 1; at + 8 <= size; at += 8) {
        uint64_t u;
        std::memcpy(&u, data + at, 8);
        double x;
        std::memcpy(&x, &u, 8);
        raw.push_back(x);
        double unit = static_cast<double>(u >> 11) * 0x1p-53;  // [0, 1)
        gap.push_back(-40.0 * unit);
        sum.push_back(1.0 + unit);
        if (exactmath::Vectorised()) {
            const double total = std::ldexp(1.0 + unit, 16 + static_cast<int>(u % 25)) * (u & 32 ? -1 : 1);
            const double other = total - 45.0 * static_cast<double>((u >> 5) & 0xffffffffULL) * 0x1p-32;
            bool byTable = false;
            const double a = u & 64 ? total : other, b = u & 64 ? other : total;
            const double want = LogSum(a, b);
            Check(Same(exactmath::ChainLogSumAvx2(a, b, &byTable), want), "the chain sum differs from LogSum");
            // With a piece picked ahead from an estimate of d up to 0.05 above it.
            const double estimate = (other - total) + 0.05 * static_cast<double>(data[0]) / 255;
            Check(Same(exactmath::ChainLogSumFromEstimateAvx2(total, other, estimate), LogSum(total, other)),
                  "the chain sum from a piece picked ahead differs from LogSum");
        }
    }
    for (const std::vector<double>* x : {&raw, &gap, &sum}) {
        Compare(exactmath::ExpEach, Exp, *x, "exp differs from the library's");
        Compare(exactmath::LogEach, Log, *x, "log differs from the library's");
        Compare(exactmath::LogOfExpPlusOne, LogOfExpPlusOne, *x, "log(exp(x) + 1) differs from the library's");
    }
    return 0;
}
