// Fault tests: the built Ferolith binary meets the failures of real use (a
// folder it may not write, a disk that fills up half way through a write,
// inputs that are folders, empty, binary junk or a cut-off download). In
// every case it must say what went wrong in one line, exit with status 1
// when it failed, and keep whatever the result files held before.
//
// The binary is started with fork and execv. The child can be given a file
// size limit (with SIGXFSZ ignored, so a write that reaches the limit fails
// instead of killing the process) or, when the tests run as root, be made
// the unprivileged user nobody, so that permission bits apply to it.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cctype>
#include <filesystem>
#include <ostream>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "RunBinary.h"
#include "TestUtil.h"
#include "io/FastaReader.h"

namespace fault_test {

namespace fs = std::filesystem;

using Words = std::vector<std::string>;

const fs::path kSourceDir = FEROLITH_SOURCE_DIR;
const fs::path kMinimalDir = kSourceDir / "examples" / "minimal";
const fs::path kGoldenDir = kSourceDir / "tests" / "golden" / "minimal";

const Words kMinimalArgs = {"-i", "seq.fa", "-M", "pwm.txt", "-K", "2", "-L", "14", "-o", "ex"};
const Words kResultFiles = {"ex_module.txt", "ex_motif1.txt", "ex_motif2.txt"};
// The minimal example's sequence: one module and three sites.
const std::string kSeq = "CAGTCATGCACTGATCAGCTCTTACGGGAAGTAACTAGTCAGTACGATCGATCA";

using testutil::ChildSetup;
using testutil::kCannotDropPrivileges;
using testutil::ReadFile;
using testutil::RunResult;
using testutil::Snapshot;

// What a complete run of the minimal example appends to a result file. The
// binary is started with its own path as argv[0] (as valgrind starts a
// traced child, whatever argv[0] it was given), so the module file's echo
// holds that path in place of the golden run's "./Ferolith".
std::string Golden(const std::string& file) {
    std::string text = ReadFile((kGoldenDir / file).string());
    const std::string golden = "\n./Ferolith ";
    size_t at = text.find(golden);
    if (at != std::string::npos) text.replace(at, golden.size(), "\n" + std::string(FEROLITH_BINARY) + " ");
    return text;
}

using testutil::Gzip;

std::string RandomBytes(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string bytes(n, '\0');
    for (char& c : bytes) c = static_cast<char>(rng() & 0xff);
    return bytes;
}

class Fault : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directory(m_work);
        // Readable by an unprivileged child.
        fs::permissions(m_root, fs::perms(0755));
        fs::permissions(m_work, fs::perms(0755));
    }
    void TearDown() override {
        // Writable again, so that the temporary folder can be removed.
        std::error_code ignored;
        fs::permissions(m_work, fs::perms(0755), ignored);
    }

    // Runs the binary with the words in the work folder.
    RunResult Run(const Words& args, const ChildSetup& setup = ChildSetup()) {
        std::string binary = FEROLITH_BINARY;
        if (setup.unprivileged && geteuid() == 0) {
            // The build folder may lie where nobody can't reach it.
            fs::path copy = m_root / "Ferolith";
            if (!fs::exists(copy)) fs::copy_file(binary, copy);
            fs::permissions(copy, fs::perms(0755));
            binary = copy.string();
        }
        std::vector<std::string> words{binary};
        words.insert(words.end(), args.begin(), args.end());
        return testutil::RunBinary(binary, words, m_work.string(), (m_root / "stdout").string(),
                                   (m_root / "stderr").string(), setup);
    }

    fs::path Work(const std::string& name) const { return m_work / name; }
    std::string Result(const std::string& name) const { return ReadFile(Work(name).string()); }
    void Put(const std::string& name, const std::string& bytes) const {
        testutil::WriteFile(Work(name).string(), bytes);
    }
    void CopyMinimal() const {
        fs::copy_file(kMinimalDir / "seq.fa", Work("seq.fa"));
        fs::copy_file(kMinimalDir / "pwm.txt", Work("pwm.txt"));
    }
    // An earlier run's text in every result file.
    void PutEarlierResults() const {
        for (const std::string& file : kResultFiles) Put(file, "earlier results in " + file + "\n");
    }

    Snapshot Take() const { return testutil::TakeSnapshot(m_work); }

    testutil::TempDir m_dir{"ferolith-fault"};
    const fs::path m_root = m_dir.Path();
    const fs::path m_work = m_root / "work";
};

