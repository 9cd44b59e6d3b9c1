// The command line as a user meets it, on the built binary: option values
// that are refused before anything is written (an empty value, --motif-ids
// twice); the help, and every long option in the help, the manual page and
// the shell completion; the warnings and the closing line on standard
// error, on a terminal and off it.
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RunBinary.h"
#include "app/LongOptions.h"
#include "app/ProgramVersion.h"
#include "TestUtil.h"

namespace command_line_test {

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

// -h alone and --help print the same help, to standard output, with the
// program's name without its folder, in 80 columns.
TEST_F(CommandLine, Help) {
    testutil::RunResult help = Run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(help.out.rfind(std::string("Ferolith ") + kProgramVersion + ": ", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("\nUsage: Ferolith -i "), std::string::npos) << help.out;
    EXPECT_EQ(help.out.find("./Ferolith"), std::string::npos);
    for (const char* text : {"(default 200)", "0.0005", "0.005 to 0.01", "Choosing L and x",
                             "PREFIX_module.txt", "(default prefix Output.txt)", "(default 20)"})
        EXPECT_NE(help.out.find(text), std::string::npos) << text;
    size_t start = 0;
    for (size_t end; (end = help.out.find('\n', start)) != std::string::npos; start = end + 1)
        EXPECT_LE(end - start, 80u) << help.out.substr(start, end - start);
    testutil::RunResult h = Run({"-h"});
    EXPECT_EQ(h.status, 0);
    EXPECT_EQ(h.out, help.out);
}

// -h among other words keeps its historic meaning: it is passed over.
TEST_F(CommandLine, DashHWithOtherWordsIsPassedOver) {
    testutil::RunResult r = Run({"-h", "-i", "seq.fa", "-M", "pwm.txt", "-K", "2", "-L", "14", "-o", "h", "--quiet"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    std::string golden = testutil::ReadFile((kSourceDir / "tests" / "golden" / "minimal" / "ex_module.txt").string());
    EXPECT_EQ(testutil::AfterEcho(testutil::ReadFile(m_dir.Path("h_module.txt"))), testutil::AfterEcho(golden));
}

// Every long option the program reads is in the help, the manual page and
// the shell completion, which knows whether it takes a value.
TEST(CommandLineDocs, EveryLongOptionIsDocumented) {
    testutil::TempDir dir;
    std::string help = testutil::RunInFolder(FEROLITH_BINARY, {"--help"}, dir).out;
    std::string man = testutil::ReadFile((kSourceDir / "docs" / "ferolith.1").string());
    std::string completion = testutil::ReadFile((kSourceDir / "docs" / "ferolith-completion.bash").string());
    for (const auto& [name, takesValue] : LongOptionNames()) {
        SCOPED_TRACE(name);
        EXPECT_NE(help.find(" --" + name + " "), std::string::npos);
        std::string manName;
        for (char c : name) manName += c == '-' ? std::string("\\-") : std::string(1, c);
        EXPECT_NE(man.find("\\-\\-" + manName + (takesValue ? " " : "")), std::string::npos);
        EXPECT_NE(completion.find("\n    --" + name + (takesValue ? ":" : "\n")), std::string::npos);
    }
}

// What a run writes on standard error, on a terminal and off it, and with
// --quiet: the warnings whenever not quiet, the closing line only on a
// terminal; the result files are the same every way.
TEST_F(CommandLine, WarningsAndClosingLine) {
    const std::string ex = m_dir.Path("ex");
    const Words minimal = {"-i", m_dir.Path("seq.fa"), "-M", m_dir.Path("pwm.txt"), "-K", "2", "-L", "14", "-o", ex};
    const std::string closing = "Ferolith: 1 record \\(54 bases\\) scanned, (\\d+) modules? found in [0-9.]+ s; results in " +
                                ex + "_module.txt, " + ex + "_motif1.txt, " + ex + "_motif2.txt";
    const std::string noModule =
        "Ferolith: warning: no module found in 1 record with -x 0 and -L 14: a larger -x finds weaker modules, see "
        "\"Choosing L and x\" in the README\n";
    struct Case {
        const char* name;
        Words args;            // after the minimal command line
        std::string warnings;  // on standard error, terminal or not
        int modules;
    };
    const std::vector<Case> cases = {
        {"found", {}, "", 1},
        {"none found", {"-x", "0"}, noModule, 0},
        {"decimal comma", {"-x", "0,005"},
         "Ferolith: warning: -x 0,005 read as 0 (write the decimal point as '.')\n" + noModule, 0},
        {"numbers read in part", {"-K", "2.5", "-L", "14bp"},
         "Ferolith: warning: -K 2.5 read as 2\nFerolith: warning: -L 14bp read as 14\n", 1},
    };
    const std::string golden = testutil::ReadFile((kSourceDir / "tests" / "golden" / "minimal" / "ex_motif1.txt").string());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Words args = Concat(minimal, c.args);
        fs::remove(ex + "_module.txt");
        fs::remove(ex + "_motif1.txt");
        // Off a terminal: the warnings alone.
        testutil::RunResult plain = Run(args);
        EXPECT_EQ(plain.status, 0);
        EXPECT_EQ(plain.out, "");
        EXPECT_EQ(plain.err, c.warnings);
        const std::string moduleFile = testutil::ReadFile(ex + "_module.txt");
        EXPECT_NE(moduleFile.find("\n# modules = " + std::to_string(c.modules) + "\n"), std::string::npos);
        if (c.modules == 1) {
            EXPECT_EQ(testutil::ReadFile(ex + "_motif1.txt"), golden);
        }
        // On a terminal: the warnings, then the closing line; the result
        // files get the same run once more.
        std::string shown = testutil::RunOnTerminal(FEROLITH_BINARY, args);
        std::string expected = c.warnings;
        for (size_t at = 0; (at = expected.find('\n', at)) != std::string::npos; at += 2) expected.insert(at, "\r");
        ASSERT_EQ(shown.compare(0, expected.size(), expected), 0) << shown;
        std::smatch found;
        std::string last = shown.substr(expected.size());
        // A slow run (under valgrind, on a loaded machine) may draw the
        // progress line before it ends: it is cleared before the closing
        // line, which is then what the terminal shows.
        const size_t cleared = last.rfind("\r\033[K");
        if (cleared != std::string::npos) last = last.substr(cleared + 4);
        ASSERT_TRUE(std::regex_match(last, found, std::regex(closing + "\r\n"))) << last;
        EXPECT_EQ(found[1], std::to_string(c.modules));
        EXPECT_EQ(testutil::ReadFile(ex + "_module.txt"), moduleFile + moduleFile);
        // --quiet: nothing, on a terminal or off it.
        EXPECT_EQ(testutil::RunOnTerminal(FEROLITH_BINARY, Concat(args, {"--quiet"})), "");
        testutil::RunResult quiet = Run(Concat(args, {"--quiet"}));
        EXPECT_EQ(quiet.status, 0);
        EXPECT_EQ(quiet.err, "");
    }
}

// A number read in part is explained before the refusal it leads to: -K
// 0.5 reads as 0, which the historic check refuses on standard output;
// --quiet leaves the refusal alone.
TEST_F(CommandLine, HowANumberWasReadComesBeforeARefusal) {
    testutil::RunResult r = Run(Concat(kMinimal, {"-K", "0.5"}));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "Input number of transcription factors error!\n");
    EXPECT_EQ(r.err, "Ferolith: warning: -K 0.5 read as 0\n");
    testutil::RunResult quiet = Run(Concat(kMinimal, {"-K", "0.5", "--quiet"}));
    EXPECT_EQ(quiet.status, 1);
    EXPECT_EQ(quiet.out, "Input number of transcription factors error!\n");
    EXPECT_EQ(quiet.err, "");
}

}  // namespace command_line_test
