// The command line as a user meets it, on the built binary: option values
// that are refused before anything is written (an empty value, --motif-ids
// twice), the help.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RunBinary.h"
#include "TestUtil.h"

namespace {

namespace fs = std::filesystem;
using Words = std::vector<std::string>;

const fs::path kSourceDir = FEROLITH_SOURCE_DIR;
const fs::path kMinimalDir = kSourceDir / "examples" / "minimal";
const std::string kCollection = (kSourceDir / "tests" / "data" / "motifs" / "eve4.jaspar").string();

class CommandLine : public ::testing::Test {
protected:
    void SetUp() override {
        fs::copy_file(kMinimalDir / "seq.fa", m_dir.Path("seq.fa"));
        fs::copy_file(kMinimalDir / "pwm.txt", m_dir.Path("pwm.txt"));
        testutil::WriteFile(m_dir.Path("ex_module.txt"), "an earlier run\n");
    }
    testutil::RunResult Run(const Words& args) { return testutil::RunInFolder(FEROLITH_BINARY, args, m_dir); }
    // The folder's files, the captured output aside.
    testutil::Snapshot Take() {
        testutil::Snapshot files = testutil::TakeSnapshot(m_dir.Path(), "stdout");
        files.erase("stderr");
        return files;
    }

    // The command line of the bundled minimal example, after the program name.
    const Words kMinimal = {"-i", "seq.fa", "-M", "pwm.txt", "-K", "2", "-L", "14", "-o", "ex"};
    testutil::TempDir m_dir{"ferolith-cmdline"};
};

Words Concat(Words a, const Words& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Refused with one line on standard error and status 1, before any file is
// written or changed.
TEST_F(CommandLine, RefusedValuesChangeNoFile) {
    struct Case {
        Words args;  // after the minimal example's command line
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"--motif-ids", ""}, "option --motif-ids has an empty value"},
        {{"--bed", ""}, "option --bed has an empty value"},
        {{"--gff="}, "option --gff has an empty value"},
        {{"--sites-bed="}, "option --sites-bed has an empty value"},
        {{"--svg="}, "option --svg has an empty value"},
        {{"--svg", "p.svg", "--mark", ""}, "option --mark has an empty value"},
        {{"--motif-format", ""}, "option --motif-format has an empty value"},
        {{"--motifs="}, "option --motifs has an empty value"},
        {{"--threads="}, "option --threads has an empty value"},
        {{"--svg-max", ""}, "option --svg-max has an empty value"},
        {{"--shard="}, "option --shard has an empty value"},
        {{"--motif-ids", "a", "--motif-ids", "b"}, "--motif-ids is given twice: list every matrix in one --motif-ids (A,B,C)"},
    };
    testutil::Snapshot before = Take();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        testutil::RunResult r = Run(Concat(kMinimal, c.args));
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "Ferolith: " + c.message + "\n");
        EXPECT_EQ(Take(), before);
    }
}

// --motif-ids twice is refused also with --motifs, where the second list
// used to replace the first.
TEST_F(CommandLine, MotifIdsTwiceWithMotifs) {
    testutil::RunResult r = Run({"-i", "seq.fa", "--motifs", kCollection, "--motif-ids", "bcd", "--motif-ids", "hb",
                                 "-o", "ex"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Ferolith: --motif-ids is given twice: list every matrix in one --motif-ids (A,B,C)\n");
}

}  // namespace
