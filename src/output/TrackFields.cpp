// Names, intervals and integer scores shared by the track outputs.
#include "output/TrackFields.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// round(x) within 0..1000; NaN and negatives give 0.
int Score1000(double x) {
    if (!(x > 0)) return 0;
    if (x >= 1000) return 1000;
    return static_cast<int>(std::floor(x + 0.5));
}

}  // namespace

std::string ModuleName(long long number) { return "module_" + std::to_string(number); }

GenomeInterval ModuleInterval(const GenomeCoords& coords, const ModuleResult& module) {
    return coords.Map(module.start, module.start + static_cast<long long>(module.length));
}

GenomeInterval SiteInterval(const GenomeCoords& coords, const SiteResult& site) {
    return coords.Map(site.pos, site.pos + static_cast<long long>(site.letters.size()));
}

int ModuleBedScore(double score) { return Score1000(100 * score); }

int SiteBedScore(double probability) { return Score1000(1000 * probability); }

std::string MotifName(const RunInfo& run, int motif) {
    if (motif >= 0 && static_cast<size_t>(motif) < run.motifNames.size() && !run.motifNames[motif].empty())
        return run.motifNames[motif];
    return std::to_string(motif + 1);
}

std::string OneColumn(const std::string& name) {
    std::string out = name;
    for (char& c : out) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u <= ' ' || u == 0x7f) c = '_';
    }
    return out;
}

std::string Fixed6(double value) {
    char buf[512];  // room for any double
    snprintf(buf, sizeof buf, "%.6f", value);
    return buf;
}
