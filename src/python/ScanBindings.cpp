// The scan for Python: a scan session over the settings the package gives
// (checked there, with the command line's messages), run on a FASTA file
// or a Python iterable of records with the GIL released and Ctrl-C
// watched (WatchedRun) in every phase: reading a generator, scanning the
// records (within a block of rows, also inside a long record) and
// simulating the background of the E-values. Results of records with
// modules are kept in input order; the E-, p- and q-values are computed
// once the last record is in.
//
// _ScanWatch shows a scan from outside while it runs: the rows it has
// scanned (records, then the simulated background) and whether it was
// asked to stop. The package's tests use it to send Ctrl-C in a chosen
// phase and to see how far the scan went.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "io/FastaReader.h"
#include "io/SequenceCheck.h"
#include "motifs/MotifMatrix.h"
#include "python/Bindings.h"
#include "python/BoundValue.h"
#include "python/PythonRecords.h"
#include "python/PythonText.h"
#include "python/ScanResult.h"
#include "python/WatchedRun.h"
#include "session/ScanSession.h"
#include "significance/NullCache.h"

namespace py = pybind11;

namespace {

struct ScanCounters {
    std::atomic<long long> bases{0};  // rows scanned by the latest scan
    std::atomic<bool> stop{false};    // that scan was asked to stop
};

ScanSettings& Settings(py::handle self) { return BoundValue<ScanSettings>(self, "_ScanSettings"); }
ScanCounters& Counters(py::handle self) { return BoundValue<ScanCounters>(self, "_ScanWatch", "watch"); }

// sequences: a FASTA path (str or bytes) or a Python iterator of (name,
// sequence); watch: a _ScanWatch or None.
ScanResult Scan(const py::object& sequences, py::handle settingsObject, const py::object& watchObject) {
    const ScanSettings& settings = Settings(settingsObject);
    ScanCounters local;
    ScanCounters& counters = watchObject.is_none() ? local : Counters(watchObject);
    counters.bases = 0;
    counters.stop = false;

    ScanResult result;
    result.session = std::make_shared<ScanSession>(settings, "");
    ScanSession& session = *result.session;
    std::unique_ptr<FastaReader> fasta;
    std::unique_ptr<PythonRecords> records;
    if (PyBytes_Check(sequences.ptr()))
        fasta = session.OpenFasta(sequences.cast<std::string>());
    else if (PyUnicode_Check(sequences.ptr()))
        fasta = session.OpenFasta(Utf8(sequences, "sequences"));
    else
        records = std::make_unique<PythonRecords>(sequences, settings.ambiguousAsN, settings.maskLowercase,
                                                  &counters.stop);

    ScanWatch watch;
    watch.bases = &counters.bases;
    watch.stop = &counters.stop;
    long long fastaLower = 0;  // lower-case letters of the FASTA records read
    RunWatched(counters.stop, [&] {
        auto read = [&](std::string& name, CString& seq) {
            if (!fasta) return records->Read(name, seq);
            if (!fasta->ReadRecord(name, seq)) return false;
            fastaLower += fasta->RecordLetters().lower;
            return true;
        };
        auto keep = [&](const RecordResult& record) {
            if (!record.modules.empty()) result.records.push_back(record);
        };
        session.Scan(read, keep, watch);
        session.FinishSignificance(watch);
    });
    // As the command line warns: a mask that took (nearly) every base.
    if (settings.maskLowercase) {
        const std::string warning = MostlyMaskedWarning(
            "mask_lowercase", fasta ? fastaLower : records->LowerCaseLetters(), session.Totals().bases);
        if (!warning.empty() && PyErr_WarnEx(PyExc_UserWarning, warning.c_str(), 2) != 0)
            throw py::error_already_set();
    }
    return result;
}

// A setting of _ScanSettings, read and written through its guard.
template <typename V>
void Field(py::class_<ScanSettings>& c, const char* name, V ScanSettings::*member) {
    c.def_property(
        name, [member](py::handle self) { return Settings(self).*member; },
        [member](py::handle self, const V& value) { Settings(self).*member = value; });
}

// The matrices: every item a Motif made by the package.
void SetMatrices(py::handle self, const py::iterable& motifs) {
    std::vector<MotifMatrix> matrices;
    for (py::handle motif : motifs) matrices.push_back(BoundValue<MotifMatrix>(motif, "Motif", "motifs"));
    Settings(self).matrices = std::move(matrices);
}

}  // namespace

void RegisterScan(py::module_& m) {
    py::class_<ScanSettings> settings(m, "_ScanSettings", "The settings of a scan (see ferolith.scan).");
    settings.def(py::init<>())
        .def_property("matrices", [](py::handle self) { return Settings(self).matrices; }, &SetMatrices)
        .def("check", [](py::handle self) { return CheckScanSettings(Settings(self)); },
             "The first rule the settings break, or ''.");
    Field(settings, "module_length", &ScanSettings::moduleLength);
    Field(settings, "module_rate", &ScanSettings::moduleRate);
    Field(settings, "both_strands", &ScanSettings::bothStrands);
    Field(settings, "mask_lowercase", &ScanSettings::maskLowercase);
    Field(settings, "ambiguous_as_n", &ScanSettings::ambiguousAsN);
    Field(settings, "significance", &ScanSettings::significance);
    Field(settings, "seed", &ScanSettings::seed);
    Field(settings, "search_space", &ScanSettings::searchSpace);
    Field(settings, "max_evalue", &ScanSettings::maxEvalue);
    Field(settings, "threads", &ScanSettings::threads);
    Field(settings, "discount_repeats", &ScanSettings::discountRepeats);
    Field(settings, "unique_windows", &ScanSettings::uniqueWindows);
    Field(settings, "null_cache_folder", &ScanSettings::nullCacheFolder);
    Field(settings, "self_calibration", &ScanSettings::selfCalibration);
    m.def("_user_cache_folder", &NullCache::UserFolder,
          "Where the E-values' nulls are kept between scans: $XDG_CACHE_HOME/ferolith or ~/.cache/ferolith.");

    py::class_<ScanCounters>(m, "_ScanWatch", "How far a scan has come (see _scan).")
        .def(py::init<>())
        .def_property_readonly("bases", [](py::handle self) { return Counters(self).bases.load(); },
                               "Rows scanned by the latest scan: its records', then its simulated background's.")
        .def_property_readonly("stopping", [](py::handle self) { return Counters(self).stop.load(); },
                               "Whether the latest scan was asked to stop (Ctrl-C).");

    m.def("_scan", &Scan, py::arg("sequences"), py::arg("settings"), py::arg("watch") = py::none(),
          "The module scan (see ferolith.scan); watch: a _ScanWatch that follows it, or None.");
    m.def("_refusal", [](const std::string& setting, const std::string& given) {
        if (setting == "seed") return SeedRefusal(given);
        if (setting == "threads") return ThreadsRefusal(given);
        if (setting == "search_space") return SearchSpaceRefusal(given);
        if (setting == "max_evalue") return MaxEvalueRefusal(given);
        if (setting == "x") return ModuleRateRefusal(given);
        if (setting == "L") return ModuleLengthRefusal(given, !given.empty() && given[0] != '-');
        return std::string();
    }, "The scan's message for a value of a setting given as text.");
}
