// Writing the result files: the module file and one site file per matrix,
// each opened for appending for one write burst and closed after it.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "output/ResultFiles.h"
#include "io/OutputTarget.h"

namespace {

// One result file opened for appending for one write burst.
class AppendFile {
public:
    explicit AppendFile(const std::string& name) : m_name(name) {
        m_f = OpenForAppend(name);
    }
    ~AppendFile() {
        if (m_f) fclose(m_f);
    }
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;

    // Writes a text verbatim (a % in it is just a character).
    void Put(const std::string& text) {
        if (!text.empty()) fwrite(text.data(), 1, text.size(), m_f);
    }
    void Put(const char* text) { fputs(text, m_f); }
    FILE* File() { return m_f; }

    void Close() {
        int failed = ferror(m_f);
        int err = errno;
        if (fclose(m_f) != 0) {
            failed = 1;
            err = errno;
        }
        m_f = nullptr;
        if (failed) throw std::runtime_error("can't write " + m_name + ": " + strerror(err ? err : EIO));
    }

private:
    std::string m_name;
    FILE* m_f;
};

}  // namespace

std::string ResultFiles::ModuleFileName() const { return m_strOutFile + "_module.txt"; }

std::string ResultFiles::MotifFileName(int k) const { return m_strOutFile + "_motif" + std::to_string(k) + ".txt"; }

void ResultFiles::BeginRun(const RunInfo& run) {
    m_strCmdLine = run.cmdLine;
    m_nModuleLen = run.moduleLen;
    m_nMotifNum = static_cast<int>(run.motifNames.size());
    m_bFirstSeq = 1;
    m_nModuleNum = 0;
    m_pSiteNum.assign(m_nMotifNum, 0);
    CheckResultFiles();
}

void ResultFiles::Record(const RecordResult& record) {
    m_nModuleNum += record.windows;
    for (const ModuleResult& m : record.modules)
        for (const SiteResult& site : m.sites) m_pSiteNum[site.motif]++;
    OutputModules(record);
    OutputMotifs(record);
    m_bFirstSeq = 0;
}

void ResultFiles::CheckResultFiles() const {
    std::vector<std::string> names{ModuleFileName()};
    for (int k = 1; k <= m_nMotifNum; k++) names.push_back(MotifFileName(k));
    for (const std::string& name : names) CheckAppendTarget(name);
}

void ResultFiles::OutputModules(const RecordResult& record) {
    if (!m_bFirstSeq && record.modules.empty()) return;  // nothing to append
    AppendFile out(ModuleFileName());
    if (m_bFirstSeq) out.Put(m_strCmdLine);
    for (const ModuleResult& m : record.modules) {
        out.Put(record.name);
        fprintf(out.File(), "\t[%d,%d]\t%.6lf\t", m.start, m.start + m_nModuleLen, m.score);
        out.Put(SiteString(m));
        out.Put("\n");
    }
    out.Close();
}

void ResultFiles::OutputMotifs(const RecordResult& record) {
    // Each matrix's sites in order of position: the modules are in order
    // and do not overlap.
    for (int k = 1; k <= m_nMotifNum; k++) {
        bool any = false;
        for (const ModuleResult& m : record.modules)
            for (const SiteResult& site : m.sites) any = any || site.motif == k - 1;
        if (!m_bFirstSeq && !any) continue;
        AppendFile out(MotifFileName(k));
        if (m_bFirstSeq) fprintf(out.File(), "\n\nmotif %d\n\n", k);
        for (const ModuleResult& m : record.modules) {
            for (const SiteResult& site : m.sites) {
                if (site.motif != k - 1) continue;
                out.Put(record.name);
                out.Put(site.strand ? "\tf\t" : "\tr\t");
                fprintf(out.File(), "%d\t%.6lf\n", site.pos, site.score);
                out.Put(site.letters);
                out.Put("\n");
            }
        }
        out.Close();
    }
}

void ResultFiles::WriteSummary() {    AppendFile modules(ModuleFileName());
    fprintf(modules.File(), "\n# modules = %d\n", m_nModuleNum);
    modules.Close();
    for (int k = 1; k <= m_nMotifNum; k++) {
        AppendFile out(MotifFileName(k));
        fprintf(out.File(), "\n # of sites for motif %d = %d\n", k, m_pSiteNum[k - 1]);
        out.Close();
    }
}
