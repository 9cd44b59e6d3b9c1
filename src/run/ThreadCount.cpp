// The cores the process's affinity mask allows, or the cores online.
#include "run/ThreadCount.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>

int UsableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        int n = CPU_COUNT(&set);
        if (n > 0) return n;
    }
    long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? static_cast<int>(n) : 1;
}

void SetThreadCount(PipelineOptions& options, int requested) {
    int cores = UsableCores();
    options.threads = requested > 0 ? requested : cores;
    options.helpers = std::min(options.threads, cores) - 1;
}
