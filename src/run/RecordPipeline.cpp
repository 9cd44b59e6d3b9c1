#include "RecordPipeline.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "RowPipeline.h"
#include "scanner/GibbsDP.h"

namespace {

struct Work {
    size_t index;
    std::string name;
    CString seq;
};

// What the reading thread and the workers share.
class Shared {
public:
    explicit Shared(const PipelineOptions& options) : m_options(options) {}

    std::mutex mutex;
    std::condition_variable workReady;    // workers wait here
    std::condition_variable resultReady;  // the reading thread waits here
    std::deque<Work> queue;
    std::map<size_t, RecordResult> results;  // finished, not yet written
    std::map<size_t, std::exception_ptr> errors;
    size_t inFlight = 0;          // records read and not yet written
    long long basesInFlight = 0;  // their bases
    std::map<size_t, long long> bases;
    bool finished = false;        // no more work will come
    std::atomic<bool> stop{false};
    const PipelineOptions& m_options;
};

void Worker(const ScanModel& model, Shared& shared) {
    CGibbsDP scanner(model);
    std::unique_lock<std::mutex> lock(shared.mutex);
    for (;;) {
        shared.workReady.wait(lock, [&] { return !shared.queue.empty() || shared.finished || shared.stop; });
        if (shared.stop || shared.queue.empty()) return;
        Work work = std::move(shared.queue.front());
        shared.queue.pop_front();
        lock.unlock();
        RecordResult result;
        std::exception_ptr error;
        try {
            long long n = work.seq.GetLength();
            if (n >= shared.m_options.longRecord && shared.m_options.threads > 1) {
                // The helpers start once the background model is built,
                // and are gone before the letters are released.
                scanner.SetSequence(std::move(work.seq));
                {
                    RowPipeline rows(scanner, scanner.m_nSeqLen, shared.m_options.threads - 1, shared.stop);
                    result = scanner.ScanSequence(work.index, std::move(work.name), &rows);
                }
                scanner.TakeSequence().Empty();
            } else {
                result = scanner.DataAugmentation(work.index, std::move(work.name), std::move(work.seq));
            }
        } catch (...) {
            error = std::current_exception();
        }
        lock.lock();
        if (error)
            shared.errors[work.index] = error;
        else
            shared.results[work.index] = std::move(result);
        shared.resultReady.notify_all();
    }
}

}  // namespace

void ScanRecords(const ScanModel& model, const PipelineOptions& options, const RecordSource& read,
                 const ResultSink& write) {
    if (options.threads <= 1) {
        CGibbsDP scanner(model);
        std::string name;
        CString seq;
        for (size_t index = 0; read(name, seq); index++)
            write(scanner.DataAugmentation(index, std::move(name), std::move(seq)));
        return;
    }

    Shared shared(options);
    std::vector<std::thread> workers;
    auto finish = [&] {
        {
            std::lock_guard<std::mutex> lock(shared.mutex);
            shared.finished = true;
        }
        shared.workReady.notify_all();
        for (std::thread& t : workers) t.join();
        workers.clear();
    };
    auto stopAll = [&] {
        shared.stop = true;
        finish();
    };
    size_t next = 0;  // the next record to write
    // Writes every finished record that is next in input order; throws the
    // error of a failed record when its turn comes. Called with the lock.
    auto drain = [&](std::unique_lock<std::mutex>& lock) {
        for (;;) {
            auto e = shared.errors.find(next);
            if (e != shared.errors.end()) std::rethrow_exception(e->second);
            auto r = shared.results.find(next);
            if (r == shared.results.end()) return;
            RecordResult result = std::move(r->second);
            shared.results.erase(r);
            lock.unlock();
            write(result);
            lock.lock();
            shared.inFlight--;
            shared.basesInFlight -= shared.bases[next];
            shared.bases.erase(next);
            next++;
        }
    };

    try {
        for (int t = 0; t < options.threads; t++) workers.emplace_back(Worker, std::cref(model), std::ref(shared));
        size_t maxRecords = 2 * static_cast<size_t>(options.threads);
        std::string name;
        CString seq;
        size_t index = 0;
        for (;;) {
            bool more;
            try {
                more = read(name, seq);
            } catch (...) {
                // Everything read before the failure is still written.
                std::exception_ptr readError = std::current_exception();
                std::unique_lock<std::mutex> lock(shared.mutex);
                while (next < index) {
                    drain(lock);
                    if (next < index) shared.resultReady.wait(lock);
                }
                std::rethrow_exception(readError);
            }
            if (!more) break;
            long long n = seq.GetLength();
            std::unique_lock<std::mutex> lock(shared.mutex);
            // Room for the record: fewer records and bases in flight than
            // the bounds, or nothing in flight at all.
            for (;;) {
                drain(lock);
                if (shared.inFlight == 0) break;
                if (shared.inFlight < maxRecords && shared.basesInFlight + n <= options.basesInFlight) break;
                shared.resultReady.wait(lock);
            }
            shared.inFlight++;
            shared.basesInFlight += n;
            shared.bases[index] = n;
            shared.queue.push_back(Work{index, std::move(name), std::move(seq)});
            index++;
            seq = CString();
            shared.workReady.notify_one();
        }
        std::unique_lock<std::mutex> lock(shared.mutex);
        while (next < index) {
            drain(lock);
            if (next < index) shared.resultReady.wait(lock);
        }
        lock.unlock();
        finish();
    } catch (...) {
        stopAll();
        throw;
    }
}
