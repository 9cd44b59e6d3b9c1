// ModuleSignificance: the E-value, p-value and q-value of every module of
// a run. The run hands it every record of the input as it is read
// (AddSequence, also the records another shard scans), each scanned
// record's result in input order (AddRecord), and once the last record is
// in (Finish) it scans a sample of the input again with decoy matrices
// (NullSimulation), which gives background like the input's own that holds
// no true cluster of sites, and computes, for module number i (counted
// from 0 over the run's modules in input order),
// with s its score less its repeat loss (RepeatCheck; the score itself
// when repeats are not discounted):
//   rate  null modules per base with at least score s (NullTail), times
//         the factor the run's own modules set where they fall short of
//         the null (SelfCalibration; 1 with --no-self-calibration)
//   E     rate x S, S the search space: every base of the input that can
//         hold a module (SearchSpace), or the number given (--search-space)
//   p     1 - exp(-rate x L): the chance that L bases of background hold
//         a module at least as good
//   q     Benjamini-Hochberg over the run's modules, the S / L windows of
//         the search space being the tests and E x L / S (the small-p form
//         of p) each module's p-value: modules ranked by E (printed value,
//         then input order), q of rank j is the least over ranks j' >= j
//         of min(1, E_j' / j')
// With unique windows, a module whose genome window an earlier module of
// the run already had is not reported and not counted in the q-values.
// Every value is printed with "%.3g"; q is computed from the printed
// E-values alone, so whoever merges the E-values of several runs over
// parts of one search space gets the q-values of one run over it all.
#ifndef FEROLITH_SIGNIFICANCE_MODULESIGNIFICANCE_H
#define FEROLITH_SIGNIFICANCE_MODULESIGNIFICANCE_H

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "base/CString.h"
#include "scanner/RecordResult.h"
#include "scanner/ModuleCheck.h"
#include "scanner/ScanModel.h"
#include "scanner/ScanWatch.h"
#include "significance/NullTail.h"
#include "significance/SelfCalibration.h"
#include "significance/InputSample.h"
#include "significance/SearchSpace.h"

struct SignificanceSettings {
    uint64_t seed = 1;            // --seed
    int threads = 1;              // threads that scan the null
    double searchSpace = 0;       // --search-space; 0: the input's bases that can hold a module
    bool discountRepeats = true;  // off with --no-repeat-discount
    bool selfCalibration = true;  // off with --no-self-calibration (SelfCalibration)
    bool uniqueWindows = false;   // --unique-windows
    std::string cacheFolder;      // where nulls are kept between runs; empty: no cache
    // Checked while the null is simulated: when set, Finish throws ScanStopped.
    const std::atomic<bool>* stop = nullptr;
};

struct ModuleSignificanceValues {
    double e = 0, p = 0, q = 0;
    std::string eText, pText, qText;  // "%.3g"
    double lowComplexity = 0;         // share of the window in low-complexity sequence
    bool reported = true;             // false: a repeat of an earlier module's genome window
};

class ModuleSignificance {
public:
    // The null: at least kMinNullBases, kNullShare of the input's bases up
    // to kMaxNullBases, from a sample of at most kSampleBases of the input
    // (rescanned with other decoys when the null asks for more); scanned
    // with x at least NullRate(L) (the tail above the run's own x does not
    // depend on x); its shape from kShapeWindows module-model windows.
    static constexpr double kMinNullBases = 1e6;
    static constexpr double kNullShare = 0.1;
    static constexpr double kMaxNullBases = 8e6;
    static constexpr double kSampleBases = 1e6;
    static constexpr int kShapeWindows = 512;

    ModuleSignificance(const ScanModel& model, const SignificanceSettings& settings);

    // A record of the input as it is read, in input order, its letters as
    // the scan reads them; scanned: whether this run scans it.
    void AddSequence(const std::string& name, const CString& letters, bool scanned);
    // What the scan runs on each module while its record's letters are
    // there: the repeat check that AddRecord and Finish rely on.
    ModuleCheckMaker RepeatChecks() const;
    // A scanned record's result, in input order.
    void AddRecord(const RecordResult& record);
    // The bases of background Finish will simulate (0 without a module),
    // and the counter it advances as it does; for the progress line.
    double NullBases() const;
    std::atomic<long long>& SimulatedBases() { return m_simulated; }
    // Computes every module's values. The watch's stop flag, when given, is
    // checked instead of the settings' (for a front end that makes its flag
    // only once the work starts), and its count of bases advanced by the
    // bases simulated. Throws ScanStopped when the flag is set.
    void Finish(ScanWatch watch = ScanWatch());

    // Module number i of the run (from 0); valid after Finish.
    const ModuleSignificanceValues& Module(size_t i) const { return m_values.at(i); }
    size_t Modules() const { return m_scores.size(); }
    double SearchSpace() const { return m_searchSpace; }
    double BasesScanned() const { return m_bases; }
    // After Finish: the modules of at least this score expected in
    // background-only DNA like the run's input over the search space (E of
    // a module of that score); not a number when the run found no module.
    double ExpectedModules(double score) const;
    const NullTail& Null() const { return m_null; }
    const SelfCalibration& Calibration() const { return m_calibration; }

private:
    std::string NullKey(const ScanModel& simulated, const std::vector<SampleChunk>& chunks, double bases) const;
    // The rate an E-value weighs: the null's, times the self-calibration's factor.
    double RateAtLeast(double score) const;

    const ScanModel& m_model;
    SignificanceSettings m_settings;
    InputSample m_sample;
    class SearchSpace m_space;
    bool m_sequences = false;  // AddSequence was called
    double m_bases = 0;        // bases of the scanned records
    double m_searchSpace = 0;
    std::vector<double> m_scores;  // the score each module's E-value weighs
    std::vector<double> m_lowComplexity;
    std::vector<size_t> m_firstOf;  // the first module of each module's genome window (itself when unique)
    std::map<std::tuple<std::string, long long, long long>, size_t> m_windows;  // genome window -> first module
    std::atomic<long long> m_simulated{0};
    bool m_hasNull = false;
    NullTail m_null;
    SelfCalibration m_calibration;
    std::vector<ModuleSignificanceValues> m_values;
};

// The module rate at which a window of L bases becomes a module at a score
// of 0 (the x with -log x + L log(1 - x) = 0): the null is scanned with at
// least this x, so that it holds modules down to a score of 0 whatever L.
double NullRate(int L);
// "%.3g" of a value.
std::string SignificanceText(double value);
// The q-values of E-values, as above.
std::vector<double> QValues(const std::vector<double>& e);

#endif
