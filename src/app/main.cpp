// Ferolith: finds cis-regulatory modules, windows enriched for binding
// sites of K transcription factors, in the sequences of a FASTA file.
#include <cstdio>
#include <exception>

#include "InputParameter.h"

int main(int argc, char** argv) {
    if (argc == 1) {
        PrintReadme();
        return 0;
    }
    try {
        INPUTPARAMETER param;
        SetDefaultParam(&param);
        ParseInputParam(&param, argc, argv);
        if (param.bHelp || param.bVersion) {
            if (param.bHelp)
                PrintHelp();
            else
                printf("Ferolith 1.0\n");
            return fflush(stdout) == 0 && !ferror(stdout) ? 0 : 1;
        }
        int status = ValidateParam(&param);
        if (status != 0) return status;
        RunVelmar(&param);
    } catch (const std::exception& e) {
        fflush(stdout);
        fprintf(stderr, "Ferolith: %s\n", e.what());
        return 1;
    }
    if (fflush(stdout) != 0) return 1;
    return 0;
}
