// ModuleCheck: work done on each module the traceback finds while its
// window's score rows are at hand, so that they need not be computed
// again (the E-values' repeat check). Each thread that decodes windows
// makes its own check (its changeable buffers) with a ModuleCheckMaker,
// once it meets its first module; a check must fill the module from the
// module, its rows and the record alone, never from the thread or the
// order of the modules.
#ifndef FEROLITH_SCANNER_MODULECHECK_H
#define FEROLITH_SCANNER_MODULECHECK_H

#include <functional>
#include <memory>

#include "scanner/Background.h"
#include "scanner/RecordResult.h"

class ModuleCheck {
public:
    virtual ~ModuleCheck() = default;
    // rows: the score rows of the module's window, module.length rows of
    // the scan model's layout from the window's first base on; null for a
    // window too large to keep its rows (the check computes what it needs).
    virtual void Check(const RecordView& record, ModuleResult& module, const double* rows) = 0;
};

// Empty when no check runs.
using ModuleCheckMaker = std::function<std::unique_ptr<ModuleCheck>()>;

#endif
