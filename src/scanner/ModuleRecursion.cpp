// The folds of the module model's forward recursion, with the shortcuts
// that skip a strand sum the fold is sure not to need.
#include "scanner/ModuleRecursion.h"

#include <cmath>

#include "base/Nucleotide.h"
#include "scanner/ScoreRows.h"

double FoldMotifTerms(const ScanModel& model, const double* row, int t, double acc, const double* prefix, int mask) {
    int j = t + 1;
    const double* logWeight = model.logWeight.data();
    const double* logStrandWeight = model.logStrandWeight.data();
    const bool both = model.bothStrands != 0;
    for (int k = 0; k < model.motifCount; k++) {
        int W = model.width[k];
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
            e = LogSum(f, r) + logStrandWeight[k];
        } else {
            e = row[RowLayout::Forward(k)] + logWeight[k];
        }
        if (j > W) e = e + prefix[(t - W) & mask];
        acc = LogSum(acc, e);
    }
    return acc;
}

double FoldStrandTerms(const ScanModel& model, const double* terms, int t, double acc, const double* prefix,
                       int mask) {
    int j = t + 1;
    for (int k = 0; k < model.motifCount; k++) {
        int W = model.width[k];
        if (j < W) continue;
        double e = terms[k];
        if (e == SKIP_TERM) continue;  // LogSum(acc, e) would give acc
        if (j > W) e = e + prefix[(t - W) & mask];
        acc = LogSum(acc, e);
    }
    return acc;
}
