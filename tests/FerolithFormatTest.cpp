// The -M layout read by the motif module must match the scanner's own
// weight-matrix reader byte for byte: the same matrices (after the row
// normalisation) from every file it accepts, and the same message for
// every file it refuses. Both read each case here.
#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "TestUtil.h"
#include "motifs/MotifCollection.h"
#include "scanner/GibbsDP.h"

namespace {

struct Outcome {
    std::string error;
    std::vector<std::vector<double>> matrices;  // normalised rows
};

Outcome OldReader(const std::string& path, int K) {
    CGibbsDP dp;
    dp.m_nMotifNum = K;
    dp.m_pMotifWidth = new int[K]();
    dp.m_strPWMFile = path.c_str();
    std::vector<double*> table(K, nullptr);
    Outcome out;
    try {
        dp.ReadInputPWM(table.data());
        for (int k = 0; k < K; k++) out.matrices.emplace_back(table[k], table[k] + 4 * dp.m_pMotifWidth[k]);
    } catch (const std::runtime_error& e) {
        out.error = e.what();
    }
    for (double* m : table) delete[] m;
    return out;
}

// The new reader's matrices, normalised as the scan model does it.
Outcome NewReader(const std::string& path) {
    Outcome out;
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
            out.matrices.push_back(p);
        }
    } catch (const std::runtime_error& e) {
        out.error = e.what();
    }
    return out;
}

TEST(FerolithFormat, MatchesTheScannerReader) {
    std::string twelve = ">12 BCD_MA0212\n";
    for (int j = 0; j < 12; j++) twelve += "3\t1\t0\t6\n";
    const std::string longName(3000, 'n');
    const std::vector<std::string> texts = {
        // accepted
        ">2\n10\t2\t3\t5\n0\t0\t7\t1\n",
        ">1\n0.7\t0.1\t0.1\t0.1\n",
        ">1\n\t1\t2\t3\t4\n",
        ">1\n1\t\t2\t3\t4\n",
        ">1\n1 2 3 4\n",
        ">1\n1\t2\n",
        ">1\n1\t2\t3\t4\t99\tname\n",
        ">2 name\r\n1\t2\t3\t4\r\n5\t6\t7\t8\r\n",
        ">1\n1\t2\t3\t4\n5\t6\t7\t8\n9\t9\t9\t9\n>1\n4\t3\t2\t1\n0\t0\t0\t0\n",
        "MOTIF one\nsource: test\n>1\n1\t2\t3\t4\n\nbetween\n>1\n4\t3\t2\t1\nthe end\n",
        twelve,
        ">  3\tname\n1\t1\t1\t1\n2\t2\t2\t2\n3\t3\t3\t3\n",
        ">1\n1\t2\t3\t4",
        ">2\n>1\t1\t1\t1\n1\t2\t3\t4\n",
        ">1 " + longName + "\n" + std::string(2000, '0') + "1\t2\t3\t4\t" + longName + "\n",
        ">3\n1\t0\t0\t0\n0\t1\t0\t0\n0\t0\t1\t0\n>1\n0\t0\t0\t1\n",
        std::string(">1\n1\t2\0009\t3\t4\n", 13),  // a NUL byte ends the line's text
        ">1\n0x10\t1e2\t.5\t+3\n",
        ">1\n1e-300\t0\t0\t0\n",
        // refused
        ">1\n1\t1\t1\t1\n\n>MA0001 name\n1\t1\t1\t1\n",
        ">0\n",
        "text\n>-2\n1\t1\t1\t1\n",
        ">1\n1\t1\t1\t1\n>3\n1\t1\t1\t1\n",
        ">1\n1\t1\t1\t1\n>2",
        ">2\n1\t1\t1\t1\n0\t0\t0\t0\n",
        ">1\n1\t1\t1\t1\n>1\nA\tC\tG\tT\n",
        ">1\n1\t1\t1\t1\n>2\n1\t1\t1\t1\n1\t-1\t5\t1\n",
        ">1\nnan\t1\t1\t1\n",
        ">1\n1\tinf\t1\t1\n",
        ">1\n1e308\t1e308\t0\t0\n",
        ">1\n1e-320\t0\t0\t0\n",
    };
    testutil::TempDir dir;
    for (size_t i = 0; i < texts.size(); i++) {
        SCOPED_TRACE("case " + std::to_string(i) + ": " + texts[i].substr(0, 60));
        std::string path = testutil::WriteFile(dir.Path("m.pwm"), texts[i]);
        Outcome now = NewReader(path);
        Outcome before = OldReader(path, now.error.empty() ? static_cast<int>(now.matrices.size()) : 1);
        EXPECT_EQ(now.error, before.error);
        EXPECT_EQ(now.matrices, before.matrices);
    }
}

TEST(FerolithFormat, MissingFilesByteOrderMarkAndGzip) {
    testutil::TempDir dir;
    for (const std::string& path : {dir.Path("missing.pwm"), std::string(""), dir.Path()}) {
        SCOPED_TRACE(path);
        Outcome now = NewReader(path);
        EXPECT_EQ(now.error, OldReader(path, 1).error);
        EXPECT_NE(now.error, "");
    }
    // Where the two readers part: a byte-order mark is skipped (the
    // scanner's reader took the first header for text and lost the first
    // matrix), and a gzip file is read unpacked.
    const std::string text = ">2\n1\t2\t3\t4\n5\t6\t7\t8\n>1\n1\t1\t1\t1\n";
    Outcome plain = NewReader(testutil::WriteFile(dir.Path("plain"), text));
    ASSERT_EQ(plain.matrices.size(), 2u);
    EXPECT_EQ(NewReader(testutil::WriteFile(dir.Path("bom"), "\xEF\xBB\xBF" + text)).matrices, plain.matrices);
    ASSERT_EQ(system(("gzip -c " + dir.Path("plain") + " > " + dir.Path("m.gz")).c_str()), 0);
    EXPECT_EQ(NewReader(dir.Path("m.gz")).matrices, plain.matrices);

    // A file without blocks is no error here: the caller compares the
    // count with -K, as the scanner's reader does.
    EXPECT_TRUE(ReadWeightMatrixFile(testutil::WriteFile(dir.Path("t"), "just text\n")).empty());
}

}  // namespace
