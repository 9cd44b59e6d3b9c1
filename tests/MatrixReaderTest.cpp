// The weight-matrix reader: the row layouts it accepts, the normalisation
// with its row pseudocount, and the errors that stop a run, each naming
// the file and, where it applies, the block and the line.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "TestUtil.h"
#include "motifs/MotifCollection.h"
#include "scanner/ScanModel.h"

namespace matrix_reader_test {

// Filled by ReadPwm: when error is empty, widths and rows hold one entry per motif, in file order;
// when the reader refused the file, error holds its message and nothing was pushed.
struct Matrices {
    std::string error;  // the message when the reader refused the file
    std::vector<int> widths;
    // The probabilities the scan model holds, position after position, four entries a position.
    std::vector<std::vector<double>> rows;  // per motif, width x 4 entries
};

// Reads path as the weight-matrix file of a run with K motifs.
Matrices ReadPwm(const std::string& path, int K) {
    // The file goes the way a run takes it: read, counted against K, then built into a ScanModel,
    // so the rows are the model's normalised ones and an error from any of the three steps lands
    // in error.
    Matrices out;
    try {
        std::vector<MotifMatrix> read = ReadInputPWM(path);
        CheckMatrixCount(read, K, path);
        ScanModel model(read, 200, 0.0005, 1);
        for (int k = 0; k < K; k++) {
            out.widths.push_back(model.width[k]);
            out.rows.push_back(model.matrix[k]);
        }
    } catch (const std::runtime_error& e) {
        out.error = e.what();
    }
    return out;
}

// The probabilities a row of four numbers as written in the file becomes.
std::vector<double> Normalised(std::vector<std::vector<double>> rows) {
    // The expected value for each entry x of a row summing to s is (x + 0.0025 s) / (1.01 s): each
    // of the four entries gets 0.0025 s, so the row total becomes 1.01 s and the row still sums to
    // 1.
    std::vector<double> out;
    for (const auto& v : rows) {
        // Summed one addition at a time in column order; RowLayouts compares these with EXPECT_EQ,
        // so the rounding has to come out bit for bit.
        double s = 0;
        s = s + v[0];
        s = s + v[1];
        s = s + v[2];
        s = s + v[3];
        for (double x : v) out.push_back((x + 0.0025 * s) / (1.01 * s));
    }
    return out;
}

// Row 1,1,1,1 has s = 4, so each entry is (1 + 0.01) / 4.04 = 0.25; row 10,0,0,0 has s = 10,
// giving 10.025 / 10.1 for A and 0.025 / 10.1 for the rest.
TEST(MatrixReader, NormalisationWithRowPseudocount) {
    testutil::TempDir dir;
    Matrices m = ReadPwm(testutil::WriteFile(dir.Path("m.pwm"), ">2\n1\t1\t1\t1\n10\t0\t0\t0\n"), 1);
    ASSERT_EQ(m.error, "");
    ASSERT_EQ(m.rows.size(), 1u);
    ASSERT_EQ(m.rows[0].size(), 8u);
    for (int c = 0; c < 4; c++) EXPECT_DOUBLE_EQ(m.rows[0][c], 0.25);
    EXPECT_DOUBLE_EQ(m.rows[0][4], 10.025 / 10.1);
    for (int c = 5; c < 8; c++) EXPECT_DOUBLE_EQ(m.rows[0][c], 0.025 / 10.1);
    // Counts and frequencies of the same proportions give the same matrix.
    Matrices f = ReadPwm(testutil::WriteFile(dir.Path("f.pwm"), ">2\n0.25\t0.25\t0.25\t0.25\n1\t0\t0\t0\n"), 1);
    ASSERT_EQ(f.error, "");
    for (int e = 0; e < 8; e++) EXPECT_DOUBLE_EQ(f.rows[0][e], m.rows[0][e]) << "entry " << e;
}

// One accepted file text, the K it is read with, and the widths and raw numbers each motif must
// come out as.
struct Layout {
    const char* what;
    std::string text;
    int K;
    std::vector<int> widths;
    // The numbers each motif's rows are to be read as, before normalisation.
    std::vector<std::vector<std::vector<double>>> numbers;
};

TEST(MatrixReader, RowLayouts) {
    // The header name and the row's trailing field are 3000 letters, and the row's first field
    // carries 2000 leading zeros.
    const std::string longName(3000, 'n');
    std::string twelve = ">12 BCD_MA0212\n";
    for (int j = 0; j < 12; j++) twelve += "3\t1\t0\t6\n";
    // Each row is read by tab-separated fields: an empty field or one that is not a plain number
    // counts as 0, missing fields as 0, and fields past the fourth are dropped, as the expected
    // numbers show.
    const std::vector<Layout> layouts = {
        {"counts", ">2\n10\t2\t3\t5\n0\t0\t7\t1\n", 1, {2}, {{{10, 2, 3, 5}, {0, 0, 7, 1}}}},
        {"frequencies", ">1\n0.7\t0.1\t0.1\t0.1\n", 1, {1}, {{{0.7, 0.1, 0.1, 0.1}}}},
        {"leading tab", ">1\n\t1\t2\t3\t4\n", 1, {1}, {{{1, 2, 3, 4}}}},
        {"two tabs in a row", ">1\n1\t\t2\t3\t4\n", 1, {1}, {{{1, 0, 2, 3}}}},
        {"spaces do not separate", ">1\n1 2 3 4\n", 1, {1}, {{{1, 0, 0, 0}}}},
        {"fewer than four fields", ">1\n1\t2\n", 1, {1}, {{{1, 2, 0, 0}}}},
        {"anything after the fourth field", ">1\n1\t2\t3\t4\t99\tname\n", 1, {1}, {{{1, 2, 3, 4}}}},
        {"CRLF", ">2 name\r\n1\t2\t3\t4\r\n5\t6\t7\t8\r\n", 1, {2}, {{{1, 2, 3, 4}, {5, 6, 7, 8}}}},
        {"extra rows after a block", ">1\n1\t2\t3\t4\n5\t6\t7\t8\n9\t9\t9\t9\n>1\n4\t3\t2\t1\n0\t0\t0\t0\n", 2, {1, 1},
         {{{1, 2, 3, 4}}, {{4, 3, 2, 1}}}},
        {"text lines outside blocks", "MOTIF one\nsource: test\n>1\n1\t2\t3\t4\n\nbetween\n>1\n4\t3\t2\t1\nthe end\n", 2,
         {1, 1}, {{{1, 2, 3, 4}}, {{4, 3, 2, 1}}}},
        {"a name after the width", twelve, 1, {12}, {std::vector<std::vector<double>>(12, {3, 1, 0, 6})}},
        {"blanks before the width", ">  3\tname\n1\t1\t1\t1\n2\t2\t2\t2\n3\t3\t3\t3\n", 1, {3},
         {{{1, 1, 1, 1}, {2, 2, 2, 2}, {3, 3, 3, 3}}}},
        {"last row without a final line feed", ">1\n1\t2\t3\t4", 1, {1}, {{{1, 2, 3, 4}}}},
        {"a row line beginning with '>' is a row", ">2\n>1\t1\t1\t1\n1\t2\t3\t4\n", 1, {2}, {{{0, 1, 1, 1}, {1, 2, 3, 4}}}},
        {"long lines are read whole", ">1 " + longName + "\n" + std::string(2000, '0') + "1\t2\t3\t4\t" + longName + "\n", 1,
         {1}, {{{1, 2, 3, 4}}}},
        {"widths of several motifs", ">3\n1\t0\t0\t0\n0\t1\t0\t0\n0\t0\t1\t0\n>1\n0\t0\t0\t1\n", 2, {3, 1},
         {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}, {{0, 0, 0, 1}}}},
        // A byte-order mark in front of the first header must not hide it.
        {"UTF-8 byte-order mark", "\xEF\xBB\xBF>1\n1\t2\t3\t4\n>1\n4\t3\t2\t1\n", 2, {1, 1},
         {{{1, 2, 3, 4}}, {{4, 3, 2, 1}}}},
    };
    // Every case overwrites the same m.pwm.
    testutil::TempDir dir;
    for (const Layout& l : layouts) {
        SCOPED_TRACE(l.what);
        Matrices m = ReadPwm(testutil::WriteFile(dir.Path("m.pwm"), l.text), l.K);
        // ASSERT ends the whole test at the first layout refused, since a refused file has no rows
        // to compare.
        ASSERT_EQ(m.error, "");
        EXPECT_EQ(m.widths, l.widths);
        // The bound on rows.size() keeps the index in range when the widths already differ.
        for (int k = 0; k < l.K && k < static_cast<int>(m.rows.size()); k++)
            EXPECT_EQ(m.rows[k], Normalised(l.numbers[k])) << "motif " << k + 1;
    }
}

