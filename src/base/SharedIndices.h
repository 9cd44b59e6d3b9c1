// SharedIndices: the indices 0 .. count - 1 worked on by up to `threads`
// threads, the calling thread among them. Each thread makes its own state
// (its changeable buffers) once, then takes the next index from a shared
// counter until none is left; whatever work(state, i) computes must
// depend on i alone, never on the thread or the order. A thread the
// system cannot start leaves its indices to the others. The first
// exception any thread throws stops the taking of indices and is thrown
// again once every thread has finished.
#ifndef FEROLITH_BASE_SHAREDINDICES_H
#define FEROLITH_BASE_SHAREDINDICES_H

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

template <class MakeState, class Work>
void ForEachIndex(int count, int threads, MakeState makeState, Work work) {
    std::atomic<int> next(0);
    std::exception_ptr error;
    std::mutex errorLock;
    auto run = [&]() {
        try {
            auto state = makeState();
            for (int i; (i = next.fetch_add(1)) < count;) work(state, i);
        } catch (...) {
            std::lock_guard<std::mutex> lock(errorLock);
            if (!error) error = std::current_exception();
            next.store(count);
        }
    };
    const int most = std::min(std::max(1, threads), std::max(1, count));
    std::vector<std::thread> pool;
    pool.reserve(static_cast<size_t>(most - 1));
    for (int t = 1; t < most; t++) {
        try {
            pool.emplace_back(run);
        } catch (...) {
            break;  // fewer threads: the started ones and this one take the rest
        }
    }
    run();
    for (std::thread& t : pool) t.join();
    if (error) std::rethrow_exception(error);
}

#endif
