// Reading the weight-matrix file: blocks of a header line ">" + width and
// width rows of four tab-separated numbers (A, C, G, T), kept as read; the
// scan model turns each row into probabilities with a row pseudocount.
// The file is parsed into temporaries and returned only when it is sound.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "MatrixReader.h"

namespace {

// Splits one row line into its four fields. A field starts at the line's
// first character or at the tab that ended the previous field, and runs to
// the next tab or line feed after its own first character (or to the end of
// the line); its text converts as by atof, so an empty field reads 0 and a
// leading tab is skipped. A line with fewer fields reads 0 for the rest.
void SplitRow(const char* line, double* out) {
    size_t start = 0;
    std::string field;
    for (int f = 0; f < 4; f++) {
        if (line[start] == '\0') {
            out[f] = 0;
            continue;
        }
        size_t end = start + 1;
        while (line[end] != '\0' && line[end] != '\t' && line[end] != '\n') end++;
        field.assign(line + start, end - start);
        out[f] = atof(field.c_str());
        start = end;
    }
}

class LineFile {
public:
    explicit LineFile(FILE* f) : m_f(f) {}
    ~LineFile() {
        free(m_buf);
        if (m_f) fclose(m_f);
    }
    LineFile(const LineFile&) = delete;
    LineFile& operator=(const LineFile&) = delete;
    // The next line with its line feed, or null at the end of the file.
    const char* Next() {
        if (getline(&m_buf, &m_cap, m_f) < 0) return nullptr;
        m_nLine++;
        return m_buf;
    }
    int LineNumber() const { return m_nLine; }
    FILE* File() const { return m_f; }

private:
    FILE* m_f;
    char* m_buf = nullptr;
    size_t m_cap = 0;
    int m_nLine = 0;
};

}  // namespace

std::vector<MotifMatrix> ReadInputPWM(const std::string& path) {
    std::string where = std::string("weight-matrix file ") + path;
    errno = 0;
    FILE* f = fopen(path.c_str(), "r");
    if (!f) throw std::runtime_error("can't open " + where + ": " + strerror(errno));
    LineFile in(f);

    std::vector<MotifMatrix> blocks;
    const char* line;
    while ((line = in.Next()) != nullptr) {
        if (in.LineNumber() == 1 && strncmp(line, "\xEF\xBB\xBF", 3) == 0) line += 3;  // UTF-8 byte-order mark
        if (line[0] != '>') continue;
        std::string block = where + ", block " + std::to_string(blocks.size() + 1);
        int headerLine = in.LineNumber();
        MotifMatrix m;
        m.width = atoi(line + 1);
        if (m.width < 1)
            throw std::runtime_error(block + ", line " + std::to_string(headerLine) +
                                     ": the header gives the width " + std::to_string(m.width) +
                                     "; a width must be a number of at least 1");
        for (int j = 0; j < m.width; j++) {
            line = in.Next();
            if (!line) {
                if (ferror(in.File())) break;
                throw std::runtime_error(block + " (line " + std::to_string(headerLine) +
                                         "): the file ends after " + std::to_string(j) + " of its " +
                                         std::to_string(m.width) + " rows");
            }
            double row[4];
            SplitRow(line, row);
            std::string at = block + ", line " + std::to_string(in.LineNumber()) + ": ";
            for (double v : row) {
                if (!std::isfinite(v)) throw std::runtime_error(at + "the row holds a number that is not finite");
                if (v < 0) throw std::runtime_error(at + "the row holds a negative number");
            }
            double sum = 0;
            for (double v : row) sum += v;
            if (!(sum > 0)) throw std::runtime_error(at + "the row's four numbers sum to 0");
            // The row's probabilities are (v + 0.0025 sum) / (1.01 sum):
            // neither product may overflow or lose its precision.
            if (!std::isfinite(1.01 * sum)) throw std::runtime_error(at + "the row's numbers are too large");
            if (!(0.0025 * sum >= std::numeric_limits<double>::min()))
                throw std::runtime_error(at + "the row's numbers are too small");
            m.rows.insert(m.rows.end(), row, row + 4);
        }
        if (ferror(in.File())) break;
        blocks.push_back(std::move(m));
    }
    if (ferror(in.File())) throw std::runtime_error("can't read " + where + ": " + strerror(errno));
    return blocks;
}

void CheckMatrixCount(const std::vector<MotifMatrix>& matrices, int K, const std::string& path) {
    if (static_cast<int>(matrices.size()) != K)
        throw std::runtime_error("weight-matrix file " + path + " holds " + std::to_string(matrices.size()) +
                                 (matrices.size() == 1 ? " matrix" : " matrices") + ", but -K is " +
                                 std::to_string(K));
}
