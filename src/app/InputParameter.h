// INPUTPARAMETER: the run parameters, filled with defaults and then from
// the command line, validated, and handed to the scanner.
#ifndef FEROLITH_APP_INPUTPARAMETER_H
#define FEROLITH_APP_INPUTPARAMETER_H

#include <string>

#include "../base/CString.h"

struct INPUTPARAMETER {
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
    std::string strRateWord;  // the word given after -x, quoted when refused
};

// Writes the usage text to standard output.
void PrintReadme();
void SetDefaultParam(INPUTPARAMETER* param);
// Applies the options and builds the echo. Throws when an option that takes
// a value is the last word.
void ParseInputParam(INPUTPARAMETER* param, int argc, char** argv);
// Checks the run parameters. Returns the exit status of a failed check
// (after writing its message) or 0 when the run may go on.
int ValidateParam(const INPUTPARAMETER* param);
// Runs one scan with the parameters.
void RunVelmar(INPUTPARAMETER* param);

#endif
