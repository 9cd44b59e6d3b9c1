// ScanModel: everything a run's scan needs that does not depend on the
// record, built once before the scan and then only read, by every thread
// at once: the K weight matrices as probabilities and their logarithms,
// the widths, the mixture weights and their logarithms, L, x and the
// strand mode.
#ifndef FEROLITH_SCANNER_SCANMODEL_H
#define FEROLITH_SCANNER_SCANMODEL_H

#include <cstddef>
#include <string>
#include <vector>

#include "motifs/MotifMatrix.h"
#include "scanner/RowLayout.h"

class ScanModel {
public:
    // matrices: the K matrices as read (counts or frequencies); each row
    // becomes probabilities with a pseudocount of a quarter percent of the
    // row sum per base. L >= 1, 0.8 K < L.
    ScanModel(const std::vector<MotifMatrix>& matrices, int moduleLen, double moduleRate, int bothStrands);
    // The same with rows that are already probabilities, taken as they are.
    static ScanModel FromProbabilities(const std::vector<MotifMatrix>& matrices, int moduleLen, double moduleRate,
                                       int bothStrands);

    int motifCount;                           // K
    int moduleLen;                            // L
    double moduleRate;                        // x
    int bothStrands;                          // 1 both strands, 0 forward only
    RowLayout layout;                         // where a score row keeps what, for K matrices
    std::vector<int> width;                   // W_k
    int maxWidth = 0;                         // widest motif
    int minWidth = 0;                         // narrowest motif (the first of equal ones)
    std::vector<std::vector<double>> matrix;  // W_k x 4 probabilities (A, C, G, T) per motif
    std::vector<double> logMatrix;          // log of every matrix entry, motif after motif
    std::vector<size_t> logMatrixStart;     // where motif k starts in logMatrix
    std::vector<double> weight;             // w[k] = 0.8 / L, w[K] = 1 - 0.8 K / L
    std::vector<double> logWeight;          // log w[k], k = 0 .. K
    std::vector<double> logStrandWeight;    // log w[k] + log 0.5, k = 0 .. K-1
    double logStay;                         // log(1 - x)
    double logEnter;                        // log(x)
    std::vector<std::string> motifId;       // as the matrix file gives them
    std::vector<std::string> motifName;
    // The best path's forward pass runs in linear space (PooledForward)
    // instead of the exact log-space fold: faster, but not the printed
    // scores' doubles. Set only for the null's decoy scans, whose scores
    // are counted and never printed.
    bool pooledSums = false;

    int K() const { return motifCount; }
    const double* LogMatrix(int k) const { return &logMatrix[logMatrixStart[k]]; }

private:
    ScanModel(const std::vector<MotifMatrix>& matrices, int moduleLen, double moduleRate, int bothStrands,
              bool normalise);
};

// A matrix row of four numbers as probabilities, with the row pseudocount.
void NormaliseRow(const double* counts, double* probabilities);

#endif
