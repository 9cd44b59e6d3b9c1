// CompositionBin: the class of base composition a record's background
// model falls in, by a fixed rule that looks at that model alone: its G+C
// share rounded to a step of 0.05 (from 0.2 to 0.8) and its CpG ratio
// (how often G follows C, over G's share) rounded to a step of 0.25 (from
// 0.25 to 1.25). Records of one bin are judged against one simulated
// background, a first-order chain of the bin's G+C share and CpG ratio,
// the same on both strands.
#ifndef FEROLITH_SIGNIFICANCE_COMPOSITIONBIN_H
#define FEROLITH_SIGNIFICANCE_COMPOSITIONBIN_H

#include <cstdint>
#include <string>

#include "base/CString.h"

struct CompositionBin {
    int gcStep = 10;   // G+C share = gcStep x 0.05
    int cpgStep = 4;   // CpG ratio = cpgStep x 0.25

    // The bin of a background model as the scanner learns it: base shares
    // of A, C, G, T (entries 0-3) and the probability that b follows a
    // (entry 4 + 4a + b). A model without numbers (no A, C, G, T in the
    // record) goes to the middle bin (G+C 0.5, CpG ratio 1).
    static CompositionBin FromBackground(const double* background);

    double GcShare() const { return gcStep * 0.05; }
    double CpgRatio() const { return cpgStep * 0.25; }
    // A number that names the bin, the same in every run.
    int Id() const { return gcStep * 16 + cpgStep; }
    // "gc0.45_cpg1.00", for messages and tests.
    std::string Label() const;

    // The bin's chain: transition probabilities (row a: the next base b
    // given a), entry 4a + b.
    void Chain(double transition[16]) const;
    // length bases drawn from the bin's chain with the given seed.
    CString Draw(uint64_t seed, int length) const;

    bool operator<(const CompositionBin& o) const { return Id() < o.Id(); }
    bool operator==(const CompositionBin& o) const { return Id() == o.Id(); }
};

#endif
