// Reading and writing cache entries: a header with the digest, the tail
// shape and the number of scores, then the scores, every number in C's
// exact hexadecimal form, and last "end" with the digest of all before it.
#include "significance/NullCache.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "significance/NullRandom.h"

namespace {

const char kFormat[] = "ferolith-null-cache 2";
// An entry longer than this (millions of null modules) is neither written
// nor read.
constexpr size_t kMostEntryBytes = size_t{64} << 20;

// A double in C's exact hexadecimal form.
std::string Hex(double v) {
    char text[40];
    snprintf(text, sizeof text, "%a", v);
    return text;
}

struct FileCloser {
    void operator()(FILE* f) const {
        if (f) fclose(f);
    }
};
using File = std::unique_ptr<FILE, FileCloser>;

// Makes folder and its parents; true when it exists afterwards.
bool MakeFolders(const std::string& folder) {
    for (size_t at = 1; at <= folder.size(); at++) {
        if (at < folder.size() && folder[at] != '/') continue;
        std::string part = folder.substr(0, at);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    struct stat st;
    return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string NullCache::UserFolder() {
    const char* xdg = getenv("XDG_CACHE_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/ferolith";
    const char* home = getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.cache/ferolith";
    return "";
}

std::string NullCache::Digest(const std::string& key) {
    // Two independent 64-bit chains of splitmix64 over the key's bytes.
    uint64_t a = 0x243f6a8885a308d3ULL, b = 0x13198a2e03707344ULL ^ key.size();
    for (unsigned char c : key) {
        a = SplitMix64(a ^ c);
        b = SplitMix64(b + c + 0x9e3779b97f4a7c15ULL);
    }
    char text[33];
    snprintf(text, sizeof text, "%016" PRIx64 "%016" PRIx64, a, b);
    return text;
}

std::string NullCache::Path(const std::string& digest) const { return m_folder + "/null-" + digest + ".txt"; }

bool NullCache::Load(const std::string& key, std::vector<double>& scores, TailShape& shape) const {
    if (m_folder.empty()) return false;
    const std::string digest = Digest(key);
    File f(fopen(Path(digest).c_str(), "r"));
    if (!f) return false;
    std::string text;
    char buffer[1 << 16];
    for (size_t got; (got = fread(buffer, 1, sizeof buffer, f.get())) > 0;) {
        text.append(buffer, got);
        if (text.size() > kMostEntryBytes) return false;
    }
    // The body is everything before the last line, which must be "end"
    // and the body's own digest: an entry changed in any byte, cut short
    // or grown is not used.
    const size_t last = text.rfind("\nend ");
    if (last == std::string::npos) return false;
    const std::string endLine = text.substr(last + 1);
    text.resize(last + 1);  // the body
    if (endLine != "end " + Digest(text) + "\n") return false;
    const char* at = text.c_str();
    char format[64], stored[64];
    unsigned long count = 0;
    int used = 0;
    TailShape read;
    if (sscanf(at, "%63[^\n]\n%63s %la %la %lu%n", format, stored, &read.mean, &read.variance, &count, &used) != 5 ||
        std::string(format) != kFormat || digest != stored || count > text.size() / 2 ||
        !std::isfinite(read.mean) || !std::isfinite(read.variance) || read.variance < 0)
        return false;
    at += used;
    std::vector<double> values(count);
    for (double& v : values) {
        char* end = nullptr;
        v = strtod(at, &end);
        if (end == at || !std::isfinite(v)) return false;
        at = end;
    }
    while (*at == '\n') at++;
    if (*at != '\0') return false;
    scores = std::move(values);
    shape = read;
    return true;
}

void NullCache::Store(const std::string& key, const std::vector<double>& scores, const TailShape& shape) const {
    if (m_folder.empty() || !MakeFolders(m_folder)) return;
    const std::string digest = Digest(key), path = Path(digest);
    std::string body = std::string(kFormat) + "\n" + digest + " " + Hex(shape.mean) + " " + Hex(shape.variance) +
                       " " + std::to_string(scores.size()) + "\n";
    for (double s : scores) body += Hex(s) + "\n";
    if (body.size() > kMostEntryBytes) return;
    body += "end " + Digest(body) + "\n";
    std::string temporary = path + ".XXXXXX";
    int fd = mkstemp(&temporary[0]);
    if (fd < 0) return;
    File f(fdopen(fd, "w"));
    if (!f) {
        close(fd);
        unlink(temporary.c_str());
        return;
    }
    bool ok = fwrite(body.data(), 1, body.size(), f.get()) == body.size();
    ok = fflush(f.get()) == 0 && ok;
    if (fclose(f.release()) != 0) ok = false;
    if (!ok || rename(temporary.c_str(), path.c_str()) != 0) unlink(temporary.c_str());
}
