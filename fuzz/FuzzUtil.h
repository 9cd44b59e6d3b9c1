// Helpers shared by the fuzz targets: an in-memory file that takes the
// fuzzer's bytes and is opened by its path like any other file, and the
// check of an invariant, which aborts so that the fuzzer keeps the input.
#ifndef FEROLITH_FUZZ_FUZZUTIL_H
#define FEROLITH_FUZZ_FUZZUTIL_H

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzzutil {

// An in-memory file whose path the code under test opens like any other.
class MemFile {
public:
    explicit MemFile(const char* name) {
        m_fd = memfd_create(name, 0);
        if (m_fd < 0) abort();
        m_path = "/proc/self/fd/" + std::to_string(m_fd);
    }
    // Makes the file hold exactly the bytes given, and returns its path.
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

inline void Check(bool ok, const char* what) {
    if (!ok) {
        fprintf(stderr, "broken invariant: %s\n", what);
        abort();
    }
}

}  // namespace fuzzutil

#endif