// A failed run: one line on standard error naming what went wrong, status 1.
void ExpectOneLineError(const RunResult& run, const std::vector<std::string>& mentions) {
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    ASSERT_FALSE(run.err.empty());
    EXPECT_EQ(run.err.rfind("Ferolith: ", 0), 0u) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "not one line: " << run.err;
    for (const std::string& text : mentions) EXPECT_NE(run.err.find(text), std::string::npos) << run.err;
}

bool StartsWith(const std::string& text, const std::string& start) { return text.compare(0, start.size(), start) == 0; }

// ---------------------------------------------------------------------------
// Result files that can't be written

struct PermissionCase {
    const char* name;
    fs::perms folder;      // the work folder's mode during the run
    fs::perms moduleFile;  // the earlier module file's mode
    const char* refused;   // the file the message names
};
void PrintTo(const PermissionCase& c, std::ostream* os) { *os << c.name; }

class ReadOnly : public Fault, public ::testing::WithParamInterface<PermissionCase> {};

TEST_P(ReadOnly, RefusesBeforeWritingAndKeepsTheEarlierResults) {
    const PermissionCase& c = GetParam();
    CopyMinimal();
    Put("ex_module.txt", "an earlier run\n");
    fs::permissions(Work("ex_module.txt"), c.moduleFile);
    fs::permissions(m_work, c.folder);
    Snapshot before = Take();

    ChildSetup setup;
    setup.unprivileged = true;
    RunResult run = Run(kMinimalArgs, setup);
    if (run.status == kCannotDropPrivileges) GTEST_SKIP() << "can't run the binary as an unprivileged user";
    ExpectOneLineError(run, {c.refused, "Permission denied"});
    EXPECT_EQ(Take(), before);
}

const PermissionCase kPermissionCases[] = {
    // The module file can be appended to, but the site files can't be made:
    // the module file gets no heading of a run that can't finish.
    {"FolderReadOnly", fs::perms(0555), fs::perms(0666), "ex_motif1.txt"},
    {"ModuleFileReadOnly", fs::perms(0777), fs::perms(0444), "ex_module.txt"},
};

INSTANTIATE_TEST_SUITE_P(Fault, ReadOnly, ::testing::ValuesIn(kPermissionCases),
                         [](const ::testing::TestParamInfo<PermissionCase>& info) { return info.param.name; });