// A refused file text, its K, and the words its one-line message must contain.
struct Failure {
    const char* what;
    std::string text;
    int K;
    std::vector<std::string> mentions;  // besides the file's name
};

// The widths and the "line N" numbers count from 1; line numbers count every line of the file,
// text and blank lines included.
TEST(MatrixReader, ErrorsNameFileBlockAndLine) {
    const std::vector<Failure> failures = {
        {"fewer blocks than K", ">1\n1\t1\t1\t1\n>1\n1\t1\t1\t1\n", 3, {"holds 2 matrices, but -K is 3"}},
        {"more blocks than K", ">1\n1\t1\t1\t1\n>1\n1\t1\t1\t1\n", 1, {"holds 2 matrices, but -K is 1"}},
        {"no block at all", "just text\n", 1, {"holds 0 matrices, but -K is 1"}},
        {"a width that is not a number", ">1\n1\t1\t1\t1\n\n>MA0001 name\n1\t1\t1\t1\n", 2, {"block 2", "line 4"}},
        {"a width of 0", ">0\n", 1, {"block 1", "line 1"}},
        {"a negative width", "text\n>-2\n1\t1\t1\t1\n", 1, {"block 1", "line 2"}},
        {"a block cut short", ">1\n1\t1\t1\t1\n>3\n1\t1\t1\t1\n", 2, {"block 2", "line 3"}},
        {"a header without rows at the end", ">1\n1\t1\t1\t1\n>2", 2, {"block 2", "line 3"}},
        {"a row summing to 0", ">2\n1\t1\t1\t1\n0\t0\t0\t0\n", 1, {"block 1", "line 3"}},
        {"a row of text", ">1\n1\t1\t1\t1\n>1\nA\tC\tG\tT\n", 2, {"block 2", "line 4"}},
        {"a negative number", ">1\n1\t1\t1\t1\n>2\n1\t1\t1\t1\n1\t-1\t5\t1\n", 2, {"block 2", "line 5"}},
    };
    testutil::TempDir dir;
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.what);
        std::string path = testutil::WriteFile(dir.Path("bad.pwm"), f.text);
        Matrices m = ReadPwm(path, f.K);
        // ASSERT stops the loop at the first file the reader accepted, since the checks below only
        // mean something for a message.
        ASSERT_NE(m.error, "") << "the file was accepted";
        EXPECT_NE(m.error.find(path), std::string::npos) << m.error;
        for (const std::string& word : f.mentions) EXPECT_NE(m.error.find(word), std::string::npos) << m.error;
        EXPECT_EQ(m.error.find('\n'), std::string::npos) << "one line: " << m.error;
        // The --motifs hint belongs only to files recognised as collections, tested next.
        EXPECT_EQ(m.error.find("--motifs"), std::string::npos) << "not a collection: " << m.error;
    }
}

