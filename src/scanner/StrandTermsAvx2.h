// The strand sums of StrandTerms (ScoreRows.h) four terms a vector with
// AVX2 and FMA (one matrix on four rows, or four matrices of a row): the
// same kinds of term, the same exact exp and log, the same doubles. Internal to the scanner: only for a processor where
// exactmath::Vectorised() holds.
#ifndef FEROLITH_SCANNER_STRANDTERMSAVX2_H
#define FEROLITH_SCANNER_STRANDTERMSAVX2_H

#include "scanner/ScanModel.h"

// The terms of rows first .. first + count - 1 (their score rows in rows),
// K a row, into out. steps[i - from + 1] is the running sum of background
// steps (score plus log w[K]) over rows from .. i, steps[0] = 0.
void StrandTermsAvx2(const ScanModel& model, const double* rows, int first, int count, const double* steps,
                     int from, double* out);

#endif
