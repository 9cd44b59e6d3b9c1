// Position score rows: for every row i of a record, the log-likelihood of
// each matrix's word ending at i on the forward strand and of its reverse
// complement, and the background log-probability of letter i given letter
// i - 1, laid out as RowLayout says; computed a stretch of rows at a time,
// never as a whole table. Also the strand sums that helper threads compute
// ahead of the forward pass, and how the forward pass gets its blocks.
#ifndef FEROLITH_SCANNER_SCOREROWS_H
#define FEROLITH_SCANNER_SCOREROWS_H

#include "scanner/Background.h"
#include "scanner/ScanModel.h"

// A strand sum the fold does not need (see StrandTerms).
const double SKIP_TERM = 1e300;

// The score rows of rows first .. first + count - 1 of the record, into
// out (count rows of model.layout).
void ScoreRows(const ScanModel& model, const RecordView& record, int first, int count, double* out);
// The same rows in linear space, for the forward passes whose module
// scores are only counted or weighed (PooledSideBySide: the null's decoy
// scans and the tail shape's windows): each motif column the product of
// the word's matrix entries (not the exp of the sum of their logs: the
// two agree to about 10^-13, and the product costs no exp), 0 where a
// row has no score; the background column the library's exp of the
// background score, which goes into logBackground (count numbers) when
// it is not null.
void LinearScoreRows(const ScanModel& model, const RecordView& record, int first, int count, double* out,
                     double* logBackground);
// Only their background column, from the record view's background model
// (the rest of out is left as it is).
void BackgroundColumn(const ScanModel& model, const RecordView& record, int first, int count, double* out);

// The strand sums of rows first .. first + count - 1 (their score rows in
// rows), K a row: LogSum(forward, reverse) + log w[k] + log 0.5, or
// SKIP_TERM where the fold is sure to leave its sum unchanged whatever
// the term.
void StrandTerms(const ScanModel& model, const RecordView& record, const double* rows, int first, int count,
                 double* out);

// The score rows of one record under one model: what the forward pass's
// block sources compute, on the spot or on helper threads.
class RecordRows {
public:
    RecordRows(const ScanModel& model, const RecordView& record) : m_model(model), m_record(record) {}

    const RowLayout& Layout() const { return m_model.layout; }
    bool BothStrands() const { return m_model.bothStrands != 0; }
    int Length() const { return m_record.length; }
    void Compute(int first, int count, double* out) const { ScoreRows(m_model, m_record, first, count, out); }
    void Terms(const double* rows, int first, int count, double* out) const {
        StrandTerms(m_model, m_record, rows, first, count, out);
    }

private:
    const ScanModel& m_model;
    const RecordView& m_record;
};

// A block of score rows as the forward pass reads it: rows, and when not
// null the strand sums of the same rows (StrandTerms).
struct ScoreBlock {
    const double* rows = nullptr;
    const double* strandTerms = nullptr;
};

// Where the forward pass gets its blocks of score rows from: computed on
// the spot, or by helper threads ahead of it. Block b holds rows
// b * Layout().BlockRows() onwards.
class BlockSource {
public:
    virtual ~BlockSource() = default;
    virtual ScoreBlock Get(int block) = 0;
    virtual void Done(int block) = 0;  // the block is no longer read
};

#endif
