// Outputs written whole or not at all: a committed file replaces the
// target, an uncommitted or failed one leaves it as it was and leaves no
// temporary file behind; targets that are not files, and outputs that
// collide, are refused before anything is written.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestUtil.h"
#include "io/AtomicOutput.h"
#include "io/FileClashes.h"

namespace atomic_output_test {

namespace fs = std::filesystem;
using testutil::ReadFile;
using testutil::TempDir;
using testutil::WriteFile;

// The count includes hidden entries, so a temporary file left behind shows up in the totals the
// tests check.
int FilesIn(const std::string& dir) {
    int n = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        (void)entry;
        n++;
    }
    return n;
}

// Only std::runtime_error is caught; its message is returned, and "no error" when f returns
// normally.
std::string ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "no error";
}

TEST(AtomicOutput, CommitReplacesTheTargetAndKeepsItsPermissions) {
    TempDir dir;
    std::string target = dir.Path("out.bed");
    {
        AtomicOutput out(target, "--bed");
        out.Write("chr1\t0\t10\n");
        out.Printf("%s\t%d\t%.6f\n", "chr2", 5, 0.5);
        EXPECT_FALSE(fs::exists(target));  // nothing there before the commit
        out.Commit();
    }
    EXPECT_EQ(ReadFile(target), "chr1\t0\t10\nchr2\t5\t0.500000\n");
    EXPECT_EQ(FilesIn(dir.Path()), 1);
    // The umask can only be read by setting it, so the second call puts it back. With a mask of
    // 022 the new file is expected to be 0666 & ~022, that is 0644.
    mode_t mask = umask(0);
    umask(mask);
    struct stat st;
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0666 & ~mask);

    // An existing target's mode must survive the replacement, instead of the new file getting the
    // default mode checked above.
    chmod(target.c_str(), 0640);
    {
        AtomicOutput out(target, "--bed");
        out.Write("new\n");
        out.Commit();
    }
    EXPECT_EQ(ReadFile(target), "new\n");
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(AtomicOutput, WithoutCommitTheEarlierFileStays) {
    TempDir dir;
    std::string target = WriteFile(dir.Path("out.gff3"), "earlier\n");
    {
        AtomicOutput out(target, "--gff");
        out.Write("half of a file");
        // The temporary file sits in the target's own folder, so it counts here, and it must be
        // gone once the object is destroyed without Commit.
        EXPECT_EQ(FilesIn(dir.Path()), 2);  // the target and the temporary file beside it
    }
    EXPECT_EQ(ReadFile(target), "earlier\n");
    EXPECT_EQ(FilesIn(dir.Path()), 1);
}

TEST(AtomicOutput, AFailedWriteIsReportedAndTheTargetStays) {
    TempDir dir;
    std::string target = WriteFile(dir.Path("out.bed"), "earlier\n");
    // A file size limit makes writes fail, as a full disk does.
    struct rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    // With SIGXFSZ ignored, a write past the size limit fails with an error instead of ending the
    // process.
    sighandler_t oldHandler = signal(SIGXFSZ, SIG_IGN);
    std::string error;
    {
        AtomicOutput out(target, "--bed");
        // The limit is lowered only after the constructor has created the temporary file. The 1000
        // lines of 17 bytes, 17000 in all, go far past 1000 bytes, and the expected error is the
        // one Commit throws.
        struct rlimit small = saved;
        small.rlim_cur = 1000;
        setrlimit(RLIMIT_FSIZE, &small);
        for (int i = 0; i < 1000; i++) out.Write("chr1\t0\t10\tmodule\n");
        error = ErrorOf([&] { out.Commit(); });
        // The old limit comes back before the object is destroyed and before the later tests run.
        setrlimit(RLIMIT_FSIZE, &saved);
    }
    signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(error, "can't write " + target + " (--bed): File too large");
    EXPECT_EQ(ReadFile(target), "earlier\n");
    EXPECT_EQ(FilesIn(dir.Path()), 1);
}

TEST(AtomicOutput, RefusesTargetsThatAreNotFilesBeforeWriting) {
    TempDir dir;
    std::string fifo = dir.Path("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Each refusal comes from the constructor alone, before any Write.
    EXPECT_EQ(ErrorOf([&] { AtomicOutput out(dir.Path(), "--bed"); }),
              "--bed " + dir.Path() + ": is a folder, not a file");
    EXPECT_EQ(ErrorOf([&] { AtomicOutput out(fifo, "--gff"); }),
              "--gff " + fifo + ": is not a regular file (give - to write to standard output)");
    EXPECT_EQ(ErrorOf([&] { AtomicOutput out(dir.Path("nodir/x.bed"), "--sites-bed"); }),
              "can't write " + dir.Path("nodir/x.bed") + " (--sites-bed): No such file or directory");
    EXPECT_EQ(ErrorOf([&] { AtomicOutput out("", "--bed"); }), "option --bed needs a file name");
    // None of the refused targets left a file or a temporary file behind.
    EXPECT_EQ(FilesIn(dir.Path()), 1);  // the fifo alone
}

TEST(AtomicOutput, ASymbolicLinkKeepsPointingAtTheNewFile) {
    TempDir dir;
    fs::create_directory(dir.Path("data"));
    std::string real = WriteFile(dir.Path("data/out.bed"), "earlier\n");
    std::string link = dir.Path("link.bed");
    fs::create_symlink(real, link);
    {
        // The new file must land where the link points and leave the link itself in place; the
        // count in data shows no temporary file is left there.
        AtomicOutput out(link, "--bed");
        out.Write("new\n");
        out.Commit();
    }
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadFile(real), "new\n");
    EXPECT_EQ(FilesIn(dir.Path("data")), 1);
}

