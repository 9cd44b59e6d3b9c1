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

#include <gtest/gtest.h>

#include "TestUtil.h"
#include "io/AtomicOutput.h"

namespace {

namespace fs = std::filesystem;
using testutil::ReadFile;
using testutil::TempDir;
using testutil::WriteFile;

int FilesIn(const std::string& dir) {
    int n = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        (void)entry;
        n++;
    }
    return n;
}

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
    mode_t mask = umask(0);
    umask(mask);
    struct stat st;
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0666 & ~mask);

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
    sighandler_t oldHandler = signal(SIGXFSZ, SIG_IGN);
    std::string error;
    {
        AtomicOutput out(target, "--bed");
        struct rlimit small = saved;
        small.rlim_cur = 1000;
        setrlimit(RLIMIT_FSIZE, &small);
        for (int i = 0; i < 1000; i++) out.Write("chr1\t0\t10\tmodule\n");
        error = ErrorOf([&] { out.Commit(); });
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
    EXPECT_EQ(ErrorOf([&] { AtomicOutput out(dir.Path(), "--bed"); }),
              "--bed " + dir.Path() + ": is a folder, not a file");
    EXPECT_EQ(ErrorOf([&] { AtomicOutput out(fifo, "--gff"); }),
              "--gff " + fifo + ": is not a regular file (give - to write to standard output)");
    EXPECT_EQ(ErrorOf([&] { AtomicOutput out(dir.Path("nodir/x.bed"), "--sites-bed"); }),
              "can't write " + dir.Path("nodir/x.bed") + " (--sites-bed): No such file or directory");
    EXPECT_EQ(ErrorOf([&] { AtomicOutput out("", "--bed"); }), "option --bed needs a file name");
    EXPECT_EQ(FilesIn(dir.Path()), 1);  // the fifo alone
}

TEST(AtomicOutput, ASymbolicLinkKeepsPointingAtTheNewFile) {
    TempDir dir;
    fs::create_directory(dir.Path("data"));
    std::string real = WriteFile(dir.Path("data/out.bed"), "earlier\n");
    std::string link = dir.Path("link.bed");
    fs::create_symlink(real, link);
    {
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
    EXPECT_NO_THROW(CheckOutputTargets({{"--bed", "-"}, {"--sites-bed", a}, {"--gff", ""}, {"--svg", ""}}));
    EXPECT_EQ(ErrorOf([&] { CheckOutputTargets({{"--bed", "-"}, {"--sites-bed", a}, {"--gff", "-"}}); }),
              "--bed and --gff both write to standard output (-); only one output may go there");
    EXPECT_EQ(ErrorOf([&] { CheckOutputTargets({{"--bed", "x.bed"}, {"--gff", "x.bed"}}); }),
              "--bed and --gff both name the file x.bed");
    EXPECT_EQ(ErrorOf([&] { CheckOutputTargets({{"--bed", a}, {"--sites-bed", viaDot}}); }),
              "--bed and --sites-bed both name the file " + viaDot);
}

}  // namespace
