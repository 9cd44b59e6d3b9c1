// Gff3Writer: the modules of a run and their sites as GFF3 (--gff), in
// genome coordinates (1-based, end inclusive). Each module is a
// regulatory_region feature (Sequence Ontology SO:0005836) with ID
// module_N; each of its sites a TF_binding_site (SO:0000235) with
// Parent=module_N, the matrix name, number and ID, and its probability.
// Each sequence that holds a feature gets one ##sequence-region line,
// written before every feature: for a record named by a genome region the
// span of all such records on that chromosome, otherwise the record itself
// (1 to its length). As those spans are known only at the end, the
// features wait in an unnamed temporary file (removed by the system however
// the run ends) and the file is written whole at the end of a successful
// run (to standard output for "-"). With the run's significance
// (SignificanceView) each module gains evalue= and qvalue= attributes
// ("%.3g"), only the modules that pass --max-evalue are written (and only
// their sequences get ##sequence-region lines), and the lines wait in
// memory instead.
#ifndef FEROLITH_OUTPUT_GFF3WRITER_H
#define FEROLITH_OUTPUT_GFF3WRITER_H

#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>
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
    struct Closer {
        void operator()(FILE* f) const { fclose(f); }
    };
    // One ##sequence-region line: a seqid and its span, 1-based, end inclusive.
    struct SequenceRegion {
        std::string seqid;
        long long first = 0;
        long long last = 0;
    };
    void AddRegion(const std::string& seqid, long long first, long long last);
    void Spool(const std::string& lines);

    std::string m_path;
    RunInfo m_run;
    std::unique_ptr<AtomicOutput> m_out;
    std::unique_ptr<FILE, Closer> m_features;  // the feature lines until EndRun
    bool m_spoolFailed = false;
    int m_spoolErrno = 0;
    std::vector<SequenceRegion> m_regions;  // in the order first seen
    std::unordered_map<std::string, size_t> m_regionIndex;
    long long m_modules = 0;  // modules written so far in the run
    SignificanceView m_significance;
    struct Pending {
        long long number;        // the module's number in the run, from 0
        std::string seqid;
        long long first, last;   // the record's span, for ##sequence-region
        std::string moduleLine;  // without its line end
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
