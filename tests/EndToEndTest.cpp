// End-to-end tests: the built Ferolith binary runs in a fresh temporary
// folder, and its standard output, standard error, exit status and whole
// result files are compared with expected texts and with the golden files
// in tests/golden/.
//
// The binary is started with fork and execv, never through a shell, as
// ./Ferolith, a symbolic link to the build in the work folder, so that the
// command-line echo at the head of the module file does not depend on where
// the build lives (also when a tool such as valgrind runs the child and
// hands it the path it was started with).

#include <cstdio>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "RunBinary.h"
#include "TestUtil.h"

namespace end_to_end_test {

namespace fs = std::filesystem;

using Words = std::vector<std::string>;

const fs::path kSourceDir = FEROLITH_SOURCE_DIR;
const fs::path kGoldenDir = kSourceDir / "tests" / "golden";
const fs::path kMinimalDir = kSourceDir / "examples" / "minimal";
const fs::path kEveDir = kSourceDir / "examples" / "eve";

// The link to the built binary in every work folder.
const char* const kProgram = "Ferolith";

// The command line of the bundled minimal example, after the program name.
const Words kMinimalArgs = {"-i", "seq.fa", "-M", "pwm.txt", "-K", "2", "-L", "14", "-o", "ex"};
const Words kMinimalFiles = {"ex_module.txt", "ex_motif1.txt", "ex_motif2.txt"};

// A file that must exist, byte for byte.
std::string ReadFile(const fs::path& path) {
    EXPECT_TRUE(fs::is_regular_file(path)) << "can't read " << path;
    return testutil::ReadFile(path.string());
}

Words Concat(Words a, const Words& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The echo that heads the module file: the banner, the program name and
// every word, each followed by one blank, and two line feeds.
std::string Echo(const Words& args) {
    std::string echo = "\n\nFerolith 1.0\n./Ferolith ";
    for (const std::string& word : args) echo += word + " ";
    return echo + "\n\n";
}

// A golden module file of the minimal example with the echo of another
// command line in place of the one it was written for.
std::string WithEcho(const std::string& golden, const Words& goldenArgs, const Words& args) {
    std::string old = Echo(goldenArgs);
    EXPECT_EQ(golden.compare(0, old.size(), old), 0) << "golden file does not begin with the echo of its run";
    return Echo(args) + golden.substr(old.size());
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

using testutil::Gzip;

using testutil::RunResult;
using testutil::Snapshot;

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directory(m_work);
        fs::create_symlink(FEROLITH_BINARY, m_work / kProgram);
    }

    // Runs ./Ferolith with the words in the work folder.
    RunResult Run(const Words& args) {
        return testutil::RunBinary("./Ferolith", Concat({"./Ferolith"}, args), m_work.string(),
                                   (m_root / "stdout").string(), (m_root / "stderr").string());
    }

    fs::path Work(const std::string& name) const { return m_work / name; }
    std::string Result(const std::string& name) const { return ReadFile(m_work / name); }
    void Put(const std::string& name, const std::string& text) const {
        testutil::WriteFile((m_work / name).string(), text);
    }
    void CopyIn(const fs::path& from, const std::string& name) const { fs::copy_file(from, m_work / name); }
    void CopyMinimal() const {
        CopyIn(kMinimalDir / "seq.fa", "seq.fa");
        CopyIn(kMinimalDir / "pwm.txt", "pwm.txt");
    }

    // The work folder's files, without the link to the binary.
    Snapshot Take() const { return testutil::TakeSnapshot(m_work, kProgram); }

    testutil::TempDir m_dir{"ferolith-e2e"};
    const fs::path m_root = m_dir.Path();
    const fs::path m_work = m_root / "work";
};

std::string Golden(const std::string& set, const std::string& file) { return ReadFile(kGoldenDir / set / file); }

// What a successful run prints: nothing.
void ExpectQuietSuccess(const RunResult& run, const std::string& warnings = "") {
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, warnings);
}

