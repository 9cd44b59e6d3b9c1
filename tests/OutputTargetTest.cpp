// Result-file targets: which files the check before a run accepts (and
// that it changes none and leaves none behind), which it refuses with a
// message naming the file, and that opening for appending agrees with it.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestUtil.h"
#include "io/OutputTarget.h"

namespace output_target_test {

namespace fs = std::filesystem;

// Makes a listening Unix socket at path; returns its descriptor.
int MakeSocket(const std::string& path) {
    // The function returns -1 if the socket cannot be made, if the path is too long, or if bind
    // fails; callers treat -1 as "no socket here".
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The path and its terminating NUL must both fit in sun_path, so a path exactly sizeof
    // sun_path characters long is refused.
    if (fd < 0 || path.size() >= sizeof addr.sun_path) return -1;
    // Copying size + 1 bytes brings the NUL along, so the address ends where the path ends.
    memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    // A successful bind creates the socket file at path, and that file is what the check is later
    // pointed at.
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Each case builds its target in a fresh folder. An empty refused list means the check must not
// throw; otherwise the message must contain the path and every listed piece of text.
struct TargetCase {
    const char* what;
    std::function<void(const testutil::TempDir&)> make;  // sets up dir/"out.txt"
    std::vector<std::string> refused;  // what the message holds; empty: accepted
};

TEST(OutputTarget, CheckAcceptsWhatAppendingCanWriteAndChangesNothing) {
    const std::vector<TargetCase> cases = {
        {"an existing file", [](const testutil::TempDir& d) { testutil::WriteFile(d.Path("out.txt"), "old\n"); }, {}},
        {"a missing file in an existing folder", [](const testutil::TempDir&) {}, {}},
        {"a link to a missing file in an existing folder",
         [](const testutil::TempDir& d) { fs::create_symlink("later.txt", d.Path("out.txt")); }, {}},
        {"a chain of links, the last one dangling",
         [](const testutil::TempDir& d) {
             // Link targets resolve from the link's own folder: out.txt leads to sub/link, which
             // leads to ../later.txt, that is dir/later.txt, which does not exist.
             fs::create_directory(d.Path("sub"));
             fs::create_symlink("sub/link", d.Path("out.txt"));
             fs::create_symlink("../later.txt", d.Path("sub/link"));
         },
         {}},
        {"a link to /dev/null", [](const testutil::TempDir& d) { fs::create_symlink("/dev/null", d.Path("out.txt")); },
         {}},
        {"a link into a missing folder",
         [](const testutil::TempDir& d) { fs::create_symlink("nodir/later.txt", d.Path("out.txt")); },
         {"nodir/later.txt", "No such file or directory"}},
        {"a named pipe", [](const testutil::TempDir& d) { ASSERT_EQ(mkfifo(d.Path("out.txt").c_str(), 0666), 0); },
         {"named pipe"}},
        {"a folder", [](const testutil::TempDir& d) { fs::create_directory(d.Path("out.txt")); }, {"folder"}},
        {"a link to a named pipe",
         [](const testutil::TempDir& d) {
             // The pipe sits under another name and is reached only through the link, so the check
             // has to follow links to refuse it.
             ASSERT_EQ(mkfifo(d.Path("pipe").c_str(), 0666), 0);
             fs::create_symlink("pipe", d.Path("out.txt"));
         },
         {"named pipe"}},
    };
    for (const TargetCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own folder, so nothing one case creates can affect the next.
        testutil::TempDir dir;
        c.make(dir);
        std::vector<std::string> before;
        // The folder's names are listed before the check; if the check created a link's target
        // (such as later.txt), the later listing would differ.
        for (const auto& e : fs::directory_iterator(dir.Path())) before.push_back(e.path().filename().string());
        std::string path = dir.Path("out.txt");
        std::string error;
        // Only std::runtime_error is caught; any other exception escapes and fails the test.
        try {
            CheckAppendTarget(path);
        } catch (const std::runtime_error& e) {
            error = e.what();
        }
        if (c.refused.empty()) {
            EXPECT_EQ(error, "");
        } else {
            // The message must name the path as given, dir/out.txt, even when the reason lies in a
            // link's target.
            EXPECT_NE(error.find(path), std::string::npos) << error;
            for (const std::string& text : c.refused) EXPECT_NE(error.find(text), std::string::npos) << error;
        }
        std::vector<std::string> after;
        for (const auto& e : fs::directory_iterator(dir.Path())) after.push_back(e.path().filename().string());
        // directory_iterator gives no fixed order, so both listings are sorted before they are
        // compared.
        std::sort(before.begin(), before.end());
        std::sort(after.begin(), after.end());
        EXPECT_EQ(after, before) << "the check left a file behind or removed one";
        // is_regular_file follows links, so this holds only for the existing-file case; the
        // dangling links, /dev/null, the pipes and the folder are all skipped.
        if (fs::is_regular_file(path)) {
            EXPECT_EQ(testutil::ReadFile(path), "old\n");
        }
    }
}

TEST(OutputTarget, MissingFolderAndSocketAreRefused) {
    testutil::TempDir dir;
    std::string missing = dir.Path("nodir/out.txt");
    try {
        CheckAppendTarget(missing);
        ADD_FAILURE() << "a file in a missing folder was accepted";
    } catch (const std::runtime_error& e) {
        // The whole message is compared, so its wording is part of what is tested.
        EXPECT_EQ(std::string(e.what()), "can't open " + missing + " for appending: No such file or directory");
    }
    std::string sock = dir.Path("sock");
    int fd = MakeSocket(sock);
    // The missing-folder check above has already run by the time a skip happens here.
    if (fd < 0) GTEST_SKIP() << "can't make a Unix socket here";
    try {
        CheckAppendTarget(sock);
        ADD_FAILURE() << "a socket was accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("socket"), std::string::npos) << e.what();
    }
    // If OpenForAppend returned a stream instead of throwing, fclose closes it and EXPECT_THROW
    // records a failure.
    EXPECT_THROW(fclose(OpenForAppend(sock)), std::runtime_error);
    close(fd);
}

// Appending creates the target of a dangling link and adds to a file, and
// never waits on a named pipe that has no reader.
TEST(OutputTarget, OpenForAppendWritesAtTheEnd) {
    testutil::TempDir dir;
    // link.txt dangles toward later.txt, which appending through it should create.
    fs::create_symlink("later.txt", dir.Path("link.txt"));
    testutil::WriteFile(dir.Path("old.txt"), "old\n");
    for (const char* name : {"link.txt", "old.txt", "new.txt"}) {
        FILE* f = OpenForAppend(dir.Path(name));
        ASSERT_NE(f, nullptr);
        EXPECT_GE(fputs("more\n", f), 0) << name;
        EXPECT_EQ(fclose(f), 0) << name;
    }
    EXPECT_EQ(testutil::ReadFile(dir.Path("later.txt")), "more\n");
    EXPECT_EQ(testutil::ReadFile(dir.Path("old.txt")), "old\nmore\n");
    EXPECT_EQ(testutil::ReadFile(dir.Path("new.txt")), "more\n");

    ASSERT_EQ(mkfifo(dir.Path("pipe").c_str(), 0666), 0);
    // Because no reader ever opens the pipe, a blocking open for writing would hang the test here
    // instead of failing it.
    EXPECT_THROW(OpenForAppend(dir.Path("pipe")), std::runtime_error);
}

}  // namespace output_target_test
