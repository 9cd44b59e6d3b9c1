// Writing the result files: the module file and one site file per matrix.
// Appending opens a file for each record's text and closes it after it;
// a write that fails cuts the file back to where the record began.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "output/ResultFiles.h"
#include "io/OutputTarget.h"
#include "io/SignalCleanup.h"

namespace {

// printf-style formatting into a string.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
    char small[256];
    va_list args;
    va_start(args, format);
    int n = vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (n < 0) throw std::runtime_error("can't format a result line");
    if (static_cast<size_t>(n) < sizeof small) return std::string(small, static_cast<size_t>(n));
    std::string text(static_cast<size_t>(n) + 1, '\0');
    va_start(args, format);
    vsnprintf(&text[0], text.size(), format, args);
    va_end(args);
    text.resize(static_cast<size_t>(n));
    return text;
}

// Appends text to the file name, whole or not at all.
void AppendWhole(const std::string& name, const std::string& text) {
    FILE* f = OpenForAppend(name);
    int fd = fileno(f);
    struct stat st;
    // Only a regular file can be cut back; a character device takes it as it comes.
    bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    off_t before = regular ? st.st_size : 0;
    if (regular) BeginAppend(fd, before);
    errno = 0;
    int err = 0;
    if (!text.empty() && fwrite(text.data(), 1, text.size(), f) != text.size()) err = errno ? errno : EIO;
    if (!err && fflush(f) != 0) err = errno ? errno : EIO;
    if (err && regular) {
        // Drop what is buffered, then cut off what reached the file.
        int ignored = ftruncate(fd, before);
        (void)ignored;
    }
    if (fclose(f) != 0 && !err) err = errno ? errno : EIO;
    if (regular) EndAppend();
    if (err) throw std::runtime_error("can't write " + name + ": " + strerror(err));
}

}  // namespace

std::string ResultFiles::ModuleFileName() const { return m_prefix + "_module.txt"; }

std::string ResultFiles::MotifFileName(int k) const { return m_prefix + "_motif" + std::to_string(k) + ".txt"; }

std::vector<std::string> ResultFiles::FileNames(const std::string& prefix, int motifs) {
    std::vector<std::string> names{prefix + "_module.txt"};
    for (int k = 1; k <= motifs; k++) names.push_back(prefix + "_motif" + std::to_string(k) + ".txt");
    return names;
}

void ResultFiles::BeginRun(const RunInfo& run) {
    m_cmdLine = run.cmdLine;
    m_moduleLen = run.moduleLen;
    m_motifCount = static_cast<int>(run.motifNames.size());
    m_firstRecord = 1;
    m_moduleCount = 0;
    m_siteCounts.assign(m_motifCount, 0);
    m_files.clear();
    if (!m_overwrite) {
        CheckResultFiles();
        return;
    }
    for (const std::string& name : FileNames(m_prefix, m_motifCount))
        m_files.push_back(std::make_unique<AtomicOutput>(name, "--overwrite"));
}

void ResultFiles::Put(int k, const std::string& text) {
    if (m_overwrite)
        m_files[k]->Write(text);
    else
        AppendWhole(k == 0 ? ModuleFileName() : MotifFileName(k), text);
}

void ResultFiles::Record(const RecordResult& record) {
    m_moduleCount += record.windows;
    for (const ModuleResult& m : record.modules)
        for (const SiteResult& site : m.sites) m_siteCounts[site.motif]++;
    OutputModules(record);
    OutputMotifs(record);
    m_firstRecord = 0;
}

void ResultFiles::CheckResultFiles() const {
    for (const std::string& name : FileNames(m_prefix, m_motifCount)) CheckAppendTarget(name);
}

void ResultFiles::OutputModules(const RecordResult& record) {
    if (!m_firstRecord && record.modules.empty()) return;  // nothing to append
    std::string text;
    if (m_firstRecord) text += m_cmdLine;
    for (const ModuleResult& m : record.modules) {
        text += record.name;
        text += Format("\t[%d,%d]\t%.6lf\t", m.start, m.start + m_moduleLen, m.score);
        text += SiteString(m);
        text += "\n";
    }
    Put(0, text);
}

void ResultFiles::OutputMotifs(const RecordResult& record) {
    // Each matrix's sites in order of position: the modules are in order
    // and do not overlap.
    for (int k = 1; k <= m_motifCount; k++) {
        bool any = false;
        for (const ModuleResult& m : record.modules)
            for (const SiteResult& site : m.sites) any = any || site.motif == k - 1;
        if (!m_firstRecord && !any) continue;
        std::string text;
        if (m_firstRecord) text += Format("\n\nmotif %d\n\n", k);
        for (const ModuleResult& m : record.modules) {
            for (const SiteResult& site : m.sites) {
                if (site.motif != k - 1) continue;
                text += record.name;
                text += site.strand ? "\tf\t" : "\tr\t";
                text += Format("%d\t%.6lf\n", site.pos, site.score);
                text += site.letters;
                text += "\n";
            }
        }
        Put(k, text);
    }
}

void ResultFiles::WriteSummary() {
    Put(0, Format("\n# modules = %d\n", m_moduleCount));
    for (int k = 1; k <= m_motifCount; k++) Put(k, Format("\n # of sites for motif %d = %d\n", k, m_siteCounts[k - 1]));
    for (auto& file : m_files) file->Commit();  // into the run's batch
}
