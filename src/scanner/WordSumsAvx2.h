// The motif columns of the score rows (ScoreRows) four rows at a time with
// AVX2: each lane adds the same matrix logarithms in the same order from
// 0.0 as the one-row sums, so the doubles are the same; or multiplies the
// matrix entries themselves, for the rows in linear space. Internal to the
// scanner: only for a processor where exactmath::Vectorised() holds.
#ifndef FEROLITH_SCANNER_WORDSUMSAVX2_H
#define FEROLITH_SCANNER_WORDSUMSAVX2_H

#include "scanner/ScanModel.h"

// Columns Forward(k) and Reverse(k) of rows first .. first + count - 1 of
// the record s, for every matrix k, into out (rows of model.layout):
// NO_SCORE where the word would start before the record, and on the
// reverse strand when only the forward one is scanned. Words holding an N
// are left to the caller.
void MotifScoresAvx2(const ScanModel& model, const unsigned char* s, int first, int count, double* out);
// The same columns in linear space (LinearScoreRows): each lane multiplies
// the same matrix entries in the same order from 1.0 as the one-row
// products; 0 instead of NO_SCORE.
void MotifProductsAvx2(const ScanModel& model, const unsigned char* s, int first, int count, double* out);

#endif
