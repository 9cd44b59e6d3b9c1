// The result files: PREFIX_module.txt lists every module (sequence name,
// interval, score, site string) and PREFIX_motifK.txt every site of
// matrix K (name, strand, position, probability, letters). Every write
// appends; earlier runs' results stay in front. A failed open, write or
// close ends the run with an error.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "GibbsDP.h"
#include "../output/OutputTarget.h"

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
    void Put(const CString& text) {
        if (text.m_nLen > 0) fwrite(text.m_pBuf, 1, text.m_nLen, m_f);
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

std::string CGibbsDP::ModuleFileName() const {
    return std::string(m_strOutFile.m_pBuf ? m_strOutFile.m_pBuf : "") + "_module.txt";
}

std::string CGibbsDP::MotifFileName(int k) const {
    return std::string(m_strOutFile.m_pBuf ? m_strOutFile.m_pBuf : "") + "_motif" + std::to_string(k) + ".txt";
}

void CGibbsDP::CheckResultFiles() {
    std::vector<std::string> names{ModuleFileName()};
    for (int k = 1; k <= m_nMotifNum; k++) names.push_back(MotifFileName(k));
    for (const std::string& name : names) CheckAppendTarget(name);
}

void CGibbsDP::OutputModules() {
    MODULEINFO* m = m_pModHead ? m_pModHead->pNext : nullptr;
    if (!m_bFirstSeq && !m) return;  // nothing to append
    AppendFile out(ModuleFileName());
    if (m_bFirstSeq) out.Put(m_strCmdLine);
    for (; m; m = m->pNext) {
        out.Put(m_strSeqName);
        fprintf(out.File(), "\t[%d,%d]\t%.6lf\t", m->nStart, m->nStart + m_nModuleLen, m->dScore);
        out.Put(m->strSites);
        out.Put("\n");
    }
    out.Close();
}

void CGibbsDP::OutputMotifs() {
    for (int k = 1; k <= m_nMotifNum; k++) {
        SITEINFO* site = m_ppSiteHead[k - 1] ? m_ppSiteHead[k - 1]->pNext : nullptr;
        if (!m_bFirstSeq && !site) continue;
        AppendFile out(MotifFileName(k));
        if (m_bFirstSeq) fprintf(out.File(), "\n\nmotif %d\n\n", k);
        for (; site; site = site->pNext) {
            out.Put(m_strSeqName);
            out.Put(site->nStrand ? "\tf\t" : "\tr\t");
            fprintf(out.File(), "%d\t%.6lf\n", site->nPos, site->dScore);
            out.Put(site->strSite);
            out.Put("\n");
        }
        out.Close();
    }
}

void CGibbsDP::WriteSummary() {
    AppendFile modules(ModuleFileName());
    fprintf(modules.File(), "\n# modules = %d\n", m_nModuleNum);
    modules.Close();
    for (int k = 1; k <= m_nMotifNum; k++) {
        AppendFile out(MotifFileName(k));
        fprintf(out.File(), "\n # of sites for motif %d = %d\n", k, m_pSiteNum[k - 1]);
        out.Close();
    }
}