// The warning of a run with -L 14 that found no module.
std::string NoModule(const std::string& records, const std::string& rate = "0.0005") {
    return "Ferolith: warning: no module found in " + records + " with -x " + rate +
           " and -L 14: a larger -x finds weaker modules, see \"Choosing L and x\" in the README\n";
}

// ---------------------------------------------------------------------------
// The usage text

TEST_F(EndToEnd, NoArgumentsPrintsTheUsageTextAndTouchesNoFile) {
    Put("Output.txt_module.txt", "an earlier run\n");
    Snapshot before = Take();
    RunResult run = Run({});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out,
              "\n******************************\n"
              "   Ferolith 1.0 \n"
              "******************************\n"
              "\nUsage: ./Ferolith -i Seqfile (options)\n"
              "Seqfile must be in FASTA format and each line in the file should contain no more than 10K "
              "characters\n\n"
              "Options:\n"
              "\t-o\tOutput file (default output.txt)\n"
              "\t-r\t1: search for both strands; 0: only search for forward strand (default 1)\n"
              "\t-K\tNumber of transcription factors (default 3)\n"
              "\t-L\tModule length (default 200)\n"
              "\t-M\tInput text files for weight matrices\n"
              "\t-x\tExpected module occurrent rate (default 0.0005)\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(Take(), before);
}

// ---------------------------------------------------------------------------
// The bundled examples against their golden files

TEST_F(EndToEnd, MinimalExampleWritesTheGoldenFiles) {
    CopyMinimal();
    ExpectQuietSuccess(Run(kMinimalArgs));
    for (const std::string& file : kMinimalFiles) EXPECT_EQ(Result(file), Golden("minimal", file)) << file;
}

TEST_F(EndToEnd, MinimalExampleOnTheForwardStrandWritesTheGoldenFiles) {
    CopyMinimal();
    ExpectQuietSuccess(Run(Concat(kMinimalArgs, {"-r", "0"})));
    for (const std::string& file : kMinimalFiles)
        EXPECT_EQ(Result(file), Golden("minimal_forward_strand", file)) << file;
}

TEST_F(EndToEnd, EveUpstreamRegionGivesAModuleOnTheStripe2Enhancer) {
    CopyIn(kEveDir / "eve_upstream2000_dm3.fa", "eve_upstream2000_dm3.fa");
    CopyIn(kEveDir / "eve_bcd_hb_kr_gt.jaspar2024.pwm", "eve_bcd_hb_kr_gt.jaspar2024.pwm");
    ExpectQuietSuccess(Run({"-i", "eve_upstream2000_dm3.fa", "-M", "eve_bcd_hb_kr_gt.jaspar2024.pwm", "-K", "4", "-x",
                            "0.005", "-o", "eve"}));
    const Words files = {"eve_module.txt", "eve_motif1.txt", "eve_motif2.txt", "eve_motif3.txt", "eve_motif4.txt"};
    for (const std::string& file : files) EXPECT_EQ(Result(file), Golden("eve", file)) << file;

    // The minimal stripe 2 element lies at bases 444 to 927 (counted from 1)
    // of the record. A module line gives [start, start + L] with the start
    // counted from 0, so the module covers bases start + 1 to start + L.
    std::istringstream lines(Result("eve_module.txt"));
    std::string line;
    int overlapping = 0;
    while (std::getline(lines, line)) {
        size_t open = line.find("\t[");
        if (line.empty() || line[0] != '>' || open == std::string::npos) continue;
        int start = 0, end = 0;
        ASSERT_EQ(sscanf(line.c_str() + open, "\t[%d,%d]", &start, &end), 2) << line;
        if (start + 1 <= 927 && end >= 444) overlapping++;
    }
    EXPECT_GE(overlapping, 1) << "no module overlaps the stripe 2 enhancer";
}

// ---------------------------------------------------------------------------
// Option parsing: every case runs the minimal example and must give the
// golden files (with its own echo) under the expected prefix, and no other
// file.

