// Fuzz target: the FASTA reader on arbitrary bytes (plain text, gzip or
// junk), read once without a length bound and once with a small one.
// Besides the sanitizers it checks what every record must look like: a
// name that starts with '>' (or is empty) and holds no line feed, and a
// sequence of upper-case letters only; a small bound changes nothing for
// a file whose records all fit, and refuses the file otherwise.
#include <sys/mman.h>
#include <unistd.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "scanner/FastaReader.h"

namespace {

// An in-memory file whose path the reader opens like any other.
class MemFile {
public:
    MemFile() {
        m_fd = memfd_create("fasta", 0);
        if (m_fd < 0) abort();
        m_path = "/proc/self/fd/" + std::to_string(m_fd);
    }
    const std::string& Write(const uint8_t* data, size_t size) {
        if (ftruncate(m_fd, 0) != 0) abort();
        size_t done = 0;
        while (done < size) {
            ssize_t n = pwrite(m_fd, data + done, size - done, static_cast<off_t>(done));
            if (n <= 0) abort();
            done += static_cast<size_t>(n);
        }
        return m_path;
    }

private:
    int m_fd;
    std::string m_path;
};

using Records = std::vector<std::pair<std::string, std::string>>;

// Reads every record; false when the reader refused the file.
bool ReadAll(const std::string& path, size_t maxLength, Records& out) {
    try {
        FastaReader reader(path, maxLength);
        std::string name, seq;
        while (reader.ReadRecord(name, seq)) out.emplace_back(name, seq);
        return true;
    } catch (const std::runtime_error&) {
        return false;
    }
}

void Check(bool ok, const char* what) {
    if (!ok) {
        fprintf(stderr, "broken invariant: %s\n", what);
        abort();
    }
}

const size_t kSmallBound = 16;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static MemFile file;
    const std::string& path = file.Write(data, size);

    Records all;
    bool read = ReadAll(path, INT_MAX, all);
    size_t longest = 0;
    for (const auto& r : all) {
        Check(r.first.empty() || r.first[0] == '>', "a name starts with '>'");
        Check(r.first.find('\n') == std::string::npos, "a name holds no line feed");
        for (char c : r.second) Check(c >= 'A' && c <= 'Z', "a sequence holds upper-case letters only");
        if (r.second.size() > longest) longest = r.second.size();
    }

    Records bounded;
    bool readBounded = ReadAll(path, kSmallBound, bounded);
    if (read) {
        Check(readBounded == (longest <= kSmallBound), "the bound refuses exactly the files with a longer record");
        if (readBounded) Check(bounded == all, "the bound changes no record that fits");
    }
    return 0;
}
