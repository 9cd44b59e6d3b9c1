// ThreadCount: how many threads a run uses. Zero asks for every core this
// process may run on; helper threads that compute a long record's score
// rows only get the cores the scanners leave free.
#ifndef FEROLITH_RUN_THREADCOUNT_H
#define FEROLITH_RUN_THREADCOUNT_H

#include "run/RecordPipeline.h"

// The cores this process may run on.
int UsableCores();

// Sets the scanner and helper counts of options for the requested number
// of threads (0: every usable core).
void SetThreadCount(PipelineOptions& options, int requested);

#endif
