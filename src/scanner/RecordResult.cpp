#include "RecordResult.h"

#include <cstdio>

std::string SiteString(const ModuleResult& module) {
    std::string text;
    char entry[40];
    for (const SiteResult& site : module.sites) {
        snprintf(entry, sizeof entry, site.strand ? "+%d(%d)" : "-%d(%d)", site.motif + 1, site.pos);
        text += entry;
    }
    return text;
}
