// RecordScanner: the scanner of one thread. It scans one record at a time,
// or short records side by side (SideBySideScan.cpp), against a read-only
// ScanModel that many scanners share: estimates the record's background
// model (Background), runs the forward pass of the best path over the
// record's position score rows (ScoreRows, BestPath, ModuleRecursion),
// traces the module windows back and decodes their sites (SiteDecoding),
// and returns what it found as a RecordResult. It writes no file; the run
// hands the result to the writers.
#ifndef FEROLITH_SCANNER_RECORDSCANNER_H
#define FEROLITH_SCANNER_RECORDSCANNER_H

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/CString.h"
#include "scanner/Background.h"
#include "scanner/BestPath.h"
#include "scanner/ModuleCheck.h"
#include "scanner/RecordResult.h"
#include "scanner/ScanModel.h"
#include "scanner/ScanWatch.h"
#include "scanner/ScoreRows.h"

class RecordScanner {
public:
    // watch: counts the rows of every record the scanner has been through,
    // advanced a block of rows at a time as the scan goes on, and stops a
    // scan at such a point when asked to (throwing ScanStopped).
    explicit RecordScanner(const ScanModel& model, ScanWatch watch = ScanWatch()) : m_model(model), m_watch(watch) {}
    RecordScanner(const RecordScanner&) = delete;
    RecordScanner& operator=(const RecordScanner&) = delete;

    // What runs on each module as its window is decoded, with the
    // window's score rows, while the record's letters are there (the
    // E-values' repeat check); see ModuleCheck.
    void SetModuleCheck(ModuleCheckMaker makeCheck) { m_makeCheck = std::move(makeCheck); }
    // Whether the modules' sites are decoded (on by default). Without, the
    // modules, their places and scores are the same and their sites empty:
    // for scans that only count modules, such as the E-values' null.
    void SetSitesWanted(bool wanted) { m_sitesWanted = wanted; }

    // Makes the source of a record's score-row blocks, for its rows.
    using BlockSourceMaker = std::function<std::unique_ptr<BlockSource>(const RecordRows& rows)>;

    // Scans one record: takes over its letters, returns its findings. The
    // letters are released before it returns, also when it throws.
    RecordResult ScanRecord(size_t index, std::string name, CString&& seq);
    // The same with the forward pass's blocks from a source that
    // makeBlocks makes once the record's background model is known (for
    // example helper threads that compute them ahead), and the traceback's
    // windows decoded by up to tracebackThreads threads.
    RecordResult ScanRecord(size_t index, std::string name, CString&& seq, const BlockSourceMaker& makeBlocks,
                            int tracebackThreads = 1);

    // A record waiting for its scan.
    struct Pending {
        size_t index = 0;
        std::string name;
        CString seq;
    };
    // Whether ScanSideBySide runs records side by side on this processor
    // (otherwise it scans them one after the other).
    static bool SideBySide();
    // Scans the records, taking over their letters, four at a time where
    // SideBySide() holds: their forward passes' sums share the lanes of
    // one vector (LaneFold), and each result is the one ScanRecord gives.
    // finished gets each result as its record is done, not in input
    // order; an error is thrown on, and the records not finished by then
    // have no result.
    void ScanSideBySide(std::vector<Pending>& records, const std::function<void(RecordResult&&)>& finished);

private:
    // The rest of a record's scan once its forward pass is done: the
    // traceback with the sites and the check of each module.
    RecordResult Finish(RecordResult result, const RecordView& record, ModuleChoices choices,
                        int tracebackThreads = 1);

    const ScanModel& m_model;
    ScanWatch m_watch;
    // The block of score rows computed on the spot, kept from record to
    // record so that a short record costs no allocation of its own.
    std::vector<double> m_block;
    ModuleCheckMaker m_makeCheck;
    bool m_sitesWanted = true;
};

#endif