TEST(AtomicOutput, DashWritesToStandardOutput) {
    TempDir dir;
    std::string captured = dir.Path("stdout.txt");
    // Anything already buffered for the real standard output is flushed first, so it cannot end up
    // in the captured file; the dup keeps the real descriptor so it can be restored.
    fflush(stdout);
    int saved = dup(STDOUT_FILENO);
    ASSERT_TRUE(freopen(captured.c_str(), "w", stdout));
    {
        AtomicOutput out("-", "--bed");
        EXPECT_TRUE(out.IsStdout());
        out.Write("chr1\t0\t10\n");
        out.Commit();
    }
    fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    EXPECT_EQ(ReadFile(captured), "chr1\t0\t10\n");
}

TEST(AtomicOutput, CollidingOutputsAreRefused) {
    TempDir dir;
    std::string a = WriteFile(dir.Path("a.bed"), "");
    std::string viaDot = dir.Path("./a.bed");
    // Empty names are outputs that were not asked for and never clash, and a single "-" is
    // allowed.
    EXPECT_NO_THROW(CheckFileClashes({{"--bed", "-"}, {"--sites-bed", a}, {"--gff", ""}, {"--svg", ""}}, {}, {}));
    EXPECT_EQ(ErrorOf([&] { CheckFileClashes({{"--bed", "-"}, {"--sites-bed", a}, {"--gff", "-"}}, {}, {}); }),
              "--bed and --gff both write to standard output (-); only one output may go there");
    EXPECT_EQ(ErrorOf([&] { CheckFileClashes({{"--bed", "x.bed"}, {"--gff", "x.bed"}}, {}, {}); }),
              "--bed and --gff both name the file x.bed");
    // Two spellings of one file clash, and the message names the later option's spelling.
    EXPECT_EQ(ErrorOf([&] { CheckFileClashes({{"--bed", a}, {"--sites-bed", viaDot}}, {}, {}); }),
              "--bed and --sites-bed both name the file " + viaDot);
}

// In a batch, a committed output waits for the batch: without the batch's
// Commit (a later output failed) every earlier target stays.
TEST(AtomicOutput, ABatchPutsItsOutputsInPlaceTogether) {
    // Each outcome runs in a fresh folder.
    for (bool commit : {false, true}) {
        SCOPED_TRACE(commit ? "committed" : "abandoned");
        TempDir dir;
        std::string a = WriteFile(dir.Path("a.bed"), "old a\n");
        std::string b = WriteFile(dir.Path("b.bed"), "old b\n");
        {
            OutputBatch batch;
            {
                AtomicOutput outA(a, "--bed");
                outA.Write("new a\n");
                outA.Commit();
            }  // the object may go before the batch does
            AtomicOutput outB(b, "--gff");
            outB.Write("new b\n");
            outB.Commit();
            EXPECT_EQ(ReadFile(a), "old a\n");
            // Until the batch commits, each committed output is only a finished temporary file
            // beside its target.
            EXPECT_EQ(FilesIn(dir.Path()), 4);  // two targets, two finished temporary files
            if (commit) batch.Commit();
        }
        EXPECT_EQ(ReadFile(a), commit ? "new a\n" : "old a\n");
        EXPECT_EQ(ReadFile(b), commit ? "new b\n" : "old b\n");
        // Whether the batch commits or not, no temporary file is left.
        EXPECT_EQ(FilesIn(dir.Path()), 2);
    }
}

TEST(AtomicOutput, TheTemporaryNameOfALongNameFitsTheFolder) {
    TempDir dir;
    long nameMax = pathconf(dir.Path().c_str(), _PC_NAME_MAX);
    // The name takes the folder's longest allowed length, or 255 where pathconf gives no limit, so
    // a temporary name built from it must be shortened to fit. The check wants the temporary name
    // to be a hidden name in the same folder.
    std::string name = dir.Path(std::string(static_cast<size_t>(nameMax > 0 ? nameMax : 255), 'n'));
    AtomicOutput out(name, "--bed");
    EXPECT_EQ(out.TempPath().rfind(dir.Path() + "/.nnn", 0), 0u) << out.TempPath();
    out.Write("x\n");
    out.Commit();
    EXPECT_EQ(ReadFile(name), "x\n");
    EXPECT_EQ(FilesIn(dir.Path()), 1);
}

// Files the same under any spelling clash; devices such as /dev/null never do.
TEST(AtomicOutput, OutputsThatAreInputsOrResultFilesAreRefused) {
    TempDir dir;
    std::string fasta = WriteFile(dir.Path("in.fa"), ">r\nACGT\n");
    std::string module = WriteFile(dir.Path("ex_module.txt"), "");
    fs::create_symlink(fasta, dir.Path("link.fa"));
    const std::vector<RunFile> results{{"one of this run's result files", module}};
    // /dev/null as an input and as the output of one case must not clash, because devices never
    // do.
    const std::vector<RunFile> inputs{{"-i", fasta}, {"-M", "/dev/null"}};
    const struct {
        std::string output;
        std::string error;  // empty: no clash
    } cases[] = {
        {dir.Path("new.bed"), ""},
        {"/dev/null", ""},
        {dir.Path("link.fa"), "--bed and -i both name the file " + dir.Path("link.fa") +
                                  ": the output would replace the input"},
        {dir.Path("./ex_module.txt"), "--bed names the file " + dir.Path("./ex_module.txt") +
                                          ", one of this run's result files: writing it would replace the results there"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        std::string error = ErrorOf([&] { CheckFileClashes({{"--bed", c.output}}, results, inputs); });
        EXPECT_EQ(error, c.error.empty() ? "no error" : c.error);
    }
}

}  // namespace atomic_output_test
