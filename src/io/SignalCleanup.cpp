// The table of temporary files and of the record being appended, and the
// signal handler that clears them up. The handler only reads the table and
// calls unlink, ftruncate, signal and raise, all async-signal-safe.
#include "io/SignalCleanup.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <stdexcept>

namespace {

const int kSignals[] = {SIGHUP, SIGINT, SIGTERM, SIGPIPE, SIGXFSZ};

// An entry of the table: free, being filled in, or naming a file.
enum : int { kFree = 0, kFilling = 1, kListed = 2 };
// Every member has a constant initializer, so the table is zero from the
// start (constant initialization): no constructor runs over its 4 MB at
// start-up, and its pages are touched only as entries are used.
struct Entry {
    std::atomic<int> state{kFree};
    char path[PATH_MAX]{};
};
// Every file written whole at once: the tracks, the picture and the result
// files of --overwrite (one for each matrix).
const int kEntries = 1024;
Entry g_entries[kEntries];

std::atomic<int> g_appendFd{-1};
std::atomic<off_t> g_appendSize{0};

static_assert(std::atomic<int>::is_always_lock_free, "the handler reads the table without locks");
static_assert(std::atomic<off_t>::is_always_lock_free, "the handler reads the table without locks");

extern "C" void CleanUpAndDie(int sig) {
    const int savedErrno = errno;  // for the moment until the signal ends the process
    for (Entry& e : g_entries)
        if (e.state.load(std::memory_order_acquire) == kListed) unlink(e.path);
    int fd = g_appendFd.load(std::memory_order_acquire);
    if (fd >= 0) {
        int ignored = ftruncate(fd, g_appendSize.load(std::memory_order_relaxed));
        (void)ignored;
    }
    // The handler was installed with SA_RESETHAND: the signal, held back
    // until the handler returns, now ends the process.
    signal(sig, SIG_DFL);
    raise(sig);
    errno = savedErrno;
}

}  // namespace

void InstallSignalCleanup() {
    for (int sig : kSignals) {
        struct sigaction old;
        if (sigaction(sig, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
        struct sigaction action;
        memset(&action, 0, sizeof action);
        action.sa_handler = CleanUpAndDie;
        sigemptyset(&action.sa_mask);
        for (int other : kSignals) sigaddset(&action.sa_mask, other);  // one cleanup at a time
        action.sa_flags = SA_RESETHAND;
        sigaction(sig, &action, nullptr);
    }
}

int ListTempFile(const std::string& path) {
    if (path.size() >= PATH_MAX) throw std::runtime_error("file name too long: " + path);
    for (int i = 0; i < kEntries; i++) {
        int expected = kFree;
        if (!g_entries[i].state.compare_exchange_strong(expected, kFilling, std::memory_order_acquire)) continue;
        memcpy(g_entries[i].path, path.c_str(), path.size() + 1);
        g_entries[i].state.store(kListed, std::memory_order_release);
        return i;
    }
    throw std::runtime_error("more than " + std::to_string(kEntries) + " files are written at once");
}

void ForgetTempFile(int entry) {
    if (entry >= 0 && entry < kEntries) g_entries[entry].state.store(kFree, std::memory_order_release);
}

void BeginAppend(int fd, off_t size) {
    g_appendSize.store(size, std::memory_order_relaxed);
    g_appendFd.store(fd, std::memory_order_release);
}

void EndAppend() { g_appendFd.store(-1, std::memory_order_release); }

SignalsHeld::SignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (int sig : kSignals) sigaddset(&held, sig);
    pthread_sigmask(SIG_BLOCK, &held, &m_old);
}

SignalsHeld::~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &m_old, nullptr); }
