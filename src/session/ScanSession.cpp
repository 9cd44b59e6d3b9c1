// The scan both front ends run: checks, model, pipeline and significance.
#include "session/ScanSession.h"

#include <utility>

#include "run/ThreadCount.h"

ScanSession::ScanSession(ScanSettings settings, std::string commandLine, RunContext context)
    : m_settings(std::move(settings)) {
    const std::string problem = CheckScanSettings(m_settings);
    if (!problem.empty()) throw SettingsRefused(problem);
    m_model = std::make_unique<const ScanModel>(m_settings.matrices, static_cast<int>(m_settings.moduleLength),
                                                m_settings.moduleRate, m_settings.bothStrands ? 1 : 0);
    m_run = DescribeRun(*m_model, std::move(commandLine));
    m_run.context = std::move(context);
    m_run.context.maskLowercase = m_settings.maskLowercase;
    m_run.context.ambiguousAsN = m_settings.ambiguousAsN;
    m_run.context.seed = m_settings.seed;
    m_run.context.searchSpace = m_settings.searchSpace.value_or(0);
    m_run.context.maxEvalue = m_settings.maxEvalue.value_or(-1);
    SetThreadCount(m_pipeline, static_cast<int>(m_settings.threads));
    if (m_settings.significance) {
        SignificanceSettings significance;
        significance.seed = m_settings.seed;
        significance.threads = m_pipeline.threads;
        significance.searchSpace = m_settings.searchSpace.value_or(0);
        significance.discountRepeats = m_settings.discountRepeats;
        significance.selfCalibration = m_settings.selfCalibration;
        significance.uniqueWindows = m_settings.uniqueWindows;
        significance.cacheFolder = m_settings.nullCacheFolder;
        m_significance = std::make_unique<ModuleSignificance>(*m_model, significance);
        // The repeat check of each module, while its record's letters are there.
        m_pipeline.moduleCheck = m_significance->RepeatChecks();
    }
}

void ScanSession::Skipped(const std::string& name, const CString& letters) {
    if (m_significance) m_significance->AddSequence(name, letters, false);
}

std::unique_ptr<FastaReader> ScanSession::OpenFasta(const std::string& path) const {
    auto reader = std::make_unique<FastaReader>(path);
    reader->SetAmbiguousAsN(m_settings.ambiguousAsN);
    reader->SetMaskLowercase(m_settings.maskLowercase);
    return reader;
}

void ScanSession::Scan(const RecordSource& read, const ResultSink& sink, ScanWatch watch) {
    PipelineOptions pipeline = m_pipeline;
    pipeline.watch = watch;
    // The E-values learn their null from every record scanned, as it is read.
    auto readAndNote = [&](std::string& name, CString& seq) {
        if (!read(name, seq)) return false;
        if (m_significance) m_significance->AddSequence(name, seq, true);
        return true;
    };
    ModuleScan(*m_model, pipeline, readAndNote, [&](const RecordResult& result) {
        if (m_significance) m_significance->AddRecord(result);
        m_totals.records++;
        m_totals.bases += result.length;
        m_totals.windows += result.windows;
        m_totals.modules += static_cast<long long>(result.modules.size());
        sink(result);
    });
}

void ScanSession::FinishSignificance(ScanWatch watch) {
    if (m_significance) m_significance->Finish(watch);
}

double ScanSession::NullBases() const { return m_significance ? m_significance->NullBases() : 0; }

const std::atomic<long long>& ScanSession::SimulatedBases() {
    static const std::atomic<long long> none{0};
    return m_significance ? m_significance->SimulatedBases() : none;
}

SignificanceView ScanSession::View() const {
    SignificanceView view;
    view.values = m_significance.get();
    view.maxEvalue = m_settings.maxEvalue.value_or(-1);
    return view;
}
