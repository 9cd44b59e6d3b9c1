// Reading motif collections: the real JASPAR 2024 collection, the same four
// matrices written in every format (each must give the same numbers, bit
// for bit), the layouts each reader takes, and how a format is recognised
// from the content, including the cases two formats could claim.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestUtil.h"
#include "motifs/MotifCollection.h"
#include "motifs/MotifSelection.h"

namespace motif_collection_test {

// Every path below is rooted at FEROLITH_SOURCE_DIR, so the tests find their inputs in the source
// tree whichever directory they run from.
const std::string kSourceDir = FEROLITH_SOURCE_DIR;
// The four eve matrices in the -M layout; their numbers are what every other reading in this file
// must reproduce exactly.
const std::string kEvePwm = kSourceDir + "/examples/eve/eve_bcd_hb_kr_gt.jaspar2024.pwm";
// The full collection in TRANSFAC layout, read both by recognition and with the format forced; the
// test expects 286 matrices from it.
const std::string kJaspar = kSourceDir + "/examples/jaspar2024/JASPAR2024_CORE_insects_non-redundant_pfms_transfac.txt";
// Ends in a slash because fixture file names are appended to it directly.
const std::string kFixtures = kSourceDir + "/tests/data/motifs/";

// Only width and rows are compared, not id or name, because the formats differ in which labels
// they carry. The size ASSERT returns from this helper before any index past the shorter vector,
// but the calling test goes on.
void ExpectSameNumbers(const std::vector<MotifMatrix>& got, const std::vector<MotifMatrix>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t k = 0; k < got.size(); k++) {
        EXPECT_EQ(got[k].width, want[k].width) << "matrix " << k + 1;
        // Vector equality on doubles is exact, so two readers must parse the same text to
        // identical bits; the matrix number is printed counting from 1.
        EXPECT_EQ(got[k].rows, want[k].rows) << "matrix " << k + 1;  // exact doubles
    }
}

TEST(MotifCollection, JasparCollectionGivesTheEveMatrices) {
    // No format given, so the TRANSFAC layout has to be recognised from the content.
    std::vector<MotifMatrix> all = ReadMotifCollection(kJaspar);
    EXPECT_EQ(all.size(), 286u);
    EXPECT_EQ(all.front().id, "MA0013.1");
    EXPECT_EQ(all.front().name, "br");
    // The selected matrices come back in the order of the id list, not the collection's order, as
    // the name check below shows.
    std::vector<MotifMatrix> eve = SelectMotifs(all, "MA0212.1,MA0049.1,MA0452.3,MA0447.1", kJaspar);
    ExpectSameNumbers(eve, ReadInputPWM(kEvePwm));
    std::vector<std::string> names;
    for (const MotifMatrix& m : eve) names.push_back(m.id + " " + m.name);
    EXPECT_EQ(names, (std::vector<std::string>{"MA0212.1 bcd", "MA0049.1 hb", "MA0452.3 Kr", "MA0447.1 gt"}));
    // Forcing the format reads the same.
    ExpectSameNumbers(ReadMotifCollection(kJaspar, MotifFormat::Transfac), all);
}

// HOMER and Cluster-Buster files carry only a name per motif, so for those fixtures the expected
// ids are the names; eve4.pfm is expected to be recognised as JASPAR.
TEST(MotifCollection, EveMatricesInEveryFormatGiveTheSameNumbers) {
    struct Fixture {
        const char* file;
        MotifFormat format;
        std::vector<std::string> ids;
        std::vector<std::string> names;
    };
    const std::vector<std::string> ids = {"MA0212.1", "MA0049.1", "MA0452.3", "MA0447.1"};
    const std::vector<std::string> names = {"bcd", "hb", "Kr", "gt"};
    const std::vector<Fixture> fixtures = {
        {"eve4.jaspar", MotifFormat::Jaspar, ids, names}, {"eve4.pfm", MotifFormat::Jaspar, ids, names},
        {"eve4.meme", MotifFormat::Meme, ids, names},     {"eve4.transfac", MotifFormat::Transfac, ids, names},
        {"eve4.motif", MotifFormat::Homer, names, names}, {"eve4.cb", MotifFormat::ClusterBuster, names, names},
    };
    const std::vector<MotifMatrix> want = ReadInputPWM(kEvePwm);
    // One directory for the rewritten copies; the names m.gz and bom are overwritten for each
    // fixture.
    testutil::TempDir dir;
    for (const Fixture& f : fixtures) {
        SCOPED_TRACE(f.file);
        std::string path = kFixtures + f.file;
        // Read with recognition here, then again below with the fixture's format forced; both must
        // give the reference numbers.
        std::vector<MotifMatrix> got = ReadMotifCollection(path);
        ExpectSameNumbers(got, want);
        std::vector<std::string> gotIds, gotNames;
        for (const MotifMatrix& m : got) {
            gotIds.push_back(m.id);
            gotNames.push_back(m.name);
        }
        EXPECT_EQ(gotIds, f.ids);
        EXPECT_EQ(gotNames, f.names);
        ExpectSameNumbers(ReadMotifCollection(path, f.format), want);
        // Compressed, and behind a byte-order mark, the file reads the same.
        std::string text = testutil::ReadFile(path);
        // The gzip copy and the marked copy are made from the same text, so any difference can
        // only come from how the wrapper is handled.
        ExpectSameNumbers(ReadMotifCollection(testutil::WriteFile(dir.Path("m.gz"), testutil::Gzip(text))), want);
        ExpectSameNumbers(ReadMotifCollection(testutil::WriteFile(dir.Path("bom"), "\xEF\xBB\xBF" + text)), want);
    }
    // The -M file itself, recognised or named.
    ExpectSameNumbers(ReadMotifCollection(kEvePwm), want);
    ExpectSameNumbers(ReadMotifCollection(kEvePwm, MotifFormat::Ferolith), want);
    // The -M layout has no labels, so id and name come back empty.
    EXPECT_EQ(want[0].id, "");
    EXPECT_EQ(want[0].name, "");
}

