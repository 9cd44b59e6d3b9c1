// Fuzz target: the motif collection reader on arbitrary bytes. The first
// byte picks the format (recognised from the content, or one named), the
// rest is the file. A collection the reader accepts must hold at least one
// matrix, each of a positive width with rows that pass the row check.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "FuzzUtil.h"
#include "motifs/MotifCollection.h"
#include "motifs/MotifRow.h"

namespace {

using fuzzutil::Check;
using fuzzutil::MemFile;

const MotifFormat kFormats[] = {MotifFormat::Auto,     MotifFormat::Jaspar, MotifFormat::Meme,
                                MotifFormat::Transfac, MotifFormat::Homer,  MotifFormat::ClusterBuster,
                                MotifFormat::Ferolith};

void CheckCollection(const std::string& path, MotifFormat format) {
    std::vector<MotifMatrix> all;
    try {
        all = ReadMotifCollection(path, format);
    } catch (const std::runtime_error&) {
        return;
    }
    Check(!all.empty(), "an accepted collection holds a matrix");
    for (const MotifMatrix& m : all) {
        Check(m.width >= 1, "every width is at least 1");
        Check(m.rows.size() == 4 * static_cast<size_t>(m.width), "four numbers per position");
        for (int j = 0; j < m.width; j++) {
            try {
                CheckMotifRow(&m.rows[4 * static_cast<size_t>(j)], "");
            } catch (const std::runtime_error&) {
                Check(false, "every row passes the row check");
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static MemFile file("motifs");
    const std::string& path = file.Write(data + 1, size - 1);
    CheckCollection(path, kFormats[data[0] % 7]);
    return 0;
}
