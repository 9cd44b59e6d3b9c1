// ResultFiles: the writer of the run's result files. PREFIX_module.txt
// lists every module (record name, interval, score, site string) and
// PREFIX_motifK.txt every site of matrix K (name, strand, position,
// probability, letters). Every write appends; earlier runs' results stay
// in front. The command-line echo and the site-file headings come with the
// first record of the run, the totals at its end. A failed open, write or
// close ends the run with an error.
#ifndef FEROLITH_OUTPUT_RESULTFILES_H
#define FEROLITH_OUTPUT_RESULTFILES_H

#include <string>
#include <vector>

#include "output/ResultWriter.h"

class ResultFiles : public ResultWriter {
public:
    explicit ResultFiles(const std::string& prefix) : m_strOutFile(prefix) {}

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

private:
    std::string m_strOutFile;   // the prefix
    std::string m_strCmdLine;   // the echo
    int m_nModuleLen = 0;
    int m_nMotifNum = 0;
    int m_bFirstSeq = 1;        // the next record is the run's first
    int m_nModuleNum = 0;       // module windows of the run
    std::vector<int> m_pSiteNum;  // sites of each matrix in the run
};

#endif
