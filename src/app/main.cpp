// Ferolith: finds cis-regulatory modules, windows enriched for binding
// sites of K transcription factors, in the sequences of a FASTA file.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>

#include "app/Options.h"
#include "io/SignalCleanup.h"

namespace {

// True when everything written to standard output reached it.
bool StdoutWritten() { return fflush(stdout) == 0 && !ferror(stdout); }

}  // namespace

int main(int argc, char** argv) {
    InstallSignalCleanup();
    if (argc == 1) {
        errno = 0;
        PrintReadme();
        if (!StdoutWritten()) {
            fprintf(stderr, "Ferolith: can't write the usage text: %s\n", errno ? strerror(errno) : "write error");
            return 1;
        }
        return 0;
    }
    try {
        RunOptions param;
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
        if (status != 0) return status;  // 1, whether or not its message could be written
        Run(&param);
    } catch (const std::exception& e) {
        fflush(stdout);
        fprintf(stderr, "Ferolith: %s\n", e.what());
        return 1;
    }
    return StdoutWritten() ? 0 : 1;
}
