// Picking matrices by ID or name (--motif-ids): the order of the list, the
// @FILE form, case, versions, and the errors for names found nowhere or
// more than once.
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
    EXPECT_EQ(Error("KRR"), "--motif-ids: no matrix of motif file c.txt has the ID or name 'KRR'; closest: Kr, bcd, hb");
    // Every entry in error at once, one line each.
    EXPECT_EQ(Error("nope,Kr,hb,KRR"),
              "--motif-ids: no matrix of motif file c.txt has the ID or name 'nope'; closest: bcd, hb, Kr\n"
              "--motif-ids: 'hb' is the name of 2 matrices of motif file c.txt (MA0049.1, MA9999.1); pick one by its ID\n"
              "--motif-ids: no matrix of motif file c.txt has the ID or name 'KRR'; closest: Kr, bcd, hb");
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

// Case ignored when that is unambiguous, an ID without its version, and
// IDs the file gives twice.
TEST(MotifSelection, CaseVersionsAndSharedIds) {
    const std::vector<MotifMatrix> all = {
        Matrix("MA0212.1", "bcd", 1), Matrix("MA0212.3", "bcd3", 2), Matrix("MA0212.2", "bcd2", 3),
        Matrix("MA0300.9", "a9", 4),  Matrix("MA0300.10", "a10", 5), Matrix("M1", "Kr", 6),
        Matrix("M2", "kr", 7),        Matrix("M3", "Gt", 8),         Matrix("MA0049.1", "hb", 9),
        Matrix("MA0049.1", "Hb2", 10), Matrix("A1", "x", 11),        Matrix("A1", "x", 12),
    };
    struct Case {
        std::string list;
        std::vector<double> picked;  // empty: an error holding message
        std::string message;         // the error, or the note for a pick
    };
    const std::vector<Case> cases = {
        {"Kr,kr,gt,GT,m3,BCD3", {6, 7, 8, 8, 8, 2}, ""},
        {"MA0212", {2}, "--motif-ids: 'MA0212' is taken as MA0212.3, the newest version in motif file c.txt"},
        {"ma0300", {5}, "--motif-ids: 'ma0300' is taken as MA0300.10, the newest version in motif file c.txt"},
        {"MA0212.2,a9", {3, 4}, ""},
        {"KR", {}, "'KR' matches 2 matrices of motif file c.txt when case is ignored (M1 Kr, M2 kr); write it as the file does"},
        {"MA0049.1", {}, "'MA0049.1' is the ID of 2 matrices of motif file c.txt (named hb, Hb2); pick one by its name"},
        {"MA0049", {}, "'MA0049' is taken as MA0049.1, which is the ID of 2 matrices of motif file c.txt (named hb, Hb2)"},
        {"A1", {}, "'A1' is the ID of 2 matrices of motif file c.txt; give the matrices different IDs in the file"},
        {"MA0212.4", {}, "has the ID or name 'MA0212.4'; closest: MA0212.1, MA0212.3, MA0212.2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        std::vector<std::string> notes;
        try {
            std::vector<double> picked = Picked(SelectMotifs(all, c.list, "c.txt", &notes));
            EXPECT_EQ(picked, c.picked);
            EXPECT_EQ(notes, c.message.empty() ? std::vector<std::string>() : std::vector<std::string>{c.message});
        } catch (const std::runtime_error& e) {
            EXPECT_TRUE(c.picked.empty()) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(MotifSelection, EditDistance) {
    EXPECT_EQ(EditDistance("", ""), 0u);
    EXPECT_EQ(EditDistance("abc", ""), 3u);
    EXPECT_EQ(EditDistance("kitten", "sitting"), 3u);
    EXPECT_EQ(EditDistance("MA0451.2", "MA0452.3"), 2u);
}

}  // namespace