// A file size limit stops a write part of the way: the run fails, and the
// record being written is cut back, so every result file holds its earlier
// text followed by the whole records of the run written before, never
// part of one.
TEST_F(Fault, FileSizeLimitReachedInAWrite) {
    CopyMinimal();
    const std::string earlier(8000, 'e');  // room for the files the run reads or makes elsewhere
    const std::string module = Golden("ex_module.txt");
    const std::string withoutTotal = module.substr(0, module.rfind("\n# modules"));
    struct {
        const char* what;
        rlim_t limit;
        std::string appended;  // to the module file
    } const limits[] = {
        {"no byte fits", earlier.size(), ""},
        {"the heading is cut", earlier.size() + 20, ""},
        {"the total line is cut", earlier.size() + module.size() - 5, withoutTotal},
    };
    for (const auto& l : limits) {
        SCOPED_TRACE(l.what);
        Put("ex_module.txt", earlier);
        for (const char* file : {"ex_motif1.txt", "ex_motif2.txt"}) fs::remove(Work(file));
        ChildSetup setup;
        setup.fileSizeLimit = l.limit;
        RunResult run = Run(kMinimalArgs, setup);
        ExpectOneLineError(run, {"ex_module.txt", "File too large"});
        EXPECT_EQ(Result("ex_module.txt"), earlier + l.appended);
        for (const char* file : {"ex_motif1.txt", "ex_motif2.txt"}) {
            if (fs::exists(Work(file))) {
                EXPECT_TRUE(StartsWith(Golden(file), Result(file))) << file;
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Inputs that are not what they should be

struct InputCase {
    const char* name;
    const char* file;     // the input replaced
    std::string content;  // its bytes; a folder when empty and folder is set
    bool folder;
    int status;                     // expected exit status
    std::vector<std::string> mentions;  // in the message of a failed run
};
void PrintTo(const InputCase& c, std::ostream* os) { *os << c.name; }

class DamagedInput : public Fault, public ::testing::WithParamInterface<InputCase> {};

TEST_P(DamagedInput, FailsCleanlyOrScansAndKeepsTheEarlierResults) {
    const InputCase& c = GetParam();
    CopyMinimal();
    fs::remove(Work(c.file));
    if (c.folder)
        fs::create_directory(Work(c.file));
    else
        Put(c.file, c.content);
    PutEarlierResults();
    Snapshot before = Take();

    RunResult run = Run(kMinimalArgs);
    if (c.status == 1) {
        ExpectOneLineError(run, c.mentions);
        EXPECT_EQ(Take(), before);
        return;
    }
    EXPECT_EQ(run.status, 0) << run.err;
    // When nothing is found in them, that is the one word on standard error.
    EXPECT_TRUE(run.err.empty() || testutil::IsNoModuleWarning(run.err)) << run.err;
    const char* totals[] = {"\n# modules = ", "\n # of sites for motif 1 = ", "\n # of sites for motif 2 = "};
    for (size_t i = 0; i < kResultFiles.size(); i++) {
        std::string text = Result(kResultFiles[i]);
        EXPECT_TRUE(StartsWith(text, before[kResultFiles[i]])) << kResultFiles[i];
        size_t total = text.rfind(totals[i]);
        ASSERT_NE(total, std::string::npos) << kResultFiles[i];
        EXPECT_EQ(text.find('\n', total + 1), text.size() - 1) << "no total line at the end of " << kResultFiles[i];
    }
}

// The minimal example's matrix file with its first row replaced.
std::string MatrixWithFirstRow(const std::string& row) {
    std::string text = ReadFile((kMinimalDir / "pwm.txt").string());
    size_t from = text.find('\n') + 1;
    return text.substr(0, from) + row + text.substr(text.find('\n', from));
}

std::vector<InputCase> InputCases() {
    return {
        {"SequenceFileIsAFolder", "seq.fa", "", true, 1, {"seq.fa", "Is a directory"}},
        {"EmptyMatrixFile", "pwm.txt", "", false, 1, {"pwm.txt", "holds 0 matrices, but -K is 2"}},
        {"RandomBytesAsMatrixFile", "pwm.txt", RandomBytes(4096, 3), false, 1, {"pwm.txt"}},
        // Found by fuzzing the matrix reader: a row whose sum is finite but
        // so large or so small that its probabilities come out 0 or lose
        // their precision.
        {"MatrixRowTooLarge", "pwm.txt", MatrixWithFirstRow("1.79e308\t0\t0\t0"), false, 1,
         {"pwm.txt", "block 1, line 2", "too large"}},
        {"MatrixRowTooSmall", "pwm.txt", MatrixWithFirstRow("5e-324\t0\t0\t0"), false, 1,
         {"pwm.txt", "block 1, line 2", "too small"}},
        // An input without sequence, and junk, are not DNA.
        {"EmptySequenceFile", "seq.fa", "", false, 1, {"seq.fa", "holds no sequence"}},
        {"RandomBytesAsSequenceFile", "seq.fa", RandomBytes(65536, 1), false, 1, {"seq.fa", "is not DNA"}},
        // The two gzip magic bytes make it a gzip stream, and a damaged one.
        {"RandomBytesAfterGzipMagic", "seq.fa", "\x1f\x8b" + RandomBytes(65536, 2), false, 1, {"seq.fa"}},
        // A plain FASTA file appended to a compressed one: what gzip -t
        // calls trailing garbage, not records to drop silently.
        {"PlainTextAfterGzip", "seq.fa", Gzip(">seq1\n" + kSeq + "\n") + ">seq2\n" + kSeq + "\n", false, 1,
         {"seq.fa", "trailing garbage"}},
        // Zero padding after the last member is ignored, as gzip does.
        {"ZeroPaddingAfterGzip", "seq.fa", Gzip(">seq1\n" + kSeq + "\n") + std::string(4096, '\0'), false, 0, {}},
    };
}

INSTANTIATE_TEST_SUITE_P(Fault, DamagedInput, ::testing::ValuesIn(InputCases()),
                         [](const ::testing::TestParamInfo<InputCase>& info) { return info.param.name; });

// A gzip file cut short: the run fails naming the file, and the records
// scanned before the damage stay in the result files, whole and in order.
TEST_F(Fault, TruncatedGzipKeepsTheRecordsBeforeTheDamage) {
    // Many records of the minimal sequence, each line followed by filler
    // that the reader cuts off, so that the stream is megabytes long but
    // the scan stays short.
    const int kRecords = 2400;
    std::mt19937 rng(11);
    std::string fasta;
    for (int r = 1; r <= kRecords; r++) {
        fasta += ">r" + std::to_string(r) + "\n" + kSeq + " ";
        for (int i = 0; i < 1000; i++) fasta += static_cast<char>('0' + rng() % 10);
        fasta += "\n";
    }
    std::string gz = Gzip(fasta);
    fs::copy_file(kMinimalDir / "pwm.txt", Work("pwm.txt"));
    Put("seq.fa", gz.substr(0, gz.size() * 3 / 4));
    PutEarlierResults();
    Snapshot before = Take();

    RunResult run = Run(kMinimalArgs);
    ExpectOneLineError(run, {"seq.fa"});

    // Each result file: the earlier text, the heading, then the lines of
    // records r1, r2, ... rM of the golden run, and no total.
    const char* totals[] = {"\n# modules = ", "\n # of sites"};
    int scanned = -1;
    for (size_t i = 0; i < kResultFiles.size(); i++) {
        SCOPED_TRACE(kResultFiles[i]);
        std::string golden = Golden(kResultFiles[i]);
        size_t bodyAt = golden.find(">seq1");
        size_t totalAt = golden.rfind(totals[i == 0 ? 0 : 1]);
        ASSERT_NE(bodyAt, std::string::npos);
        std::string heading = golden.substr(0, bodyAt);
        std::string body = golden.substr(bodyAt, totalAt - bodyAt);

        std::string text = Result(kResultFiles[i]);
        const std::string& earlier = before[kResultFiles[i]];
        ASSERT_TRUE(StartsWith(text, earlier + heading));
        size_t at = earlier.size() + heading.size();
        int records = 0;
        while (at < text.size()) {
            std::string expected = body;
            for (size_t p = expected.find(">seq1"); p != std::string::npos; p = expected.find(">seq1", p))
                expected.replace(p, 5, ">r" + std::to_string(records + 1));
            ASSERT_EQ(text.compare(at, expected.size(), expected), 0) << "record " << records + 1;
            at += expected.size();
            records++;
        }
        if (scanned < 0) scanned = records;
        EXPECT_EQ(records, scanned) << "the files hold different records";
    }
    EXPECT_GT(scanned, 0);
    EXPECT_LT(scanned, kRecords);
}

// ---------------------------------------------------------------------------
// Found by fuzzing the FASTA reader

// Letters before the first header are dropped, so they must not count
// towards the length bound of a record; without any header they are the
// record and the bound refuses it.
TEST(FaultFastaReader, TextBeforeTheFirstHeaderIsNotMeasuredAgainstTheBound) {
    testutil::TempDir dir;
    const std::string preamble = "junkicggaatcgagggaccctgg\nactataatcgcacaacgagaccgggttgcgaagtcagg\n";
    std::string path = testutil::WriteFile(dir.Path("preamble.fa"), preamble + ">r1 x\nACGT12AC\n>r2\nacg");
    FastaReader reader(path, 16);
    std::vector<std::pair<std::string, std::string>> records;
    std::string name;
    CString seq;
    while (reader.ReadRecord(name, seq)) records.emplace_back(name, std::string(seq.m_pBuf, seq.GetLength()));
    std::vector<std::pair<std::string, std::string>> expected = {{">r1 x", "ACGT"}, {">r2", "ACG"}};
    EXPECT_EQ(records, expected);

    std::string headless = testutil::WriteFile(dir.Path("headless.fa"), preamble);
    FastaReader refused(headless, 16);
    try {
        refused.ReadRecord(name, seq);
        ADD_FAILURE() << "a file without header over the bound was read";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(headless), std::string::npos) << e.what();
    }
}

// ---------------------------------------------------------------------------
// Result files of unusual kinds, and other hostile but realistic uses

// The golden text of a result file from a run of the given binary.
std::string GoldenRunBy(const std::string& file, const std::string& binary) {
    std::string text = Golden(file);
    size_t at = text.find(FEROLITH_BINARY);
    if (at != std::string::npos) text.replace(at, std::string(FEROLITH_BINARY).size(), binary);
    return text;
}

// A site file the user may write but not read: the run needs no more than
// the check before it tested, so it appends to every file and succeeds.
TEST_F(Fault, WriteOnlyResultFileIsAppendedTo) {
    CopyMinimal();
    for (const std::string& file : kResultFiles) {
        Put(file, "OLD\n");
        fs::permissions(Work(file), fs::perms(0666));
    }
    fs::permissions(Work("ex_motif2.txt"), fs::perms(0222));
    ChildSetup setup;
    setup.unprivileged = true;
    RunResult run = Run(kMinimalArgs, setup);
    if (run.status == kCannotDropPrivileges) GTEST_SKIP() << "can't run the binary as an unprivileged user";
    fs::permissions(Work("ex_motif2.txt"), fs::perms(0644));  // readable again, also when not root
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    std::string binary = geteuid() == 0 ? (m_root / "Ferolith").string() : std::string(FEROLITH_BINARY);
    for (const std::string& file : kResultFiles) EXPECT_EQ(Result(file), "OLD\n" + GoldenRunBy(file, binary)) << file;
}

struct TargetCase {
    const char* name;
    const char* file;    // the result file made special
    const char* linkTo;  // a symbolic link to this; null for fifo or folder
    bool fifo;           // a named pipe; else a folder when linkTo is null
    std::vector<std::string> refused;  // what the message holds; empty: the run succeeds
};
void PrintTo(const TargetCase& c, std::ostream* os) { *os << c.name; }

class ResultTarget : public Fault, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(ResultTarget, IsAppendedToOrRefusedBeforeAnyWrite) {
    const TargetCase& c = GetParam();
    CopyMinimal();
    PutEarlierResults();
    fs::remove(Work(c.file));
    if (c.linkTo)
        fs::create_symlink(c.linkTo, Work(c.file));
    else if (c.fifo)
        ASSERT_EQ(mkfifo(Work(c.file).c_str(), 0666), 0);
    else
        fs::create_directory(Work(c.file));
    // A named pipe is left out: reading it would wait for a writer.
    Snapshot before = testutil::TakeSnapshot(m_work, c.fifo ? c.file : "");

    ChildSetup setup;
    setup.timeoutSeconds = 30;  // a run that waits on the pipe is killed
    RunResult run = Run(kMinimalArgs, setup);
    if (!c.refused.empty()) {
        std::vector<std::string> mentions = c.refused;
        mentions.push_back(c.file);
        ExpectOneLineError(run, mentions);
        EXPECT_EQ(testutil::TakeSnapshot(m_work, c.fifo ? c.file : ""), before);
        return;
    }
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    for (const std::string& file : kResultFiles) {
        std::string expected = file == c.file ? "" : before[file];
        if (!(file == c.file && std::string(c.linkTo) == "/dev/null")) expected += Golden(file);
        EXPECT_EQ(Result(file), expected) << file;  // through the link
    }
    EXPECT_TRUE(fs::is_symlink(Work(c.file)));
}

const TargetCase kTargetCases[] = {
    // Appending makes the file the link leads to.
    {"LinkToAFileNotYetMade", "ex_module.txt", "made_by_the_run.txt", false, {}},
    {"LinkToDevNull", "ex_motif1.txt", "/dev/null", false, {}},
    {"LinkIntoAMissingFolder", "ex_module.txt", "nodir/module.txt", false, {"No such file or directory"}},
    // Refused: opening and closing a pipe would give its reader an end of
    // file, and without a reader the run would wait for ever.
    {"NamedPipe", "ex_motif1.txt", nullptr, true, {"named pipe"}},
    {"Folder", "ex_motif2.txt", nullptr, false, {"folder"}},
};

INSTANTIATE_TEST_SUITE_P(Fault, ResultTarget, ::testing::ValuesIn(kTargetCases),
                         [](const ::testing::TestParamInfo<TargetCase>& info) { return info.param.name; });

// Data after a gzip stream are found only when the reader gets there: the
// records before them stay in the result files, and no total is written.
TEST_F(Fault, PlainTextAfterGzipKeepsTheRecordsBeforeIt) {
    fs::copy_file(kMinimalDir / "pwm.txt", Work("pwm.txt"));
    Put("seq.fa", Gzip(">r1\n" + kSeq + "\n>r2\n" + kSeq + "\n") + ">r3\n" + kSeq + "\n");
    RunResult run = Run(kMinimalArgs);
    ExpectOneLineError(run, {"seq.fa", "trailing garbage"});
    std::string module = Result("ex_module.txt");
    EXPECT_NE(module.find("\n>r1\t"), std::string::npos) << module;
    EXPECT_EQ(module.find(">r2"), std::string::npos) << module;
    EXPECT_EQ(module.find("# modules"), std::string::npos) << module;
}

// A byte-order mark at the start of either input changes nothing.
TEST_F(Fault, ByteOrderMarksAreSkipped) {
    const std::string bom = "\xEF\xBB\xBF";
    Put("seq.fa", bom + ReadFile((kMinimalDir / "seq.fa").string()));
    Put("pwm.txt", bom + ReadFile((kMinimalDir / "pwm.txt").string()));
    RunResult run = Run(kMinimalArgs);
    EXPECT_EQ(run.status, 0) << run.err;
    for (const std::string& file : kResultFiles) EXPECT_EQ(Result(file), Golden(file)) << file;
}

// Text that can't be written is a failure, also the usage text and the
// messages that go to standard output.
TEST_F(Fault, MessagesWrittenToAFullDevice) {
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    CopyMinimal();
    ChildSetup setup;
    setup.stdoutFile = "/dev/full";
    RunResult usage = Run({}, setup);
    EXPECT_EQ(usage.status, 1);
    EXPECT_NE(usage.err.find("No space left on device"), std::string::npos) << usage.err;
    RunResult validation = Run({"-i", "seq.fa", "-M", "pwm.txt", "-K", "0"}, setup);
    EXPECT_EQ(validation.status, 1);
    for (const char* option : {"--help", "--version"}) {
        RunResult about = Run({option}, setup);
        EXPECT_EQ(about.status, 1) << option;
        EXPECT_EQ(about.err, std::string("Ferolith: can't write the ") + (option[2] == 'h' ? "help" : "version") +
                                 ": No space left on device\n");
    }
}

// Prepared for --ambiguous-as-n, to be enabled once the option is read:
// with it, a record holding ambiguity letters scans exactly as the record
// with those letters written as N. (Without it, 100 R's 500 bases after
// the eve module count in the background after A and remove the module.)
TEST_F(Fault, AmbiguousAsNScansAsTheRecordWithN) {
    const fs::path eve = kSourceDir / "examples" / "eve";
    fs::copy_file(eve / "eve_bcd_hb_kr_gt.jaspar2024.pwm", Work("eve.pwm"));
    std::string text = ReadFile((eve / "eve_upstream2000_dm3.fa").string());
    size_t lf = text.find('\n');
    std::string header = text.substr(0, lf + 1), seq;
    for (char ch : text.substr(lf + 1))
        if (ch != '\n') seq += ch;
    std::string withR = seq, withN = seq;
    const std::string iupac = "RYKMSWBDHV";
    for (size_t i = 1484; i < 1584; i++) {
        withR[i] = iupac[i % iupac.size()];
        withN[i] = 'N';
    }
    Put("r.fa", header + withR + "\n");
    Put("n.fa", header + withN + "\n");
    RunResult a = Run({"-i", "r.fa", "-o", "a", "--ambiguous-as-n", "-M", "eve.pwm", "-K", "4", "-x", "0.005"});
    RunResult b = Run({"-i", "n.fa", "-o", "b", "-M", "eve.pwm", "-K", "4", "-x", "0.005"});
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(b.status, 0) << b.err;
    // Everything but the echo of the command line (the fourth line of the
    // module file) must be the same.
    auto withoutEcho = [](std::string t) {
        size_t at = 0;
        for (int i = 0; i < 3; i++) at = t.find('\n', at) + 1;
        return t.erase(at, t.find('\n', at) - at);
    };
    EXPECT_EQ(withoutEcho(Result("a_module.txt")), withoutEcho(Result("b_module.txt")));
    EXPECT_NE(Result("b_module.txt").find("[784,984]"), std::string::npos) << "the module is kept";
    for (int k = 1; k <= 4; k++) {
        std::string file = "_motif" + std::to_string(k) + ".txt";
        EXPECT_EQ(Result("a" + file), Result("b" + file)) << file;
    }
}

// With --mask-lowercase, soft-masked (lower-case) letters scan exactly as
// N written in their place, every result file alike; without it, the case
// of a letter changes nothing. Here the mask covers a Hunchback site of
// the eve module and a stretch well after it.
TEST_F(Fault, MaskLowercaseScansAsTheRecordWithN) {
    const fs::path eve = kSourceDir / "examples" / "eve";
    fs::copy_file(eve / "eve_bcd_hb_kr_gt.jaspar2024.pwm", Work("eve.pwm"));
    std::string text = ReadFile((eve / "eve_upstream2000_dm3.fa").string());
    size_t lf = text.find('\n');
    std::string header = text.substr(0, lf + 1), upper;
    for (char ch : text.substr(lf + 1))
        if (ch != '\n') upper += static_cast<char>(toupper(static_cast<unsigned char>(ch)));
    std::string mixed = upper, withN = upper;
    for (size_t i = 0; i < upper.size(); i++) {
        if ((i >= 880 && i < 900) || (i >= 1484 && i < 1584)) {
            mixed[i] = static_cast<char>(tolower(static_cast<unsigned char>(upper[i])));
            withN[i] = 'N';
        }
    }
    Put("mixed.fa", header + mixed + "\n");
    Put("upper.fa", header + upper + "\n");
    Put("n.fa", header + withN + "\n");
    auto run = [&](const std::string& fasta, const std::string& prefix, bool mask) {
        std::vector<std::string> args = {"-i", fasta, "-o", prefix, "-M", "eve.pwm", "-K", "4", "-x", "0.005",
                                         "--bed", prefix + ".bed", "--sites-bed", prefix + "_sites.bed"};
        if (mask) args.push_back("--mask-lowercase");
        RunResult r = Run(args);
        EXPECT_EQ(r.status, 0) << r.err;
        std::string all = testutil::AfterEcho(Result(prefix + "_module.txt"));
        for (const char* file : {"_motif1.txt", "_motif2.txt", "_motif3.txt", "_motif4.txt", ".bed", "_sites.bed"})
            all += std::string("\n== ") + file + "\n" + Result(prefix + file);
        return all;
    };
    std::string plain = run("upper.fa", "upper", false);
    EXPECT_EQ(run("mixed.fa", "mixed", false), plain) << "lower case is sequence by default";
    std::string masked = run("mixed.fa", "masked", true);
    EXPECT_EQ(masked, run("n.fa", "n", false));
    EXPECT_NE(masked, plain) << "the mask changes this record's result";
    EXPECT_EQ(run("upper.fa", "upper-masked", true), plain) << "no lower case, nothing masked";
}

}  // namespace fault_test