struct OptionCase {
    const char* name;
    Words args;
    const char* golden;  // "minimal" (both strands) or "minimal_forward_strand"
    std::string prefix;
    std::string seqFile = "seq.fa";  // where the minimal FASTA file is copied
    std::string warnings = "";       // on standard error
};
void PrintTo(const OptionCase& c, std::ostream* os) { *os << c.name; }

class OptionParsing : public EndToEnd, public ::testing::WithParamInterface<OptionCase> {};

TEST_P(OptionParsing, GivesTheGoldenFilesUnderThePrefix) {
    const OptionCase& c = GetParam();
    CopyIn(kMinimalDir / "seq.fa", c.seqFile);
    CopyIn(kMinimalDir / "pwm.txt", "pwm.txt");
    ExpectQuietSuccess(Run(c.args), c.warnings);

    const Words goldenArgs = std::string(c.golden) == "minimal" ? kMinimalArgs : Concat(kMinimalArgs, {"-r", "0"});
    Snapshot expected = {{c.seqFile, ReadFile(kMinimalDir / "seq.fa")}, {"pwm.txt", ReadFile(kMinimalDir / "pwm.txt")}};
    expected[c.prefix + "_module.txt"] = WithEcho(Golden(c.golden, "ex_module.txt"), goldenArgs, c.args);
    expected[c.prefix + "_motif1.txt"] = Golden(c.golden, "ex_motif1.txt");
    expected[c.prefix + "_motif2.txt"] = Golden(c.golden, "ex_motif2.txt");
    EXPECT_EQ(Take(), expected);
}

const OptionCase kOptionCases[] = {
    {"LaterKWins", {"-i", "seq.fa", "-M", "pwm.txt", "-K", "5", "-K", "2", "-L", "14", "-o", "ex"}, "minimal", "ex"},
    {"LaterLWins", {"-i", "seq.fa", "-M", "pwm.txt", "-K", "2", "-L", "300", "-L", "14", "-o", "ex"}, "minimal", "ex"},
    {"LaterOWins", {"-o", "first", "-i", "seq.fa", "-M", "pwm.txt", "-K", "2", "-L", "14", "-o", "ex"}, "minimal", "ex"},
    {"LaterIWins", {"-i", "none.fa", "-i", "seq.fa", "-M", "pwm.txt", "-K", "2", "-L", "14", "-o", "ex"}, "minimal", "ex"},
    {"LaterRWins", Concat(kMinimalArgs, {"-r", "0", "-r", "1"}), "minimal", "ex"},
    {"R0IsForwardOnly", Concat(kMinimalArgs, {"-r", "0"}), "minimal_forward_strand", "ex"},
    {"R0xIsForwardOnly", Concat(kMinimalArgs, {"-r", "0x"}), "minimal_forward_strand", "ex", "seq.fa",
     "Ferolith: warning: -r 0x read as 0 (the forward strand only)\n"},
    {"R1IsBothStrands", Concat(kMinimalArgs, {"-r", "1"}), "minimal", "ex"},
    {"RNoIsBothStrands", Concat(kMinimalArgs, {"-r", "no"}), "minimal", "ex", "seq.fa",
     "Ferolith: warning: -r no read as 1 (both strands)\n"},
    {"RFalseIsBothStrands", Concat(kMinimalArgs, {"-r", "false"}), "minimal", "ex", "seq.fa",
     "Ferolith: warning: -r false read as 1 (both strands)\n"},
    // Only the first two characters of an option word count.
    {"LongWordsActAsOptions",
     {"-input", "seq.fa", "-Matrices", "pwm.txt", "-Kay", "2", "-Length", "14", "-output", "ex"},
     "minimal",
     "ex"},
    // A value word is itself examined: -i takes "-o" as the file name, and
    // -o then takes "ex".
    {"ValueWordActsAsOption", {"-M", "pwm.txt", "-K", "2", "-L", "14", "-i", "-o", "ex"}, "minimal", "ex", "-o"},
    // -o takes "-K" as the prefix, and -K then takes "2".
    {"PrefixThatLooksLikeAnOption", {"-i", "seq.fa", "-M", "pwm.txt", "-L", "14", "-o", "-K", "2"}, "minimal", "-K"},
    // Numbers convert as by atoi and atof: the leading number counts.
    // Each with a warning that says what was read.
    {"AtoiTakesTheLeadingNumber", {"-i", "seq.fa", "-M", "pwm.txt", "-K", "2abc", "-L", "14.9", "-o", "ex"},
     "minimal", "ex", "seq.fa",
     "Ferolith: warning: -K 2abc read as 2\nFerolith: warning: -L 14.9 read as 14\n"},
    {"AtoiSkipsBlanksAndSign", {"-i", "seq.fa", "-M", "pwm.txt", "-K", " +2", "-L", "\t14", "-o", "ex"}, "minimal",
     "ex"},
    {"AtofTakesTheLeadingNumber", Concat(kMinimalArgs, {"-x", " 5e-4 per base"}), "minimal", "ex", "seq.fa",
     "Ferolith: warning: -x  5e-4 per base read as 5e-4\n"},
    // Words that are no option are echoed and otherwise ignored, the empty
    // word included.
    {"OtherWordsAreEchoedAndIgnored",
     {"stray", "", "-", "--", "-h", "-i", "seq.fa", "-M", "pwm.txt", "-K", "2", "-L", "14", "-o", "ex", "tail"},
     "minimal",
     "ex"},
    // The prefix is used as it is: blanks and % signs included.
    {"PrefixWithBlanksAndPercentSigns",
     {"-i", "seq.fa", "-M", "pwm.txt", "-K", "2", "-L", "14", "-o", "my %s%n run"},
     "minimal",
     "my %s%n run"},
};

