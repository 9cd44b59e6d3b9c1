// Position scores: for every row i of a sequence, the log-likelihood of
// each motif's word ending at i on the forward strand (column 2k) and of
// its reverse complement (column 2k + 1), and the background
// log-probability of letter i given letter i - 1 (column 2K).
#include <cmath>
#include <vector>

#include "base/Nucleotide.h"
#include "scanner/RecordScanner.h"

namespace {

inline bool IsN(char c) { return c == 'N' || c == 'n'; }

}  // namespace

void RecordScanner::PrepareLogBackground() {
    // An entry of 0, an infinite one or one that is not a number (a zero
    // count or divisor, possible only around ambiguity letters) would
    // poison every later sum: such a position scores like an N.
    for (int j = 0; j < 20; j++) {
        double v = m_dBackground[j];
        m_logBackground[j] = (v > 0 && std::isfinite(v)) ? log(v) : N_BACKGROUND;
    }
}

namespace {

// Sums of matrix logarithms over the words of group consecutive rows,
// computed side by side so that their independent chains of additions
// overlap; each sum still runs over the matrix rows in order from 0.0.
// Forward word of row r: letters first[r + j], j = 0 .. W-1; reverse
// word: the complements of last[r - j].
template <int group>
void WordSums(const double* lm, int W, const unsigned char* first, const unsigned char* last, bool both,
              double* fwd, double* rev) {
    double f[group], b[group];
    for (int g = 0; g < group; g++) f[g] = b[g] = 0.0;
    for (int j = 0; j < W; j++) {
        const double* l = lm + 4 * j;
        for (int g = 0; g < group; g++) f[g] += l[g_baseCode[first[g + j]]];
        if (both)
            for (int g = 0; g < group; g++) b[g] += l[g_reverseCode[last[g - j]]];
    }
    for (int g = 0; g < group; g++) {
        fwd[g] = f[g];
        rev[g] = b[g];
    }
}

}  // namespace

void RecordScanner::ScoreRows(int first, int count, double* out) const {
    const unsigned char* s = reinterpret_cast<const unsigned char*>(m_strSeq.m_pBuf);
    int K = m_nMotifNum;
    size_t stride = 2 * K + 1;
    const int group = 4;
    // nearestN[r]: the last position at or before row first + r that holds
    // an N, or -1 - maxWidth when there is none within reach.
    const int maxWidth = m_model.m_nMaxWidth;
    std::vector<int> nearestN(count);
    int lastN = -1 - maxWidth;
    for (int p = first - maxWidth + 1 > 0 ? first - maxWidth + 1 : 0; p < first; p++)
        if (IsN(s[p])) lastN = p;
    for (int r = 0; r < count; r++) {
        if (IsN(s[first + r])) lastN = first + r;
        nearestN[r] = lastN;
    }
    for (int k = 0; k < K; k++) {
        int W = m_pMotifWidth[k];
        const double* lm = m_model.LogMatrix(k);
        bool both = m_bBothStrands != 0;
        int r = 0;
        for (; r < count && first + r < W - 1; r++) out[r * stride + 2 * k] = out[r * stride + 2 * k + 1] = NO_SCORE;
        double fwd[group], rev[group];
        for (; r + group <= count; r += group) {
            int i = first + r;
            WordSums<group>(lm, W, s + i - W + 1, s + i, both, fwd, rev);
            for (int g = 0; g < group; g++) {
                out[(r + g) * stride + 2 * k] = fwd[g];
                out[(r + g) * stride + 2 * k + 1] = both ? rev[g] : NO_SCORE;
            }
        }
        for (; r < count; r++) {
            int i = first + r;
            WordSums<1>(lm, W, s + i - W + 1, s + i, both, fwd, rev);
            out[r * stride + 2 * k] = fwd[0];
            out[r * stride + 2 * k + 1] = both ? rev[0] : NO_SCORE;
        }
        // A word that holds an N gets no score on either strand.
        for (r = 0; r < count; r++)
            if (nearestN[r] > first + r - W) out[r * stride + 2 * k] = out[r * stride + 2 * k + 1] = NO_SCORE;
    }
    for (int r = 0; r < count; r++) {
        int i = first + r;
        double& bg = out[r * stride + 2 * K];
        if (i == 0)
            bg = IsN(s[0]) ? N_BACKGROUND : m_logBackground[g_baseCode[s[0]]];
        else if (IsN(s[i - 1]) || IsN(s[i]))
            bg = N_BACKGROUND;
        else
            bg = m_logBackground[4 + 4 * g_baseCode[s[i - 1]] + g_baseCode[s[i]]];
    }
}

void RecordScanner::ScoreRow(int i, double* row) const { ScoreRows(i, 1, row); }

void RecordScanner::WholeScoreTable(double* table, int n) const {
    if (n > 0) ScoreRows(0, n, table);
}

void RecordScanner::StrandTerms(const double* rows, int first, int count, double* out) const {
    int K = m_nMotifNum;
    size_t stride = 2 * K + 1;
    const double* lsw = m_model.m_logStrandWeight.data();
    double logBg = m_model.m_logWeight[K];
    int maxW = m_model.m_nMaxWidth;
    // Running sums of background steps (score plus log w[K]) over the rows
    // from first - maxW on: a lower bound of how much the module prefix
    // grows over any stretch of rows, since every step adds at least that.
    int from = first - maxW > 0 ? first - maxW : 0;
    std::vector<double> sum(static_cast<size_t>(first + count - from) + 1);
    std::vector<double> row(stride);
    for (int i = from; i < first + count; i++) {
        double bg;
        if (i < first) {
            ScoreRows(i, 1, row.data());
            bg = row[2 * K];
        } else {
            bg = rows[(i - first) * stride + 2 * K];
        }
        sum[i - from + 1] = sum[i - from] + (bg + logBg);
    }
    for (int r = 0; r < count; r++) {
        int i = first + r;
        const double* row = rows + r * stride;
        double* o = out + static_cast<size_t>(r) * K;
        for (int k = 0; k < K; k++) {
            int W = m_pMotifWidth[k];
            if (i + 1 < W) {
                o[k] = SKIP_TERM;
                continue;
            }
            // The motif term exceeds the fold's sum before it by at most
            // the larger strand score + log 2 + log w[k] + log 0.5 less the
            // background steps of the word's rows. Far enough below, the
            // fold leaves its sum as it is, so the strand sum is not needed.
            double f = row[2 * k], b = row[2 * k + 1];
            double steps = sum[i - from + 1] - sum[i - W + 1 - from];
            double bound = (f >= b ? f : b) + 1.0 + lsw[k] - steps;
            o[k] = bound < -42 ? SKIP_TERM : LogSum(f, b) + lsw[k];
        }
    }
}

double RecordScanner::LogMotifPr(CString word, const double* matrix) {
    double sum = 0;
    int m = word.GetLength();
    for (int j = 0; j < m; j++) sum += log(matrix[4 * j + BaseCode(word[j])]);
    return sum;
}

double RecordScanner::LogBackgroundPr(int start, int count, const double* table) const {
    int stride = 2 * m_nMotifNum + 1;
    double sum = 0;
    for (int r = start; r < start + count; r++) sum += table[static_cast<size_t>(r) * stride + 2 * m_nMotifNum];
    return sum;
}
