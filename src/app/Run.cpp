// The run: reads the matrices into the read-only model, opens the FASTA
// file, sets up the writers (each checks its targets before the scan),
// scans the records with the requested threads and hands each record's
// result to every writer in input order, then closes the writers.
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/Run.h"
#include "app/RecordSelection.h"
#include "io/AtomicOutput.h"
#include "output/BedWriter.h"
#include "output/Gff3Writer.h"
#include "output/ResultFiles.h"
#include "picture/SvgWriter.h"
#include "run/Progress.h"
#include "run/RecordPipeline.h"
#include "io/FastaReader.h"
#include "motifs/MotifCollection.h"
#include "motifs/MotifFormat.h"
#include "motifs/MotifSelection.h"
#include "scanner/ScanModel.h"

namespace {

// The cores this process may run on.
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

std::vector<MotifMatrix> ReadMatrices(const RunOptions& options) {
    if (!options.motifs.empty()) {
        MotifFormat format = options.motifFormat.empty() ? MotifFormat::Auto : ParseMotifFormat(options.motifFormat);
        std::vector<std::string> notes;
        std::vector<MotifMatrix> used =
            SelectMotifs(ReadMotifCollection(options.motifs, format), options.motifIds, options.motifs, &notes);
        if (!options.quiet)
            for (const std::string& note : notes) fprintf(stderr, "Ferolith: %s\n", note.c_str());
        CheckOptions(options, static_cast<int>(used.size()));
        return used;
    }
    std::vector<MotifMatrix> matrices = ReadInputPWM(options.matrixFile);
    CheckMatrixCount(matrices, options.motifCount, options.matrixFile);
    return matrices;
}

}  // namespace

RunSummary Run(const RunOptions& options) {
    const auto start = std::chrono::steady_clock::now();
    CheckOutputTargets({{"--bed", options.bed}, {"--sites-bed", options.sitesBed}, {"--gff", options.gff},
                        {"--svg", options.svg}});
    std::vector<MotifMatrix> matrices = ReadMatrices(options);
    ScanModel model(matrices, options.moduleLength, options.moduleRate, options.bothStrands);
    matrices.clear();

    RunInfo run;
    run.cmdLine = options.commandLine;
    run.moduleLen = options.moduleLength;
    run.bothStrands = options.bothStrands;
    for (int k = 0; k < model.K(); k++) {
        run.motifIds.push_back(model.motifId[k]);
        run.motifNames.push_back(model.motifName[k].empty() ? std::to_string(k + 1) : model.motifName[k]);
    }

    std::string seqFile = options.sequenceFile;
    RecordSelection selection(seqFile, options.shard, options.shardCount);
    FastaReader reader(seqFile);
    reader.SetAmbiguousAsN(options.ambiguousAsN);
    reader.SetMaskLowercase(options.maskLowercase);

    std::vector<std::unique_ptr<ResultWriter>> writers;
    writers.push_back(std::make_unique<ResultFiles>(options.outputPrefix));
    if (!options.bed.empty()) writers.push_back(std::make_unique<BedWriter>(BedWriter::Kind::Modules, options.bed));
    if (!options.sitesBed.empty())
        writers.push_back(std::make_unique<BedWriter>(BedWriter::Kind::Sites, options.sitesBed));
    if (!options.gff.empty()) writers.push_back(std::make_unique<Gff3Writer>(options.gff));
    if (!options.svg.empty())
        writers.push_back(std::make_unique<SvgWriter>(options.svg, static_cast<size_t>(options.svgMax), options.mark));
    for (auto& w : writers) w->BeginRun(run);

    struct stat st;
    long long fileSize = stat(seqFile.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : 0;
    Progress progress(!options.quiet && isatty(STDERR_FILENO), fileSize);

    PipelineOptions pipeline;
    int cores = UsableCores();
    pipeline.threads = options.threads > 0 ? options.threads : cores;
    pipeline.helpers = std::min(pipeline.threads, cores) - 1;
    size_t index = 0;
    auto read = [&](std::string& name, CString& seq) {
        for (;;) {
            if (!reader.ReadRecord(name, seq)) return false;
            progress.Read(reader.BytesRead());
            if (selection.Take(index++)) return true;
        }
    };
    RunSummary summary;
    summary.matrices = model.K();
    auto write = [&](const RecordResult& result) {
        for (auto& w : writers) w->Record(result);
        summary.records++;
        summary.bases += result.length;
        summary.modules += result.windows;
        progress.RecordDone(result.length);
    };
    ModuleScan(model, pipeline, read, write);
    progress.Clear();
    for (auto& w : writers) w->EndRun();
    summary.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return summary;
}
