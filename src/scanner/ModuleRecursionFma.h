// The module recursion's folds (ModuleRecursion.h) with ExactMath's inline
// log-space sum and the chain's sum in place of the C library's calls: the
// same doubles, sooner, for the chain of sums that must run one after the
// other. Internal to the scanner: only for a processor where
// exactmath::Vectorised() holds.
#ifndef FEROLITH_SCANNER_MODULERECURSIONFMA_H
#define FEROLITH_SCANNER_MODULERECURSIONFMA_H

#include "scanner/ScanModel.h"

double FoldMotifTermsFma(const ScanModel& model, const double* row, int t, double acc, const double* prefix, int mask,
                         double base);
double FoldStrandTermsFma(const ScanModel& model, const double* terms, int t, double acc, const double* prefix,
                          int mask, double base);

#endif
