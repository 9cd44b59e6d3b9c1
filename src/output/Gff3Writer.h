// Gff3Writer: the modules of a run and their sites as GFF3 (--gff), in
// genome coordinates (1-based, end inclusive). Each module is a
// regulatory_region feature (Sequence Ontology SO:0005836) with ID
// module_N; each of its sites a TF_binding_site (SO:0000235) with
// Parent=module_N, the matrix name, number and ID, and its probability.
// Written whole at the end of a successful run (or streamed to standard
// output for "-"). With the run's significance (SignificanceView) each
// module gains evalue= and qvalue= attributes ("%.3g"), only the modules
// that pass --max-evalue are written, and the lines are kept until the end
// of the run, also for standard output.
#ifndef FEROLITH_OUTPUT_GFF3WRITER_H
#define FEROLITH_OUTPUT_GFF3WRITER_H

#include <memory>
#include <string>
#include <vector>

#include "io/AtomicOutput.h"
#include "output/ResultWriter.h"
#include "output/SignificanceView.h"

class Gff3Writer : public ResultWriter {
public:
    // path: the target file, or "-" for standard output.
    explicit Gff3Writer(const std::string& path, SignificanceView significance = SignificanceView());

    void BeginRun(const RunInfo& run) override;
    void Record(const RecordResult& record) override;
    void EndRun() override;

private:
    std::string m_path;
    RunInfo m_run;
    std::unique_ptr<AtomicOutput> m_out;
    SignificanceView m_significance;
    long long m_modules = 0;  // modules written so far in the run
    struct Pending {
        long long number;         // the module's number in the run, from 0
        std::string moduleLine;   // without its line end
        std::string siteLines;
    };
    std::vector<Pending> m_pending;
};

// GFF3's escaping: an attribute value with tab, newline, other control
// characters, '%', ';', '=', '&' and ',' written as %XX.
std::string GffAttributeValue(const std::string& value);
// A seqid with every character outside [a-zA-Z0-9.:^*$@!+_?|-] as %XX.
std::string GffSeqId(const std::string& seqid);

#endif
