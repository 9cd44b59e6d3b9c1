// Small helpers shared by the unit tests: a temporary folder that removes
// itself, writing a file byte for byte, and a model and sequence set up by
// hand with in-memory weight matrices for the numeric stages.
#ifndef FEROLITH_TESTS_TESTUTIL_H
#define FEROLITH_TESTS_TESTUTIL_H

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "ReferenceScan.h"
#include "scanner/ScanModel.h"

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

// The text in gzip format, in memory.
inline std::string Gzip(const std::string& text) {
    z_stream z{};
    if (deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) throw std::runtime_error("deflateInit2");
    std::string out(deflateBound(&z, text.size()) + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef*>(&out[0]);
    z.avail_out = static_cast<uInt>(out.size());
    int status = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    if (status != Z_STREAM_END) throw std::runtime_error("deflate");
    return out;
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

// A model built from K weight matrices given in memory (rows of
// probabilities A, C, G, T, taken as they are) and a module length L, with
// a current sequence for the scan's stages to read. The decoded sites of every DecodeSites call through Decode
// are collected in sites.
class TestScanner {
public:
    TestScanner(const std::vector<std::vector<double>>& matrices, int bothStrands, int L = 200)
        : m_matrices(matrices), m_both(bothStrands) {
        Build(L);
    }
    TestScanner(const TestScanner&) = delete;
    TestScanner& operator=(const TestScanner&) = delete;

    int K() const { return static_cast<int>(m_matrices.size()); }
    int Stride() const { return static_cast<int>(m_model->layout.Stride()); }
    // The current sequence under the current model.
    const reference::Subject& subject() const { return *m_subject; }
    const ScanModel& model() const { return *m_model; }

    // Makes seq the current sequence and builds its background model.
    void SetSequence(const std::string& seq) {
        m_seq = seq;
        m_subject.reset();
        m_subject = std::make_unique<reference::Subject>(*m_model, seq);
    }

    // The position score table of the current sequence.
    std::vector<double> ScoreTable() { return reference::WholeScoreTable(*m_subject); }

    // The mixture weights of a run with module length L; the model takes L.
    std::vector<double> Weights(int L) {
        if (L != m_model->moduleLen) {
            Build(L);
            if (m_hasSeq) SetSequence(m_seq);
        }
        return m_model->weight;
    }

    // The sites of matrix k decoded so far, in the order decoded.
    std::vector<const SiteResult*> Sites(int k) const {
        std::vector<const SiteResult*> out;
        for (const SiteResult& s : sites)
            if (s.motif == k) out.push_back(&s);
        return out;
    }

    std::vector<SiteResult> sites;

private:
    void Build(int L) {
        std::vector<MotifMatrix> mm;
        for (const auto& m : m_matrices) {
            MotifMatrix x;
            x.width = static_cast<int>(m.size() / 4);
            x.rows = m;
            mm.push_back(x);
        }
        m_subject.reset();
        m_model = std::make_unique<ScanModel>(ScanModel::FromProbabilities(mm, L, 0.0005, m_both));
        m_subject = std::make_unique<reference::Subject>(*m_model, m_seq);
        m_hasSeq = !m_seq.empty();
    }

    std::vector<std::vector<double>> m_matrices;
    int m_both;
    std::string m_seq;
    bool m_hasSeq = false;
    std::unique_ptr<ScanModel> m_model;
    std::unique_ptr<reference::Subject> m_subject;
};

}  // namespace testutil

#endif
