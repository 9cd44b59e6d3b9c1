// The binary with --motifs: the four eve factors picked by ID from JASPAR's
// own TRANSFAC export give the eve example's golden result files, and its
// BED track carries their names; the errors of the matrix options.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RunBinary.h"
#include "TestUtil.h"

namespace motifs_end_to_end_test {

namespace fs = std::filesystem;
using Words = std::vector<std::string>;

// FEROLITH_SOURCE_DIR comes from the build.
const fs::path kSourceDir = FEROLITH_SOURCE_DIR;
const std::string kCollection =
    (kSourceDir / "examples" / "jaspar2024" / "JASPAR2024_CORE_insects_non-redundant_pfms_transfac.txt").string();
const std::string kEveFasta = (kSourceDir / "examples" / "eve" / "eve_upstream2000_dm3.fa").string();
// The four eve factors by full ID; the golden eve files were made from these matrices.
const std::string kEveIds = "MA0212.1,MA0049.1,MA0452.3,MA0447.1";

using testutil::AfterEcho;

// Each test runs the binary inside its own temporary folder, and Read takes output files from
// there.
class Motifs : public ::testing::Test {
protected:
    testutil::RunResult Run(const Words& args) { return testutil::RunInFolder(FEROLITH_BINARY, args, m_dir); }
    std::string Read(const std::string& name) { return testutil::ReadFile(m_dir.Path(name)); }
    testutil::TempDir m_dir{"ferolith-motifs"};
};

TEST_F(Motifs, EveFactorsFromTheJasparCollectionGiveTheGoldenFiles) {
    // -o eve names the result files eve_module.txt and eve_motif1.txt to eve_motif4.txt. The two
    // BED tracks go to the named files.
    testutil::RunResult r = Run({"-i", kEveFasta, "--motifs", kCollection, "--motif-ids", kEveIds, "-x", "0.005",
                                 "-o", "eve", "--bed", "modules.bed", "--sites-bed", "sites.bed"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    fs::path golden = kSourceDir / "tests" / "golden" / "eve";
    // The module file is compared after AfterEcho on both sides; the motif files are compared byte
    // for byte.
    EXPECT_EQ(AfterEcho(Read("eve_module.txt")), AfterEcho(testutil::ReadFile((golden / "eve_module.txt").string())));
    for (int k = 1; k <= 4; k++) {
        std::string name = "eve_motif" + std::to_string(k) + ".txt";
        EXPECT_EQ(Read(name), testutil::ReadFile((golden / name).string())) << name;
    }
    // Record bases 785-984 of chr2R:5864824-5866823, counted from 1, with
    // its E- and q-value over the run's 2,000 bases.
    EXPECT_EQ(Read("modules.bed"),
              "chr2R\t5865607\t5865807\tmodule_1\t576\t.\t5.764056\t-1(796)+2(887)-1(917)-2(972)\t0.0216\t0.0216\n");
    // The score column is the final value times 1000, rounded, e.g. 0.882930 gives 883. Each site
    // names its matrix and its module.
    EXPECT_EQ(Read("sites.bed"),
              "chr2R\t5865619\t5865625\tbcd\t883\t-\t0.882930\tmodule_1\n"
              "chr2R\t5865710\t5865720\thb\t806\t+\t0.805887\tmodule_1\n"
              "chr2R\t5865740\t5865746\tbcd\t631\t-\t0.631052\tmodule_1\n"
              "chr2R\t5865795\t5865805\thb\t749\t-\t0.749256\tmodule_1\n");
}

// An ID without its version and a name in another case pick the
// matrices as their full forms do; the versionless ID is told on standard
// error, unless --quiet.
TEST_F(Motifs, VersionlessIdsAndCaseAreTold) {
    // Only the versionless ID makes a note. HB and GT, which differ only in case, pass silently
    // yet give the same module file as the full IDs.
    testutil::RunResult r = Run({"-i", kEveFasta, "--motifs", kCollection, "--motif-ids", "MA0212,HB,MA0452.3,GT",
                                 "-x", "0.005", "-o", "eve"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "Ferolith: --motif-ids: 'MA0212' is taken as MA0212.1, the newest version in motif file " +
                         kCollection + "\n");
    fs::path golden = kSourceDir / "tests" / "golden" / "eve";
    EXPECT_EQ(AfterEcho(Read("eve_module.txt")), AfterEcho(testutil::ReadFile((golden / "eve_module.txt").string())));
    // The same versionless ID under --quiet leaves standard error empty.
    r = Run({"-i", kEveFasta, "--motifs", kCollection, "--motif-ids", "MA0212,hb,Kr,gt", "-x", "0.005", "-o", "q",
             "--quiet"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
}

TEST_F(Motifs, MatrixOptionErrorsChangeNothing) {
    std::string pwm = (kSourceDir / "examples" / "eve" / "eve_bcd_hb_kr_gt.jaspar2024.pwm").string();
    struct Case {
        Words args;
        std::string message;
    };
    // MA0212.2 is absent, so its error names MA0212.1. Without --motif-ids, all 286 matrices are
    // taken and are too many for L = 200. A FASTA file given as the collection is named in its
    // error.
    std::vector<Case> cases = {
        {{"-M", pwm, "--motifs", kCollection}, "-M and --motifs both give the matrices"},
        {{"--motifs", kCollection, "--motif-ids", kEveIds, "-K", "3"}, "--motifs gives 4 matrices, but -K is 3"},
        {{"--motifs", kCollection, "--motif-ids", "MA0212.2"}, "MA0212.1"},
        {{"-M", pwm, "-K", "4", "--motif-ids", "bcd"}, "give --motifs FILE too"},
        {{"--motifs", kCollection, "--motif-format", "jasper"}, "--motif-format"},
        {{"--motifs", kCollection}, "286 matrices are too many for modules of L = 200 bases"},
        {{"--motifs", kEveFasta}, kEveFasta},
    };
    for (const Case& c : cases) {
        // Every case shares -i and -o run, so a run that wrongly went ahead would create
        // run_module.txt.
        Words args = {"-i", kEveFasta, "-o", "run"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        testutil::RunResult r = Run(args);
        SCOPED_TRACE(c.message);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err.rfind("Ferolith: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
        EXPECT_FALSE(fs::exists(m_dir.Path("run_module.txt")));
    }
}

}  // namespace motifs_end_to_end_test
