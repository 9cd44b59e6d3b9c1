// The module recursion's folds compiled for AVX2 and FMA: the strand sums
// with the log-space sum of MathKernels inlined, the chain of sums into
// the entry with the chain's sum (fastmath/ChainLogSum.h), which falls
// back on the inline sum where it cannot be sure of the last bit.
#include <immintrin.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fastmath/MathTables.h"
#include "fastmath/SoftplusTable.h"
#include "scanner/ScanModel.h"
#include "scanner/ScoreRows.h"

#include "fastmath/BeginAvx2Code.h"
#include "fastmath/ChainLogSum.h"
#include "fastmath/MathKernels.h"
#include "scanner/FoldSteps.h"
#include "scanner/ModuleRecursionFma.h"

namespace {

struct InlineLogSum {
    double operator()(double a, double b) const { return exactmath::LogSumOne(a, b); }
};

// The sum into acc of a term e: the polynomial's piece is picked from
// e - base (base no larger than acc, and near it), which does not wait for
// the sums before it.
struct ChainSum {
    const exactmath::SoftplusTable& table;
    double base;
    double operator()(double acc, double e) const {
        return exactmath::ChainLogSumFromPiece(table, exactmath::PickPiece(table, e - base), acc, e, InlineLogSum());
    }
};

// Below kLargeTotal the chain's sum would leave every sum to the library's
// steps: a row that starts there takes them at once, and the table is not
// even built for short records.
bool ChainSumPays(double acc) { return std::fabs(acc) >= exactmath::kLargeTotal; }

}  // namespace

double FoldMotifTermsFma(const ScanModel& model, const double* row, int t, double acc, const double* prefix,
                         int mask, double base) {
    if (!ChainSumPays(acc)) return FoldMotifTermsWith(model, row, t, acc, prefix, mask, InlineLogSum(), InlineLogSum());
    return FoldMotifTermsWith(model, row, t, acc, prefix, mask, InlineLogSum(),
                              ChainSum{exactmath::Softplus(), base});
}

double FoldStrandTermsFma(const ScanModel& model, const double* terms, int t, double acc, const double* prefix,
                          int mask, double base) {
    if (!ChainSumPays(acc)) return FoldStrandTermsWith(model, terms, t, acc, prefix, mask, InlineLogSum());
    return FoldStrandTermsWith(model, terms, t, acc, prefix, mask, ChainSum{exactmath::Softplus(), base});
}

#include "fastmath/EndAvx2Code.h"
