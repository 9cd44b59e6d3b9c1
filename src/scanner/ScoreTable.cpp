// Position scores: for every row i of a sequence, the log-likelihood of
// each motif's word ending at i on the forward strand (column 2k) and of
// its reverse complement (column 2k + 1), and the background
// log-probability of letter i given letter i - 1 (column 2K).
#include <cmath>

#include "../base/Nucleotide.h"
#include "GibbsDP.h"

namespace {

inline bool IsN(char c) { return c == 'N' || c == 'n'; }

}  // namespace

void CGibbsDP::PrepareLogMatrices(double** matrices) {
    int K = m_nMotifNum;
    m_logMatrixStart.assign(K + 1, 0);
    for (int k = 0; k < K; k++) m_logMatrixStart[k + 1] = m_logMatrixStart[k] + 4 * static_cast<size_t>(m_pMotifWidth[k]);
    m_logMatrix.resize(m_logMatrixStart[K]);
    m_nMaxWidth = 0;
    for (int k = 0; k < K; k++) {
        int W = m_pMotifWidth[k];
        if (W > m_nMaxWidth) m_nMaxWidth = W;
        for (int e = 0; e < 4 * W; e++) m_logMatrix[m_logMatrixStart[k] + e] = log(matrices[k][e]);
    }
}

void CGibbsDP::PrepareLogBackground() {
    // An entry of 0, an infinite one or one that is not a number (a zero
    // count or divisor, possible only around ambiguity letters) would
    // poison every later sum: such a position scores like an N.
    for (int j = 0; j < 20; j++) {
        double v = m_dBackground[j];
        m_logBackground[j] = (v > 0 && std::isfinite(v)) ? log(v) : N_BACKGROUND;
    }
}

void CGibbsDP::CalScoreRow(int i, double* row) const {
    const char* s = m_strSeq.m_pBuf;
    int K = m_nMotifNum;
    // Rows back to the nearest N within the widest word (>= m_nMaxWidth
    // when there is none).
    int nBack = m_nMaxWidth;
    for (int d = 0; d < m_nMaxWidth && d <= i; d++) {
        if (IsN(s[i - d])) {
            nBack = d;
            break;
        }
    }
    for (int k = 0; k < K; k++) {
        int W = m_pMotifWidth[k];
        if (i < W - 1 || nBack < W) {
            row[2 * k] = NO_SCORE;
            row[2 * k + 1] = NO_SCORE;
            continue;
        }
        const double* lm = &m_logMatrix[m_logMatrixStart[k]];
        const unsigned char* word = reinterpret_cast<const unsigned char*>(s + i - W + 1);
        const unsigned char* last = reinterpret_cast<const unsigned char*>(s + i);
        double sum = 0.0;
        if (m_bBothStrands) {
            // Both sums run in matrix-row order; on the reverse strand
            // matrix row j meets the complement of the letter at i - j.
            double rev = 0.0;
            for (int j = 0; j < W; j++) {
                sum += lm[4 * j + g_baseCode[word[j]]];
                rev += lm[4 * j + g_reverseCode[*(last - j)]];
            }
            row[2 * k] = sum;
            row[2 * k + 1] = rev;
        } else {
            for (int j = 0; j < W; j++) sum += lm[4 * j + g_baseCode[word[j]]];
            row[2 * k] = sum;
            row[2 * k + 1] = NO_SCORE;
        }
    }
    if (i == 0) {
        row[2 * K] = IsN(s[0]) ? N_BACKGROUND : m_logBackground[BaseCode(s[0])];
    } else if (IsN(s[i - 1]) || IsN(s[i])) {
        row[2 * K] = N_BACKGROUND;
    } else {
        row[2 * K] = m_logBackground[4 + 4 * BaseCode(s[i - 1]) + BaseCode(s[i])];
    }
}

void CGibbsDP::CalLogPrPos(double* table, int n, double** matrices) {
    if (m_logMatrix.empty()) PrepareLogMatrices(matrices);
    PrepareLogBackground();
    int stride = 2 * m_nMotifNum + 1;
    for (int i = 0; i < n; i++) CalScoreRow(i, table + static_cast<size_t>(i) * stride);
}

double CGibbsDP::CalLogMotifPr(CString word, double* matrix) {
    double sum = 0;
    int m = word.GetLength();
    for (int j = 0; j < m; j++) sum += log(matrix[4 * j + BaseCode(word[j])]);
    return sum;
}

double CGibbsDP::CalLogBgPr(int start, int count, double* table) {
    int stride = 2 * m_nMotifNum + 1;
    double sum = 0;
    for (int r = start; r < start + count; r++) sum += table[static_cast<size_t>(r) * stride + 2 * m_nMotifNum];
    return sum;
}
