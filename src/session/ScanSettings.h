// ScanSettings: everything one scan is asked to do, as both front ends
// give it: the command line fills it from its options, the Python module
// from its keywords. CheckScanSettings checks every rule the values must
// meet, in a fixed order, and returns the message of the first one broken,
// the same text whichever front end asks; the front ends' own concerns
// (file names, output clashes, the command line's one-dash letters) are
// checked where they arise.
#ifndef FEROLITH_SESSION_SCANSETTINGS_H
#define FEROLITH_SESSION_SCANSETTINGS_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "motifs/MotifMatrix.h"

struct ScanSettings {
    std::vector<MotifMatrix> matrices;  // the K weight matrices, in order
    long long moduleLength = 200;       // L
    double moduleRate = 0.0005;         // x
    bool bothStrands = true;            // or the forward strand only
    bool maskLowercase = false;         // lower-case letters read as N
    bool ambiguousAsN = false;          // letters other than A, C, G, T read as N

    bool significance = true;           // compute every module's E-, p- and q-value
    uint64_t seed = 1;                  // of the simulated background
    std::optional<double> searchSpace;  // bases the E-values refer to; none: the bases scanned
    std::optional<double> maxEvalue;    // the E-value cut-off of tables and tracks; none: every module
    bool discountRepeats = true;        // E-values weigh motif words in repeats as worth nothing
    bool selfCalibration = true;        // the null scaled down where the run's own modules fall short of it
    bool uniqueWindows = false;         // each genome window reported and counted once
    std::string nullCacheFolder;        // where nulls are kept between runs; empty: no cache

    long long threads = 0;              // 0: every core this process may use
};

// Limits the values must keep.
constexpr long long kShortestModule = 10;          // L
constexpr long long kLongestModule = 2147483647;
constexpr long long kMostThreads = 1024;
constexpr double kLargestSearchSpace = 1e15;

// The message of the first rule broken by the values that do not depend
// on the matrices (L, x, threads, significance), or "" when none is.
std::string CheckScanValues(const ScanSettings& settings);
// The same for the matrices: at least one, every row a row of a weight
// matrix (numbers that are finite, not negative and not all 0), and few
// enough for L (0.8 K < L).
std::string CheckScanMatrices(const ScanSettings& settings);
// Both, values first: "" when the settings make a scan.
std::string CheckScanSettings(const ScanSettings& settings);

// The message when K matrices leave no weight for the background of a
// module of L bases (0.8 K >= L), or "" when they fit.
std::string TooManyMatrices(long long K, long long L);

// The messages for a value given as text that breaks the rule of its
// setting, quoted as given; the command line also uses them for words that
// are no number at all.
std::string ModuleLengthRefusal(const std::string& given, bool tooLarge);
std::string ModuleRateRefusal(const std::string& given);
std::string ThreadsRefusal(const std::string& given);
std::string SeedRefusal(const std::string& given);
std::string SearchSpaceRefusal(const std::string& given);
std::string MaxEvalueRefusal(const std::string& given);

// A number as the messages quote it: the shortest text that reads back as
// the same double ("0.005", "1e-07", "inf", "nan").
std::string NumberText(double value);

#endif
