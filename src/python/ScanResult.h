// ScanResult: what a scan from Python found: the run's description (L,
// strands, the matrices' IDs and names) and the results of the records
// with at least one module, in input order, plus the number of records
// scanned and of module windows chosen. Records without a module are
// counted, not kept, so a scan of millions of records holds only what it
// found.
#ifndef FEROLITH_PYTHON_SCANRESULT_H
#define FEROLITH_PYTHON_SCANRESULT_H

#include <vector>

#include "output/ResultWriter.h"
#include "scanner/RecordResult.h"

struct ScanResult {
    RunInfo run;
    std::vector<RecordResult> records;  // those with modules
    long long recordsScanned = 0;
    long long windows = 0;              // module windows chosen, also those without a site
};

#endif
