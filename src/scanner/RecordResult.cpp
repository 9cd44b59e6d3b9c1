// The site string of a module: "+k(p)" or "-k(p)" a site, k the matrix
// number counted from 1 and p the site's position, in order.
#include "scanner/RecordResult.h"

#include <cstdio>

std::string SiteString(const ModuleResult& module) {
    return SiteString(module.sites.data(), module.sites.data() + module.sites.size());
}

std::string SiteString(const SiteResult* first, const SiteResult* last) {
    std::string text;
    char entry[64];
    for (const SiteResult* at = first; at != last; ++at) {
        const SiteResult& site = *at;
        snprintf(entry, sizeof entry, site.strand ? "+%d(%d)" : "-%d(%d)", site.motif + 1, site.pos);
        text += entry;
    }
    return text;
}
