// Output faults: the built binary must never let one output replace an
// input, a result file or another output; must put every file it writes
// whole in place together or not at all; must leave no temporary file when
// a signal ends it; must append a record whole or not at all; and replaces
// its result files only with --overwrite, again whole or not at all.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "RunBinary.h"
#include "TestUtil.h"

namespace output_fault_test {

namespace fs = std::filesystem;
using Words = std::vector<std::string>;
using testutil::ChildSetup;
using testutil::ReadFile;
using testutil::RunResult;
using testutil::Snapshot;

const fs::path kSourceDir = FEROLITH_SOURCE_DIR;
const fs::path kMinimalDir = kSourceDir / "examples" / "minimal";
const std::string kCollection =
    (kSourceDir / "examples" / "jaspar2024" / "JASPAR2024_CORE_insects_non-redundant_pfms_transfac.txt").string();
const Words kMinimalArgs = {"-i", "seq.fa", "-M", "pwm.txt", "-K", "2", "-L", "14", "-o", "ex"};
const Words kResultFiles = {"ex_module.txt", "ex_motif1.txt", "ex_motif2.txt"};

Words With(Words words, const Words& more) {
    words.insert(words.end(), more.begin(), more.end());
    return words;
}

// The temporary files of outputs written whole: ".NAME.XXXXXX".
std::vector<std::string> TempFiles(const fs::path& folder) {
    std::vector<std::string> temps;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        if (name.size() > 8 && name[0] == '.' && name[name.size() - 7] == '.') temps.push_back(name);
    }
    return temps;
}

class OutputFault : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directory(m_work);
        fs::permissions(m_root, fs::perms(0755));
        fs::permissions(m_work, fs::perms(0777));
        fs::copy_file(kMinimalDir / "seq.fa", Work("seq.fa"));
        fs::copy_file(kMinimalDir / "pwm.txt", Work("pwm.txt"));
    }

    RunResult Run(const Words& args, const ChildSetup& setup = ChildSetup()) {
        std::string binary = Binary(setup);
        std::vector<std::string> words{binary};
        words.insert(words.end(), args.begin(), args.end());
        return testutil::RunBinary(binary, words, m_work.string(), (m_root / "stdout").string(),
                                   (m_root / "stderr").string(), setup);
    }
    // The binary, copied where the user nobody can reach it when needed.
    std::string Binary(const ChildSetup& setup = ChildSetup()) {
        std::string binary = FEROLITH_BINARY;
        if (!setup.unprivileged || geteuid() != 0) return binary;
        fs::path copy = m_root / "Ferolith";
        if (!fs::exists(copy)) fs::copy_file(binary, copy);
        fs::permissions(copy, fs::perms(0755));
        return copy.string();
    }

    fs::path Work(const std::string& name) const { return m_work / name; }
    std::string Result(const std::string& name) const { return ReadFile(Work(name).string()); }
    void Put(const std::string& name, const std::string& bytes) const {
        testutil::WriteFile(Work(name).string(), bytes);
    }
    void PutEarlierFiles(const Words& names) const {
        for (const std::string& name : names) Put(name, "earlier " + name + "\n");
    }
    Snapshot Take() const { return testutil::TakeSnapshot(m_work); }

    testutil::TempDir m_dir{"ferolith-output"};
    const fs::path m_root = m_dir.Path();
    const fs::path m_work = m_root / "work";
};

void ExpectOneLineError(const RunResult& run, const Words& mentions) {
    EXPECT_EQ(run.status, 1);
    ASSERT_FALSE(run.err.empty());
    EXPECT_EQ(run.err.rfind("Ferolith: ", 0), 0u) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "not one line: " << run.err;
    for (const std::string& text : mentions) EXPECT_NE(run.err.find(text), std::string::npos) << run.err;
}

// ---------------------------------------------------------------------------
// An output that is an input, a result file or another output

struct ClashCase {
    const char* name;
    Words args;
    Words mentions;  // in the message
};
void PrintTo(const ClashCase& c, std::ostream* os) { *os << c.name; }

