// Outputs named by an open descriptor (/dev/stdout, /dev/stderr, /dev/fd/N,
// /proc/self/fd/N, links to them): which names are descriptors, that the
// binary writes them to the descriptor the shell opened (so `>>` keeps
// what the file held), and that two outputs to one descriptor are refused.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RunBinary.h"
#include "TestUtil.h"
#include "io/FileClashes.h"
#include "io/OutputDescriptor.h"

namespace output_descriptor_test {

namespace fs = std::filesystem;

TEST(OutputDescriptor, NamesOfOpenDescriptors) {
    testutil::TempDir dir;
    fs::create_symlink("/dev/stdout", dir.Path("to-stdout"));
    fs::create_symlink("to-stdout", dir.Path("to-link"));
    fs::create_symlink(dir.Path("file"), dir.Path("to-file"));
    const std::string self = "/proc/" + std::to_string(getpid()) + "/fd/";
    struct {
        std::string path;
        int fd;
    } const cases[] = {
        {"-", 1},
        {"/dev/stdout", 1},
        {"/dev/stderr", 2},
        {"/dev/stdin", 0},
        {"/dev/fd/1", 1},
        {"/dev/fd/7", 7},
        {"/proc/self/fd/2", 2},
        {"/proc/thread-self/fd/1", 1},
        {self + "12", 12},
        {"//dev/./stdout", 1},
        {"/tmp/../dev/stderr", 2},
        {dir.Path("to-stdout"), 1},
        {dir.Path("to-link"), 1},
        {dir.Path("to-file"), -1},
        {dir.Path("file"), -1},
        {"/dev/null", -1},
        {"/dev/fd/x", -1},
        {"/proc/1/fd/1", getpid() == 1 ? 1 : -1},
        {"stdout", -1},
        {"", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(OutputDescriptor(c.path), c.fd) << c.path;
}

TEST(OutputDescriptor, OneOutputADescriptor) {
    std::string error;
    try {
        CheckFileClashes({{"--table", "/dev/stdout"}, {"--bed", "-"}}, {}, {});
    } catch (const std::runtime_error& e) {
        error = e.what();
    }
    EXPECT_EQ(error, "--table /dev/stdout and --bed - both write to standard output; only one output may go there");
    EXPECT_NO_THROW(CheckFileClashes({{"--table", "/dev/stdout"}, {"--bed", "/dev/fd/9"}}, {}, {}));
}

// The shell opens the descriptors; the earlier content of a file appended
// to with >> stays in front of what the run writes there.
TEST(OutputDescriptor, WrittenToTheDescriptorTheShellOpened) {
    testutil::TempDir dir;
    const fs::path mini = fs::path(FEROLITH_SOURCE_DIR) / "examples" / "minimal";
    const std::string run = std::string("'") + FEROLITH_BINARY + "' -i " + (mini / "seq.fa").string() + " -M " +
                            (mini / "pwm.txt").string() + " -K 2 -L 14 -o ex --quiet ";
    // The outputs written to files, to compare with.
    testutil::RunResult plain = testutil::RunBinary(
        "/bin/sh", {"sh", "-c", run + "--table plain.tsv --bed plain.bed"}, dir.Path(), dir.Path("out"), dir.Path("err"));
    ASSERT_EQ(plain.status, 0) << plain.err;
    const std::string table = testutil::ReadFile(dir.Path("plain.tsv"));
    const std::string bed = testutil::ReadFile(dir.Path("plain.bed"));
    ASSERT_NE(table.find("module_1"), std::string::npos);

    struct {
        const char* what;
        std::string redirected;  // options and redirections
        const char* file;        // what the shell appends to
        std::string expected;    // its content after the earlier line
    } const cases[] = {
        {"table to /dev/stdout", "--table /dev/stdout >> all.tsv", "all.tsv", table},
        {"bed to /dev/stderr", "--bed /dev/stderr 2>> run.log", "run.log", bed},
        {"table to /dev/fd/3", "--table /dev/fd/3 3>> all.tsv", "all.tsv", table},
        {"table to /proc/self/fd/1", "--table /proc/self/fd/1 >> all.tsv", "all.tsv", table},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testutil::WriteFile(dir.Path(c.file), "an earlier line\n");
        testutil::RunResult r =
            testutil::RunBinary("/bin/sh", {"sh", "-c", run + c.redirected}, dir.Path(), dir.Path("out"), dir.Path("err"));
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(testutil::ReadFile(dir.Path(c.file)), "an earlier line\n" + c.expected);
        for (const auto& entry : fs::directory_iterator(dir.Path()))
            EXPECT_NE(entry.path().filename().string()[0], '.') << "a temporary file was left: " << entry.path();
    }

    // Two outputs to one descriptor, or to one file through two, are
    // refused before anything is written.
    struct {
        std::string redirected;
        std::string err;
        bool errToFile;  // standard error goes to all.tsv too
    } const refused[] = {
        {"--table /dev/stdout --bed - >> all.tsv",
         "Ferolith: --bed - and --table /dev/stdout both write to standard output; only one output may go there\n",
         false},
        {"--table /dev/stdout --bed /dev/stderr >> all.tsv 2>&1",
         "Ferolith: --bed and --table both name the file /dev/stdout\n", true},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.redirected);
        testutil::WriteFile(dir.Path("all.tsv"), "an earlier line\n");
        testutil::RunResult r =
            testutil::RunBinary("/bin/sh", {"sh", "-c", run + c.redirected}, dir.Path(), dir.Path("out"), dir.Path("err"));
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, c.errToFile ? "" : c.err);
        EXPECT_EQ(testutil::ReadFile(dir.Path("all.tsv")), "an earlier line\n" + (c.errToFile ? c.err : ""));
    }
}

}  // namespace output_descriptor_test
