// Module segmentation: the best path of a two-state model that reads the
// record either one background position at a time (log(1 - x) plus the
// background score) or one whole module window of L rows (all rows when
// the record is shorter) at a time (log x plus the window's module-model
// score); then the traceback that follows the path back from the record's
// end and decodes the sites of every module window on it.
#ifndef FEROLITH_SCANNER_BESTPATH_H
#define FEROLITH_SCANNER_BESTPATH_H

#include <atomic>
#include <utility>
#include <vector>

#include "scanner/Background.h"
#include "scanner/ModuleCheck.h"
#include "scanner/RecordResult.h"
#include "scanner/ScanModel.h"
#include "scanner/ScanWatch.h"
#include "scanner/ScoreRows.h"

// The choice flag of every row of a record (1: the best path through the
// row ends with a module window that ends there), one bit a row, and the
// window score of each flagged row, in row order; and the rows a module
// window spans in this record.
struct ModuleChoices {
    std::vector<unsigned long long> flags;
    std::vector<double> windowScores;
    int windowLength;

    ModuleChoices(int n, int windowLength) : flags((static_cast<size_t>(n) + 63) / 64), windowLength(windowLength) {}
    void Flag(int i, double windowScore) {
        flags[i >> 6] |= 1ULL << (i & 63);
        windowScores.push_back(windowScore);
    }
    bool IsFlagged(int i) const { return (flags[i >> 6] >> (i & 63)) & 1; }
};

// The modules the traceback found.
struct TracedModules {
    int windows = 0;                    // module windows on the path, also those without a site
    std::vector<ModuleResult> modules;  // those with a site, in increasing order of start
};

// The forward pass's state over one record of n >= 2 rows, a row at a time:
// the rings of A and V, and the choices. For row i >= 1 the fold of the
// module recursion starts from FoldStart(i, ...) and looks back on
// Prefix() through Mask(); Advance then takes the row's A.
class BestPathPass {
public:
    BestPathPass(const ScanModel& model, int n);
    double FoldStart(int i, double bgScore) const { return (m_A[(i - 1) & m_mask] + bgScore) + m_logBg; }
    // A value no larger than FoldStart(i, bgScore), from the start of the
    // row before (the fold only adds to its start): the folds' base.
    double StartBelow(double startBefore, double bgScore) const { return (startBefore + bgScore) + m_logBg; }
    double FirstA(double bgScore) const { return bgScore + m_logBg; }  // row 0's A
    const double* Prefix() const { return m_A.data(); }
    int Mask() const { return m_mask; }
    void Advance(int i, double bgScore, double Ai);
    ModuleChoices TakeChoices() { return std::move(m_choices); }

private:
    int m_a, m_mask, m_farEnd;
    bool m_farMode;
    double m_logBg, m_logStay, m_logEnter;
    double m_run = 0.0;
    std::vector<double> m_A, m_V, m_farA, m_farV;
    ModuleChoices m_choices;
};

// The forward pass over a record of at least two rows, its score rows read
// from blocks (with a model of pooled sums, its linear-space forward
// values from the record's rows in linear space, as PooledSideBySide takes
// them); the watch counts the rows of each block once the pass is done
// with it, and may stop the pass there.
ModuleChoices FindModules(const ScanModel& model, const RecordView& record, BlockSource& blocks,
                          const ScanWatch& watch);

// Follows the best path back from the record's end and decodes the sites
// of each module window on it, recomputing the window's score rows. With
// sites false the modules are the same but their sites are left empty
// (each window's walk stops at its first site). Up to `threads` threads
// decode the windows (a record with many), each window as it would be
// alone: the result is the same for any number. makeCheck, when not
// empty, makes each such thread's check of the modules it finds.
TracedModules TraceModulesBack(const ScanModel& model, const RecordView& record, const ModuleChoices& choices,
                               bool sites = true, int threads = 1, const ModuleCheckMaker& makeCheck = {});

#endif