INSTANTIATE_TEST_SUITE_P(EndToEnd, OptionParsing, ::testing::ValuesIn(kOptionCases),
                         [](const ::testing::TestParamInfo<OptionCase>& info) { return info.param.name; });

// Values at the edge of the accepted range run and write a total.
struct BoundaryCase {
    const char* name;
    Words args;               // appended to the minimal command line
    std::string moduleTotal;  // the last line of the module file; empty: any total
    int pwmCopies = 1;        // how many times the two matrices are repeated in pwm.txt
    std::string warnings = "";  // on standard error
};
void PrintTo(const BoundaryCase& c, std::ostream* os) { *os << c.name; }

class AcceptedBoundary : public EndToEnd, public ::testing::WithParamInterface<BoundaryCase> {};

TEST_P(AcceptedBoundary, RunsAndWritesTheTotal) {
    const BoundaryCase& c = GetParam();
    CopyIn(kMinimalDir / "seq.fa", "seq.fa");
    std::string pwm;
    for (int i = 0; i < c.pwmCopies; i++) pwm += ReadFile(kMinimalDir / "pwm.txt");
    Put("pwm.txt", pwm);
    const Words args = Concat(kMinimalArgs, c.args);
    ExpectQuietSuccess(Run(args), c.warnings);
    std::string module = Result("ex_module.txt");
    std::string echo = Echo(args);
    EXPECT_EQ(module.compare(0, echo.size(), echo), 0) << module;
    std::string total = c.moduleTotal.empty() ? "\n# modules = " : "\n" + c.moduleTotal + "\n";
    size_t at = module.rfind(total);
    ASSERT_NE(at, std::string::npos) << module;
    if (c.moduleTotal.empty())
        EXPECT_EQ(module.find('\n', at + 1), module.size() - 1) << module;
    else
        EXPECT_EQ(at + total.size(), module.size()) << module;
}

const BoundaryCase kBoundaryCases[] = {
    {"ModuleLength10", {"-L", "10"}, ""},
    // x = 1: every row that can end a module does, so windows of 14 lie back
    // to back from the end of the 54 bases: three of them, and the 12 bases
    // left at the start are background.
    {"RateOne", {"-x", "1"}, "# modules = 3"},
    {"RateZero", {"-x", "0"}, "# modules = 0", 1, NoModule("1 record", "0")},
    // 0.8 x K just below L: 9.6 < 10.
    {"BackgroundWeightJustAboveZero", {"-K", "12", "-L", "10"}, "", 6},
};

