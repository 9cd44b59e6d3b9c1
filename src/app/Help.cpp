// The grouped help of --help (and -h alone): every option with its real
// default, the file names a prefix gives, and the usage text printed
// when the program is started without arguments.
#include "app/Help.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "output/ResultFileBanner.h"

namespace {

// One entry of the help: an option and what it does, or a heading (no
// text).
struct HelpLine {
    const char* option;
    const char* text;
};

// Options are grouped by task; adding an option is adding its line here.
const HelpLine kHelp[] = {
    {"Input:", nullptr},
    {"-i FILE", "the sequences, FASTA, plain or gzip-compressed (required)"},
    {"--motifs FILE", "the matrices: a JASPAR, MEME, TRANSFAC, HOMER, Cluster-Buster or -M file, plain or "
                      "gzip-compressed; K is the number of matrices chosen"},
    {"--motif-ids LIST", "the matrices of --motifs to use, by ID or name: A,B,C, or @FILE with one per line "
                         "(default: all, in file order)"},
    {"--motif-format NAME", "jaspar, meme, transfac, homer, cluster-buster or ferolith (default: recognised from "
                            "the content)"},
    {"-M FILE", "the matrices in Ferolith's own format, instead of --motifs"},
    {"-K N", "K, the number of matrices in the -M file (default 3)"},
    {"--ambiguous-as-n", "read every letter other than A, C, G and T as N"},
    {"--mask-lowercase", "read lower-case (soft-masked) letters as N: no motif word that touches one is scored"},
    {"Modules:", nullptr},
    {"-L N", "the module length in bases, at least 10 and above 0.8 x K (default 200)"},
    {"-x RATE", "the expected module rate per base, from 0 to 1 (default 0.0005: few, strong modules); a larger "
                "rate finds weaker clusters of sites, e.g. 0.005 to 0.01 for fly enhancers: see \"Choosing L and "
                "x\" in the README"},
    {"-r 1|0", "1: search both strands; 0: the forward strand only (default 1)"},
    {"Results:", nullptr},
    {"-o PREFIX", "the result files PREFIX_module.txt and PREFIX_motif1.txt to PREFIX_motifK.txt, one per matrix, "
                  "appended to when they exist (default prefix Output.txt)"},
    {"--overwrite", "replace the result files instead of appending to them, each written whole at the end of a "
                    "successful run"},
    {"Tracks and picture ('-' writes to standard output):", nullptr},
    {"--bed FILE", "the modules as BED, in genome coordinates"},
    {"--sites-bed FILE", "the sites as BED"},
    {"--gff FILE", "the modules and their sites as GFF3"},
    {"--svg FILE", "a picture of the records with modules"},
    {"--mark BEDFILE", "known regions to draw in the picture and the report"},
    {"--svg-max N", "at most N records in the picture, the best first (default 20)"},
    {"Report ('-' writes to standard output):", nullptr},
    {"--html FILE", "one self-contained HTML page of the run: summary, sortable module table, a zoomable picture "
                    "of each record, settings and matrix logos; loads nothing from the network"},
    {"--assembly NAME", "the genome assembly of the records (such as dm6 or hg38) for the report's links to the "
                        "UCSC Genome Browser (default: from UCSC headers, else no links)"},
    {"Which modules matter ('-' writes to standard output):", nullptr},
    {"--table FILE", "the modules as a tab-separated table with E-, p- and q-values and genome coordinates"},
    {"--summary FILE", "one tab-separated line a record: length, modules, the best module and its E-value"},
    {"--max-evalue E", "only modules with E-value <= E in the table, tracks and picture (the result files keep all)"},
    {"--seed N", "the seed of the E-values' null: its sample of the input and its decoy matrices (default 1)"},
    {"--search-space BASES", "the bases E-values count over, at least those the run scans (default: the input's "
                             "bases that can hold a module, not N; for a shard, the whole input's)"},
    {"--no-repeat-discount", "E-values weigh motif words in low-complexity sequence and tandem repeats, and what "
                             "a window owes to its surroundings' composition, like any other (by default both are "
                             "discounted)"},
    {"--no-self-calibration", "E-values from the decoy null alone (by default the null is scaled down where the "
                               "run holds fewer modules than it expects at the score where it expects about 100)"},
    {"--unique-windows", "report and count each genome window once when records (named by genome region) overlap"},
    {"--no-null-cache", "simulate the E-values' background anew instead of reusing the one kept in the user's "
                        "cache folder from an earlier run of the same scan"},
    {"Running:", nullptr},
    {"--threads N", "scan with N threads, 0 for every core (default: the cores this process may use)"},
    {"--shard I/N", "scan only the records of shard I of N (balanced by bases)"},
    {"--shard-plan N", "print every record's shard of N (as --shard I/N assigns them), bases and name, "
                       "tab-separated, and scan nothing"},
    {"--quiet", "no progress line, closing line or warnings on standard error"},
    {"-h, --help", "this help (-h only as the one argument)"},
    {"--version", "the version"},
    {"Merging shards (a command of its own: --merge comes first):", nullptr},
    {"--merge results", "-K K -o PREFIX SHARD_PREFIX...: the shards' result files into one run's"},
    {"--merge KIND", "-o FILE SHARD_FILE...: the shards' --bed, --sites-bed, --gff or --table files (KIND bed, "
                     "sites-bed, gff or table) into one run's, modules renumbered and q-values computed again"},
};

// The indent of an option, the width of the option column and the width
// the text is wrapped to.
constexpr int kIndent = 2;
constexpr int kOptionWidth = 22;
constexpr size_t kLineWidth = 80;

// Writes an option and its text, wrapped at blanks into the text column.
void PrintOption(const HelpLine& line) {
    const size_t width = kLineWidth - kIndent - kOptionWidth;
    std::string text = line.text;
    const char* option = line.option;
    while (!text.empty()) {
        size_t cut = text.size();
        if (cut > width) {
            cut = text.rfind(' ', width);
            if (cut == std::string::npos || cut == 0) cut = text.find(' ');
            if (cut == std::string::npos) cut = text.size();
        }
        printf("%*s%-*s%s\n", kIndent, "", kOptionWidth, option, text.substr(0, cut).c_str());
        text.erase(0, cut < text.size() ? cut + 1 : cut);
        option = "";
    }
}

}  // namespace

void PrintUsage() {
    printf("\n******************************\n   %s \n******************************\n", kResultFileBanner);
    static const char* const kLines[] = {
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

void PrintHelp(const char* program, const char* version) {
    const char* slash = program ? strrchr(program, '/') : nullptr;
    std::string name = slash ? slash + 1 : program ? program : "";
    if (name.empty()) name = "Ferolith";
    const char* n = name.c_str();
    printf("Ferolith %s: finds cis-regulatory modules, windows of L bases enriched for\n"
           "binding sites of K transcription factors, in the records of a FASTA file.\n\n"
           "Usage: %s -i SEQUENCES.fa --motifs COLLECTION [--motif-ids LIST] [options]\n"
           "       %s -i SEQUENCES.fa -M MATRICES.txt -K N [options]\n",
           version, n, n);
    for (const HelpLine& line : kHelp) {
        if (line.text)
            PrintOption(line);
        else
            printf("\n%s\n", line.option);
    }
    printf("\nA long option's value follows as the next word or after '=' (--threads=4).\n"
           "Started without arguments, %s prints its short usage text.\n",
           n);
}
