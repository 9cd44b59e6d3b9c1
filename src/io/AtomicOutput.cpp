// The temporary-file-and-rename output, and the check that no two outputs
// of a run collide.
#include "io/AtomicOutput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace {

mode_t CurrentUmask() {
    mode_t mask = umask(0);
    umask(mask);
    return mask;
}

}  // namespace

AtomicOutput::AtomicOutput(const std::string& path, const std::string& option) : m_path(path), m_option(option) {
    if (path == "-") {
        m_stdout = true;
        m_file = stdout;
        return;
    }
    if (path.empty()) throw std::runtime_error("option " + option + " needs a file name");

    mode_t mode = 0666 & ~CurrentUmask();
    m_target = path;
    struct stat st;
    if (lstat(path.c_str(), &st) == 0) {
        if (S_ISLNK(st.st_mode)) {
            // Replace the file the link points to and keep the link.
            char resolved[PATH_MAX];
            if (!realpath(path.c_str(), resolved) || stat(resolved, &st) != 0)
                throw std::runtime_error(option + " " + path + ": a symbolic link to nothing");
            m_target = resolved;
        }
        if (S_ISDIR(st.st_mode)) throw std::runtime_error(option + " " + path + ": is a folder, not a file");
        if (!S_ISREG(st.st_mode))
            throw std::runtime_error(option + " " + path +
                                     ": is not a regular file (give - to write to standard output)");
        mode = st.st_mode & 07777;  // a replaced file keeps its permissions
    } else if (errno != ENOENT) {
        Fail(errno);
    }

    size_t slash = m_target.rfind('/');
    std::string folder = slash == std::string::npos ? "" : m_target.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? m_target : m_target.substr(slash + 1);
    std::string pattern = folder + "." + base + ".XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    int fd = mkstemp(buf.data());
    if (fd < 0) Fail(errno);
    m_temp = buf.data();
    if (fchmod(fd, mode) != 0) {
        int err = errno;
        close(fd);
        Fail(err);
    }
    m_file = fdopen(fd, "w");
    if (!m_file) {
        int err = errno;
        close(fd);
        Fail(err);
    }
}

AtomicOutput::~AtomicOutput() {
    if (m_file && !m_stdout) fclose(m_file);
    RemoveTemp();
}

void AtomicOutput::RemoveTemp() {
    if (!m_temp.empty()) unlink(m_temp.c_str());
    m_temp.clear();
}

void AtomicOutput::Fail(int err) {
    if (m_file && !m_stdout) fclose(m_file);
    m_file = nullptr;
    RemoveTemp();
    std::string shown = m_stdout ? "standard output" : m_path;
    throw std::runtime_error("can't write " + shown + " (" + m_option + "): " + strerror(err ? err : EIO));
}

void AtomicOutput::Write(const std::string& text) {
    if (!m_file || m_failed || text.empty()) return;
    errno = 0;
    if (fwrite(text.data(), 1, text.size(), m_file) != text.size()) {
        m_failed = true;
        m_errno = errno;
    }
}

void AtomicOutput::Printf(const char* format, ...) {
    if (!m_file || m_failed) return;
    va_list args;
    va_start(args, format);
    errno = 0;
    int n = vfprintf(m_file, format, args);
    va_end(args);
    if (n < 0) {
        m_failed = true;
        m_errno = errno;
    }
}

void AtomicOutput::Commit() {
    if (!m_file) return;  // committed already
    errno = 0;
    if (m_failed || ferror(m_file)) Fail(m_failed ? m_errno : errno);
    if (fflush(m_file) != 0) Fail(errno);
    if (m_stdout) {
        m_file = nullptr;
        return;
    }
    // On disk before it replaces the target; some file systems cannot sync.
    if (fsync(fileno(m_file)) != 0 && errno != EINVAL && errno != ENOTSUP) Fail(errno);
    FILE* f = m_file;
    m_file = nullptr;
    if (fclose(f) != 0) Fail(errno);
    if (rename(m_temp.c_str(), m_target.c_str()) != 0) Fail(errno);
    m_temp.clear();
}

void CheckOutputTargets(const std::vector<std::pair<std::string, std::string>>& outputs) {
    for (size_t i = 0; i < outputs.size(); i++) {
        const std::string& a = outputs[i].second;
        if (a.empty()) continue;
        for (size_t j = 0; j < i; j++) {
            const std::string& b = outputs[j].second;
            if (b.empty()) continue;
            const std::string both = outputs[j].first + " and " + outputs[i].first;
            if (a == "-" || b == "-") {
                if (a == b)
                    throw std::runtime_error(both + " both write to standard output (-); only one output may go there");
                continue;
            }
            struct stat sa, sb;
            bool same = a == b || (stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 &&
                                   sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino);
            if (same) throw std::runtime_error(both + " both name the file " + a);
        }
    }
}
