// RunOptions: everything a run is asked to do, as plain values, filled
// with defaults and then from the command line, checked in one place
// (CheckOptions) and handed to the run. A one-dash option is the letter
// after the dash (-i, -o, -r, -K, -L, -M, -x); the long options are words
// after two dashes, which the one-dash reading never acts on, so every
// older command line keeps its meaning.
#ifndef FEROLITH_APP_OPTIONS_H
#define FEROLITH_APP_OPTIONS_H

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "session/OutputWriters.h"
#include "session/ScanSettings.h"

struct RunOptions {
    std::string commandLine;            // echo of the command line, written at the head of the module file
    std::vector<std::string> words;     // the command line word by word, program name first
    std::string sequenceFile;           // -i: the FASTA file
    std::string outputPrefix = "Output.txt";  // -o: prefix of the result file names
    bool bothStrands = true;            // -r: 1 both strands, 0 forward strand only
    int motifCount = 3;                 // -K: K, the number of weight matrices
    bool motifCountGiven = false;       // -K appeared on the command line
    int moduleLength = 200;             // -L: L, the module length
    double moduleRate = 0.0005;         // -x: the expected module rate
    // The words given after -r, -K, -L and -x, as written ("" when not given).
    std::string strandWord, motifCountWord, moduleLengthWord, rateWord;
    std::string matrixFile;             // -M: the weight-matrix file

    long long threads = 0;              // --threads; 0: the cores this process may use
    bool quiet = false;                 // --quiet: no progress line
    bool help = false;                  // --help
    bool version = false;               // --version
    bool ambiguousAsN = false;          // --ambiguous-as-n
    bool maskLowercase = false;         // --mask-lowercase
    std::string motifs;                 // --motifs FILE
    std::string motifIds;               // --motif-ids LIST
    std::string motifFormat;            // --motif-format NAME
    std::string bed;                    // --bed FILE
    std::string sitesBed;               // --sites-bed FILE
    std::string gff;                    // --gff FILE
    std::string svg;                    // --svg FILE
    std::string mark;                   // --mark BEDFILE
    int svgMax = 20;                    // --svg-max N
    int shard = 0, shardCount = 0;      // --shard I/N; 0/0: every record
    std::string table;                  // --table FILE
    std::string summary;                // --summary FILE
    std::optional<double> maxEvalue;    // --max-evalue E; none: every module
    unsigned long long seed = 1;        // --seed N
    std::optional<double> searchSpace;  // --search-space BASES; none: the bases the run scans
    bool noRepeatDiscount = false;      // --no-repeat-discount: E-values weigh repeats like any DNA
    bool noSelfCalibration = false;     // --no-self-calibration: the null's rates as simulated
    bool uniqueWindows = false;         // --unique-windows: each genome window reported and counted once
    bool noNullCache = false;           // --no-null-cache: no null kept between runs
    bool overwrite = false;             // --overwrite: replace the result files instead of appending
    std::string html;                   // --html FILE: the report page
    std::string assembly;               // --assembly NAME: the genome assembly of the browser links
    int shardPlan = 0;                  // --shard-plan N: list every record's shard of N, scan nothing
};

// A refusal of -K or -L by the first checks: its message goes to standard
// output, without the program name, as it always has; the scan's own
// message for the same value, when there is one, follows on standard
// error, so that it reads as the Python module's.
struct StdoutRefusal : std::runtime_error {
    explicit StdoutRefusal(const std::string& message, std::string explanation = "")
        : std::runtime_error(message), explanation(std::move(explanation)) {}
    std::string explanation;
};

// Reads the command line into options (the defaults where an option is not
// given) and builds the echo. Throws when an option that takes a value is
// the last word, or a long option is unknown or its value unreadable.
RunOptions ParseCommandLine(int argc, char** argv);

// Checks every rule the options must meet before the matrices are read, in
// a fixed order, and throws the first one broken: the checks of -K and -L (a
// StdoutRefusal), the scan's own rules on the values the options give
// (CheckScanValues, and with -K the number of matrices against L), then the
// command line's rules on files and options that go together.
void CheckOptions(const RunOptions& options);

// The outputs the options ask for besides the result files, in the order
// their writers see the records.
std::vector<OutputRequest> RequestedOutputs(const RunOptions& options);

// The scan settings the options ask for, with the matrices read (K of
// them, checked against -K when it was given: --motifs may choose another
// number) and whether any output needs the E-values.
ScanSettings ScanSettingsFor(const RunOptions& options, std::vector<MotifMatrix> matrices);

#endif