// A motif collection given to -M fails as a -M file; the message goes on
// to say what it is and how to read it.
TEST(MatrixReader, ACollectionGivenToMIsPointedToMotifs) {
    // The collection files shipped under the source tree, found through FEROLITH_SOURCE_DIR.
    const std::string data = std::string(FEROLITH_SOURCE_DIR) + "/tests/data/motifs/";
    const struct {
        std::string file;
        const char* format;
        const char* historic;  // what the -M reading says first
    } cases[] = {
        {"eve4.transfac", "TRANSFAC", "holds 0 matrices, but -K is 3"},
        {"eve4.meme", "MEME", "holds 0 matrices, but -K is 3"},
        {"eve4.jaspar", "JASPAR", "the header gives the width 0"},
        {"eve4.pfm", "JASPAR", "the header gives the width 0"},
        {"eve4.motif", "HOMER", "the header gives the width 0"},
        {"eve4.cb", "Cluster-Buster", "the header gives the width 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = data + c.file;
        Matrices m = ReadPwm(path, 3);
        // rfind from position 0 only matches at the start, so this checks the prefix.
        EXPECT_EQ(m.error.rfind("weight-matrix file " + path, 0), 0u) << m.error;
        const std::string hint = std::string("; it looks like a ") + c.format +
                                 " motif collection: give it with --motifs " + path +
                                 " instead of -M (and pick matrices with --motif-ids)";
        // Each collection first fails the way any -M file would, with the count or width message
        // given here.
        size_t historic = m.error.find(c.historic);
        EXPECT_NE(historic, std::string::npos) << m.error;
        // The first occurrence of the hint sits exactly at the end, so the message ends with it; a
        // missing hint gives npos and fails too.
        EXPECT_EQ(m.error.find(hint), m.error.size() - hint.size()) << m.error;
    }
}

// The message names the path and carries the system's text for a missing file.
TEST(MatrixReader, MissingFileIsAnError) {
    testutil::TempDir dir;
    std::string path = dir.Path("missing.pwm");
    Matrices m = ReadPwm(path, 1);
    EXPECT_NE(m.error.find(path), std::string::npos) << m.error;
    EXPECT_NE(m.error.find("No such file or directory"), std::string::npos) << m.error;

    // No file name at all.
    EXPECT_THROW(ReadInputPWM(""), std::runtime_error);
}

}  // namespace matrix_reader_test
