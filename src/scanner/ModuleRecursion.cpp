// The forward recursion of the module model: a stretch of sequence is a
// chain of single background positions (weight w[K]) and whole motif words
// (weight w[k]; on both strands the mean of the two strand likelihoods).
// A[t] is the log of the summed probability of all such chains over the
// first t + 1 positions of the stretch.
#include <cmath>

#include "base/Nucleotide.h"
#include "scanner/RecordScanner.h"

// Folds into acc, the value of entry t after its background step, the term
// of every motif whose word ends at this row: row is the row's scores,
// prefix[u & mask] the forward value of entry u (mask -1 for a whole array,
// 2^m - 1 for a ring of 2^m entries).
double RecordScanner::FoldMotifTerms(const double* row, int t, double acc, const double* prefix, int mask) const {
    int j = t + 1;
    const double* logWeight = m_model.m_logWeight.data();
    const double* logStrandWeight = m_model.m_logStrandWeight.data();
    for (int k = 0; k < m_nMotifNum; k++) {
        int W = m_pMotifWidth[k];
        if (j < W) continue;
        double e;
        if (m_bBothStrands) {
            // The strand sum lies between the larger strand score and
            // ln 2 above it. When the term is thus sure to lie between 40
            // and 300 below acc, folding it in gives acc + 0.0 whatever its
            // exact value (see LogSum), and the strand sum is not needed.
            double f = row[2 * k], r = row[2 * k + 1];
            double bound = (f >= r ? f : r) + logStrandWeight[k];
            if (j > W) bound = bound + prefix[(t - W) & mask];
            if (bound + 1.0 < acc - 40 && bound - 1.0 > acc - 300) {
                acc = acc + 0.0;
                continue;
            }
            e = LogSum(f, r) + logStrandWeight[k];
        } else {
            e = row[2 * k] + logWeight[k];
        }
        if (j > W) e = e + prefix[(t - W) & mask];
        acc = LogSum(acc, e);
    }
    return acc;
}

// The same fold with each motif's strand sum (LogSum of the two strand
// scores plus log w[k] + log 0.5) already in terms[k], as helper threads
// compute it ahead of the recursion, or SKIP_TERM where folding the term
// in would leave acc as it is: the same doubles as FoldMotifTerms.
double RecordScanner::FoldStrandTerms(const double* row, const double* terms, int t, double acc, const double* prefix,
                                 int mask) const {
    (void)row;
    int j = t + 1;
    for (int k = 0; k < m_nMotifNum; k++) {
        int W = m_pMotifWidth[k];
        if (j < W) continue;
        double e = terms[k];
        if (e == SKIP_TERM) continue;  // LogSum(acc, e) would give acc
        if (j > W) e = e + prefix[(t - W) & mask];
        acc = LogSum(acc, e);
    }
    return acc;
}

double RecordScanner::ModuleLogPr(int end, int len, const double* table, double* out) const {
    int K = m_nMotifNum;
    size_t stride = 2 * K + 1;
    int s = end - len + 1;
    double logBg = m_model.m_logWeight[K];
    out[0] = table[s * stride + 2 * K] + logBg;
    for (int i = s + 1; i <= end; i++) {
        int t = i - s;
        const double* row = table + i * stride;
        out[t] = FoldMotifTerms(row, t, (out[t - 1] + row[2 * K]) + logBg, out, -1);
    }
    return out[len - 1];
}
