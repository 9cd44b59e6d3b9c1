// WatchedRun: runs a long piece of work (the scan) on a thread of its own
// while the calling Python thread waits without the GIL, so other Python
// threads run meanwhile. Every 100 ms the caller takes the GIL back and
// checks for signals; on Ctrl-C (or any signal handler that raises) it
// sets the stop flag, which the work checks between records, waits for the
// work to end and raises the handler's exception (KeyboardInterrupt). An
// exception of the work is thrown again on the calling thread.
#ifndef FEROLITH_PYTHON_WATCHEDRUN_H
#define FEROLITH_PYTHON_WATCHEDRUN_H

#include <atomic>
#include <functional>
#include <stdexcept>

// Thrown by the work when it finds the stop flag set.
struct WorkStopped : std::runtime_error {
    WorkStopped() : std::runtime_error("the scan was stopped") {}
};

// Runs work(stop) as described above; the caller holds the GIL.
void RunWatched(const std::function<void(const std::atomic<bool>& stop)>& work);

#endif
