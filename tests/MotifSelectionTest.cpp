// Picking matrices by ID or name (--motif-ids): the order of the list, the
// @FILE form, case, versions, full factor names with accents, case and
// punctuation aside, and the errors for names found nowhere (with the
// names most like them) or more than once.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "TestUtil.h"
#include "motifs/MotifCollection.h"
#include "motifs/MotifSelection.h"

namespace motif_selection_test {

// Builds a matrix with one column (width 1) whose four row values are a, 1, 1, 1. Only the first
// value differs between matrices, so it serves as a tag that tells which matrix was picked.
MotifMatrix Matrix(const std::string& id, const std::string& name, double a, const std::string& description = "") {
    MotifMatrix m;
    m.id = id;
    m.name = name;
    m.description = description;
    m.width = 1;
    m.rows = {a, 1, 1, 1};
    return m;
}

// Tags 1 to 6 follow the collection's order. The name "hb" belongs to both tag 2 and tag 5, and
// tag 6 is named after tag 1's ID.
const std::vector<MotifMatrix> kAll = {
    Matrix("MA0212.1", "bcd", 1), Matrix("MA0049.1", "hb", 2), Matrix("MA0452.3", "Kr", 3),
    Matrix("MA0447.1", "gt", 4),  Matrix("MA9999.1", "hb", 5), Matrix("MA0213.1", "MA0212.1", 6),
};

// Turns a selection into its list of tags, so a pick compares as, e.g., {4, 3, 1}.
std::vector<double> Picked(const std::vector<MotifMatrix>& picked) {
    std::vector<double> out;
    for (const MotifMatrix& m : picked) out.push_back(m.rows[0]);
    return out;
}

// Returns the message of the runtime_error that SelectMotifs throws for the list, or "" when the
// list selects without error. The name "c.txt" is only passed through and shows up in the
// messages.
std::string Error(const std::string& list) {
    try {
        SelectMotifs(kAll, list, "c.txt");
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

TEST(MotifSelection, PicksByIdThenNameInTheListsOrder) {
    // An empty list picks every matrix, in the collection's order.
    EXPECT_EQ(Picked(SelectMotifs(kAll, "", "c.txt")), (std::vector<double>{1, 2, 3, 4, 5, 6}));
    // Trace: MA0447.1 gives 4, Kr gives 3, " bcd " gives 1 once its spaces are trimmed, MA0212.1
    // gives 1, MA0049.1 gives 2, and the repeated MA0447.1 gives 4 again. Repeats are kept and the
    // list's order is followed.
    EXPECT_EQ(Picked(SelectMotifs(kAll, "MA0447.1,Kr, bcd ,MA0212.1,MA0049.1,MA0447.1", "c.txt")),
              (std::vector<double>{4, 3, 1, 1, 2, 4}));  // an ID comes before a name equal to it
    testutil::TempDir dir;
    // The list file starts with a UTF-8 byte order mark, has a CRLF ending, a blank line, padded
    // entries and no final newline. All of these are stripped or skipped, and MA0213.1 picks tag 6
    // by its ID.
    std::string list = testutil::WriteFile(dir.Path("ids"), "\xEF\xBB\xBF  gt\r\n\n  MA0049.1 \nMA0213.1");
    EXPECT_EQ(Picked(SelectMotifs(kAll, "@" + list, "c.txt")), (std::vector<double>{4, 2, 6}));
}

TEST(MotifSelection, Errors) {
    // Only the entry found nowhere is reported, not the valid MA0212.1. Three suggestions follow;
    // MA0452.3 is 2 edits from MA0451.2 (1 to 2, 2 to 3).
    EXPECT_EQ(Error("MA0212.1,MA0451.2"),
              "--motif-ids: no matrix of motif file c.txt has the ID or name 'MA0451.2'; "
              "closest: MA0452.3, MA0447.1, MA0212.1");
    // Kr leads the suggestions for KRR although its case differs.
    EXPECT_EQ(Error("KRR"), "--motif-ids: no matrix of motif file c.txt has the ID or name 'KRR'; closest: Kr, bcd, hb");
    // Every entry in error at once, one line each.
    EXPECT_EQ(Error("nope,Kr,hb,KRR"),
              "--motif-ids: no matrix of motif file c.txt has the ID or name 'nope'; closest: bcd, hb, Kr\n"
              "--motif-ids: 'hb' is the name of 2 matrices of motif file c.txt (MA0049.1, MA9999.1); pick one by its ID\n"
              "--motif-ids: no matrix of motif file c.txt has the ID or name 'KRR'; closest: Kr, bcd, hb");
    // A name that two matrices share is refused, and the error lists their IDs in the file's
    // order.
    EXPECT_EQ(
        Error("hb"),
        "--motif-ids: 'hb' is the name of 2 matrices of motif file c.txt (MA0049.1, MA9999.1); pick one by its ID");
    // An empty entry between commas is an error, not skipped.
    EXPECT_NE(Error("bcd,,hb").find("an empty entry"), std::string::npos);
    // A trailing comma makes an empty entry too.
    EXPECT_NE(Error("bcd,").find("an empty entry"), std::string::npos);

    testutil::TempDir dir;
    std::string list = testutil::WriteFile(dir.Path("ids"), "bcd\n\nnope\n");
    EXPECT_EQ(Error("@" + list).rfind("--motif-ids file " + list + ", line 3: no matrix", 0), 0u) << Error("@" + list);
    std::string blank = testutil::WriteFile(dir.Path("blank"), "\n  \n");
    // A list file of blank or space-only lines is an error, unlike the empty list, which picks
    // everything.
    EXPECT_EQ(Error("@" + blank), "--motif-ids file " + blank + " names no motif");
    // The system's error text follows the file name.
    EXPECT_EQ(Error("@" + dir.Path("missing")),
              "can't open --motif-ids file " + dir.Path("missing") + ": No such file or directory");
}

// Case ignored when that is unambiguous, an ID without its version, and
// IDs the file gives twice.
TEST(MotifSelection, CaseVersionsAndSharedIds) {
    // Versions .1, .3, .2 stand out of order, and .9 against .10 needs a numeric comparison. Kr
    // and kr differ only in case, while Gt is alone under any case. MA0049.1 is one ID with two
    // names, and A1 repeats both its ID and its name.
    const std::vector<MotifMatrix> all = {
        Matrix("MA0212.1", "bcd", 1), Matrix("MA0212.3", "bcd3", 2), Matrix("MA0212.2", "bcd2", 3),
        Matrix("MA0300.9", "a9", 4),  Matrix("MA0300.10", "a10", 5), Matrix("M1", "Kr", 6),
        Matrix("M2", "kr", 7),        Matrix("M3", "Gt", 8),         Matrix("MA0049.1", "hb", 9),
        Matrix("MA0049.1", "Hb2", 10), Matrix("A1", "x", 11),        Matrix("A1", "x", 12),
    };
    // One list with either the tags it picks and its single note, or an empty pick and a piece of
    // the error.
    struct Case {
        std::string list;
        std::vector<double> picked;  // empty: an error holding message
        std::string message;         // the error, or the note for a pick
    };
    // Kr and kr pick exactly, gt and GT fold to Gt, m3 finds ID M3, and BCD3 finds bcd3, all
    // without a note. MA0300 takes .10 (tag 5), which a string comparison would rank below .9.
    // MA0212 takes .3 although .2 stands later in the file.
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
    // On success, both the tags and the notes must match. On a throw, the case must expect no
    // pick, and the message must hold the expected text.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        std::vector<std::string> notes;
        try {
            // Notes are gathered through the optional pointer instead of being thrown.
            std::vector<double> picked = Picked(SelectMotifs(all, c.list, "c.txt", &notes));
            EXPECT_EQ(picked, c.picked);
            // A pick makes either no note or exactly the one expected.
            EXPECT_EQ(notes, c.message.empty() ? std::vector<std::string>() : std::vector<std::string>{c.message});
        } catch (const std::runtime_error& e) {
            EXPECT_TRUE(c.picked.empty()) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

// This is Levenshtein distance: kitten to sitting takes 2 substitutions and 1 insertion. The two
// IDs differ by two substitutions.
TEST(MotifSelection, EditDistance) {
    EXPECT_EQ(EditDistance("", ""), 0u);
    EXPECT_EQ(EditDistance("abc", ""), 3u);
    EXPECT_EQ(EditDistance("kitten", "sitting"), 3u);
    EXPECT_EQ(EditDistance("MA0451.2", "MA0452.3"), 2u);
}

// FoldName lowercases and drops accents, whether precomposed or combining. It removes punctuation
// and spaces, spells Æ, ß and Œ as ae, ss and oe, and keeps Greek letters. Symbols such as × ÷ °
// vanish, leaving "".
TEST(MotifSelection, FoldedNamesAndAbbreviations) {
    struct {
        const char* name;
        const char* folded;
    } const folds[] = {
        {"Krüppel", "kruppel"},      {"KRÜPPEL", "kruppel"},    {"Kru\xCC\x88ppel", "kruppel"},  // a combining accent
        {"Abd-B", "abdb"},           {"su(Hw)", "suhw"},        {"NK7.1", "nk71"},
        {"Æbß Œuvre", "aebssoeuvre"}, {"E(spl)m3-HLH", "esplm3hlh"}, {"αβ-1", "αβ1"},
        {"×÷°", ""},
    };
    for (const auto& f : folds) EXPECT_EQ(FoldName(f.name), f.folded) << f.name;
    struct {
        const char* a;
        const char* b;
        bool abbreviates;
    } const abbreviations[] = {
        {"hb", "hunchback", true}, {"kruppel", "kr", true}, {"bcd", "bicoid", true}, {"gt", "giant", true},
        {"eve", "evenskipped", true}, {"h", "hunchback", false}, {"hkb", "hunchback", false},
        {"kr", "kr", false},       {"m1", "ma02124", false},  {"bcd", "cbd", false},
    };
    // The pairs hold in either order: "kruppel" and "kr" is true. In each true pair, the shorter
    // word's letters appear in order in the longer one. A single letter, identical words and "hkb"
    // (whose k comes after b in hunchback) are false.
    for (const auto& a : abbreviations) EXPECT_EQ(Abbreviates(a.a, a.b), a.abbreviates) << a.a << " " << a.b;
}

// Full factor names where the collection gives them (a description, a
// HOMER name), and names as written elsewhere, pick a matrix when only one
// fits; a note says which.
TEST(MotifSelection, FullNamesWithAccentsCaseAndPunctuationAside) {
    // Only M1 and M2 carry descriptions. Abd-B and abd-A fold to abdb and abda, and E(spl)m3 and
    // Espl-m3 both fold to esplm3.
    const std::vector<MotifMatrix> all = {
        Matrix("M1", "Kr", 1, "Krüppel"),  Matrix("M2", "hb", 2, "hunchback; Hb"), Matrix("M3", "Abd-B", 3),
        Matrix("M4", "abd-A", 4),          Matrix("M5", "Bcd(Homeobox)/Drosophila-Embryos/Homer", 5),
        Matrix("M6", "E(spl)m3", 6),       Matrix("M7", "Espl-m3", 7),
    };
    struct Case {
        std::string list;
        std::vector<double> picked;  // empty: an error holding message
        std::string message;         // the error, or the note for the first pick
    };
    // Kruppel, KRÜPPEL and Hunchback match through the descriptions. "abd a" loses its space and
    // becomes abda. "bcd" is found inside M5's long HOMER name.
    const std::vector<Case> cases = {
        {"Kruppel", {1}, "--motif-ids: 'Kruppel' is taken as M1 Kr (Krüppel) of motif file c.txt"},
        {"KRÜPPEL", {1}, "'KRÜPPEL' is taken as M1 Kr (Krüppel)"},
        {"Hunchback", {2}, "'Hunchback' is taken as M2 hb (hunchback; Hb)"},
        {"AbdB", {3}, "'AbdB' is taken as M3 Abd-B of motif file c.txt"},
        {"abd a", {4}, "'abd a' is taken as M4 abd-A"},
        {"bcd", {5}, "'bcd' is taken as M5 Bcd(Homeobox)/Drosophila-Embryos/Homer"},
        {"Kr,hb", {1, 2}, ""},  // names as the file writes them come first, without a note
        {"esplm3", {}, "'esplm3' matches 2 matrices of motif file c.txt when accents, case and punctuation are "
                       "ignored (M6 E(spl)m3, M7 Espl-m3); write it as the file does"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        std::vector<std::string> notes;
        try {
            EXPECT_EQ(Picked(SelectMotifs(all, c.list, "c.txt", &notes)), c.picked);
            // Only the first note is checked, as a substring.
            if (c.message.empty()) {
                EXPECT_TRUE(notes.empty());
            } else {
                ASSERT_FALSE(notes.empty());
                EXPECT_NE(notes[0].find(c.message), std::string::npos) << notes[0];
            }
        } catch (const std::runtime_error& e) {
            EXPECT_TRUE(c.picked.empty()) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

// A factor's full name where the collection gives only symbols (JASPAR's
// insect collection) is offered the symbol first.
TEST(MotifSelection, SuggestionsRankTheSymbolOfAFullNameFirst) {
    // The JASPAR insect collection from the source tree; its matrices carry only symbols as names.
    const std::string jaspar =
        std::string(FEROLITH_SOURCE_DIR) + "/examples/jaspar2024/JASPAR2024_CORE_insects_non-redundant_pfms_transfac.txt";
    const std::vector<MotifMatrix> all = ReadMotifCollection(jaspar);
    struct {
        const char* word;
        const char* first;
    } const cases[] = {{"Hunchback", "hb"}, {"Kruppel", "Kr"}, {"Krüppel", "Kr"}, {"Bicoid", "bcd"},
                       {"giant", "gt"},     {"even-skipped", "eve"}, {"engrailed", "en"}, {"MA0212.9", "MA0212.1"}};
    // Every word must fail to select. The error's first suggestion must be the symbol, and a ", "
    // must follow it, so a second suggestion exists. MA0212.9 names a version that is absent and
    // is not taken as MA0212.1.
    for (const auto& c : cases) {
        std::string error;
        try {
            SelectMotifs(all, c.word, "j.txt");
        } catch (const std::runtime_error& e) {
            error = e.what();
        }
        EXPECT_NE(error.find("'" + std::string(c.word) + "'; closest: " + c.first + ", "), std::string::npos) << error;
    }
}

// TRANSFAC's DE lines describe the factor; JASPAR's export only repeats the
// ID and the name there.
TEST(MotifSelection, TransfacDescriptionLines) {
    testutil::TempDir dir;
    // The first record's two DE lines join with a space. The second record's DE line only restates
    // its ID and name, so its description stays empty.
    const std::string text =
        "AC M00001\nID kr_site\nDE Krüppel; Kr\nDE zinc finger\nP0 A C G T\n01 1 0 0 0\n//\n"
        "AC MA0049.1\nID hb\nDE MA0049.1 hb ; From JASPAR\nP0 A C G T\n01 1 0 0 0\n//\n";
    const std::vector<MotifMatrix> all = ReadMotifCollection(testutil::WriteFile(dir.Path("t.txt"), text));
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].description, "Krüppel; Kr zinc finger");
    EXPECT_EQ(all[1].description, "");
    // A lowercase "kruppel" without its accent reaches M00001 through the folded description.
    EXPECT_EQ(SelectMotifs(all, "kruppel", "t.txt")[0].id, "M00001");
}

}  // namespace motif_selection_test
