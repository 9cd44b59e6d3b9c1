// Fuzz target: the FASTA reader on arbitrary bytes (plain text, gzip or
// junk), read once without a length bound and once with a small one.
// Besides the sanitizers it checks what every record must look like: a
// name that starts with '>' (or is empty) and holds no line feed, and a
// sequence of upper-case letters only; a small bound changes nothing for
// a file whose records all fit, and refuses the file otherwise.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "FuzzUtil.h"
#include "io/FastaReader.h"

namespace {

using fuzzutil::Check;
using fuzzutil::MemFile;

using Records = std::vector<std::pair<std::string, std::string>>;

// Reads every record; false when the reader refused the file.
bool ReadAll(const std::string& path, size_t maxLength, Records& out) {
    try {
        FastaReader reader(path, maxLength);
        std::string name;
        CString seq;
        while (reader.ReadRecord(name, seq)) out.emplace_back(name, std::string(seq.m_pBuf ? seq.m_pBuf : "", seq.GetLength()));
        return true;
    } catch (const std::runtime_error&) {
        return false;
    }
}

const size_t kSmallBound = 16;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static MemFile file("fasta");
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
