// Picking matrices by ID or name (--motif-ids): the order of the list, the
// @FILE form, and the errors for names found nowhere or more than once.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "TestUtil.h"
#include "motifs/MotifSelection.h"

namespace {

MotifMatrix Matrix(const std::string& id, const std::string& name, double a) {
    MotifMatrix m;
    m.id = id;
    m.name = name;
    m.width = 1;
    m.rows = {a, 1, 1, 1};
    return m;
}

const std::vector<MotifMatrix> kAll = {
    Matrix("MA0212.1", "bcd", 1), Matrix("MA0049.1", "hb", 2), Matrix("MA0452.3", "Kr", 3),
    Matrix("MA0447.1", "gt", 4),  Matrix("MA9999.1", "hb", 5), Matrix("MA0213.1", "MA0212.1", 6),
};

std::vector<double> Picked(const std::vector<MotifMatrix>& picked) {
    std::vector<double> out;
    for (const MotifMatrix& m : picked) out.push_back(m.rows[0]);
    return out;
}

std::string Error(const std::string& list) {
    try {
        SelectMotifs(kAll, list, "c.txt");
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

TEST(MotifSelection, PicksByIdThenNameInTheListsOrder) {
    EXPECT_EQ(Picked(SelectMotifs(kAll, "", "c.txt")), (std::vector<double>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(Picked(SelectMotifs(kAll, "MA0447.1,Kr, bcd ,MA0212.1,MA0049.1,MA0447.1", "c.txt")),
              (std::vector<double>{4, 3, 1, 1, 2, 4}));  // an ID comes before a name equal to it
    testutil::TempDir dir;
    std::string list = testutil::WriteFile(dir.Path("ids"), "\xEF\xBB\xBF  gt\r\n\n  MA0049.1 \nMA0213.1");
    EXPECT_EQ(Picked(SelectMotifs(kAll, "@" + list, "c.txt")), (std::vector<double>{4, 2, 6}));
}

TEST(MotifSelection, Errors) {
    EXPECT_EQ(Error("MA0212.1,MA0451.2"),
              "--motif-ids: no matrix of motif file c.txt has the ID or name 'MA0451.2'; "
              "closest: MA0452.3, MA0447.1, MA0212.1");
    EXPECT_EQ(Error("KR"), "--motif-ids: no matrix of motif file c.txt has the ID or name 'KR'; closest: Kr, hb, gt");
    EXPECT_EQ(
        Error("hb"),
        "--motif-ids: 'hb' is the name of 2 matrices of motif file c.txt (MA0049.1, MA9999.1); pick one by its ID");
    EXPECT_NE(Error("bcd,,hb").find("an empty entry"), std::string::npos);
    EXPECT_NE(Error("bcd,").find("an empty entry"), std::string::npos);

    testutil::TempDir dir;
    std::string list = testutil::WriteFile(dir.Path("ids"), "bcd\n\nnope\n");
    EXPECT_EQ(Error("@" + list).rfind("--motif-ids file " + list + ", line 3: no matrix", 0), 0u) << Error("@" + list);
    std::string blank = testutil::WriteFile(dir.Path("blank"), "\n  \n");
    EXPECT_EQ(Error("@" + blank), "--motif-ids file " + blank + " names no motif");
    EXPECT_EQ(Error("@" + dir.Path("missing")),
              "can't open --motif-ids file " + dir.Path("missing") + ": No such file or directory");
}

TEST(MotifSelection, EditDistance) {
    EXPECT_EQ(EditDistance("", ""), 0u);
    EXPECT_EQ(EditDistance("abc", ""), 3u);
    EXPECT_EQ(EditDistance("kitten", "sitting"), 3u);
    EXPECT_EQ(EditDistance("MA0451.2", "MA0452.3"), 2u);
}

}  // namespace
