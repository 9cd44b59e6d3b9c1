// The run: reads the matrices into the read-only model, opens the FASTA
// file, sets up the writers (each checks its targets before the scan),
// scans the records with the requested threads and hands each record's
// result to every writer in input order, then closes the writers.
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/Options.h"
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

std::string Text(const CString& s) { return s.m_pBuf ? std::string(s.m_pBuf, s.m_nLen) : std::string(); }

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

std::vector<MotifMatrix> ReadMatrices(const RunOptions& param) {
    std::string pwm = Text(param.strPWMFile);
    if (!param.strMotifs.empty()) {
        if (!pwm.empty())
            throw std::runtime_error("-M and --motifs both give the matrices: use one of them");
        MotifFormat format = param.strMotifFormat.empty() ? MotifFormat::Auto : ParseMotifFormat(param.strMotifFormat);
        std::vector<MotifMatrix> used =
            SelectMotifs(ReadMotifCollection(param.strMotifs, format), param.strMotifIds, param.strMotifs);
        int K = static_cast<int>(used.size());
        if (param.bMotifNumGiven && K != param.nMotifNum)
            throw std::runtime_error("--motifs gives " + std::to_string(K) + (K == 1 ? " matrix" : " matrices") +
                                     ", but -K is " + std::to_string(param.nMotifNum));
        if (!(1 - (K * 0.8) / param.nModuleLen > 0))
            throw std::runtime_error(std::to_string(K) + " matrices are too many for -L " +
                                     std::to_string(param.nModuleLen) +
                                     ": 0.8 x K must be less than L, or no weight is left for the background");
        return used;
    }
    if (!param.strMotifIds.empty() || !param.strMotifFormat.empty())
        throw std::runtime_error("--motif-ids and --motif-format choose matrices of --motifs: give --motifs FILE too");
    std::vector<MotifMatrix> matrices = ReadInputPWM(pwm);
    CheckMatrixCount(matrices, param.nMotifNum, pwm);
    return matrices;
}

}  // namespace

void Run(RunOptions* param) {
    CheckOutputTargets({{"--bed", param->strBed}, {"--sites-bed", param->strSitesBed}, {"--gff", param->strGff},
                        {"--svg", param->strSvg}});
    std::vector<MotifMatrix> matrices = ReadMatrices(*param);
    ScanModel model(matrices, param->nModuleLen, param->dModuleRate, param->bBothStrands);
    matrices.clear();

    RunInfo run;
    run.cmdLine = Text(param->strCmdLine);
    run.moduleLen = param->nModuleLen;
    run.bothStrands = param->bBothStrands != 0;
    for (int k = 0; k < model.K(); k++) {
        run.motifIds.push_back(model.motifId[k]);
        run.motifNames.push_back(model.motifName[k].empty() ? std::to_string(k + 1) : model.motifName[k]);
    }

    std::string seqFile = Text(param->strSeqFile);
    RecordSelection selection(seqFile, param->nShard, param->nShards);
    FastaReader reader(seqFile);
    reader.SetAmbiguousAsN(param->bAmbiguousAsN != 0);

    std::vector<std::unique_ptr<ResultWriter>> writers;
    writers.push_back(std::make_unique<ResultFiles>(Text(param->strOutFile)));
    if (!param->strBed.empty()) writers.push_back(std::make_unique<BedWriter>(BedWriter::Kind::Modules, param->strBed));
    if (!param->strSitesBed.empty())
        writers.push_back(std::make_unique<BedWriter>(BedWriter::Kind::Sites, param->strSitesBed));
    if (!param->strGff.empty()) writers.push_back(std::make_unique<Gff3Writer>(param->strGff));
    if (!param->strSvg.empty())
        writers.push_back(std::make_unique<SvgWriter>(param->strSvg, static_cast<size_t>(param->nSvgMax), param->strMark));
    else if (!param->strMark.empty())
        throw std::runtime_error("--mark draws known regions in the picture: give --svg FILE too");
    for (auto& w : writers) w->BeginRun(run);

    struct stat st;
    long long fileSize = stat(seqFile.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : 0;
    Progress progress(!param->bQuiet && isatty(STDERR_FILENO), fileSize);

    PipelineOptions options;
    int cores = UsableCores();
    options.threads = param->nThreads > 0 ? param->nThreads : cores;
    options.helpers = std::min(options.threads, cores) - 1;
    options.basesScanned = &progress.BasesScanned();
    size_t index = 0;
    auto read = [&](std::string& name, CString& seq) {
        for (;;) {
            if (!reader.ReadRecord(name, seq)) return false;
            bool taken = selection.Take(index++);
            progress.Read(reader.BytesRead(), taken ? seq.GetLength() : 0);
            if (taken) return true;
        }
    };
    auto write = [&](const RecordResult& result) {
        for (auto& w : writers) w->Record(result);
        progress.RecordDone();
    };
    ModuleScan(model, options, read, write);
    progress.Clear();
    for (auto& w : writers) w->EndRun();
}