class Clash : public OutputFault, public ::testing::WithParamInterface<ClashCase> {};

TEST_P(Clash, IsRefusedBeforeAnythingIsWritten) {
    const ClashCase& c = GetParam();
    PutEarlierFiles(kResultFiles);
    Put("mark.bed", "seq1\t0\t10\n");
    Put("ids.txt", "MA0212.1\n");
    fs::create_hard_link(Work("seq.fa"), Work("hard.fa"));
    fs::create_symlink("ex_motif1.txt", Work("link.txt"));
    Snapshot before = Take();
    RunResult run = Run(c.args);
    ExpectOneLineError(run, c.mentions);
    EXPECT_EQ(Take(), before);
}

const ClashCase kClashCases[] = {
    {"BedOverTheModuleFile", With(kMinimalArgs, {"--bed", "ex_module.txt"}), {"--bed", "ex_module.txt", "result files"}},
    {"BedOverASiteFileThroughALink", With(kMinimalArgs, {"--bed", "link.txt"}), {"--bed", "link.txt", "result files"}},
    {"BedOverTheFasta", With(kMinimalArgs, {"--bed", "seq.fa"}), {"--bed", "-i", "seq.fa"}},
    {"BedOverAHardLinkOfTheFasta", With(kMinimalArgs, {"--bed", "hard.fa"}), {"--bed", "-i", "hard.fa"}},
    {"GffOverTheMatrices", With(kMinimalArgs, {"--gff", "./pwm.txt"}), {"--gff", "-M", "pwm.txt"}},
    {"SvgOverTheMarks", With(kMinimalArgs, {"--svg", "mark.bed", "--mark", "mark.bed"}), {"--svg", "--mark", "mark.bed"}},
    {"SitesBedOverTheMotifIdsFile",
     {"-i", "seq.fa", "-L", "14", "-o", "ex", "--motifs", kCollection, "--motif-ids", "@ids.txt", "--sites-bed",
      "ids.txt"},
     {"--sites-bed", "--motif-ids", "ids.txt"}},
    {"OneNewFileUnderTwoSpellings", With(kMinimalArgs, {"--bed", "x", "--gff", "./x"}), {"--bed", "--gff", "./x"}},
    {"HtmlOverTheFasta", With(kMinimalArgs, {"--html", "seq.fa"}), {"--html", "-i", "seq.fa"}},
    {"HtmlAndTableOnOneFile", With(kMinimalArgs, {"--html", "x", "--table", "x"}), {"--html", "--table", "x"}},
    {"TheFastaIsAResultFile", {"-i", "ex_module.txt", "-M", "pwm.txt", "-K", "2", "-L", "14", "-o", "ex"},
     {"-i", "ex_module.txt", "result files"}},
};

INSTANTIATE_TEST_SUITE_P(OutputFault, Clash, ::testing::ValuesIn(kClashCases),
                         [](const ::testing::TestParamInfo<ClashCase>& info) { return info.param.name; });

// ---------------------------------------------------------------------------
// Writes that fail

// The picture fails when its file reaches the size limit, after the BED
// track was written in full: neither replaces its earlier file, no
// temporary file stays, and the message says whether the result files got
// this run's results. With --overwrite they keep their earlier text too.
TEST_F(OutputFault, AFailedOutputLeavesEveryEarlierFile) {
    for (bool overwrite : {false, true}) {
        SCOPED_TRACE(overwrite ? "--overwrite" : "appending");
        PutEarlierFiles({"out.bed", "out.gff", "out.svg"});
        PutEarlierFiles(kResultFiles);
        Snapshot before = Take();
        ChildSetup setup;
        setup.fileSizeLimit = 1500;  // more than the results and tracks take, less than the picture
        Words args = With(kMinimalArgs, {"--bed", "out.bed", "--gff", "out.gff", "--svg", "out.svg"});
        if (overwrite) args.push_back("--overwrite");
        RunResult run = Run(args, setup);
        ExpectOneLineError(run, {"out.svg", "File too large"});
        EXPECT_EQ(run.err.find("a rerun") == std::string::npos && run.err.find("running it again") == std::string::npos,
                  overwrite)
            << run.err;
        Snapshot after = Take();
        for (const char* track : {"out.bed", "out.gff", "out.svg"}) EXPECT_EQ(after[track], before[track]) << track;
        for (const std::string& file : kResultFiles)
            EXPECT_EQ(after[file] == before[file], overwrite) << file;
        EXPECT_EQ(TempFiles(m_work), std::vector<std::string>());
    }
}

