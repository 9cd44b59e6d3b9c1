// The rules the command line's options must meet before the matrices are
// read, checked in a fixed order, each with its own message; and the scan
// settings the options make. The first two, of -K and -L, print their
// messages on standard output; the rules on the scan's values are the
// scan's own (session/ScanSettings), which the Python module checks too.
#include <stdexcept>
#include <string>

#include "app/Options.h"
#include "significance/NullCache.h"

namespace {

[[noreturn]] void Refuse(const std::string& message) { throw std::runtime_error(message); }

std::string Matrices(int n) { return std::to_string(n) + (n == 1 ? " matrix" : " matrices"); }

// The settings of the options' values, without matrices.
ScanSettings ValueSettings(const RunOptions& o) {
    ScanSettings s;
    s.moduleLength = o.moduleLength;
    s.moduleRate = o.moduleRate;
    s.bothStrands = o.bothStrands;
    s.maskLowercase = o.maskLowercase;
    s.ambiguousAsN = o.ambiguousAsN;
    s.seed = o.seed;
    s.searchSpace = o.searchSpace;
    s.maxEvalue = o.maxEvalue;
    s.threads = o.threads;
    s.discountRepeats = !o.noRepeatDiscount;
    s.selfCalibration = !o.noSelfCalibration;
    s.uniqueWindows = o.uniqueWindows;
    if (!o.noNullCache) s.nullCacheFolder = NullCache::UserFolder();
    s.significance = false;
    for (const OutputRequest& r : RequestedOutputs(o))
        if (OutputNeedsSignificance(r.kind, o.maxEvalue.has_value())) s.significance = true;
    // A cut-off with no output to cut is no error: nothing needs the values.
    if (!s.significance) s.maxEvalue.reset();
    return s;
}

}  // namespace

std::vector<OutputRequest> RequestedOutputs(const RunOptions& o) {
    std::vector<OutputRequest> all{{OutputKind::ModulesBed, o.bed}, {OutputKind::SitesBed, o.sitesBed},
                                   {OutputKind::Gff3, o.gff},
                                   {OutputKind::Svg, o.svg, static_cast<size_t>(o.svgMax), o.mark},
                                   {OutputKind::Table, o.table},    {OutputKind::Summary, o.summary},
                                   {OutputKind::Html, o.html, static_cast<size_t>(o.svgMax)}};
    std::vector<OutputRequest> asked;
    for (OutputRequest& r : all)
        if (!r.path.empty()) asked.push_back(std::move(r));
    return asked;
}

void CheckOptions(const RunOptions& o) {
    if (o.motifCount <= 0) throw StdoutRefusal("Input number of transcription factors error!");
    if (o.moduleLength < kShortestModule)
        throw StdoutRefusal("Input module length too small!",
                              ModuleLengthRefusal(std::to_string(o.moduleLength), false));
    // -x quoted as written, as the one-dash reading saw it.
    if (!(o.moduleRate >= 0 && o.moduleRate <= 1)) Refuse(ModuleRateRefusal(o.rateWord));
    const std::string problem = CheckScanValues(ValueSettings(o));
    if (!problem.empty()) Refuse(problem);
    // K is -K's; with --motifs and no -K it is not known before the file
    // is read.
    if (o.motifs.empty() || o.motifCountGiven) {
        const std::string tooMany = TooManyMatrices(o.motifCount, o.moduleLength);
        if (!tooMany.empty()) Refuse(tooMany);
    }

    if (o.sequenceFile.empty()) Refuse("no sequence file: give a FASTA file with -i");
    if (o.matrixFile.empty() && o.motifs.empty()) Refuse("no weight-matrix file: give one with -M or --motifs");
    if (!o.matrixFile.empty() && !o.motifs.empty()) Refuse("-M and --motifs both give the matrices: use one of them");
    if (o.motifs.empty() && (!o.motifIds.empty() || !o.motifFormat.empty()))
        Refuse("--motif-ids and --motif-format choose matrices of --motifs: give --motifs FILE too");
    if (o.svg.empty() && o.html.empty() && !o.mark.empty())
        Refuse("--mark draws known regions in the picture: give --svg FILE or --html FILE too");
    if (o.html.empty() && !o.assembly.empty())
        Refuse("--assembly names the genome of the report's browser links: give --html FILE too");
}

ScanSettings ScanSettingsFor(const RunOptions& o, std::vector<MotifMatrix> matrices) {
    const int K = static_cast<int>(matrices.size());
    if (o.motifCountGiven && K != o.motifCount)
        Refuse("--motifs gives " + Matrices(K) + ", but -K is " + std::to_string(o.motifCount));
    ScanSettings s = ValueSettings(o);
    s.matrices = std::move(matrices);
    return s;
}