INSTANTIATE_TEST_SUITE_P(EndToEnd, AcceptedBoundary, ::testing::ValuesIn(kBoundaryCases),
                         [](const ::testing::TestParamInfo<BoundaryCase>& info) { return info.param.name; });

// A rate that is no number reads as 0, with a warning: the run finds no
// module, and every file holds its heading and a total of 0.
TEST_F(EndToEnd, RateWithoutANumberIsRateZero) {
    CopyMinimal();
    const Words args = Concat(kMinimalArgs, {"-x", "abc"});
    ExpectQuietSuccess(Run(args), "Ferolith: warning: -x abc read as 0\n" + NoModule("1 record", "0"));
    EXPECT_EQ(Result("ex_module.txt"), Echo(args) + "\n# modules = 0\n");
    EXPECT_EQ(Result("ex_motif1.txt"), "\n\nmotif 1\n\n\n # of sites for motif 1 = 0\n");
    EXPECT_EQ(Result("ex_motif2.txt"), "\n\nmotif 2\n\n\n # of sites for motif 2 = 0\n");
}

// ---------------------------------------------------------------------------
// Failures. Each leaves the folder exactly as it was: an earlier module file
// keeps its content, and no other result file appears.

struct MessageCase {
    const char* name;
    Words args;  // appended to the minimal command line
    std::string message;
    std::string read = "";  // how a number was read, on standard error before the message
    std::string err = "";   // then the scan's own message for the value, on standard error
};
void PrintTo(const MessageCase& c, std::ostream* os) { *os << c.name; }

class ValidationMessage : public EndToEnd, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(ValidationMessage, GoesToStandardOutputWithStatus1) {
    const MessageCase& c = GetParam();
    CopyMinimal();
    Put("ex_module.txt", "an earlier run\n");
    Snapshot before = Take();
    RunResult run = Run(Concat(kMinimalArgs, c.args));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, c.message + "\n");
    EXPECT_EQ(run.err, (c.read.empty() ? "" : "Ferolith: warning: " + c.read + "\n") + c.err);
    EXPECT_EQ(Take(), before);
}

const std::string kFactors = "Input number of transcription factors error!";
const std::string kLength = "Input module length too small!";

const MessageCase kMessageCases[] = {
    {"KZero", {"-K", "0"}, kFactors},
    {"KNegative", {"-K", "-2"}, kFactors},
    {"KWithoutNumber", {"-K", "abc"}, kFactors, "-K abc read as 0"},
    {"LNine", {"-L", "9"}, kLength, "", "Ferolith: the module length L must be at least 10, not 9\n"},
    {"LWithoutNumber", {"-L", "abc"}, kLength, "-L abc read as 0",
     "Ferolith: the module length L must be at least 10, not 0\n"},
    {"LWithThousandsSeparator", {"-L", "1,000"}, kLength, "-L 1,000 read as 1 (write it as 1000)",
     "Ferolith: the module length L must be at least 10, not 1\n"},
    {"LWithSeparatorsOutOfPlace", {"-L", "1,00,000"}, kLength, "-L 1,00,000 read as 1",
     "Ferolith: the module length L must be at least 10, not 1\n"},
    {"LInExponentForm", {"-L", "5e2"}, kLength, "-L 5e2 read as 5 (write it as 500)",
     "Ferolith: the module length L must be at least 10, not 5\n"},
    {"FactorsAreCheckedBeforeLength", {"-L", "9", "-K", "0"}, kFactors},
    // The three checks come before the others: a rate out of range does
    // not hide them.
    {"LengthIsCheckedBeforeRate", {"-L", "9", "-x", "2"}, kLength, "",
     "Ferolith: the module length L must be at least 10, not 9\n"},
};

