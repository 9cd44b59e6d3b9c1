// MotifRow: the pieces every motif reader shares: splitting a line into
// words, reading a word as a number, and the check every row of four
// numbers (A, C, G, T) must pass before the scan model may normalise it.
#ifndef FEROLITH_MOTIFS_MOTIFROW_H
#define FEROLITH_MOTIFS_MOTIFROW_H

#include <string>
#include <vector>

#include "base/Words.h"

// Reads the whole of word as a number (as strtod reads it, so "nan" and
// "inf" are numbers here and the row check refuses them); false when word
// is empty or has anything after the number.
bool ParseNumber(const std::string& word, double& out);

// Throws at + the reason when v (A, C, G, T) can't be a row of a weight
// matrix: a number that is not finite, a negative number, a sum that is
// not positive, or numbers so large or so small that the normalisation
// (v + 0.0025 sum) / (1.01 sum) would overflow or lose its precision.
// noun names the row in the message ("row", "position").
void CheckMotifRow(const double v[4], const std::string& at, const std::string& noun = "row");

// text, trimmed and cut to its first 40 characters (with "..." when
// cut), for quoting the file's own text in a message.
std::string Excerpt(const std::string& text);

// Where + ", line N: ".
std::string AtLine(const std::string& where, int line);

#endif