// --overwrite: a rerun leaves whole files equal to a single run's.
TEST_F(OutputFault, OverwriteReplacesTheResultFiles) {
    PutEarlierFiles(kResultFiles);
    Words args = With(kMinimalArgs, {"--overwrite", "--bed", "out.bed"});
    RunResult first = Run(args);
    ASSERT_EQ(first.status, 0) << first.err;
    Snapshot once = Take();
    RunResult second = Run(args);
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(Take(), once);
    for (const std::string& file : kResultFiles) EXPECT_EQ(once[file].find("earlier"), std::string::npos) << file;
    fs::path fresh = m_root / "fresh";
    fs::create_directory(fresh);
    for (const char* input : {"seq.fa", "pwm.txt"}) fs::copy_file(Work(input), fresh / input);
    std::string binary = FEROLITH_BINARY;
    Words words{binary};
    words.insert(words.end(), kMinimalArgs.begin(), kMinimalArgs.end());
    RunResult plain = testutil::RunBinary(binary, words, fresh.string(), (m_root / "stdout").string(),
                                          (m_root / "stderr").string());
    ASSERT_EQ(plain.status, 0) << plain.err;
    for (const std::string& file : kResultFiles)
        EXPECT_EQ(testutil::AfterEcho(once[file]), testutil::AfterEcho(ReadFile((fresh / file).string()))) << file;
}

