// The module recursion's fold for four rows of four different records at
// once, one record a lane of a vector: the same steps as FoldMotifTerms
// for each lane, in the same order, so each lane gets the very doubles the
// one-record fold gives. The four chains of sums then run side by side
// instead of one after the other. Internal to the scanner: only for a
// processor where exactmath::Vectorised() holds.
#ifndef FEROLITH_SCANNER_LANEFOLD_H
#define FEROLITH_SCANNER_LANEFOLD_H

#include "scanner/ScanModel.h"

struct LaneRows {
    static constexpr int kLanes = 4;
    // Per lane: the score row, its row number t (>= 1), the fold's start
    // (acc, replaced by the fold's result), the ring of earlier A and its
    // mask (a ring: entry i at i & mask). A lane with a null row is left
    // as it is.
    const double* row[kLanes] = {};
    int t[kLanes] = {};
    double acc[kLanes] = {};
    const double* prefix[kLanes] = {};
    int mask[kLanes] = {};
};

void FoldMotifTermsLanes(const ScanModel& model, LaneRows& lanes);

#endif