// One recognition or parsing case: the file text, the format to force or Auto, and the matrices
// and ids it must give.
struct Layout {
    const char* what;
    std::string text;
    MotifFormat format;                     // Auto: recognised from the content
    // Each position's four numbers are stored in A, C, G, T order whatever order the file uses;
    // for example JASPAR rows T [4 0], G [3 0], A [1 5], C [2 0] give 1 2 3 4 5 0 0 0.
    std::vector<std::vector<double>> rows;  // per matrix, width x 4 numbers
    std::vector<std::string> ids;
};

TEST(MotifCollection, LayoutsOfEachFormat) {
    // The ambiguous cases are resolved differently. A header followed by four rows of four is
    // Cluster-Buster under Auto, one position per row, but forcing JASPAR takes each row as a
    // base, so position 1 becomes 1 1 1 1. An -M width header is kept only with tab-separated rows
    // and the stated number of them; otherwise the block is Cluster-Buster and the number becomes
    // its id. MEME rows follow the ALPHABET order: with TGCA, 0.1 0.2 0.3 0.4 becomes A 0.4, C
    // 0.3, G 0.2, T 0.1.
    const std::vector<Layout> layouts = {
        {"JASPAR rows in any base order, no blanks inside brackets",
         ">M1 one\nT [4 0]\nG [3 0]\nA [1 5]\nC [2 0]\n",
         MotifFormat::Auto,
         {{1, 2, 3, 4, 5, 0, 0, 0}},
         {"M1"}},
        {"JASPAR .pfm without a header", "1 5\n2 0\n3 0\n4 0\n", MotifFormat::Auto, {{1, 2, 3, 4, 5, 0, 0, 0}}, {""}},
        {"JASPAR 4x4 read as JASPAR when forced",
         ">M\n1 2 3 4\n1 2 3 4\n1 2 3 4\n1 2 3 4\n",
         MotifFormat::Jaspar,
         {{1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4}},
         {"M"}},
        {"MEME ALPHABET order, probabilities, blank rows, CRLF",
         "MEME version 4\r\n\r\nALPHABET= TGCA\r\n\r\nMOTIF m1\r\nletter-probability matrix: alength= 4 w= 2\r\n"
         " 0.1 0.2 0.3 0.4\r\n\r\n 0.7 0.1 0.1 0.1\r\nURL x\r\n",
         MotifFormat::Auto,
         {{0.4, 0.3, 0.2, 0.1, 0.1, 0.1, 0.1, 0.7}},
         {"m1"}},
        {"MEME version 5 alphabet block, w= without a blank, no w",
         "MEME version 5\nALPHABET \"DNA\" DNA-LIKE\nA \"Adenine\" CC0000 ~ T \"Thymine\" 008000\n"
         "C \"Cytosine\" 0000CC ~ G \"Guanine\" FFB300\nN \"Any base\" = ACGT\nEND ALPHABET\n"
         "MOTIF a\nletter-probability matrix: alength=4 w=1 nsites=3\n1 2 3 4\n"
         "MOTIF b B\nlog-odds matrix: alength= 4 w= 1\n9 9 9 9\nletter-probability matrix:\n5 6 7 8\n1 1 1 1\n\nURL "
         "u\n",
         MotifFormat::Auto,
         {{1, 2, 3, 4}, {5, 6, 7, 8, 1, 1, 1, 1}},
         {"a", "b"}},
        {"TRANSFAC columns in another order, no final //, no ID",
         "AC  X1\nXX\nP0 T G C A\n01 4 3 2 1 A\n02 1 0 0 0\nXX\n//\nAC X2\nID two words\nPO A C G T\n1 1 1 1 1\n",
         MotifFormat::Auto,
         {{1, 2, 3, 4, 0, 0, 0, 1}, {1, 1, 1, 1}},
         {"X1", "X2"}},
        {"TRANSFAC rows go on across XX and CC lines up to //",
         "AC X1\nP0 A C G T\n01 1 0 0 0\n02 0 1 0 0\nXX\n03 0 0 1 0\n04 0 0 0 1\nCC c\n\n05 1 1 0 0\n"
         "06 0 0 1 1\nXX\n//\nAC X2\nP0 A C G T\n01 2 2 2 2\n",
         MotifFormat::Auto,
         {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 1, 1}, {2, 2, 2, 2}},
         {"X1", "X2"}},
        {"HOMER header fields and rows",
         ">ACGT\tname/with(detail)\t6.5\t-10\t0\n0.1\t0.2\t0.3\t0.4\n",
         MotifFormat::Auto,
         {{0.1, 0.2, 0.3, 0.4}},
         {"name/with(detail)"}},
        {"Cluster-Buster tabs, comments, blank lines",
         "# c\n>a\n1\t2 3  4\n\n# inside\n5 6 7 8\n>b\n1 1 1 1\n",
         MotifFormat::Auto,
         {{1, 2, 3, 4, 5, 6, 7, 8}, {1, 1, 1, 1}},
         {"a", "b"}},
        {"Cluster-Buster 4x4 blocks only",
         ">a\n1 2 3 4\n1 2 3 4\n1 2 3 4\n1 2 3 4\n",
         MotifFormat::Auto,
         {{1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4}},
         {"a"}},
        {"-M layout with text between blocks",
         "MOTIF x\n>1 name\n1\t2\t3\t4\nnote\n>2\n1\t1\t1\t1\n2\t2\t2\t2\n",
         MotifFormat::Auto,
         {{1, 2, 3, 4}, {1, 1, 1, 1, 2, 2, 2, 2}},
         {"", ""}},
        {"-M header but blank-separated rows: Cluster-Buster",
         ">2\n1 2 3 4\n5 6 7 8\n",
         MotifFormat::Auto,
         {{1, 2, 3, 4, 5, 6, 7, 8}},
         {"2"}},
        {"a width header with more rows than it says: Cluster-Buster",
         ">1\n1\t2\t3\t4\n5\t6\t7\t8\n",
         MotifFormat::Auto,
         {{1, 2, 3, 4, 5, 6, 7, 8}},
         {"1"}},
    };
    testutil::TempDir dir;
    for (const Layout& l : layouts) {
        SCOPED_TRACE(l.what);
        std::vector<MotifMatrix> got;
        // A thrown error is recorded and the loop moves on, so one failing layout does not hide
        // the others.
        try {
            got = ReadMotifCollection(testutil::WriteFile(dir.Path("m"), l.text), l.format);
        } catch (const std::runtime_error& e) {
            ADD_FAILURE() << e.what();
            continue;
        }
        // A wrong matrix count ends the whole test here, before indexing the expected rows out of
        // range.
        ASSERT_EQ(got.size(), l.rows.size());
        for (size_t k = 0; k < got.size(); k++) {
            EXPECT_EQ(got[k].rows, l.rows[k]) << "matrix " << k + 1;
            // The width must agree with the row count: four numbers per position.
            EXPECT_EQ(got[k].width, static_cast<int>(l.rows[k].size() / 4));
            EXPECT_EQ(got[k].id, l.ids[k]);
        }
    }
}

// Only these six lowercase words are accepted.
TEST(MotifCollection, FormatWords) {
    EXPECT_EQ(ParseMotifFormat("jaspar"), MotifFormat::Jaspar);
    EXPECT_EQ(ParseMotifFormat("meme"), MotifFormat::Meme);
    EXPECT_EQ(ParseMotifFormat("transfac"), MotifFormat::Transfac);
    EXPECT_EQ(ParseMotifFormat("homer"), MotifFormat::Homer);
    EXPECT_EQ(ParseMotifFormat("cluster-buster"), MotifFormat::ClusterBuster);
    EXPECT_EQ(ParseMotifFormat("ferolith"), MotifFormat::Ferolith);
    // Upper case is refused; the exact message is checked, including the list of accepted words.
    try {
        ParseMotifFormat("JASPAR");
        ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(),
                     "--motif-format: unknown format 'JASPAR'; expected one of jaspar, meme, transfac, homer, "
                     "cluster-buster, ferolith");
    }
}

}  // namespace motif_collection_test
