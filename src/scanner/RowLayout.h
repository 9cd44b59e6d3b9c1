// RowLayout: how the score row of one sequence position is laid out for
// K matrices, and how many rows the scan computes at a time. Column 2k
// holds the score of matrix k's word ending at the position on the forward
// strand, column 2k + 1 its reverse complement's, column 2K the background
// score of the position; rows lie Stride() numbers apart.
#ifndef FEROLITH_SCANNER_ROWLAYOUT_H
#define FEROLITH_SCANNER_ROWLAYOUT_H

#include <cstddef>

class RowLayout {
public:
    explicit RowLayout(int K) : m_K(K), m_stride(static_cast<size_t>(2 * K + 1)) {}

    int K() const { return m_K; }
    size_t Stride() const { return m_stride; }
    static int Forward(int k) { return 2 * k; }
    static int Reverse(int k) { return 2 * k + 1; }
    int Background() const { return 2 * m_K; }
    // Where row r starts in a stretch of rows.
    size_t Offset(int r) const { return static_cast<size_t>(r) * m_stride; }
    // Rows of one block: 256, fewer when the matrices are many, so that a
    // block stays near 64 KB or less.
    int BlockRows() const {
        int rows = 8192 / static_cast<int>(m_stride);
        if (rows > 256) rows = 256;
        if (rows < 4) rows = 4;
        return rows;
    }

private:
    int m_K;
    size_t m_stride;
};

#endif
