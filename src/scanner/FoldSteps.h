// The steps of the module recursion's folds (ModuleRecursion.h), written
// once for log-space sums given as function objects: logSum for the strand
// sums, chainSum for the sums into acc, which wait one for the other. Both
// give LogSum's doubles: the C library's LogSum, ExactMath's inline one,
// or the chain's (fastmath/ChainLogSum.h), in ModuleRecursionFma.cpp.
// Internal linkage: each file that includes it has its own copy, compiled
// for its own processor features.
#ifndef FEROLITH_SCANNER_FOLDSTEPS_H
#define FEROLITH_SCANNER_FOLDSTEPS_H

#include "scanner/ScanModel.h"
#include "scanner/ScoreRows.h"

namespace {

template <class LogSumFn, class ChainSumFn>
inline double FoldMotifTermsWith(const ScanModel& model, const double* row, int t, double acc, const double* prefix,
                                 int mask, LogSumFn logSum, ChainSumFn chainSum) {
    int j = t + 1;
    const double* logWeight = model.logWeight.data();
    const double* logStrandWeight = model.logStrandWeight.data();
    const int* width = model.width.data();
    const bool both = model.bothStrands != 0;
    for (int k = 0; k < model.motifCount; k++) {
        int W = width[k];
        if (j < W) continue;
        double e;
        if (both) {
            // The strand sum lies between the larger strand score and
            // ln 2 above it. When the term is thus sure to lie between 40
            // and 300 below acc, folding it in gives acc + 0.0 whatever its
            // exact value (see LogSum), and the strand sum is not needed.
            double f = row[RowLayout::Forward(k)], r = row[RowLayout::Reverse(k)];
            double bound = (f >= r ? f : r) + logStrandWeight[k];
            if (j > W) bound = bound + prefix[(t - W) & mask];
            if (bound + 1.0 < acc - 40 && bound - 1.0 > acc - 300) {
                acc = acc + 0.0;
                continue;
            }
            e = logSum(f, r) + logStrandWeight[k];
        } else {
            e = row[RowLayout::Forward(k)] + logWeight[k];
        }
        if (j > W) e = e + prefix[(t - W) & mask];
        acc = chainSum(acc, e);
    }
    return acc;
}

template <class ChainSumFn>
inline double FoldStrandTermsWith(const ScanModel& model, const double* terms, int t, double acc,
                                  const double* prefix, int mask, ChainSumFn chainSum) {
    int j = t + 1;
    const int* width = model.width.data();
    for (int k = 0; k < model.motifCount; k++) {
        int W = width[k];
        if (j < W) continue;
        double e = terms[k];
        if (e == SKIP_TERM) continue;  // LogSum(acc, e) would give acc
        if (j > W) e = e + prefix[(t - W) & mask];
        acc = chainSum(acc, e);
    }
    return acc;
}

}  // namespace

#endif
