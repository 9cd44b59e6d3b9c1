#include "scanner/ScanModel.h"

#include <cmath>

#include "base/Nucleotide.h"

void NormaliseRow(const double* v, double* out) {
    double s = 0;
    s = s + v[0];
    s = s + v[1];
    s = s + v[2];
    s = s + v[3];
    for (int c = 0; c < 4; c++) out[c] = (v[c] + 0.0025 * s) / (1.01 * s);
}

ScanModel::ScanModel(const std::vector<MotifMatrix>& matrices, int moduleLen, double moduleRate, int bothStrands)
    : ScanModel(matrices, moduleLen, moduleRate, bothStrands, true) {}

ScanModel ScanModel::FromProbabilities(const std::vector<MotifMatrix>& matrices, int moduleLen, double moduleRate,
                                       int bothStrands) {
    return ScanModel(matrices, moduleLen, moduleRate, bothStrands, false);
}

ScanModel::ScanModel(const std::vector<MotifMatrix>& matrices, int moduleLen, double moduleRate, int bothStrands,
                     bool normalise)
    : m_nMotifNum(static_cast<int>(matrices.size())),
      m_nModuleLen(moduleLen),
      m_dModuleRate(moduleRate),
      m_bBothStrands(bothStrands) {
    int K = m_nMotifNum;
    m_logMatrixStart.assign(K + 1, 0);
    for (int k = 0; k < K; k++) {
        const MotifMatrix& m = matrices[k];
        int W = m.width;
        m_motifWidth.push_back(W);
        m_motifId.push_back(m.id);
        m_motifName.push_back(m.name);
        std::vector<double> p(m.rows.begin(), m.rows.begin() + 4 * static_cast<size_t>(W));
        if (normalise)
            for (int j = 0; j < W; j++)
                NormaliseRow(&m.rows[4 * static_cast<size_t>(j)], &p[4 * static_cast<size_t>(j)]);
        m_matrix.push_back(std::move(p));
        m_logMatrixStart[k + 1] = m_logMatrixStart[k] + 4 * static_cast<size_t>(W);
        if (W > m_nMaxWidth) m_nMaxWidth = W;
    }
    if (K > 0) m_nMinWidth = m_motifWidth[Minimum(m_motifWidth.data(), K)];
    m_logMatrix.resize(m_logMatrixStart[K]);
    for (int k = 0; k < K; k++)
        for (size_t e = 0; e < m_matrix[k].size(); e++) m_logMatrix[m_logMatrixStart[k] + e] = log(m_matrix[k][e]);

    double L = m_nModuleLen;
    m_weight.resize(K + 1);
    for (int k = 0; k < K; k++) m_weight[k] = 0.8 / L;
    m_weight[K] = 1 - (K * 0.8) / L;
    m_logWeight.resize(K + 1);
    m_logStrandWeight.resize(K);
    for (int k = 0; k <= K; k++) m_logWeight[k] = log(m_weight[k]);
    for (int k = 0; k < K; k++) m_logStrandWeight[k] = log(m_weight[k]) + log(0.5);
    m_logStay = log(1 - m_dModuleRate);
    m_logEnter = log(m_dModuleRate);
}
