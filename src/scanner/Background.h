// Background: the first-order background model of one sequence, estimated
// from that sequence alone, and the record view the scan's stages read:
// the record's letters with their background model.
#ifndef FEROLITH_SCANNER_BACKGROUND_H
#define FEROLITH_SCANNER_BACKGROUND_H

#include "base/CString.h"

struct Background {
    // Base frequencies among the sequence's A, C, G and T (entries 0-3) and
    // the probability that base b follows base a (entry 4 + 4a + b).
    double probabilities[20] = {};
    // Their logarithms, the N value where a probability is 0 or undefined.
    double logs[20] = {};
};

// Estimates the background model of the first length letters of seq.
Background EstimateBackground(const char* seq, int length);

// One record as the stages of its scan read it, unchanged while they run.
struct RecordView {
    const CString& letters;
    int length;
    const Background& background;
};

#endif
