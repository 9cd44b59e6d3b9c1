#include "app/Help.h"

#include <cstdio>

namespace {

const char kHelp[] =
    "\nLong options (two dashes; the value follows as the next word or after '='):\n"
    "\t--threads N\tthreads to use (default: the cores this process may use)\n"
    "\t--quiet\t\tno progress line on a terminal\n"
    "\t--motifs FILE\tmatrices from a JASPAR, MEME, TRANSFAC, HOMER, Cluster-Buster or -M file\n"
    "\t--motif-ids LIST\tthe matrices of --motifs to use, by ID or name: A,B,C or @FILE\n"
    "\t--motif-format F\tjaspar, meme, transfac, homer, cluster-buster or ferolith (default: recognised)\n"
    "\t--bed FILE\tmodules as BED, in genome coordinates ('-': standard output)\n"
    "\t--sites-bed FILE\tsites as BED\n"
    "\t--gff FILE\tmodules and their sites as GFF3\n"
    "\t--svg FILE\ta picture of the records with modules\n"
    "\t--mark BEDFILE\tknown regions to draw in the picture\n"
    "\t--svg-max N\tat most N records in the picture (default 20)\n"
    "\t--ambiguous-as-n\tread every letter other than A, C, G, T as N\n"
    "\t--shard I/N\tscan only the records of shard I of N (balanced by bases)\n"
    "\t--help\t\tthis text\n"
    "\t--version\tthe version\n";

}  // namespace

void PrintUsage() {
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
    PrintUsage();
    printf("%s", kHelp);
}
