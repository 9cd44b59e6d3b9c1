// ResultFiles: the writer of the run's result files. PREFIX_module.txt
// lists every module (record name, interval, score, site string) and
// PREFIX_motifK.txt every site of matrix K (name, strand, position,
// probability, letters). Every write appends; earlier runs' results stay
// in front. The command-line echo and the site-file headings come with the
// first record of the run, the totals at its end. A record goes into each
// file whole or not at all: a failed write cuts the file back to its size
// before the record and ends the run with an error.
//
// With overwrite (--overwrite) the run replaces the files instead: each is
// written to a temporary file and put in place whole at the end of a
// successful run, like the tracks; a failed run leaves the earlier files.
#ifndef FEROLITH_OUTPUT_RESULTFILES_H
#define FEROLITH_OUTPUT_RESULTFILES_H

#include <memory>
#include <string>
#include <vector>

#include "io/AtomicOutput.h"
#include "output/ResultWriter.h"

class ResultFiles : public ResultWriter {
public:
    explicit ResultFiles(const std::string& prefix, bool overwrite = false)
        : m_prefix(prefix), m_overwrite(overwrite) {}

    void BeginRun(const RunInfo& run) override;
    void Record(const RecordResult& record) override;
    void EndRun() override { WriteSummary(); }

    void OutputModules(const RecordResult& record);
    void OutputMotifs(const RecordResult& record);
    void WriteSummary();
    // Checks that every result file can be appended to, leaving no file
    // behind that was not there before.
    void CheckResultFiles() const;

    std::string ModuleFileName() const;
    std::string MotifFileName(int k) const;  // k counted from 1
    // The module file and the K site files.
    static std::vector<std::string> FileNames(const std::string& prefix, int motifs);

private:
    // Puts text into result file k (0: the module file, k: matrix k) whole
    // or not at all.
    void Put(int k, const std::string& text);

    std::string m_prefix;            // the prefix of the file names
    bool m_overwrite;
    std::string m_cmdLine;           // the echo
    int m_moduleLen = 0;
    int m_motifCount = 0;
    int m_firstRecord = 1;           // the next record is the run's first
    int m_moduleCount = 0;           // module windows of the run
    std::vector<int> m_siteCounts;   // sites of each matrix in the run
    std::vector<std::unique_ptr<AtomicOutput>> m_files;  // with overwrite: module file, then site files
};

#endif
