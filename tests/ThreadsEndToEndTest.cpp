// The binary with --threads: the result files of 1, 2, 3 and 8 threads are
// byte for byte those of the golden runs and of each other, on the bundled
// examples and on seeded random inputs (many records, a long record that
// gets helper threads, records of every size between); the long options
// of the command line (--help, --version, errors); and the progress line,
// drawn only on a terminal, and there no wider than it.
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RunBinary.h"
#include "TestUtil.h"
#include "app/ProgramVersion.h"

namespace threads_end_to_end_test {

namespace fs = std::filesystem;
using Words = std::vector<std::string>;

const fs::path kSourceDir = FEROLITH_SOURCE_DIR;

using testutil::AfterEcho;

class Threads : public ::testing::Test {
protected:
    testutil::RunResult Run(const Words& args) { return testutil::RunInFolder(FEROLITH_BINARY, args, m_dir); }
    // The result files of a run with prefix, the echo line aside.
    std::vector<std::string> Results(const std::string& prefix, int K) {
        std::vector<std::string> files;
        files.push_back(AfterEcho(testutil::ReadFile(m_dir.Path(prefix + "_module.txt"))));
        for (int k = 1; k <= K; k++) files.push_back(testutil::ReadFile(m_dir.Path(prefix + "_motif" + std::to_string(k) + ".txt")));
        return files;
    }
    // Runs the same scan with 1, 2, 3 and 8 threads and expects the same files.
    void ExpectSameForAllThreads(const Words& args, int K, const std::string& golden = "") {
        std::vector<std::string> first;
        for (int t : {1, 2, 3, 8}) {
            std::string prefix = "run" + std::to_string(++m_runs) + "_t" + std::to_string(t);
            Words a = args;
            a.insert(a.end(), {"-o", prefix, "--threads", std::to_string(t)});
            testutil::RunResult r = Run(a);
            ASSERT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.err, "");
            std::vector<std::string> files = Results(prefix, K);
            if (first.empty()) first = files;
            EXPECT_EQ(files, first) << "threads " << t;
        }
        if (!golden.empty()) {
            std::vector<std::string> want;
            for (size_t i = 0; i < first.size(); i++) {
                std::string name = i == 0 ? "_module.txt" : "_motif" + std::to_string(i) + ".txt";
                std::string text = testutil::ReadFile((kSourceDir / "tests" / "golden" / golden).string() + name);
                if (i == 0) text = AfterEcho(text);
                want.push_back(text);
            }
            EXPECT_EQ(first, want);
        }
    }
    std::string Path(const std::string& name) { return m_dir.Path(name); }

    testutil::TempDir m_dir{"ferolith-threads"};
    int m_runs = 0;
};

TEST_F(Threads, ExamplesGiveTheGoldenFilesWithAnyNumberOfThreads) {
    fs::path mini = kSourceDir / "examples" / "minimal", eve = kSourceDir / "examples" / "eve";
    ExpectSameForAllThreads({"-i", (mini / "seq.fa").string(), "-M", (mini / "pwm.txt").string(), "-K", "2", "-L", "14"},
                            2, "minimal/ex");
    ExpectSameForAllThreads({"-i", (eve / "eve_upstream2000_dm3.fa").string(), "-M",
                             (eve / "eve_bcd_hb_kr_gt.jaspar2024.pwm").string(), "-K", "4", "-x", "0.005"},
                            4, "eve/eve");
}

