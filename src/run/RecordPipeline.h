// RecordPipeline: scans the records of a FASTA file with a number of
// threads and hands every record's result to the writers strictly in input
// order. The calling thread reads the records and writes the results;
// worker threads, each with a scanner of its own over the shared read-only
// model, scan them, taking consecutive short records in batches. A bounded
// number of batches (and bases) is in flight, but always at least one
// record; a long record goes alone, and is scanned by one worker with
// helper threads that compute its score rows ahead. A thread scans the
// records of a batch side by side (RecordScanner::ScanSideBySide). With one
// thread, the calling thread reads a batch, scans it and writes its
// results before it reads on.
//
// Errors: the first error, in reading, scanning or writing, ends the run;
// every record before the failed one has been written in full, none after.
#ifndef FEROLITH_RUN_RECORDPIPELINE_H
#define FEROLITH_RUN_RECORDPIPELINE_H

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>

#include "base/CString.h"
#include "scanner/RecordResult.h"
#include "scanner/RecordScanner.h"
#include "scanner/ScanModel.h"
#include "scanner/ScanWatch.h"

struct PipelineOptions {
    int threads = 1;
    // Helper threads that compute the score rows of a long record ahead of
    // its scan; more than the cores left over would only slow it down.
    int helpers = 0;
    // A record of at least this many bases has its score rows computed by
    // helper threads; shorter ones are scanned by one thread each.
    long long longRecord = 1 << 20;
    // At most this many bases in flight, but always at least one record.
    long long basesInFlight = 64LL << 20;
    // Consecutive short records go to a worker together, up to this many
    // records or bases, so that each costs no hand-over of its own; and no
    // more, so that the threads finish together (a batch is a few
    // milliseconds of scan, where a megabase had left one thread scanning
    // the last quarter of 603 short records alone) and a stop comes soon.
    size_t batchRecords = 256;
    long long batchBases = 1 << 16;
    // Counts the bases scanned as the scans go on, a block of rows at a
    // time (the progress line reads it), and stops the scan when asked:
    // ModuleScan then throws ScanStopped, within a block of rows of every
    // record in flight.
    ScanWatch watch;
    // When set, makes the check that runs on every module as its window is
    // decoded (see RecordScanner::SetModuleCheck).
    ModuleCheckMaker moduleCheck;
};

// Reads the next record into name and seq; false at the end of the input.
using RecordSource = std::function<bool(std::string& name, CString& seq)>;
// Receives each record's result, in input order.
using ResultSink = std::function<void(const RecordResult& result)>;

void ModuleScan(const ScanModel& model, const PipelineOptions& options, const RecordSource& read,
                 const ResultSink& write);

#endif
