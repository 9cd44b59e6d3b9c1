// SelfCalibration: how far the run's own modules keep the null's promise in
// their bulk, and the factor on the null's rates that follows. The null
// is the input scanned with decoy matrices; for some matrices on some DNA
// (words of real motifs in DNA whose short words are as real as a
// genome's) the decoys find clusters more often than the run's matrices
// would by chance, and every E-value is then too large. Most of a run's
// modules at the score where the null expects about a hundred of them
// over the bases scanned (kAnchorModules) are chance, so there the run's
// own count says how often its matrices reach that score in this DNA: the
// empirical null of large-scale testing. Where the run holds fewer such
// modules than the null expects, the null's rates are scaled down by the
// ratio, drawn towards 1 by a prior of kPriorModules modules; where it
// holds as many or more (true modules among them) they stay as they are,
// so that an input rich in true modules keeps its E-values. The count is
// taken only above the score at which the run's x lets every window
// become a module (with a margin), and only where the null expects at
// least kLeastExpected modules, so that runs with a strict x or few bases
// keep the null as it is. A shard counts its own modules over its own
// bases.
#ifndef FEROLITH_SIGNIFICANCE_SELFCALIBRATION_H
#define FEROLITH_SIGNIFICANCE_SELFCALIBRATION_H

#include <vector>

#include "significance/NullTail.h"

struct SelfCalibration {
    static constexpr double kAnchorModules = 100;  // the null's expected modules at the anchor, at most
    static constexpr double kLeastExpected = 20;   // fewer expected: no calibration
    static constexpr double kPriorModules = 10;
    static constexpr double kMargin = 1;           // above the score at which x makes every window a module

    double factor = 1;    // on the null's rates
    double score = 0;     // the anchor: modules of at least this score were counted
    double expected = 0;  // by the null, over the bases scanned
    long observed = 0;    // the run's modules there
};

// scores: the score each of the run's counted modules has its E-value
// weigh; bases: the bases the run scanned (not N); L and x: the run's.
SelfCalibration CalibrateOnOwnModules(const NullTail& null, const std::vector<double>& scores, double bases, int L,
                                     double x);

// The score above which every window of L bases with module rate x becomes
// a module: -log x + L log(1 - x).
double ModuleEntryScore(int L, double x);

#endif
