// ScanSession: one scan as both front ends run it. It checks the settings
// (CheckScanSettings), builds the read-only scan model, sets the threads,
// scans the records of a source through the record pipeline in input
// order, hands every result to the run's significance before the caller
// sees it, and computes the E-, p- and q-values once the last record is
// in. The command line adds its result files, tracks and progress line
// around it; the Python module keeps the results and writes the same
// outputs later with the same writers (session/OutputWriters).
#ifndef FEROLITH_SESSION_SCANSESSION_H
#define FEROLITH_SESSION_SCANSESSION_H

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>

#include "io/FastaReader.h"
#include "output/ResultWriter.h"
#include "output/SignificanceView.h"
#include "run/RecordPipeline.h"
#include "scanner/ScanModel.h"
#include "scanner/ScanWatch.h"
#include "session/ScanSettings.h"
#include "significance/ModuleSignificance.h"

// Settings that break a rule; what() is CheckScanSettings' message.
struct SettingsRefused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// What a session has scanned so far.
struct ScanTotals {
    long long records = 0;  // records scanned
    long long bases = 0;    // their bases
    long long windows = 0;  // module windows chosen, also those without a site
    long long modules = 0;  // modules with sites
};

class ScanSession {
public:
    // Throws SettingsRefused when the settings break a rule. commandLine:
    // the echo the result files begin with ("" when there are none);
    // context: what the front end tells of the run (files, command line),
    // to which the session adds the settings.
    ScanSession(ScanSettings settings, std::string commandLine, RunContext context = RunContext());
    ScanSession(const ScanSession&) = delete;
    ScanSession& operator=(const ScanSession&) = delete;

    const ScanSettings& Settings() const { return m_settings; }
    const ScanModel& Model() const { return *m_model; }
    const RunInfo& Run() const { return m_run; }
    int Threads() const { return m_pipeline.threads; }

    // A FASTA file's reader that reads letters as the settings ask.
    std::unique_ptr<FastaReader> OpenFasta(const std::string& path) const;

    // A record read but not scanned (another shard's): the E-values learn
    // their null from the whole input and count its bases.
    void Skipped(const std::string& name, const CString& letters);
    // Scans the records of read, in input order: each result goes to the
    // significance, then to sink. The watch counts bases and may stop the
    // scan (ScanStopped).
    void Scan(const RecordSource& read, const ResultSink& sink, ScanWatch watch = ScanWatch());
    // Computes the E-values of every module scanned (nothing when the
    // settings ask for none); the watch counts the rows of the simulated
    // background and may stop it, as in Scan.
    void FinishSignificance(ScanWatch watch = ScanWatch());

    // The background FinishSignificance simulates, and the counter of it
    // done so far (the progress line's E-value phase).
    double NullBases() const;
    const std::atomic<long long>& SimulatedBases();
    // The significance, null when not computed; its values exist after
    // FinishSignificance.
    const ModuleSignificance* Significance() const { return m_significance.get(); }
    // What the outputs see of it: the values and the cut-off.
    SignificanceView View() const;
    const ScanTotals& Totals() const { return m_totals; }

private:
    ScanSettings m_settings;
    std::unique_ptr<const ScanModel> m_model;
    RunInfo m_run;
    PipelineOptions m_pipeline;
    std::unique_ptr<ModuleSignificance> m_significance;
    ScanTotals m_totals;
};

#endif
