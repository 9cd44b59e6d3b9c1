// RecordResult: what the scan of one FASTA record found, as a value that
// the result writers turn into files: the record's name and length, the
// number of module windows the segmentation chose, and the modules that
// hold at least one decoded site, each with its sites.
#ifndef FEROLITH_SCANNER_RECORDRESULT_H
#define FEROLITH_SCANNER_RECORDRESULT_H

#include <cstddef>
#include <string>
#include <vector>

// One decoded binding site.
struct SiteResult {
    int motif = 0;        // matrix index, counted from 0
    int pos = 0;          // 0-based position of the site's leftmost base in the record
    int strand = 1;       // 1 forward, 0 reverse
    double score = 0;     // probability with which the site was chosen
    std::string letters;  // the site's letters as read on its strand
};

// One module window with at least one site.
struct ModuleResult {
    int start = 0;                  // 0-based position of the window's first base
    int length = 0;                 // bases in the window: L, or the whole record when shorter
    double score = 0;               // log-likelihood ratio against the background
    std::vector<SiteResult> sites;  // in increasing order of position
    // Filled by the E-values' repeat check when it runs, else 0: the share
    // of the window in low-complexity sequence, how much of the score
    // comes from motif words that touch it, and how much from the
    // composition of the window's surroundings.
    double lowComplexity = 0;
    double repeatLoss = 0;
    double compositionLoss = 0;
};

struct RecordResult {
    size_t index = 0;                   // the record's number in the input, from 0
    std::string name;                   // header line with its '>', line end removed
    long long length = 0;               // number of bases
    int windows = 0;                    // module windows chosen, also those without a site
    std::vector<ModuleResult> modules;  // in increasing order of start
    // The record's background model: base shares of A, C, G, T (0-3) and
    // the probability that base b follows base a (4 + 4a + b).
    double background[20] = {};
};

// The module's site string as the module file writes it, for example
// "+1(21)+2(25)-1(30)": one entry a site, in order of position.
std::string SiteString(const ModuleResult& module);
// The same for the sites first .. last - 1.
std::string SiteString(const SiteResult* first, const SiteResult* last);

#endif
