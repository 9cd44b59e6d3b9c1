// SummaryWriter: one tab-separated line a record of the run (--summary),
// for ranking many regions: a header line, then in input order
//   record       the record name's first word
//   length       its bases
//   modules      modules with sites found in it (all of them: --max-evalue
//                does not apply here)
//   best_score   the best module's score ("%.6f"; the first of equal ones)
//   best_start, best_end  its window, 0-based, end exclusive
//   best_e_value its E-value ("%.3g"), when the run computes E-values
// The best_ fields are empty for a record without modules. Written at the
// end of a successful run.
#ifndef FEROLITH_OUTPUT_SUMMARYWRITER_H
#define FEROLITH_OUTPUT_SUMMARYWRITER_H

#include <memory>
#include <string>
#include <vector>

#include "io/AtomicOutput.h"
#include "output/ResultWriter.h"
#include "output/SignificanceView.h"

class SummaryWriter : public ResultWriter {
public:
    // path: the target file, or "-" for standard output.
    SummaryWriter(const std::string& path, SignificanceView significance);

    void BeginRun(const RunInfo& run) override;
    void Record(const RecordResult& record) override;
    void EndRun() override;

private:
    struct Line {
        std::string text;      // record .. best_end
        long long best = -1;   // the best module's number in the run, -1 for none
    };
    std::string m_path;
    SignificanceView m_significance;
    long long m_modules = 0;  // modules of the records so far
    std::unique_ptr<AtomicOutput> m_out;
    std::vector<Line> m_lines;
};

#endif
