// The forward recursion of the module model: a stretch of sequence is a
// chain of single background positions (weight w[K]) and whole motif words
// (weight w[k]; on both strands the mean of the two strand likelihoods).
// A[t] is the log of the summed probability of all such chains over the
// first t + 1 positions of the stretch. These folds give one entry from the
// entries before it; the best path and the site decoding run them.
#ifndef FEROLITH_SCANNER_MODULERECURSION_H
#define FEROLITH_SCANNER_MODULERECURSION_H

#include "scanner/ScanModel.h"

// Folds into acc, the value of entry t after its background step, the term
// of every motif whose word ends at this row: row is the row's scores,
// prefix[u & mask] the forward value of entry u (mask -1 for a whole array,
// 2^m - 1 for a ring of 2^m entries).
double FoldMotifTerms(const ScanModel& model, const double* row, int t, double acc, const double* prefix, int mask);

// The same fold with each motif's strand sum already in terms[k] (see
// StrandTerms), or SKIP_TERM where folding the term in would leave acc as
// it is: the same doubles as FoldMotifTerms.
double FoldStrandTerms(const ScanModel& model, const double* terms, int t, double acc, const double* prefix,
                       int mask);

// The same folds given base, a value no larger than acc and near it (the
// row before's start plus this row's background step), from which the
// long chain of a long record picks its polynomials ahead of the sums (see
// fastmath/ChainLogSum.h): the same doubles, whatever base is.
double FoldMotifTerms(const ScanModel& model, const double* row, int t, double acc, const double* prefix, int mask,
                      double base);
double FoldStrandTerms(const ScanModel& model, const double* terms, int t, double acc, const double* prefix,
                       int mask, double base);

#endif
