// RepeatCheck: how much of each module's window is low-complexity sequence
// (LowComplexity: simple and tandem repeats, DUST), and how much of its
// score comes from motif words that touch it. The loss is the window's
// score (a forward pass over the window alone, with the scan's own folds)
// less the same with every motif word that touches a low-complexity base
// left out; the module's score less its loss is what the E-value weighs
// when repeats are discounted. A window without low complexity loses
// nothing. It runs on the scanning thread, right after a record's scan,
// while the record's letters are still there, for the run's modules and
// the null's alike. A record with many modules (a long one) shares its
// modules among up to `threads` threads, each module checked on one of
// them as it would be alone.
#ifndef FEROLITH_SIGNIFICANCE_REPEATCHECK_H
#define FEROLITH_SIGNIFICANCE_REPEATCHECK_H

#include "scanner/Background.h"
#include "scanner/RecordResult.h"
#include "scanner/ScanModel.h"

// Bases looked at on either side of a module's window, so that a repeat
// that reaches into the window from outside is seen whole.
constexpr int kRepeatMargin = 100;

// Fills lowComplexity and repeatLoss of every module of the record.
void CheckRepeats(const ScanModel& model, const RecordView& record, RecordResult& result, int threads = 1);

// The score the E-value weighs: the module's score, less its repeat loss
// when repeats are discounted.
inline double EvalueScore(const ModuleResult& module, bool discountRepeats) {
    return discountRepeats ? module.score - module.repeatLoss : module.score;
}

#endif