TEST_F(Threads, SeededRandomInputsGiveTheSameFilesWithAnyNumberOfThreads) {
    std::mt19937 rng(5);
    std::string pwm;
    for (int W : {6, 9, 12}) {
        pwm += ">" + std::to_string(W) + "\n";
        for (int j = 0; j < W; j++) {
            int hot = rng() % 4;
            for (int c = 0; c < 4; c++) pwm += (c ? "\t" : "") + std::to_string(c == hot ? 30 + rng() % 20 : rng() % 5);
            pwm += "\n";
        }
    }
    testutil::WriteFile(Path("pwm.txt"), pwm);
    // Hundreds of records of all sizes, empty ones and one of 1.5 Mb, which
    // the run scans with helper threads.
    std::string fasta;
    for (int r = 0; r < 300; r++) {
        int n = r == 150 ? 1500000 : std::vector<int>{0, 1, 5, 40, 300, 2000, 9000}[rng() % 7];
        fasta += ">rec" + std::to_string(r) + " r=" + std::to_string(r) + "\n";
        for (int i = 0; i < n; i++) {
            fasta += "ACGTACGTACGTNRacgt"[rng() % (i % 3000 < 2900 ? 4 : 18)];
            if (i % 70 == 69) fasta += "\n";
        }
        fasta += "\n";
    }
    testutil::WriteFile(Path("seq.fa"), fasta);
    ExpectSameForAllThreads({"-i", Path("seq.fa"), "-M", Path("pwm.txt"), "-K", "3", "-x", "0.05", "-L", "100"}, 3);
    testutil::WriteFile(Path("seq.fa.gz"), testutil::Gzip(fasta));
    ExpectSameForAllThreads({"-i", Path("seq.fa.gz"), "-M", Path("pwm.txt"), "-K", "3", "-r", "0"}, 3);
}

TEST_F(Threads, AReadErrorKeepsExactlyTheRecordsBeforeItWhateverTheThreads) {
    // A gzip file cut off part way: every thread count reports the same
    // error and leaves the same complete records in the result files.
    std::mt19937 rng(17);
    std::string fasta;
    for (int r = 0; r < 400; r++) {
        fasta += ">r" + std::to_string(r) + "\n";
        for (int i = 0; i < 3000; i++) fasta += "ACGT"[rng() % 4];
        fasta += "\n";
    }
    std::string gz = testutil::Gzip(fasta);
    testutil::WriteFile(Path("cut.fa.gz"), gz.substr(0, gz.size() / 2));
    fs::path mini = kSourceDir / "examples" / "minimal";
    std::string firstErr;
    std::vector<std::string> first;
    for (int t : {1, 2, 3, 8}) {
        std::string prefix = "cut" + std::to_string(t);
        testutil::RunResult r = Run({"-i", Path("cut.fa.gz"), "-M", (mini / "pwm.txt").string(), "-K", "2", "-x",
                                     "0.05", "-L", "50", "-o", prefix, "--threads", std::to_string(t)});
        EXPECT_EQ(r.status, 1);
        std::vector<std::string> files = {AfterEcho(testutil::ReadFile(Path(prefix + "_module.txt"))),
                                          testutil::ReadFile(Path(prefix + "_motif1.txt")),
                                          testutil::ReadFile(Path(prefix + "_motif2.txt"))};
        // The message names the run's own module file.
        std::string err = r.err;
        size_t named = err.find(prefix + "_module.txt");
        if (named != std::string::npos) err.replace(named, prefix.size(), "PREFIX");
        if (first.empty()) {
            first = files;
            firstErr = err;
            EXPECT_NE(files[0].find(">r10\t"), std::string::npos) << "records before the damage are written";
            EXPECT_NE(err.find(" records before it were appended to PREFIX_module.txt"), std::string::npos) << err;
        }
        EXPECT_EQ(err, firstErr);
        EXPECT_EQ(files, first) << "threads " << t;
    }
}

TEST_F(Threads, LongOptions) {
    struct Case {
        Words args;
        int status;
        std::string out, err;  // texts the output must hold
    };
    std::vector<Case> cases = {
        {{"--version"}, 0, std::string("Ferolith ") + kProgramVersion + "\n", ""},
        {{"--help"}, 0, "--threads N", ""},
        {{"--threads", "1025", "-i", "x"}, 1, "", "Ferolith: threads must be a whole number from 0 (every core) to 1024, not 1025\n"},
        {{"--threads=two"}, 1, "", "Ferolith: threads must be a whole number from 0 (every core) to 1024, not two\n"},
        {{"--thread", "2"}, 1, "", "Ferolith: unknown option --thread (see --help)\n"},
        {{"-i", "x", "--threads"}, 1, "", "option --threads needs a value after it"},
        {{"--quiet=1"}, 1, "", "option --quiet takes no value"},
        {{"--shard", "3/2"}, 1, "", "--shard's I must be a whole number from 1 to 2, not '3'"},
    };
    for (const Case& c : cases) {
        testutil::RunResult r = Run(c.args);
        SCOPED_TRACE(c.args[0]);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        if (c.status == 0) {
            EXPECT_EQ(r.err, "");
        }
    }
}

