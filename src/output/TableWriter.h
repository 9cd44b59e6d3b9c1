// TableWriter: the run's modules as one tab-separated table (--table),
// for pandas, R and spreadsheets: a header line of column names, then one
// line a module in input order (those that pass --max-evalue):
//   record       the record name's first word
//   start, end   the module window, 0-based, end exclusive
//   score        the module score, "%.6f" as in the module file
//   e_value      E-value, q_value its q-value, "%.3g"
//   sites        the module file's site string
//   site_names   the same with matrix names for numbers: "+bcd(21)-hb(30)"
//   chrom, chrom_start, chrom_end  the genome interval (0-based, half
//                open) where the record name gives one; empty where not
//   p_value      the module's p-value, "%.3g"
//   module       module_N, the name the tracks give it
// A missing value is an empty field; no field holds a tab, line break or
// double quote (replaced by '_'), so no quoting is needed. The table is
// written at the end of a successful run.
#ifndef FEROLITH_OUTPUT_TABLEWRITER_H
#define FEROLITH_OUTPUT_TABLEWRITER_H

#include <memory>
#include <string>
#include <vector>

#include "io/AtomicOutput.h"
#include "output/ResultWriter.h"
#include "output/SignificanceView.h"

class TableWriter : public ResultWriter {
public:
    // path: the target file, or "-" for standard output.
    TableWriter(const std::string& path, SignificanceView significance);

    void BeginRun(const RunInfo& run) override;
    void Record(const RecordResult& record) override;
    void EndRun() override;

private:
    struct Row {
        std::string before;  // record .. score
        std::string after;   // sites .. chrom_end
    };
    std::string m_path;
    SignificanceView m_significance;
    RunInfo m_run;
    std::unique_ptr<AtomicOutput> m_out;
    std::vector<Row> m_rows;  // one a module of the run, in order
};

// A text made safe for one field of the table: tab, line breaks, other
// control characters and '"' become '_'.
std::string TableField(const std::string& text);
// The record name's first word (without '>').
std::string RecordFirstWord(const std::string& name);
// The site string with matrix names: "+bcd(21)-hb(30)".
std::string SiteNames(const RunInfo& run, const ModuleResult& module);

#endif