INSTANTIATE_TEST_SUITE_P(EndToEnd, ValidationMessage, ::testing::ValuesIn(kMessageCases),
                         [](const ::testing::TestParamInfo<MessageCase>& info) { return info.param.name; });

struct ErrorCase {
    ErrorCase(std::string name_, Words args_, Words mentions_, std::string folder_ = "")
        : name(std::move(name_)), args(std::move(args_)), mentions(std::move(mentions_)), folder(std::move(folder_)) {}
    std::string name;
    Words args;          // the whole command line after the program name
    Words mentions;      // texts the message must contain
    std::string folder;  // a folder made in the work folder first
};
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

class RunError : public EndToEnd, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(RunError, IsOneLineOnStandardErrorWithStatus1AndChangesNoFile) {
    const ErrorCase& c = GetParam();
    CopyMinimal();
    Put("ex_module.txt", "an earlier run\n");
    if (!c.folder.empty()) fs::create_directory(Work(c.folder));
    Snapshot before = Take();
    RunResult run = Run(c.args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("Ferolith: ", 0), 0u) << run.err;
    ASSERT_FALSE(run.err.empty());
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "not one line: " << run.err;
    for (const std::string& text : c.mentions) EXPECT_NE(run.err.find(text), std::string::npos) << run.err;
    EXPECT_EQ(Take(), before);
}

Words Replace(Words args, const std::string& option, const std::string& value) {
    for (size_t i = 0; i + 1 < args.size(); i++)
        if (args[i] == option) args[i + 1] = value;
    return args;
}

Words Without(const Words& args, const std::string& option) {
    Words out;
    for (size_t i = 0; i < args.size(); i++) {
        if (args[i] == option) {
            i++;
            continue;
        }
        out.push_back(args[i]);
    }
    return out;
}

std::vector<ErrorCase> ErrorCases() {
    std::vector<ErrorCase> cases = {
        {"NoSequenceFile", Without(kMinimalArgs, "-i"), {"-i"}},
        // Only -h itself asks for the help.
        {"SingleWordIsNoUsageRequest", {"-help"}, {"-i"}},
        {"SequenceFileMissing", Replace(kMinimalArgs, "-i", "missing.fa"), {"missing.fa", "No such file or directory"}},
        {"RateAboveOne", Concat(kMinimalArgs, {"-x", "1.5"}), {"the module rate x must be a number from 0 to 1, not 1.5\n"}},
        {"RateBelowZero", Concat(kMinimalArgs, {"-x", "-0.1"}), {"the module rate x must be a number from 0 to 1, not -0.1\n"}},
        {"RateNotANumber", Concat(kMinimalArgs, {"-x", "nan"}), {"the module rate x must be a number from 0 to 1, not nan\n"}},
        {"RateInfinite", Concat(kMinimalArgs, {"-x", "inf"}), {"the module rate x must be a number from 0 to 1, not inf\n"}},
        // The refused rate is quoted as written, not as a rounded number.
        {"RateJustAboveOne", Concat(kMinimalArgs, {"-x", "1.0000001"}), {"the module rate x", "not 1.0000001\n"}},
        {"RateTooLargeForADouble", Concat(kMinimalArgs, {"-x", "1e999"}), {"the module rate x", "not 1e999\n"}},
        {"TooManyFactorsForTheLength", Concat(kMinimalArgs, {"-K", "13", "-L", "10"}), {"13 matrices are too many for modules of L = 10 bases"}},
        {"FactorsFillTheLengthExactly", Concat(kMinimalArgs, {"-K", "25", "-L", "20"}), {"25 matrices are too many for modules of L = 20 bases"}},
        {"NoMatrixFile", Without(kMinimalArgs, "-M"), {"-M"}},
        {"MatrixFileMissing", Replace(kMinimalArgs, "-M", "none.pwm"), {"none.pwm", "No such file or directory"}},
        {"FewerMatricesThanK", Replace(kMinimalArgs, "-K", "3"), {"pwm.txt", "holds 2 matrices, but -K is 3"}},
        {"MoreMatricesThanK", Replace(kMinimalArgs, "-K", "1"), {"pwm.txt", "holds 2 matrices, but -K is 1"}},
        {"PrefixInAMissingFolder",
         Replace(kMinimalArgs, "-o", "nowhere/ex"),
         {"nowhere/ex_module.txt", "No such file or directory"}},
        // The second site file can't be made: checked before anything is
        // written, so the first site file is not created either.
        {"SiteFileCannotBeOpened", kMinimalArgs, {"ex_motif2.txt"}, "ex_motif2.txt"},
    };
    for (const char* option : {"-i", "-o", "-r", "-K", "-L", "-M", "-x"})
        cases.push_back({std::string("OptionLast_") + option[1], Concat(kMinimalArgs, {option}), {option}});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EndToEnd, RunError, ::testing::ValuesIn(ErrorCases()),
                         [](const ::testing::TestParamInfo<ErrorCase>& info) { return info.param.name; });