// The progress line of one long record on terminals of several widths:
// every line drawn fits the terminal (none at all below 20 columns) and
// the last one is cleared before anything else is written. How often it is
// drawn depends on the machine's speed, so that is not counted here (see
// ProgressTest for the redraws as events).
TEST_F(Threads, ProgressLineFitsTheTerminal) {
    std::mt19937 rng(20);
    std::string fasta = ">chr\n";
    for (int i = 0; i < 4000000; i++) {
        fasta += "ACGT"[rng() % 4];
        if (i % 80 == 79) fasta += '\n';
    }
    testutil::WriteFile(Path("one.fa"), fasta);
    fs::path mini = kSourceDir / "examples" / "minimal";
    for (unsigned short columns : {0, 40, 1}) {
        SCOPED_TRACE(std::to_string(columns) + " columns");
        Words args = {"-i", Path("one.fa"), "-M", (mini / "pwm.txt").string(), "-K", "2", "-o", Path("one"),
                      "--threads", "3"};
        std::string shown = testutil::RunOnTerminal(FEROLITH_BINARY, args, columns);
        const std::string redraw = "\r\033[K";
        for (size_t at = shown.find(redraw); at != std::string::npos; at = shown.find(redraw, at + 1)) {
            std::string line = shown.substr(at + redraw.size(), shown.find('\r', at + 1) - at - redraw.size());
            if (line.find("left") == std::string::npos) continue;  // the run's closing notes
            if (columns == 1) ADD_FAILURE() << "a line on a terminal 1 column wide: " << line;
            if (columns > 1) {
                EXPECT_LT(line.size(), columns) << line;
            }
            EXPECT_NE(line.find(" read ("), std::string::npos) << line;
        }
        size_t last = shown.rfind(" left");
        if (last != std::string::npos) {
            EXPECT_EQ(shown.substr(last + 5, 4), redraw) << shown;
        }
    }
}

TEST_F(Threads, ProgressLineOnATerminalOnly) {
    // 20 Mb of short records on one thread: long enough for the line's
    // first redraw (a quarter of a second) on a fast machine too.
    std::mt19937 rng(8);
    std::string fasta;
    for (int r = 0; r < 2000; r++) {
        fasta += ">r" + std::to_string(r) + "\n";
        for (int i = 0; i < 10000; i++) fasta += "ACGT"[rng() % 4];
        fasta += "\n";
    }
    testutil::WriteFile(Path("seq.fa"), fasta);
    fs::path mini = kSourceDir / "examples" / "minimal";
    Words args = {"-i", Path("seq.fa"), "-M", (mini / "pwm.txt").string(), "-K", "2", "-o", Path("p"), "--threads", "1"};
    std::string shown = testutil::RunOnTerminal(FEROLITH_BINARY, args);
    EXPECT_NE(shown.find("records done"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Mb/s"), std::string::npos) << shown;
    // The line is cleared at the end; the random records hold no module,
    // which a warning says, and the closing line follows.
    const std::string noModule =
        "Ferolith: warning: no module found in 2000 records with -x 0.0005 and -L 200: a larger -x finds weaker "
        "modules, see \"Choosing L and x\" in the README\n";
    size_t cleared = shown.rfind("\r\033[K");
    ASSERT_NE(cleared, std::string::npos) << shown;
    std::string end = shown.substr(cleared + 4);
    const std::string closing = "Ferolith: 2000 records (20000000 bases) scanned, 0 modules found in ";
    EXPECT_EQ(end.rfind(noModule.substr(0, noModule.size() - 1) + "\r\n" + closing, 0), 0u) << end;
    EXPECT_EQ(end.find('\n', noModule.size() + 1), end.size() - 1) << end;
    Words quiet = args;
    quiet.push_back("--quiet");
    EXPECT_EQ(testutil::RunOnTerminal(FEROLITH_BINARY, quiet), "");
    // Not a terminal: the warning alone, no progress or closing line.
    testutil::RunResult r = Run(args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, noModule);
}

}  // namespace threads_end_to_end_test
