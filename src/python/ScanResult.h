// ScanResult: what a scan from Python found: the run's description (L,
// strands, the matrices' IDs and names) and the results of the records
// with at least one module, in input order, plus the number of records
// scanned and of module windows chosen. Records without a module are
// counted, not kept, so a scan of millions of records holds only what it
// found. When the scan computes significance, the run's E-, p- and
// q-values (and the model they were simulated with) come along, with the
// max_evalue cut-off the module list and the tracks apply.
#ifndef FEROLITH_PYTHON_SCANRESULT_H
#define FEROLITH_PYTHON_SCANRESULT_H

#include <memory>
#include <vector>

#include "output/ResultWriter.h"
#include "output/SignificanceView.h"
#include "scanner/RecordResult.h"
#include "scanner/ScanModel.h"
#include "significance/ModuleSignificance.h"

struct ScanResult {
    RunInfo run;
    std::vector<RecordResult> records;  // those with modules
    long long recordsScanned = 0;
    long long windows = 0;              // module windows chosen, also those without a site
    // The significance refers to the model, so the model lives as long.
    std::shared_ptr<const ScanModel> model;
    std::unique_ptr<ModuleSignificance> significance;  // null: not computed
    double maxEvalue = -1;                             // below 0: every module passes

    // What the writers see: no significance when not computed.
    SignificanceView View() const {
        SignificanceView view;
        view.values = significance.get();
        view.maxEvalue = maxEvalue;
        return view;
    }
};

#endif
