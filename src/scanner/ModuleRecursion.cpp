// The folds of the module model's forward recursion, with the shortcuts
// that skip a strand sum the fold is sure not to need; the same doubles
// whichever log-space sum they use. Where ExactMath's vector routines run,
// both folds run in ModuleRecursionFma.cpp: the strand sums with ExactMath's
// inline sum, the chain of sums into the entry with the chain's sum
// (fastmath/ChainLogSum.h); elsewhere, and with FEROLITH_EXACT_MATH=library,
// every sum is the C library's.
#include "scanner/ModuleRecursion.h"

#include "base/Nucleotide.h"
#include "fastmath/ExactMath.h"
#include "scanner/FoldSteps.h"
#include "scanner/ModuleRecursionFma.h"

namespace {

struct LibraryLogSum {
    double operator()(double a, double b) const { return LogSum(a, b); }
};

}  // namespace

double FoldMotifTerms(const ScanModel& model, const double* row, int t, double acc, const double* prefix, int mask) {
    return FoldMotifTerms(model, row, t, acc, prefix, mask, acc);
}

double FoldMotifTerms(const ScanModel& model, const double* row, int t, double acc, const double* prefix, int mask,
                      double base) {
    if (exactmath::Vectorised()) return FoldMotifTermsFma(model, row, t, acc, prefix, mask, base);
    return FoldMotifTermsWith(model, row, t, acc, prefix, mask, LibraryLogSum(), LibraryLogSum());
}

double FoldStrandTerms(const ScanModel& model, const double* terms, int t, double acc, const double* prefix,
                       int mask) {
    return FoldStrandTerms(model, terms, t, acc, prefix, mask, acc);
}

double FoldStrandTerms(const ScanModel& model, const double* terms, int t, double acc, const double* prefix,
                       int mask, double base) {
    if (exactmath::Vectorised()) return FoldStrandTermsFma(model, terms, t, acc, prefix, mask, base);
    return FoldStrandTermsWith(model, terms, t, acc, prefix, mask, LibraryLogSum());
}
