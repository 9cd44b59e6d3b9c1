// Position score rows, a stretch at a time (in log space, or in linear
// space for the pooled forward passes), and the strand sums of the forward
// pass's fold.
#include "scanner/ScoreRows.h"

#include <cmath>
#include <vector>

#include "base/Nucleotide.h"
#include "fastmath/ExactMath.h"
#include "scanner/StrandTermsAvx2.h"
#include "scanner/WordSumsAvx2.h"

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

// The motif columns of rows first .. first + count - 1, four rows at a
// time where they fit (see WordSumsAvx2.h for what is left to the caller).
void MotifScores(const ScanModel& model, const unsigned char* s, int first, int count, double* out) {
    const size_t stride = model.layout.Stride();
    const bool both = model.bothStrands != 0;
    const int group = 4;
    for (int k = 0; k < model.motifCount; k++) {
        int W = model.width[k];
        const double* lm = model.LogMatrix(k);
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
    }
}

// The motif columns in linear space: products of the matrix entries over
// each word, in matrix-row order from 1.0, as MotifProductsAvx2 takes them
// four rows at a time; 0 where a row has no score.
void MotifProducts(const ScanModel& model, const unsigned char* s, int first, int count, double* out) {
    const size_t stride = model.layout.Stride();
    const bool both = model.bothStrands != 0;
    for (int k = 0; k < model.motifCount; k++) {
        const int W = model.width[k];
        const double* m = model.matrix[k].data();
        const int fc = RowLayout::Forward(k), rc = RowLayout::Reverse(k);
        int r = 0;
        for (; r < count && first + r < W - 1; r++) out[r * stride + fc] = out[r * stride + rc] = 0.0;
        for (; r < count; r++) {
            const int i = first + r;
            double f = 1.0, b = 1.0;
            for (int j = 0; j < W; j++) {
                const double* l = m + 4 * j;
                f *= l[g_baseCode[s[i - W + 1 + j]]];
                if (both) b *= l[g_reverseCode[s[i - j]]];
            }
            out[r * stride + fc] = f;
            out[r * stride + rc] = both ? b : 0.0;
        }
    }
}

// Which of the background model's 20 logs row i takes, or 20 for
// N_BACKGROUND.
int BackgroundIndex(const RecordView& record, int i) {
    const unsigned char* s = reinterpret_cast<const unsigned char*>(record.letters.m_pBuf);
    if (i == 0) return IsN(s[0]) ? 20 : g_baseCode[s[0]];
    if (IsN(s[i - 1]) || IsN(s[i])) return 20;
    return 4 + 4 * g_baseCode[s[i - 1]] + g_baseCode[s[i]];
}

// The log that index e of BackgroundIndex stands for.
double BackgroundLog(const RecordView& record, int e) { return e == 20 ? N_BACKGROUND : record.background.logs[e]; }

// The background score of row i: the log-probability of letter i given
// letter i - 1 (of the first letter alone at row 0).
double BackgroundScore(const RecordView& record, int i) { return BackgroundLog(record, BackgroundIndex(record, i)); }

// Gives every word that holds an N of rows first .. first + count - 1 the
// value none on both strands.
void BlankWordsWithN(const ScanModel& model, const unsigned char* s, int first, int count, double none,
                     double* out) {
    const size_t stride = model.layout.Stride();
    // nearestN[r]: the last position at or before row first + r that holds
    // an N, or -1 - maxWidth when there is none within reach.
    const int maxWidth = model.maxWidth;
    thread_local std::vector<int> nearestN;
    nearestN.resize(count);
    const int noN = -1 - maxWidth;
    int lastN = noN;
    for (int p = first - maxWidth + 1 > 0 ? first - maxWidth + 1 : 0; p < first; p++)
        if (IsN(s[p])) lastN = p;
    for (int r = 0; r < count; r++) {
        if (IsN(s[first + r])) lastN = first + r;
        nearestN[r] = lastN;
    }
    // No N within reach of any of the rows (the last one seen is the last
    // in reach): no word to blank.
    for (int k = 0; k < model.motifCount && lastN != noN; k++) {
        int W = model.width[k];
        const int fc = RowLayout::Forward(k), rc = RowLayout::Reverse(k);
        for (int r = 0; r < count; r++)
            if (nearestN[r] > first + r - W) out[r * stride + fc] = out[r * stride + rc] = none;
    }
}

// What StrandTerms makes of one strand sum.
enum TermKind : unsigned char { kSkip, kComputed, kFar, kBeyond };

// Per thread, the working arrays of StrandTerms, kept from call to call.
struct TermScratch {
    std::vector<double> sum, high, gap;
    std::vector<unsigned char> kind;
};

}  // namespace

void ScoreRows(const ScanModel& model, const RecordView& record, int first, int count, double* out) {
    const unsigned char* s = reinterpret_cast<const unsigned char*>(record.letters.m_pBuf);
    if (exactmath::Vectorised())
        MotifScoresAvx2(model, s, first, count, out);
    else
        MotifScores(model, s, first, count, out);
    // A word that holds an N gets no score on either strand.
    BlankWordsWithN(model, s, first, count, NO_SCORE, out);
    BackgroundColumn(model, record, first, count, out);
}

