// Nucleotide codes and log-space helpers shared by the scanner: base codes
// (A=0, C=1, G=2, T=3, anything else 0), word codes, reverse complements,
// the log-space sum and the arg-min / arg-max with first-index tie-breaks.
#ifndef FEROLITH_BASE_NUCLEOTIDE_H
#define FEROLITH_BASE_NUCLEOTIDE_H

#include <array>

#include "base/CString.h"

using ByteTable = std::array<unsigned char, 256>;

// Base code of every byte: only upper-case C, G and T are non-zero.
extern const ByteTable g_baseCode;
// Complement of every byte: A<->T, C<->G, R<->Y, S and W themselves,
// every other byte unchanged.
extern const ByteTable g_complement;
// Base code of the complement of every byte: g_baseCode[g_complement[c]].
extern const ByteTable g_reverseCode;

// The score of a motif word that cannot be scored, and the background
// score of a position whose letter (or the letter before it) is N.
const double NO_SCORE = -2000.0;
const double N_BACKGROUND = -1.386;

inline int BaseCode(char c) { return g_baseCode[static_cast<unsigned char>(c)]; }

int WordCode(CString word);
CString Reverse(CString word);
double LogSum(double a, double b);
int Minimum(const int* values, int n);
int Maximum(const double* values, int n);

#endif
