// Small helpers shared by the unit tests: a temporary folder that removes
// itself, writing a file byte for byte, and a scanner set up by hand with
// in-memory weight matrices for the numeric stages.
#ifndef FEROLITH_TESTS_TESTUTIL_H
#define FEROLITH_TESTS_TESTUTIL_H

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "scanner/GibbsDP.h"

namespace testutil {

// A fresh folder under the system's temporary folder, named after prefix,
// removed with all its content when the object goes.
class TempDir {
public:
    explicit TempDir(const std::string& prefix = "ferolith-test") {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
        m_path = buf.data();
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return m_path; }
    std::string Path(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// Writes bytes to path exactly as given (no line-end translation) and
// returns the path.
inline std::string WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) throw std::runtime_error("can't write " + path);
    return path;
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A weight matrix whose every row gives probability p to the letter of the
// consensus word and (1 - p) / 3 to each of the other three.
inline std::vector<double> ConsensusMatrix(const std::string& word, double p) {
    std::vector<double> m;
    for (char c : word) {
        for (char b : std::string("ACGT")) m.push_back(b == c ? p : (1 - p) / 3);
    }
    return m;
}

// A scanner prepared the way the run prepares it, but with the K weight
// matrices given in memory (rows of probabilities A, C, G, T) instead of
// read from a file. The scanner's destructor releases the per-motif arrays
// and the site lists allocated here.
class TestScanner {
public:
    TestScanner(const std::vector<std::vector<double>>& matrices, int bothStrands) : m_matrices(matrices) {
        int K = static_cast<int>(matrices.size());
        dp.m_nMotifNum = K;
        dp.m_bBothStrands = bothStrands;
        dp.m_pMotifWidth = new int[K];
        dp.m_pSiteNum = new int[K]();
        dp.m_ppSiteHead = new SITEINFO*[K]();
        for (int k = 0; k < K; k++) {
            dp.m_pMotifWidth[k] = static_cast<int>(matrices[k].size() / 4);
            SITEINFO* head = new SITEINFO;
            head->nPos = -1;
            head->nStrand = 0;
            head->dScore = 0;
            head->pNext = nullptr;
            dp.m_ppSiteHead[k] = head;
        }
        for (auto& m : m_matrices) m_pointers.push_back(m.data());
        dp.PrepareLogMatrices(Matrices());
    }
    TestScanner(const TestScanner&) = delete;
    TestScanner& operator=(const TestScanner&) = delete;

    int K() const { return dp.m_nMotifNum; }
    int Stride() const { return 2 * dp.m_nMotifNum + 1; }
    double** Matrices() { return m_pointers.data(); }

    // Makes seq the current sequence and builds its background model.
    void SetSequence(const std::string& seq) {
        dp.m_strSeq = seq.c_str();
        dp.m_nSeqLen = dp.m_strSeq.GetLength();
        dp.BuildBackground();
    }

    // The position score table of the current sequence.
    std::vector<double> ScoreTable() {
        std::vector<double> table(static_cast<size_t>(dp.m_nSeqLen) * Stride());
        dp.CalLogPrPos(table.data(), dp.m_nSeqLen, Matrices());
        return table;
    }

    // The mixture weights of a run with module length L.
    std::vector<double> Weights(int L) const {
        int K = dp.m_nMotifNum;
        std::vector<double> w(K + 1);
        for (int k = 0; k < K; k++) w[k] = 0.8 / L;
        w[K] = 1 - (K * 0.8) / L;
        return w;
    }

    // The nodes of site list k, read from its head.
    std::vector<const SITEINFO*> Sites(int k) const {
        std::vector<const SITEINFO*> out;
        for (const SITEINFO* s = dp.m_ppSiteHead[k]->pNext; s; s = s->pNext) out.push_back(s);
        return out;
    }

    CGibbsDP dp;

private:
    std::vector<std::vector<double>> m_matrices;
    std::vector<double*> m_pointers;
};

}  // namespace testutil

#endif
