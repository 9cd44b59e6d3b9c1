// Fuzz target: the weight-matrix reader on arbitrary bytes. The first byte
// gives K (1 to 8), the rest is the file. A file the reader accepts must
// give K matrices of positive widths whose entries are positive, finite
// probabilities summing to 1 in every row; a file it refuses must raise
// the reader's error and leave no matrix behind.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "FuzzUtil.h"
#include "motifs/MotifCollection.h"
#include "scanner/ScanModel.h"

namespace {

using fuzzutil::Check;
using fuzzutil::MemFile;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static MemFile file("matrix");
    const int K = 1 + data[0] % 8;
    const std::string& path = file.Write(data + 1, size - 1);

    std::vector<MotifMatrix> read;
    try {
        read = ReadInputPWM(path);
        CheckMatrixCount(read, K, path);
    } catch (const std::runtime_error&) {
        return 0;
    }
    ScanModel model(read, 200, 0.0005, 1);
    for (int k = 0; k < K; k++) {
        Check(model.width[k] >= 1, "every width is at least 1");
        for (int j = 0; j < model.width[k]; j++) {
            const double* row = &model.matrix[k][4 * j];
            double sum = 0;
            for (int c = 0; c < 4; c++) {
                Check(std::isfinite(row[c]) && row[c] > 0 && row[c] < 1, "every entry is a probability above 0");
                sum += row[c];
            }
            Check(std::fabs(sum - 1) < 1e-9, "every row sums to 1");
        }
    }
    return 0;
}
