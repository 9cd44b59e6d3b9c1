// The record pipeline: the calling thread reads records and writes
// results in input order, worker threads scan batches of short records or
// one long record at a time; the first error ends the run after every
// record before it is written.
#include "run/RecordPipeline.h"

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

#include "run/RowPipeline.h"
#include "scanner/RecordScanner.h"

namespace {

struct Record {
    std::string name;
    CString seq;
};

struct Batch {
    size_t first = 0;  // index of its first record
    long long bases = 0;
    std::vector<Record> records;
};

// What the reading thread and the workers share.
struct Shared {
    explicit Shared(const PipelineOptions& o) : options(o) {}

    const PipelineOptions& options;
    std::mutex mutex;
    std::condition_variable workReady;    // workers wait here
    std::condition_variable resultReady;  // the reading thread waits here
    std::deque<Batch> queue;
    std::map<size_t, RecordResult> results;        // finished, not yet written
    std::map<size_t, std::exception_ptr> errors;   // by record
    std::map<size_t, long long> batchEnds;         // last record of a batch in flight -> its bases
    size_t batchesInFlight = 0;                    // read and not yet written
    long long basesInFlight = 0;
    bool finished = false;                         // no more work will come
    std::atomic<bool> stop{false};
};

// Whether the record is scanned with helper threads.
bool WithHelpers(const Shared& shared, const Record& record) {
    return record.seq.GetLength() >= shared.options.longRecord && shared.options.helpers > 0;
}

RecordResult ScanOne(RecordScanner& scanner, Shared& shared, size_t index, Record& record) {
    if (WithHelpers(shared, record)) {
        // The helpers start once the background model is built, and are
        // gone before the letters are released; the traceback then decodes
        // the module windows on as many threads and this one.
        return scanner.ScanRecord(
            index, std::move(record.name), std::move(record.seq),
            [&](const RecordRows& rows) {
                return std::make_unique<RowPipeline>(rows, shared.options.helpers, shared.stop);
            },
            shared.options.helpers + 1);
    }
    return scanner.ScanRecord(index, std::move(record.name), std::move(record.seq));
}

// Whether the batch's records are scanned side by side: more than one,
// none long enough for helper threads, on a processor that allows it.
bool SideBySide(const RecordScanner& scanner, const Shared& shared, const Batch& batch) {
    if (batch.records.size() < 2 || !scanner.SideBySide()) return false;
    return std::none_of(batch.records.begin(), batch.records.end(),
                        [&](const Record& record) { return WithHelpers(shared, record); });
}

void Worker(const ScanModel& model, Shared& shared) {
    RecordScanner scanner(model, shared.options.watch);
    scanner.SetModuleCheck(shared.options.moduleCheck);
    std::unique_lock<std::mutex> lock(shared.mutex);
    for (;;) {
        shared.workReady.wait(lock, [&] { return !shared.queue.empty() || shared.finished || shared.stop; });
        if (shared.stop || shared.queue.empty()) return;
        Batch batch = std::move(shared.queue.front());
        shared.queue.pop_front();
        lock.unlock();
        std::vector<RecordResult> done;
        std::exception_ptr error;
        size_t failed = 0;
        if (SideBySide(scanner, shared, batch)) {
            // Short records, four at a time: they finish out of order, so
            // an error belongs to the first record without a result.
            std::vector<RecordScanner::Pending> pending(batch.records.size());
            for (size_t r = 0; r < pending.size(); r++)
                pending[r] = {batch.first + r, std::move(batch.records[r].name), std::move(batch.records[r].seq)};
            std::vector<bool> have(pending.size());
            try {
                if (!shared.stop)
                    scanner.ScanSideBySide(pending, [&](RecordResult&& result) {
                        have[result.index - batch.first] = true;
                        done.push_back(std::move(result));
                    });
            } catch (...) {
                error = std::current_exception();
                failed = batch.first + static_cast<size_t>(std::find(have.begin(), have.end(), false) - have.begin());
            }
        }
        for (size_t r = done.size(); r < batch.records.size() && !error; r++) {
            if (shared.stop) break;
            try {
                done.push_back(ScanOne(scanner, shared, batch.first + r, batch.records[r]));
            } catch (...) {
                error = std::current_exception();
                failed = batch.first + r;
            }
        }
        lock.lock();
        for (RecordResult& result : done) shared.results.emplace(result.index, std::move(result));
        if (error) shared.errors.emplace(failed, error);
        shared.resultReady.notify_all();
    }
}

// One thread: the calling thread reads consecutive short records into a
// batch, scans it side by side and writes its results in input order; a
// long record goes alone. An error in reading or scanning comes after
// every record before it is written.
void ScanOnOneThread(const ScanModel& model, const PipelineOptions& options, const RecordSource& read,
                     const ResultSink& write) {
    RecordScanner scanner(model, options.watch);
    scanner.SetModuleCheck(options.moduleCheck);
    std::string name;
    CString seq;
    if (!RecordScanner::SideBySide()) {
        for (size_t index = 0; (options.watch.CheckStop(), read(name, seq)); index++)
            write(scanner.ScanRecord(index, std::move(name), std::move(seq)));
        return;
    }
    std::vector<RecordScanner::Pending> batch;
    long long bases = 0;
    auto flush = [&] {
        if (batch.empty()) return;
        const size_t first = batch.front().index;
        std::vector<std::unique_ptr<RecordResult>> results(batch.size());
        std::exception_ptr error;
        try {
            scanner.ScanSideBySide(batch, [&](RecordResult&& result) {
                results[result.index - first] = std::make_unique<RecordResult>(std::move(result));
            });
        } catch (...) {
            error = std::current_exception();
        }
        batch.clear();
        bases = 0;
        for (const std::unique_ptr<RecordResult>& result : results) {
            if (!result) break;
            write(*result);
        }
        if (error) std::rethrow_exception(error);
    };
    for (size_t index = 0;; index++) {
        options.watch.CheckStop();
        bool more;
        try {
            more = read(name, seq);
        } catch (...) {
            flush();
            throw;
        }
        if (!more) break;
        const long long n = seq.GetLength();
        if (n >= options.longRecord) {
            flush();
            write(scanner.ScanRecord(index, std::move(name), std::move(seq)));
            continue;
        }
        batch.push_back({index, std::move(name), std::move(seq)});
        bases += n;
        if (batch.size() >= options.batchRecords || bases >= options.batchBases) flush();
    }
    flush();
}

}  // namespace

