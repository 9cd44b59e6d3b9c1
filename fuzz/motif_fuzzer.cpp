// Fuzz target: the motif collection reader on arbitrary bytes. The first
// byte picks the format (recognised from the content, or one named), the
// rest is the file. A collection the reader accepts must hold at least one
// matrix, each of a positive width with rows that pass the row check. The
// same bytes read as a -M file must give exactly what the scanner's own
// weight-matrix reader gives: the same matrices after normalisation, or
// the same message (files it cannot read alike, gzip and byte-order marks,
// are left out of that comparison).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "FuzzUtil.h"
#include "motifs/MotifCollection.h"
#include "motifs/MotifRow.h"
#include "scanner/GibbsDP.h"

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

void CompareWithScannerReader(const std::string& path) {
    std::string error;
    std::vector<std::vector<double>> now;
    try {
        for (const MotifMatrix& m : ReadWeightMatrixFile(path)) {
            std::vector<double> p;
            for (int j = 0; j < m.width; j++) {
                const double* v = &m.rows[4 * static_cast<size_t>(j)];
                double s = 0;
                s = s + v[0];
                s = s + v[1];
                s = s + v[2];
                s = s + v[3];
                for (int c = 0; c < 4; c++) p.push_back((v[c] + 0.0025 * s) / (1.01 * s));
            }
            now.push_back(p);
        }
    } catch (const std::runtime_error& e) {
        error = e.what();
    }
    const int K = now.empty() ? 1 : static_cast<int>(now.size());
    CGibbsDP dp;
    dp.m_nMotifNum = K;
    dp.m_strPWMFile = path.c_str();
    dp.m_pMotifWidth = new int[K]();
    std::vector<double*> matrices(K, nullptr);
    std::string before;
    try {
        dp.ReadInputPWM(matrices.data());
    } catch (const std::runtime_error& e) {
        before = e.what();
    }
    if (error.empty() && now.empty()) {
        Check(before.find("holds 0 matrices") != std::string::npos, "both readers find no block");
    } else {
        Check(error == before, "both readers give the same message");
        for (int k = 0; error.empty() && k < K; k++)
            Check(std::vector<double>(matrices[k], matrices[k] + 4 * dp.m_pMotifWidth[k]) == now[k],
                  "both readers give the same matrices");
    }
    for (double* m : matrices) delete[] m;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static MemFile file("motifs");
    const std::string& path = file.Write(data + 1, size - 1);
    CheckCollection(path, kFormats[data[0] % 7]);
    bool gzip = size >= 3 && data[1] == 0x1f && data[2] == 0x8b;
    bool bom = size >= 4 && memcmp(data + 1, "\xEF\xBB\xBF", 3) == 0;
    if (!gzip && !bom) CompareWithScannerReader(path);
    return 0;
}
