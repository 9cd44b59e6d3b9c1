// BedWriter: the modules (--bed) or the decoded sites (--sites-bed) of a
// run as a BED file in genome coordinates, written whole at the end of a
// successful run (or streamed to standard output for "-").
//   modules: chrom, start, end, module_N, score 0-1000, '.', exact score,
//            site string
//   sites:   chrom, start, end, matrix name, score 0-1000, strand,
//            probability, module_N
// With the run's significance (SignificanceView), the module lines gain
// two columns, e_value and q_value ("%.3g"; BED6+4 in all), and both kinds
// keep only the modules that pass --max-evalue; the lines are then kept
// until the end of the run, also for standard output.
#ifndef FEROLITH_OUTPUT_BEDWRITER_H
#define FEROLITH_OUTPUT_BEDWRITER_H

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "io/AtomicOutput.h"
#include "output/ResultWriter.h"
#include "output/SignificanceView.h"

class BedWriter : public ResultWriter {
public:
    enum class Kind { Modules, Sites };

    // path: the target file, or "-" for standard output.
    BedWriter(Kind kind, const std::string& path, SignificanceView significance = SignificanceView());

    // The option that names this output: "--bed" or "--sites-bed".
    const char* Option() const;

    void BeginRun(const RunInfo& run) override;
    void Record(const RecordResult& record) override;
    void EndRun() override;

private:
    Kind m_kind;
    std::string m_path;
    RunInfo m_run;
    std::unique_ptr<AtomicOutput> m_out;
    SignificanceView m_significance;
    long long m_modules = 0;  // modules written so far in the run
    std::vector<std::pair<long long, std::string>> m_pending;  // module number, line
};

#endif
