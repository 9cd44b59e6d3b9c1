// Fuzz target: a whole scan on a small input. The input is
//   byte 0   K = 1 + b % 3
//   byte 1   L = 10 + b % 31
//   byte 2   x = b / 255
//   then the weight-matrix file up to the first zero byte, and the FASTA
//   file (plain or gzip) after it.
// Each input is scanned on both strands and on the forward strand only,
// with the result files in a temporary folder, removed after every run.
// A scan that succeeds must have closed its result files with the totals.
#include <unistd.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "FuzzUtil.h"
#include "io/FastaReader.h"
#include "app/Options.h"
#include "app/Run.h"

namespace {

using fuzzutil::Check;
using fuzzutil::MemFile;

// The folder of the result files, made once and removed at exit.
class ResultFolder {
public:
    ResultFolder() {
        char pattern[] = "/tmp/ferolith-fuzz-XXXXXX";
        if (!mkdtemp(pattern)) abort();
        m_path = pattern;
    }
    ~ResultFolder() { rmdir(m_path.c_str()); }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The letters the FASTA file holds, or -1 when the reader refuses it.
long long Letters(const std::string& path) {
    try {
        FastaReader reader(path);
        std::string name;
        CString seq;
        long long total = 0;
        while (reader.ReadRecord(name, seq)) total += seq.GetLength();
        return total;
    } catch (const std::runtime_error&) {
        return -1;
    }
}

// Longer sequences only make a run slow. Plain text holds no more letters
// than bytes, but a gzip stream of a few kilobytes can hold megabytes.
const long long kMaxLetters = 20000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    static MemFile matrixFile("matrix");
    static MemFile fastaFile("fasta");
    static ResultFolder folder;

    const int K = 1 + data[0] % 3;
    const int L = 10 + data[1] % 31;
    const double x = data[2] / 255.0;
    const uint8_t* rest = data + 3;
    size_t restSize = size - 3;
    const uint8_t* zero = static_cast<const uint8_t*>(memchr(rest, 0, restSize));
    size_t matrixSize = zero ? static_cast<size_t>(zero - rest) : restSize;
    size_t fastaStart = zero ? matrixSize + 1 : restSize;

    const std::string& matrixPath = matrixFile.Write(rest, matrixSize);
    const std::string& fastaPath = fastaFile.Write(rest + fastaStart, restSize - fastaStart);
    const uint8_t* fasta = rest + fastaStart;
    bool gzip = restSize - fastaStart >= 2 && fasta[0] == 0x1f && fasta[1] == 0x8b;
    if (gzip && Letters(fastaPath) > kMaxLetters) return 0;

    for (int bothStrands = 0; bothStrands <= 1; bothStrands++) {
        std::string prefix = folder.Path() + "/r" + std::to_string(bothStrands);
        std::vector<std::string> files{prefix + "_module.txt"};
        for (int k = 1; k <= K; k++) files.push_back(prefix + "_motif" + std::to_string(k) + ".txt");

        bool done = false;
        {
            RunOptions options;
            options.commandLine = "\n\nFerolith 1.0\n./Ferolith \n\n";
            options.sequenceFile = fastaPath;
            options.matrixFile = matrixPath;
            options.outputPrefix = prefix;
            options.motifCount = K;
            options.moduleLength = L;
            options.moduleRate = x;
            options.bothStrands = bothStrands != 0;
            options.threads = 1 + bothStrands;  // one thread, and a pool of two
            options.quiet = true;
            try {
                Run(options);
                done = true;
            } catch (const std::runtime_error&) {
            }
        }
        if (done) {
            std::string modules = ReadFile(files[0]);
            Check(modules.rfind("\n# modules = ") != std::string::npos, "the module file ends with its total");
            Check(!modules.empty() && modules.back() == '\n', "the module file ends with a line feed");
            for (int k = 1; k <= K; k++) {
                std::string sites = ReadFile(files[k]);
                std::string total = "\n # of sites for motif " + std::to_string(k) + " = ";
                Check(sites.rfind(total) != std::string::npos, "a site file ends with its total");
            }
        }
        for (const std::string& f : files) unlink(f.c_str());
    }
    return 0;
}
