// Position score rows, a stretch at a time, and the strand sums of the
// forward pass's fold.
#include "scanner/ScoreRows.h"

#include <cmath>
#include <vector>

#include "base/Nucleotide.h"

namespace {

inline bool IsN(char c) { return c == 'N' || c == 'n'; }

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

void ScoreRows(const ScanModel& model, const RecordView& record, int first, int count, double* out) {
    const unsigned char* s = reinterpret_cast<const unsigned char*>(record.letters.m_pBuf);
    const RowLayout& layout = model.layout;
    int K = model.motifCount;
    size_t stride = layout.Stride();
    const int group = 4;
    // nearestN[r]: the last position at or before row first + r that holds
    // an N, or -1 - maxWidth when there is none within reach.
    const int maxWidth = model.maxWidth;
    std::vector<int> nearestN(count);
    int lastN = -1 - maxWidth;
    for (int p = first - maxWidth + 1 > 0 ? first - maxWidth + 1 : 0; p < first; p++)
        if (IsN(s[p])) lastN = p;
    for (int r = 0; r < count; r++) {
        if (IsN(s[first + r])) lastN = first + r;
        nearestN[r] = lastN;
    }
    for (int k = 0; k < K; k++) {
        int W = model.width[k];
        const double* lm = model.LogMatrix(k);
        bool both = model.bothStrands != 0;
        const int fc = RowLayout::Forward(k), rc = RowLayout::Reverse(k);
        int r = 0;
        for (; r < count && first + r < W - 1; r++) out[r * stride + fc] = out[r * stride + rc] = NO_SCORE;
        double fwd[group], rev[group];
        for (; r + group <= count; r += group) {
            int i = first + r;
            WordSums<group>(lm, W, s + i - W + 1, s + i, both, fwd, rev);
            for (int g = 0; g < group; g++) {
                out[(r + g) * stride + fc] = fwd[g];
                out[(r + g) * stride + rc] = both ? rev[g] : NO_SCORE;
            }
        }
        for (; r < count; r++) {
            int i = first + r;
            WordSums<1>(lm, W, s + i - W + 1, s + i, both, fwd, rev);
            out[r * stride + fc] = fwd[0];
            out[r * stride + rc] = both ? rev[0] : NO_SCORE;
        }
        // A word that holds an N gets no score on either strand.
        for (r = 0; r < count; r++)
            if (nearestN[r] > first + r - W) out[r * stride + fc] = out[r * stride + rc] = NO_SCORE;
    }
    for (int r = 0; r < count; r++) {
        int i = first + r;
        double& bg = out[r * stride + layout.Background()];
        const double* logBackground = record.background.logs;
        if (i == 0)
            bg = IsN(s[0]) ? N_BACKGROUND : logBackground[g_baseCode[s[0]]];
        else if (IsN(s[i - 1]) || IsN(s[i]))
            bg = N_BACKGROUND;
        else
            bg = logBackground[4 + 4 * g_baseCode[s[i - 1]] + g_baseCode[s[i]]];
    }
}

void StrandTerms(const ScanModel& model, const RecordView& record, const double* rows, int first, int count,
                 double* out) {
    const RowLayout& layout = model.layout;
    int K = model.motifCount;
    size_t stride = layout.Stride();
    const int bgc = layout.Background();
    const double* lsw = model.logStrandWeight.data();
    double logBg = model.logWeight[K];
    int maxW = model.maxWidth;
    // Running sums of background steps (score plus log w[K]) over the rows
    // from first - maxW on: a lower bound of how much the module prefix
    // grows over any stretch of rows, since every step adds at least that.
    int from = first - maxW > 0 ? first - maxW : 0;
    std::vector<double> sum(static_cast<size_t>(first + count - from) + 1);
    std::vector<double> row(stride);
    for (int i = from; i < first + count; i++) {
        double bg;
        if (i < first) {
            ScoreRows(model, record, i, 1, row.data());
            bg = row[bgc];
        } else {
            bg = rows[(i - first) * stride + bgc];
        }
        sum[i - from + 1] = sum[i - from] + (bg + logBg);
    }
    for (int r = 0; r < count; r++) {
        int i = first + r;
        const double* row = rows + r * stride;
        double* o = out + static_cast<size_t>(r) * K;
        for (int k = 0; k < K; k++) {
            int W = model.width[k];
            if (i + 1 < W) {
                o[k] = SKIP_TERM;
                continue;
            }
            // The motif term exceeds the fold's sum before it by at most
            // the larger strand score + log 2 + log w[k] + log 0.5 less the
            // background steps of the word's rows. Far enough below, the
            // fold leaves its sum as it is, so the strand sum is not needed.
            double f = row[RowLayout::Forward(k)], b = row[RowLayout::Reverse(k)];
            double steps = sum[i - from + 1] - sum[i - W + 1 - from];
            double bound = (f >= b ? f : b) + 1.0 + lsw[k] - steps;
            o[k] = bound < -42 ? SKIP_TERM : LogSum(f, b) + lsw[k];
        }
    }
}
