// The records of the track-output tests, built by hand: the eve example's
// module and sites (a record named by a 1-based region), a reversed
// bedtools region shorter than L, a record without modules, and a record
// whose name needs GFF3 escaping; and the run they belong to (L = 200,
// four named matrices, one without an ID).
#ifndef FEROLITH_TESTS_TRACKFIXTURE_H
#define FEROLITH_TESTS_TRACKFIXTURE_H

#include <string>
#include <vector>

#include "output/ResultWriter.h"

namespace trackfixture {

inline SiteResult Site(int motif, int pos, int strand, double score, const std::string& letters) {
    SiteResult s;
    s.motif = motif;
    s.pos = pos;
    s.strand = strand;
    s.score = score;
    s.letters = letters;
    return s;
}

inline RunInfo TestRun() {
    RunInfo run;
    run.moduleLen = 200;
    run.motifIds = {"MA0212.1", "MA0049.1", "", "MA0447.1"};
    run.motifNames = {"bcd", "hb", "my factor", "gt"};
    return run;
}

inline std::vector<RecordResult> Records() {
    std::vector<RecordResult> records(4);
    // The eve example as the scan reports it (module file and site files).
    records[0].index = 0;
    records[0].name = ">NM_078946_up_2000_chr2R_5864824_f chr2R:5864824-5866823";
    records[0].length = 2000;
    records[0].windows = 1;
    ModuleResult eve;
    eve.start = 784;
    eve.length = 200;
    eve.score = 5.764056;
    eve.sites = {Site(0, 796, 0, 0.882930, "TAATCC"), Site(1, 887, 1, 0.805887, "TCATAAAAAC"),
                 Site(0, 917, 0, 0.631052, "TAATCC"), Site(1, 972, 0, 0.749256, "GCAAAAAAAT")};
    records[0].modules = {eve};
    // bedtools getfasta -s of chr3:1000-1100 (0-based): 100 bases read on
    // the reverse strand, shorter than L, so the module is the whole record.
    records[1].index = 1;
    records[1].name = ">chr3:1000-1100(-)";
    records[1].length = 100;
    records[1].windows = 1;
    ModuleResult whole;
    whole.start = 0;
    whole.length = 100;
    whole.score = 12.3;
    whole.sites = {Site(2, 10, 1, 0.9995, "GGGAA")};
    records[1].modules = {whole};
    // A record with a window but no site: no line anywhere.
    records[2].index = 2;
    records[2].name = ">empty";
    records[2].length = 300;
    records[2].windows = 1;
    // A plain record whose name needs escaping in GFF3.
    records[3].index = 3;
    records[3].name = ">weird;name=x,y%z 50";
    records[3].length = 500;
    records[3].windows = 2;
    ModuleResult low;
    low.start = 3;
    low.length = 200;
    low.score = -0.5;
    low.sites = {Site(3, 3, 1, 0.0004, "ACGTACGTAC")};
    ModuleResult next = low;
    next.start = 250;
    next.score = 0.004;
    next.sites = {Site(3, 260, 0, 1.0, "ACGTACGTAC")};
    records[3].modules = {low, next};
    return records;
}

// Records of 300 bases with one module at 0 holding one site: two UCSC
// upstream records (one reversed) and a third on the same chromosome, in no
// order, and two records without a name (a bare '>', and the record of a
// FASTA file without a header line).
inline std::vector<RecordResult> SharedChromosomeRecords() {
    ModuleResult m;
    m.start = 0;
    m.score = 1;
    m.length = 200;
    m.sites = {Site(0, 0, 1, 0.5, "TAATCC")};
    std::vector<RecordResult> records;
    for (const char* name : {">b_r chr2:1001-1300", ">", ">a_f chr2:101-400", "", ">b_r chr2:5001-5300"}) {
        RecordResult r;
        r.index = records.size();
        r.name = name;
        r.length = 300;
        r.windows = 1;
        r.modules = {m};
        records.push_back(r);
    }
    return records;
}

}  // namespace trackfixture

#endif
