// OutputTarget: the check of a result file before a run and its opening
// for appending during it, both needing the same write-only access.
#include "io/OutputTarget.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace {

// What a file of this type is called in a message; null for the types
// results may go to.
const char* RefusedKind(mode_t mode) {
    if (S_ISREG(mode) || S_ISCHR(mode)) return nullptr;
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISBLK(mode)) return "a block device";
    return "not a regular file";
}

[[noreturn]] void Refuse(const std::string& path, const char* kind) {
    throw std::runtime_error("can't append to " + path + ": it is " + std::string(kind) +
                             "; results go to a regular file or a character device such as /dev/null");
}

[[noreturn]] void CantOpen(const std::string& path, int err) {
    throw std::runtime_error("can't open " + path + " for appending: " + strerror(err));
}

// The path a chain of symbolic links starting at path ends in, the last
// one dangling. Relative link targets are taken from the link's folder.
std::string FollowLinks(std::string path) {
    for (int hops = 0; hops < 40; hops++) {
        std::vector<char> buf(PATH_MAX + 1);
        ssize_t n = readlink(path.c_str(), buf.data(), buf.size());
        if (n < 0) return path;  // not a link (any more): its own path
        std::string target(buf.data(), static_cast<size_t>(n));
        size_t slash = path.rfind('/');
        if (target[0] != '/' && slash != std::string::npos) target = path.substr(0, slash + 1) + target;
        path = target;
    }
    return path;  // opening it reports the loop
}

// Opens path write-only for appending, without waiting on a named pipe,
// and refuses it unless it is a regular file or a character device.
int OpenChecked(const std::string& path, int extraFlags) {
    int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC | extraFlags, 0666);
    if (fd < 0) {
        int err = errno;
        // A named pipe without a reader, or a socket.
        struct stat st;
        const char* kind = err == ENXIO && stat(path.c_str(), &st) == 0 ? RefusedKind(st.st_mode) : nullptr;
        if (kind) Refuse(path, kind);
        CantOpen(path, err);
    }
    struct stat st;
    const char* kind = fstat(fd, &st) != 0 ? "not a regular file" : RefusedKind(st.st_mode);
    if (kind) {
        close(fd);
        Refuse(path, kind);
    }
    return fd;
}

}  // namespace

void CheckAppendTarget(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) == 0) {
        // Looked at before it is opened: opening a named pipe would
        // disturb its reader.
        if (const char* kind = RefusedKind(st.st_mode)) Refuse(path, kind);
        close(OpenChecked(path, 0));
        return;
    }
    if (errno != ENOENT) CantOpen(path, errno);
    // Nothing there yet, or a link to nothing: appending makes the file
    // the links lead to. Make it, and remove it again.
    std::string target = FollowLinks(path);
    int fd = open(target.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        int err = errno;
        if (target == path) CantOpen(path, err);
        throw std::runtime_error("can't open " + path + " (a link to " + target + ") for appending: " + strerror(err));
    }
    close(fd);
    unlink(target.c_str());
}

FILE* OpenForAppend(const std::string& path) {
    int fd = OpenChecked(path, O_CREAT);
    int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        int err = errno;
        close(fd);
        CantOpen(path, err);
    }
    FILE* f = fdopen(fd, "a");
    if (!f) {
        int err = errno;
        close(fd);
        CantOpen(path, err);
    }
    return f;
}