void ModuleScan(const ScanModel& model, const PipelineOptions& options, const RecordSource& read,
                 const ResultSink& write) {
    if (options.threads <= 1) {
        ScanOnOneThread(model, options, read, write);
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
            auto end = shared.batchEnds.find(next);
            if (end != shared.batchEnds.end()) {
                shared.batchesInFlight--;
                shared.basesInFlight -= end->second;
                shared.batchEnds.erase(end);
            }
            next++;
        }
    };
    // Waits until every record before index has been written.
    auto writeUpTo = [&](size_t index) {
        std::unique_lock<std::mutex> lock(shared.mutex);
        for (;;) {
            drain(lock);
            if (next >= index) return;
            shared.resultReady.wait(lock);
        }
    };
    const size_t maxBatches = 2 * static_cast<size_t>(options.threads);
    // Hands a batch to the workers once there is room for it: fewer batches
    // and bases in flight than the bounds, or nothing in flight at all.
    auto submit = [&](Batch& batch) {
        if (batch.records.empty()) return;
        std::unique_lock<std::mutex> lock(shared.mutex);
        for (;;) {
            drain(lock);
            if (shared.batchesInFlight == 0) break;
            if (shared.batchesInFlight < maxBatches && shared.basesInFlight + batch.bases <= options.basesInFlight)
                break;
            shared.resultReady.wait(lock);
        }
        shared.batchesInFlight++;
        shared.basesInFlight += batch.bases;
        shared.batchEnds[batch.first + batch.records.size() - 1] = batch.bases;
        size_t first = batch.first + batch.records.size();
        shared.queue.push_back(std::move(batch));
        batch = Batch();
        batch.first = first;
        shared.workReady.notify_one();
    };

    try {
        for (int t = 0; t < options.threads; t++) workers.emplace_back(Worker, std::cref(model), std::ref(shared));
        Batch batch;
        size_t index = 0;
        Record record;
        for (;;) {
            bool more;
            try {
                options.watch.CheckStop();
                more = read(record.name, record.seq);
            } catch (...) {
                // Everything read before the failure is still written.
                std::exception_ptr readError = std::current_exception();
                submit(batch);
                writeUpTo(index);
                std::rethrow_exception(readError);
            }
            if (!more) break;
            long long n = record.seq.GetLength();
            // A long record goes alone.
            if (n >= options.longRecord) submit(batch);
            batch.bases += n;
            batch.records.push_back(std::move(record));
            record = Record();
            index++;
            if (n >= options.longRecord || batch.records.size() >= options.batchRecords || batch.bases >= options.batchBases)
                submit(batch);
        }
        submit(batch);
        writeUpTo(index);
        finish();
    } catch (...) {
        shared.stop = true;
        finish();
        throw;
    }
}
