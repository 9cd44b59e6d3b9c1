// RunOptions: the run parameters, filled with defaults and then from
// the command line, validated, and handed to the run. An option of the
// historic command line is the letter after one dash (-i, -o, -r, -K, -L,
// -M, -x); the newer options are long words after two dashes, which the
// historic reading never acts on, so every older command line keeps its
// meaning.
#ifndef FEROLITH_APP_OPTIONS_H
#define FEROLITH_APP_OPTIONS_H

#include <string>

#include "base/CString.h"

struct RunOptions {
    CString strCmdLine;   // command-line echo, written at the head of the module file
    int bBothStrands;     // 1 both strands, 0 forward strand only (-r)
    CString strSeqFile;   // FASTA file (-i)
    CString strOutFile;   // prefix of the result file names (-o)
    CString strPWMFile;   // weight-matrix file (-M)
    int nMotifNum;        // K, number of weight matrices (-K)
    int nMinWidth;        // lower bound of the width check
    int nMaxWidth;        // upper bound of the width check
    int nModuleLen;       // L, module length (-L)
    double dModuleRate;   // x, expected module rate (-x)
    std::string strRateWord;  // the word given after -x, as written

    // Long options.
    int bMotifNumGiven = 0;        // -K appeared on the command line
    int nThreads = 0;              // --threads; 0: the cores this process may use
    int bQuiet = 0;                // --quiet: no progress line
    int bHelp = 0;                 // --help
    int bVersion = 0;              // --version
    int bAmbiguousAsN = 0;         // --ambiguous-as-n
    std::string strMotifs;         // --motifs FILE
    std::string strMotifIds;       // --motif-ids LIST
    std::string strMotifFormat;    // --motif-format NAME
    std::string strBed;            // --bed FILE
    std::string strSitesBed;       // --sites-bed FILE
    std::string strGff;            // --gff FILE
    std::string strSvg;            // --svg FILE
    std::string strMark;           // --mark BEDFILE
    int nSvgMax = 20;              // --svg-max N
    int nShard = 0, nShards = 0;   // --shard I/N; 0/0: every record
    int bOverwrite = 0;            // --overwrite: replace the result files instead of appending
};

// Writes the usage text to standard output.
void PrintReadme();
// The usage text followed by the long options (--help).
void PrintHelp();
void SetDefaultParam(RunOptions* param);
// Applies the options and builds the echo. Throws when an option that takes
// a value is the last word, or a long option is unknown or its value wrong.
void ParseInputParam(RunOptions* param, int argc, char** argv);
// Checks the run parameters. Returns the exit status of a failed check
// (after writing its message) or 0 when the run may go on.
int ValidateParam(const RunOptions* param);
// Runs one scan with the parameters.
void Run(RunOptions* param);

#endif
