// RecordScanner: the scanner of one thread. It scans one record at a time
// against a read-only ScanModel that many scanners share: builds the
// record's background model and position scores, finds the module windows
// by a two-state best path over the module-model likelihood, decodes the
// binding sites inside each window, and returns what it found as a
// RecordResult. It writes no file; the run hands the result to the writers.
//
// The run computes score rows a block at a time (ScoreRows) and never
// holds a record's whole score table; WholeScoreTable, which fills a whole
// table, is the plain form the tests hold the blocks against.
#ifndef FEROLITH_SCANNER_RECORDSCANNER_H
#define FEROLITH_SCANNER_RECORDSCANNER_H

#include <string>
#include <vector>

#include "base/CString.h"
#include "scanner/RecordResult.h"
#include "scanner/ScanModel.h"

// The choice flag of every row of a sequence (1: the best path through the
// row ends with a module window that ends there), one bit a row, and the
// window score of each flagged row, in row order.
struct ModuleChoices {
    std::vector<unsigned long long> flags;
    std::vector<double> windowScores;

    explicit ModuleChoices(int n) : flags((static_cast<size_t>(n) + 63) / 64) {}
    void Flag(int i, double windowScore) {
        flags[i >> 6] |= 1ULL << (i & 63);
        windowScores.push_back(windowScore);
    }
    bool IsFlagged(int i) const { return (flags[i >> 6] >> (i & 63)) & 1; }
};

// The score rows of one stretch of a record, row t at Row(t).
class WindowRows {
public:
    virtual ~WindowRows() = default;
    virtual const double* Row(int t) = 0;
};

// Where the forward pass gets its blocks of score rows from: computed on
// the spot, or by helper threads ahead of it (RowPipeline). A block holds
// rows first .. first + count - 1; strandTerms, when not null, holds for
// every row and motif the strand sum LogSum(forward, reverse) + log w[k]
// + log 0.5 (or SKIP_TERM), K numbers a row.
// A strand sum the fold does not need (see StrandTerms).
const double SKIP_TERM = 1e300;

struct ScoreBlock {
    const double* rows = nullptr;
    const double* strandTerms = nullptr;
};
class BlockSource {
public:
    virtual ~BlockSource() = default;
    virtual ScoreBlock Get(int block) = 0;  // rows block * kBlockRows ...
    virtual void Done(int block) = 0;       // the block is no longer read
};

class RecordScanner {
public:
    explicit RecordScanner(const ScanModel& model);
    RecordScanner(const RecordScanner&) = delete;
    RecordScanner& operator=(const RecordScanner&) = delete;

    // Rows a block of score rows holds.
    static int BlockRows(int K);

    // Scans one record: takes over its letters, returns its findings.
    RecordResult ScanRecord(size_t index, std::string name, CString&& seq);
    // Scans the current record (SetSequence); source, when given, supplies
    // the score-row blocks of the forward pass.
    RecordResult ScanSequence(size_t index, std::string name, BlockSource* source = nullptr);

    // Makes seq the current record and builds its background model.
    void SetSequence(CString&& seq);
    // The current record's letters, handed back.
    CString TakeSequence();

    // Background model (Background.cpp)
    void BuildBackground();
    void PrepareLogBackground();

    // Position scores (ScoreTable.cpp)
    void ScoreRows(int first, int count, double* out) const;
    void ScoreRow(int i, double* row) const;
    // The strand sums of rows first .. first + count - 1 (their score rows
    // in rows), K a row, with SKIP_TERM where the fold is sure to leave its
    // sum unchanged whatever the term.
    void StrandTerms(const double* rows, int first, int count, double* out) const;
    void WholeScoreTable(double* table, int n) const;
    static double LogMotifPr(CString word, const double* matrix);
    double LogBackgroundPr(int start, int count, const double* table) const;

    // Module likelihood recursion (ModuleRecursion.cpp)
    double ModuleLogPr(int end, int len, const double* table, double* out) const;
    double FoldMotifTerms(const double* row, int t, double acc, const double* prefix, int mask) const;
    double FoldStrandTerms(const double* row, const double* terms, int t, double acc, const double* prefix,
                           int mask) const;

    // Segmentation (Segmentation.cpp)
    void FindModules(BlockSource* source = nullptr);
    void TraceModulesBack(const ModuleChoices& choices, int n);

    // Site decoding (SiteDecoding.cpp): the sites of the window of rows
    // end - len + 1 .. end, appended to sites in order of position; the
    // site string, or "NULL". bgSum, when given, receives the sum of the
    // window's background scores in row order.
    CString DecodeSites(WindowRows& rows, int end, int len, std::vector<SiteResult>& sites,
                        double* bgSum = nullptr) const;
    // The same over a table that holds the window's rows only.
    CString DecodeSites(const double* table, int end, int len, std::vector<SiteResult>& sites) const;

    const ScanModel& m_model;
    // The model's values under the names the stages use.
    const int m_nMotifNum;
    const int m_nModuleLen;
    const int m_bBothStrands;
    const double m_dModuleRate;
    const int* const m_pMotifWidth;

    // The current record.
    CString m_strSeq;
    int m_nSeqLen = 0;
    double m_dBackground[20] = {};     // base frequencies and transition probabilities
    double m_logBackground[20] = {};   // their logarithms, the N value where undefined
    RecordResult m_result;             // what the scan of the record found so far
};

#endif