// Write-protected outputs are refused before the scan, as write-protected
// result files are; the user nobody runs the binary when the tests run as
// root, who may write any file.
TEST_F(OutputFault, WriteProtectedOutputsAreRefused) {
    const struct {
        const char* file;
        Words args;
    } cases[] = {
        {"out.bed", {"--bed", "out.bed"}},
        {"out.svg", {"--svg", "out.svg"}},
        {"ex_motif2.txt", {"--overwrite"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Put(c.file, "earlier\n");
        fs::permissions(Work(c.file), fs::perms(0444));
        Snapshot before = Take();
        ChildSetup setup;
        setup.unprivileged = true;
        RunResult run = Run(With(kMinimalArgs, c.args), setup);
        if (run.status == testutil::kCannotDropPrivileges) GTEST_SKIP() << "can't run the binary as nobody";
        ExpectOneLineError(run, {c.file, "Permission denied"});
        EXPECT_EQ(Take(), before);
        fs::remove(Work(c.file));
    }
}

// A legal file name close to the longest a folder takes: the temporary
// file's name is shortened to fit.
TEST_F(OutputFault, LongOutputNamesAreWritten) {
    long nameMax = pathconf(m_work.c_str(), _PC_NAME_MAX);
    if (nameMax <= 0) nameMax = 255;
    const std::string bed = std::string(static_cast<size_t>(nameMax) - 4, 'b') + ".bed";
    const std::string prefix(static_cast<size_t>(nameMax) - 12, 'p');  // PREFIX_motif1.txt fits
    RunResult run = Run({"-i", "seq.fa", "-M", "pwm.txt", "-K", "2", "-L", "14", "-o", prefix, "--bed", bed,
                         "--overwrite"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(Result(bed).find("module_1"), std::string::npos);
    EXPECT_NE(Result(prefix + "_module.txt").find("# modules = 1"), std::string::npos);
    EXPECT_EQ(TempFiles(m_work), std::vector<std::string>());
}

// ---------------------------------------------------------------------------
// Inputs that can be read only once

TEST_F(OutputFault, ShardsOfAPipeAreRefused) {
    ASSERT_EQ(mkfifo(Work("pipe.fa").c_str(), 0666), 0);
    ChildSetup setup;
    setup.timeoutSeconds = 30;  // a run that waits on the pipe is killed
    RunResult run = Run({"-i", "pipe.fa", "-M", "pwm.txt", "-K", "2", "-L", "14", "-o", "ex", "--shard", "1/1"}, setup);
    ExpectOneLineError(run, {"--shard", "pipe.fa", "pipe"});
    EXPECT_FALSE(fs::exists(Work("ex_module.txt")));
}

// ---------------------------------------------------------------------------
// Signals

class Signal : public OutputFault, public ::testing::WithParamInterface<int> {};

// The run reads its records from a named pipe that the test keeps open, so
// it waits in the scan with every output's temporary file made; the signal
// then ends it.
TEST_P(Signal, RemovesTheTemporaryFilesAndEndsByTheSignal) {
    const int sig = GetParam();
    fs::remove(Work("seq.fa"));
    ASSERT_EQ(mkfifo(Work("seq.fa").c_str(), 0666), 0);
    PutEarlierFiles({"out.bed", "out.svg"});
    PutEarlierFiles(kResultFiles);
    Snapshot before = testutil::TakeSnapshot(m_work, "seq.fa");

    std::string binary = FEROLITH_BINARY;
    Words words = With({binary}, With(kMinimalArgs, {"--bed", "out.bed", "--gff", "out.gff", "--svg", "out.svg",
                                                     "--overwrite"}));
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(&word[0]);
    argv.push_back(nullptr);
    const std::string work = m_work.string(), err = (m_root / "stderr").string();
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (errFd < 0 || dup2(errFd, 2) < 0 || chdir(work.c_str()) != 0) _exit(126);
        alarm(60);  // never hangs the tests
        execv(binary.c_str(), argv.data());
        _exit(127);
    }
    // Opened once the run opened its end; a run that ended before fails the test.
    int fifo = -1, status = 0;
    for (int wait = 0; wait < 1200 && fifo < 0; wait++) {
        fifo = open(Work("seq.fa").c_str(), O_WRONLY | O_NONBLOCK);
        if (fifo >= 0 || waitpid(pid, &status, WNOHANG) == pid) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (fifo < 0) kill(pid, SIGKILL);
    ASSERT_GE(fifo, 0) << ReadFile(err);
    ASSERT_EQ(fcntl(fifo, F_SETFL, 0), 0);
    const std::string start = ">seq1\nCAGTCATGCA";
    ASSERT_EQ(write(fifo, start.data(), start.size()), static_cast<ssize_t>(start.size()));
    // Module file, 2 site files and 3 tracks.
    for (int wait = 0; wait < 600 && TempFiles(m_work).size() < 6; wait++)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(TempFiles(m_work).size(), 6u);
    kill(pid, sig);
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    close(fifo);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status) << ": " << ReadFile(err);
    EXPECT_EQ(WTERMSIG(status), sig);
    EXPECT_EQ(TempFiles(m_work), std::vector<std::string>());
    EXPECT_EQ(testutil::TakeSnapshot(m_work, "seq.fa"), before);
}

INSTANTIATE_TEST_SUITE_P(OutputFault, Signal, ::testing::Values(SIGHUP, SIGINT, SIGTERM, SIGPIPE, SIGXFSZ),
                         [](const ::testing::TestParamInfo<int>& info) {
                             switch (info.param) {
                             case SIGHUP: return "SIGHUP";
                             case SIGINT: return "SIGINT";
                             case SIGTERM: return "SIGTERM";
                             case SIGPIPE: return "SIGPIPE";
                             default: return "SIGXFSZ";
                             }
                         });

}  // namespace output_fault_test
