#include "app/Options.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "app/LongOptions.h"

void PrintReadme() {
    static const char* const kLines[] = {
        "\n******************************",
        "   Ferolith 1.0 ",
        "******************************",
        "\nUsage: ./Ferolith -i Seqfile (options)",
        "Seqfile must be in FASTA format and each line in the file should contain no more than 10K characters\n",
        "Options:",
        "\t-o\tOutput file (default output.txt)",
        "\t-r\t1: search for both strands; 0: only search for forward strand (default 1)",
        "\t-K\tNumber of transcription factors (default 3)",
        "\t-L\tModule length (default 200)",
        "\t-M\tInput text files for weight matrices",
        "\t-x\tExpected module occurrent rate (default 0.0005)",
    };
    for (const char* line : kLines) printf("%s\n", line);
}

void PrintHelp() {
    PrintReadme();
    printf("%s", LongOptionsHelp());
}

void SetDefaultParam(RunOptions* param) {
    param->bBothStrands = 1;
    param->strOutFile = "Output.txt";
    param->nMotifNum = 3;
    param->nMinWidth = 10;
    param->nMaxWidth = 14;
    param->nModuleLen = 200;
    param->dModuleRate = 0.0005;
}

void ParseInputParam(RunOptions* param, int argc, char** argv) {
    param->strCmdLine = "\n\nFerolith 1.0\n";
    // Long options and their values are read first; the historic reading
    // passes over them.
    std::vector<bool> isLong = ApplyLongOptions(param, argc, argv);
    for (int i = 0; i < argc; i++) {
        param->strCmdLine = param->strCmdLine + argv[i];
        param->strCmdLine = param->strCmdLine + " ";
        if (isLong[i]) continue;
        if (argv[i][0] != '-' || argv[i][1] == '\0' || !strchr("iorKLMx", argv[i][1])) continue;
        if (i + 1 >= argc)
            throw std::runtime_error(std::string("option ") + argv[i] + " needs a value after it");
        const char* value = argv[i + 1];
        switch (argv[i][1]) {
            case 'i': param->strSeqFile = value; break;
            case 'o': param->strOutFile = value; break;
            case 'r': param->bBothStrands = value[0] == '0' ? 0 : 1; break;
            case 'K':
                param->nMotifNum = atoi(value);
                param->bMotifNumGiven = 1;
                break;
            case 'L': param->nModuleLen = atoi(value); break;
            case 'M': param->strPWMFile = value; break;
            case 'x':
                param->dModuleRate = atof(value);
                param->strRateWord = value;
                break;
        }
    }
    param->strCmdLine = param->strCmdLine + "\n\n";
}

int ValidateParam(const RunOptions* param) {
    const char* message = nullptr;
    if (param->nMinWidth <= 4 || param->nMaxWidth > 40)
        message = "input motif width range error!";
    else if (param->nMotifNum <= 0)
        message = "Input number of transcription factors error!";
    else if (param->nModuleLen < param->nMinWidth)
        message = "Input module length too small!";
    if (message) {
        printf("%s\n", message);
        return 1;
    }
    double x = param->dModuleRate;
    if (!(x >= 0 && x <= 1)) {
        fprintf(stderr, "Ferolith: the module rate -x must be a number from 0 to 1, not %s\n",
                param->strRateWord.c_str());
        return 1;
    }
    double K = param->nMotifNum, L = param->nModuleLen;
    // With --motifs and no -K, K is known once the file is read.
    bool knownK = param->strMotifs.empty() || param->bMotifNumGiven;
    if (knownK && !(1 - (K * 0.8) / L > 0)) {
        fprintf(stderr,
                "Ferolith: -K %d is too many for -L %d: 0.8 x K must be less than L, or no weight is left for "
                "the background\n",
                param->nMotifNum, param->nModuleLen);
        return 1;
    }
    if (param->strSeqFile.m_nLen == 0) {
        fprintf(stderr, "Ferolith: no sequence file: give a FASTA file with -i\n");
        return 1;
    }
    if (param->strPWMFile.m_nLen == 0 && param->strMotifs.empty()) {
        fprintf(stderr, "Ferolith: no weight-matrix file: give one with -M or --motifs\n");
        return 1;
    }
    return 0;
}

