// The first-order background model of one sequence, estimated from that
// sequence alone: base frequencies among its A, C, G and T (entries 0-3)
// and the probability that base b follows base a (entry 4 + 4a + b), the
// pair count divided by the raw count of letter a.
#include "base/Nucleotide.h"
#include "scanner/RecordScanner.h"

void RecordScanner::BuildBackground() {
    for (int j = 0; j < 20; j++) m_dBackground[j] = 0;
    const char* s = m_strSeq.m_pBuf;
    int n = m_nSeqLen;
    for (int i = 0; i < n; i++) {
        char c = s[i];
        if (c == 'A' || c == 'C' || c == 'G' || c == 'T') m_dBackground[BaseCode(c)] += 1;
        if (i < n - 1) {
            char next = s[i + 1];
            if (c == 'N' || next == 'N') continue;
            // The pair's word code: an ambiguity letter codes as A.
            m_dBackground[4 + 4 * BaseCode(c) + BaseCode(next)] += 1;
        }
    }
    for (int a = 0; a < 4; a++)
        for (int b = 0; b < 4; b++) m_dBackground[4 + 4 * a + b] /= m_dBackground[a];
    double sum = 0;
    for (int a = 0; a < 4; a++) sum += m_dBackground[a];
    for (int a = 0; a < 4; a++) m_dBackground[a] /= sum;
}
