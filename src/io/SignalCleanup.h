// SignalCleanup: what a run leaves behind when a signal ends it. The
// temporary files of the outputs written whole are listed in a table that a
// signal handler can read at any moment, and so is the result file a
// record is being appended to, with its size before the record. On
// SIGHUP, SIGINT, SIGTERM, SIGPIPE or SIGXFSZ the handler removes every
// listed temporary file, cuts the appended file back to its size before
// the record, and ends the process by the same signal (a shell then shows
// status 128 + the signal's number). A signal ignored when the program
// started stays ignored (nohup, a write over a file size limit with
// SIGXFSZ ignored fails with EFBIG instead).
#ifndef FEROLITH_IO_SIGNALCLEANUP_H
#define FEROLITH_IO_SIGNALCLEANUP_H

#include <signal.h>
#include <sys/types.h>

#include <string>

// Installs the handler; called once at the start of main.
void InstallSignalCleanup();

// Lists a temporary file; returns its entry, for ForgetTempFile. Throws
// when the table is full.
int ListTempFile(const std::string& path);
// Takes a file off the list (it was renamed or removed); -1 is ignored.
void ForgetTempFile(int entry);

// The record being appended to the open file fd, which held size bytes
// before it; EndAppend once the record is written whole or cut back.
void BeginAppend(int fd, off_t size);
void EndAppend();

// Holds the handled signals back in this thread while it lives, so that
// making a temporary file and listing it happen as one step.
class SignalsHeld {
public:
    SignalsHeld();
    ~SignalsHeld();
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t m_old;
};

#endif