// ---------------------------------------------------------------------------
// Result files are only ever appended to.

TEST_F(EndToEnd, EveryRunAppendsAfterWhatTheFilesHeld) {
    CopyMinimal();
    Put("ex_module.txt", "an earlier run\n");
    ExpectQuietSuccess(Run(kMinimalArgs));
    ExpectQuietSuccess(Run(kMinimalArgs));
    EXPECT_EQ(Result("ex_module.txt"),
              "an earlier run\n" + Golden("minimal", "ex_module.txt") + Golden("minimal", "ex_module.txt"));
    for (const char* file : {"ex_motif1.txt", "ex_motif2.txt"})
        EXPECT_EQ(Result(file), Golden("minimal", file) + Golden("minimal", file)) << file;
}

// ---------------------------------------------------------------------------
// Sequence input

// Layouts of the minimal example's record that must read as the same
// sequence, so the golden files come out unchanged.
struct FastaCase {
    const char* name;
    std::string content;
};
void PrintTo(const FastaCase& c, std::ostream* os) { *os << c.name; }

class FastaLayout : public EndToEnd, public ::testing::WithParamInterface<FastaCase> {};

TEST_P(FastaLayout, ReadsAsTheMinimalExample) {
    CopyIn(kMinimalDir / "pwm.txt", "pwm.txt");
    Put("seq.fa", GetParam().content);
    ExpectQuietSuccess(Run(kMinimalArgs));
    for (const std::string& file : kMinimalFiles) EXPECT_EQ(Result(file), Golden("minimal", file)) << file;
}

const std::string kSeq = "CAGTCATGCACTGATCAGCTCTTACGGGAAGTAACTAGTCAGTACGATCGATCA";
const std::string kRecord = ">seq1\n" + kSeq + "\n";

const FastaCase kFastaCases[] = {
    // Lower case, lines of any split, and each line cut at its first
    // character that is not a letter; lines before the first header are
    // dropped; a carriage return ends a header line like the line feed.
    {"LowerCaseSplitLinesAndTrailingText",
     "ACGTACGTTTT lines before the first header\n"
     ">seq1\r\n"
     "cagtcatgcactgatcagct\r\n"
     "CTTACGGGAAGTAACTAGTC 21-40 ACGT\n"
     "\n"
     " TTTT after a blank\n"
     "agtacgatcg1234\n"
     "atca"},
    {"Gzip", Gzip(kRecord)},
    // Two gzip members one after the other (as bgzip writes them).
    {"GzipInTwoMembers", Gzip(">seq1\nCAGTCATGCACTGATCAGCTCTTAC\n") + Gzip("GGGAAGTAACTAGTCAGTACGATCGATCA\n")},
    // A line far longer than any line buffer is still one line: everything
    // after its first non-letter is dropped, also past 10 000 characters.
    {"LongLineIsCutAtItsFirstNonLetter", ">seq1\n" + kSeq + "0" + std::string(100000, 'A') + "\n"},
};

