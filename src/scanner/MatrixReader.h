// Reading the weight-matrix file of option -M: blocks of a header line
// ">" + width and width rows of four tab-separated numbers (A, C, G, T).
#ifndef FEROLITH_SCANNER_MATRIXREADER_H
#define FEROLITH_SCANNER_MATRIXREADER_H

#include <string>
#include <vector>

#include "motifs/MotifMatrix.h"

// The file's matrices in file order, rows as read; throws with a message
// naming the file, block and line when the file can't be read or a block
// is broken.
std::vector<MotifMatrix> ReadInputPWM(const std::string& path);

// Throws unless the file held exactly K matrices.
void CheckMatrixCount(const std::vector<MotifMatrix>& matrices, int K, const std::string& path);

#endif
