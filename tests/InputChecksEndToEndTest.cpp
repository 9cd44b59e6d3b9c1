// The binary on inputs that are not what a scan needs: a protein or an
// input without sequence is refused with status 1 before anything is
// written (after the records before it, for a protein further on), while
// DNA with IUPAC codes, N runs, lower case and gaps is scanned as before;
// and a lower-case mask that took (nearly) every base is said on standard
// error, with the results and the status unchanged.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RunBinary.h"
#include "TestUtil.h"

namespace input_checks_end_to_end_test {

namespace fs = std::filesystem;
using Words = std::vector<std::string>;

const fs::path kMinimalDir = fs::path(FEROLITH_SOURCE_DIR) / "examples" / "minimal";
const std::string kSeq = "CAGTCATGCACTGATCAGCTCTTACGGGAAGTAACTAGTCAGTACGATCGATCA";  // the minimal record's
const std::string kProtein = "MVLSPADKTNVKAAWGKVGAHAGEYGAEALERMFLSFPTTKTYFPHFDLSHGSAQVKGHGKKVADALTNAVAHV";

std::string LowerCase(std::string s) {
    for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return s;
}

class InputChecks : public ::testing::Test {
protected:
    void SetUp() override { fs::copy_file(kMinimalDir / "pwm.txt", m_dir.Path("pwm.txt")); }
    // Runs the minimal example's scan of in.fa (holding fasta), with a
    // module table, and the extra words.
    testutil::RunResult Scan(const std::string& fasta, const Words& extra = {}, const std::string& file = "in.fa") {
        testutil::WriteFile(m_dir.Path(file), fasta);
        Words args = {"-i", file, "-M", "pwm.txt", "-K", "2", "-L", "14", "-o", "ex", "--table", "ex.tsv"};
        args.insert(args.end(), extra.begin(), extra.end());
        return testutil::RunInFolder(FEROLITH_BINARY, args, m_dir);
    }
    std::string Read(const std::string& name) { return testutil::ReadFile(m_dir.Path(name)); }
    bool Exists(const std::string& name) { return fs::exists(m_dir.Path(name)); }

    testutil::TempDir m_dir;
};

TEST_F(InputChecks, InputsThatAreNotDnaAreRefusedBeforeAnythingIsWritten) {
    struct Case {
        const char* what;
        std::string file, content, message;  // message: the one line after "Ferolith: sequence file FILE"
    };
    const std::vector<Case> cases = {
        {"a protein", "in.fa", ">sp|P69905|HBA_HUMAN Hemoglobin\n" + kProtein + "\n",
         ": record >sp|P69905|HBA_HUMAN Hemoglobin is not DNA: 16 of its 74 letters (21 %) are letters no "
         "nucleotide code uses (E, F, I, J, L, O, P, Q, Z), as in a protein sequence or text; expected DNA: A, C, "
         "G, T, N and the IUPAC codes"},
        {"an empty file", "in.fa", "",
         " holds no sequence: no header line and no letters (an empty file?); expected FASTA records, a '>' header "
         "line and lines of bases each"},
        {"an empty gzip file", "in.fa.gz", testutil::Gzip(""), " holds no sequence: no header line and no letters"},
        {"headers only", "in.fa", ">a\n>b\n",
         " holds no sequence: its 2 records, >a to >b, have header lines only; expected lines of bases after each"},
        {"a protein after empty records", "in.fa", ">a\n>b\n" + kProtein + "\n", ": record >b is not DNA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testutil::WriteFile(m_dir.Path("ex_module.txt"), "an earlier run\n");
        fs::remove(m_dir.Path("ex_motif1.txt"));
        testutil::RunResult r = Scan(c.content, {}, c.file);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind("Ferolith: sequence file " + c.file + c.message, 0), 0u) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
        EXPECT_EQ(Read("ex_module.txt"), "an earlier run\n");
        EXPECT_FALSE(Exists("ex_motif1.txt"));
        EXPECT_FALSE(Exists("ex.tsv"));
    }
}

// A protein after DNA records: the records before it are in the result
// files, each whole, and the message says so; the table is not written.
TEST_F(InputChecks, AProteinAfterDnaKeepsTheRecordsBeforeIt) {
    for (const char* threads : {"1", "3"}) {
        SCOPED_TRACE(std::string("threads ") + threads);
        fs::remove(m_dir.Path("ex_module.txt"));
        testutil::RunResult r =
            Scan(">seq1\n" + kSeq + "\n>p\n" + kProtein + "\n>seq2\n" + kSeq + "\n", {"--threads", threads});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err,
                  "Ferolith: sequence file in.fa: record >p is not DNA: 16 of its 74 letters (21 %) are letters no "
                  "nucleotide code uses (E, F, I, J, L, O, P, Q, Z), as in a protein sequence or text; expected DNA: "
                  "A, C, G, T, N and the IUPAC codes; the record before it was appended to ex_module.txt and its "
                  "site files already, so running it again appends them a second time (--overwrite replaces them "
                  "instead)\n");
        const std::string module = Read("ex_module.txt");
        EXPECT_NE(module.find(">seq1\t[21,35]"), std::string::npos) << module;
        EXPECT_EQ(module.find(">seq2"), std::string::npos) << module;
        EXPECT_EQ(module.find("# modules ="), std::string::npos) << "no totals after a failure";
        EXPECT_FALSE(Exists("ex.tsv"));
    }
}

