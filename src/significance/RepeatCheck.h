// RepeatCheck: how much of each module's window is low-complexity sequence
// (LowComplexity: simple and tandem repeats, DUST), and how much of its
// score comes from motif words that touch it or from the composition of
// the window's surroundings. Both losses start from the window's score (a
// forward pass over the window alone, in linear space as the null's scans
// run it: these scores are weighed, never printed). The repeat loss is
// that score less the same with every motif word that touches a
// low-complexity base left out (a window without low complexity loses
// nothing). The composition loss is that score less the window's score
// against a background model learned from the window and
// kCompositionContext bases on either side instead of the whole record: a
// G+C-rich patch in an A/T-rich record makes the words of G+C-rich
// matrices look rarer than they are there; a record no longer than a
// window and its surroundings is its own surroundings, and its windows
// lose nothing to them. The module's score less the larger loss is what
// the E-value weighs when repeats are discounted.
// It runs as the scan's traceback decodes each module window, from the
// window's score rows the decoding computed, for the run's modules and
// the null's alike; a long record's windows are decoded and checked by
// several threads, each module as it would be alone.
#ifndef FEROLITH_SIGNIFICANCE_REPEATCHECK_H
#define FEROLITH_SIGNIFICANCE_REPEATCHECK_H

#include <algorithm>

#include "scanner/Background.h"
#include "scanner/ModuleCheck.h"
#include "scanner/RecordResult.h"
#include "scanner/ScanModel.h"

// Bases looked at on either side of a module's window, so that a repeat
// that reaches into the window from outside is seen whole.
constexpr int kRepeatMargin = 100;
// Bases on either side of a module's window whose composition, with the
// window's own, gives the window's local background model.
constexpr int kCompositionContext = 1000;

// The check that fills lowComplexity, repeatLoss and compositionLoss of
// each module a scan with this model finds (RecordScanner::SetModuleCheck).
ModuleCheckMaker RepeatChecks(const ScanModel& model);

// The score the E-value weighs: the module's score, less the larger of its
// repeat and composition losses when repeats are discounted.
inline double EvalueScore(const ModuleResult& module, bool discountRepeats) {
    return discountRepeats ? module.score - std::max(module.repeatLoss, module.compositionLoss) : module.score;
}

#endif
