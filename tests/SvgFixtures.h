// Hand-made scan results for the picture tests: the eve example's record
// as the scan reports it (one module, four sites), and a small builder for
// records of any shape.
#ifndef FEROLITH_TESTS_SVGFIXTURES_H
#define FEROLITH_TESTS_SVGFIXTURES_H

#include <algorithm>
#include <string>
#include <vector>

#include "output/ResultWriter.h"
#include "scanner/RecordResult.h"

namespace svgfixtures {

inline SiteResult Site(int motif, int pos, int strand, const std::string& letters) {
    SiteResult s;
    s.motif = motif;
    s.pos = pos;
    s.strand = strand;
    s.letters = letters;
    return s;
}

inline ModuleResult Module(int start, double score, std::vector<SiteResult> sites) {
    ModuleResult m;
    m.start = start;
    m.score = score;
    m.sites = std::move(sites);
    return m;
}

inline RecordResult Record(size_t index, const std::string& name, long long length,
                           std::vector<ModuleResult> modules) {
    RecordResult r;
    r.index = index;
    r.name = name;
    r.length = length;
    r.windows = static_cast<int>(modules.size());
    r.modules = std::move(modules);
    // The windows of a scan with L = 200.
    for (ModuleResult& m : r.modules) m.length = static_cast<int>(std::min<long long>(200, length));
    return r;
}

// The eve example with -x 0.005: module [784,984], score 5.764056, sites
// -1(796)+2(887)-1(917)-2(972) (Bicoid and Hunchback).
inline RecordResult EveRecord() {
    return Record(0, ">NM_078946_up_2000_chr2R_5864824_f chr2R:5864824-5866823", 2000,
                  {Module(784, 5.764056,
                          {Site(0, 796, 0, "TAATCC"), Site(1, 887, 1, "TCATAAAAAC"), Site(0, 917, 0, "TAATCC"),
                           Site(1, 972, 0, "GCAAAAAAAT")})});
}

inline RunInfo EveRun() {
    RunInfo run;
    run.moduleLen = 200;
    run.bothStrands = true;
    run.motifIds = {"MA0212.1", "MA0049.1", "MA0452.3", "MA0447.1"};
    run.motifNames = {"bcd", "hb", "Kr", "gt"};
    return run;
}

}  // namespace svgfixtures

#endif