INSTANTIATE_TEST_SUITE_P(EndToEnd, FastaLayout, ::testing::ValuesIn(kFastaCases),
                         [](const ::testing::TestParamInfo<FastaCase>& info) { return info.param.name; });

// Splits a golden file of the minimal example into its heading, its record
// lines and its total line.
struct GoldenParts {
    std::string heading, body, total;
};

GoldenParts Split(const std::string& golden, const std::string& totalStart) {
    size_t bodyStart = golden.find(">seq1");
    size_t totalAt = golden.rfind(totalStart);
    if (bodyStart == std::string::npos || bodyStart > totalAt) bodyStart = totalAt;
    return {golden.substr(0, bodyStart), golden.substr(bodyStart, totalAt - bodyStart), golden.substr(totalAt)};
}

TEST_F(EndToEnd, TotalsAddUpOverSeveralRecords) {
    CopyIn(kMinimalDir / "pwm.txt", "pwm.txt");
    // Three copies of the minimal record, with an empty record and a record
    // of one base between them, which find nothing.
    Put("seq.fa", ">a\n" + kSeq + "\n>empty\n>one base\nA\n>b\n" + kSeq + "\n>c\n" + kSeq + "\n");
    ExpectQuietSuccess(Run(kMinimalArgs));

    struct {
        std::string file, totalStart, total;
    } const files[] = {
        {"ex_module.txt", "\n# modules = ", "\n# modules = 3\n"},
        {"ex_motif1.txt", "\n # of sites", "\n # of sites for motif 1 = 6\n"},
        {"ex_motif2.txt", "\n # of sites", "\n # of sites for motif 2 = 3\n"},
    };
    for (const auto& f : files) {
        GoldenParts golden = Split(Golden("minimal", f.file), f.totalStart);
        std::string expected = golden.heading;
        for (const char* name : {">a", ">b", ">c"}) expected += ReplaceAll(golden.body, ">seq1", name);
        EXPECT_EQ(Result(f.file), expected + f.total) << f.file;
    }
}

TEST_F(EndToEnd, PercentSignsInARecordNameAreWrittenVerbatim) {
    CopyIn(kMinimalDir / "pwm.txt", "pwm.txt");
    const std::string name = ">chr1 50% GC %s%n%d %%";
    Put("seq.fa", name + "\n" + kSeq + "\n");
    ExpectQuietSuccess(Run(kMinimalArgs));
    for (const std::string& file : kMinimalFiles)
        EXPECT_EQ(Result(file), ReplaceAll(Golden("minimal", file), ">seq1", name)) << file;
}

// Records too short for any site: no module, but the headings and the
// totals of 0.
class RecordWithoutModule : public EndToEnd, public ::testing::WithParamInterface<FastaCase> {};

TEST_P(RecordWithoutModule, GivesHeadingsAndZeroTotals) {
    CopyIn(kMinimalDir / "pwm.txt", "pwm.txt");
    Put("seq.fa", GetParam().content);
    ExpectQuietSuccess(Run(kMinimalArgs), NoModule("1 record"));
    EXPECT_EQ(Result("ex_module.txt"), Echo(kMinimalArgs) + "\n# modules = 0\n");
    EXPECT_EQ(Result("ex_motif1.txt"), "\n\nmotif 1\n\n\n # of sites for motif 1 = 0\n");
    EXPECT_EQ(Result("ex_motif2.txt"), "\n\nmotif 2\n\n\n # of sites for motif 2 = 0\n");
}

const FastaCase kShortRecords[] = {
    {"LengthOne", ">one\nA\n"},
    {"LengthOneWithoutLineFeed", ">one\nt"},
};

INSTANTIATE_TEST_SUITE_P(EndToEnd, RecordWithoutModule, ::testing::ValuesIn(kShortRecords),
                         [](const ::testing::TestParamInfo<FastaCase>& info) { return info.param.name; });

}  // namespace end_to_end_test