void LinearScoreRows(const ScanModel& model, const RecordView& record, int first, int count, double* out,
                     double* logBackground) {
    const unsigned char* s = reinterpret_cast<const unsigned char*>(record.letters.m_pBuf);
    if (exactmath::Vectorised())
        MotifProductsAvx2(model, s, first, count, out);
    else
        MotifProducts(model, s, first, count, out);
    BlankWordsWithN(model, s, first, count, 0.0, out);
    // The background column: the library's exp of each of the background
    // model's logs, taken once.
    double linear[21];
    for (int e = 0; e < 21; e++) linear[e] = std::exp(BackgroundLog(record, e));
    const size_t stride = model.layout.Stride();
    const int bgc = model.layout.Background();
    for (int r = 0; r < count; r++) {
        const int e = BackgroundIndex(record, first + r);
        if (logBackground) logBackground[r] = BackgroundLog(record, e);
        out[r * stride + bgc] = linear[e];
    }
}

void BackgroundColumn(const ScanModel& model, const RecordView& record, int first, int count, double* out) {
    const size_t stride = model.layout.Stride();
    const int bgc = model.layout.Background();
    for (int r = 0; r < count; r++) out[r * stride + bgc] = BackgroundScore(record, first + r);
}

void StrandTerms(const ScanModel& model, const RecordView& record, const double* rows, int first, int count,
                 double* out) {
    const RowLayout& layout = model.layout;
    const int K = model.motifCount;
    const size_t stride = layout.Stride();
    const int bgc = layout.Background();
    const double* lsw = model.logStrandWeight.data();
    const double logBg = model.logWeight[K];
    const int maxW = model.maxWidth;
    thread_local TermScratch scratch;
    // Running sums of background steps (score plus log w[K]) over the rows
    // from first - maxW on: a lower bound of how much the module prefix
    // grows over any stretch of rows, since every step adds at least that.
    const int from = first - maxW > 0 ? first - maxW : 0;
    std::vector<double>& sum = scratch.sum;
    sum.assign(static_cast<size_t>(first + count - from) + 1, 0.0);
    for (int i = from; i < first + count; i++) {
        double bg = i < first ? BackgroundScore(record, i) : rows[(i - first) * stride + bgc];
        sum[i - from + 1] = sum[i - from] + (bg + logBg);
    }
    if (exactmath::Vectorised()) return StrandTermsAvx2(model, rows, first, count, sum.data(), from, out);
    const size_t cells = static_cast<size_t>(count) * K;
    scratch.high.resize(cells);
    scratch.gap.resize(cells);
    scratch.kind.resize(cells);
    // First the kind of every strand sum, its larger score and the gap to
    // the smaller (LogSum's hi and d); the gaps whose log and exp are
    // needed then go through ExactMath all at once, the others are held
    // at -20 meanwhile, on its common path.
    double* high = scratch.high.data();
    double* gap = scratch.gap.data();
    unsigned char* kind = scratch.kind.data();
    for (int r = 0; r < count; r++) {
        const int i = first + r;
        const double* row = rows + r * stride;
        for (int k = 0; k < K; k++) {
            const size_t c = static_cast<size_t>(r) * K + k;
            const int W = model.width[k];
            const double f = row[RowLayout::Forward(k)], b = row[RowLayout::Reverse(k)];
            const double hi = f >= b ? f : b;
            const double d = (f >= b ? b : f) - hi;
            high[c] = hi;
            gap[c] = -20.0;
            if (i + 1 < W) {
                kind[c] = kSkip;
                continue;
            }
            // The motif term exceeds the fold's sum before it by at most
            // the larger strand score + log 2 + log w[k] + log 0.5 less the
            // background steps of the word's rows. Far enough below, the
            // fold leaves its sum as it is, so the strand sum is not needed.
            const double steps = sum[i - from + 1] - sum[i - W + 1 - from];
            if (hi + 1.0 + lsw[k] - steps < -42) {
                kind[c] = kSkip;
            } else if (!(d > -300)) {
                kind[c] = kBeyond;
            } else if (d < -40) {
                kind[c] = kFar;
            } else {
                kind[c] = kComputed;
                gap[c] = d;
            }
        }
    }
    exactmath::LogOfExpPlusOne(gap, gap, cells);
    // LogSum(f, b) + log w[k] + log 0.5, step for step.
    for (int r = 0; r < count; r++) {
        for (int k = 0; k < K; k++) {
            const size_t c = static_cast<size_t>(r) * K + k;
            switch (kind[c]) {
                case kSkip: out[c] = SKIP_TERM; break;
                case kComputed: out[c] = (high[c] + gap[c]) + lsw[k]; break;
                case kFar: out[c] = (high[c] + 0.0) + lsw[k]; break;
                case kBeyond: out[c] = high[c] + lsw[k]; break;
            }
        }
    }
}