TEST_F(InputChecks, DnaWithCodesRunsCaseAndGapsIsScanned) {
    const std::vector<std::string> accepted = {
        ">iupac\n" + kSeq + "RYSWKMBDHVNU\n",
        ">n runs and lower case\nNNNNNNNNNNNNNNNNNNNN\n" + LowerCase(kSeq) + "\n",
        ">alignment gaps and stops, each line read up to them\n" + kSeq + "-ACGT\n" + kSeq + "*\n",
        ">x masked\n" + kSeq + "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX\n",
        ">stray letters\n" + kSeq + "EF\n",
    };
    for (const std::string& fasta : accepted) {
        SCOPED_TRACE(fasta);
        testutil::RunResult r = Scan(fasta);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(r.err.empty() || testutil::IsNoModuleWarning(r.err)) << r.err;
    }
}

// --mask-lowercase that reads at least 90 % of the bases as N says so (and
// the warning of a run without module then leaves out the hint to raise
// -x); the status and the results are those of a run without the words.
TEST_F(InputChecks, AMaskThatTookNearlyEveryBaseIsSaid) {
    const std::string noModule = "Ferolith: warning: no module found in 1 record with -x 0.0005 and -L 14";
    const std::string hint = ": a larger -x finds weaker modules, see \"Choosing L and x\" in the README";
    struct Case {
        const char* what;
        size_t lower;  // leading letters of the minimal record in lower case (of 54)
        Words extra;
        std::string err;
    };
    const std::vector<Case> cases = {
        {"all masked", 54, {"--mask-lowercase"},
         "Ferolith: warning: --mask-lowercase read all 54 bases as N: the sequences are entirely in lower case, so "
         "nothing was scanned; leave --mask-lowercase out unless lower case marks repeats (soft-masking)\n" +
             noModule + "\n"},
        {"49 of 54 masked", 49, {"--mask-lowercase"},
         "Ferolith: warning: --mask-lowercase read 49 of the 54 bases (90 %) as N: the sequences look soft-masked "
         "throughout, so few sites can be found; leave --mask-lowercase out unless lower case marks repeats only\n" +
             noModule + "\n"},
        {"48 of 54 masked", 48, {"--mask-lowercase"}, noModule + hint + "\n"},
        {"all lower case, no mask", 54, {}, ""},
        {"all masked, quiet", 54, {"--mask-lowercase", "--quiet"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(m_dir.Path("ex_module.txt"));
        testutil::RunResult r = Scan(">seq1\n" + LowerCase(kSeq.substr(0, c.lower)) + kSeq.substr(c.lower) + "\n", c.extra);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, c.err);
        const bool found = c.extra.empty();
        EXPECT_NE(Read("ex_module.txt").find(found ? "\n# modules = 1\n" : "\n# modules = 0\n"), std::string::npos);
    }
}

}  // namespace input_checks_end_to_end_test
