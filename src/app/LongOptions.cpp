#include "app/LongOptions.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "app/Options.h"

namespace {

// A whole number from low to high, or an error naming the option.
int WholeNumber(const std::string& option, const std::string& value, long low, long high) {
    char* end = nullptr;
    errno = 0;
    long v = strtol(value.c_str(), &end, 10);
    if (value.empty() || *end != '\0' || errno != 0 || v < low || v > high)
        throw std::runtime_error(option + " must be a whole number from " + std::to_string(low) + " to " +
                                 std::to_string(high) + ", not '" + value + "'");
    return static_cast<int>(v);
}

void ParseShard(RunOptions* param, const std::string& value) {
    size_t slash = value.find('/');
    if (slash == std::string::npos)
        throw std::runtime_error("--shard must be I/N (shard I of N, from 1), not '" + value + "'");
    param->nShards = WholeNumber("--shard's N", value.substr(slash + 1), 1, 1000000);
    param->nShard = WholeNumber("--shard's I", value.substr(0, slash), 1, param->nShards);
}

struct LongOption {
    const char* name;
    bool takesValue;
    void (*apply)(RunOptions* param, const std::string& value);
};

const LongOption kOptions[] = {
    {"threads", true, [](RunOptions* p, const std::string& v) { p->nThreads = WholeNumber("--threads", v, 1, 1024); }},
    {"quiet", false, [](RunOptions* p, const std::string&) { p->bQuiet = 1; }},
    {"help", false, [](RunOptions* p, const std::string&) { p->bHelp = 1; }},
    {"version", false, [](RunOptions* p, const std::string&) { p->bVersion = 1; }},
    {"ambiguous-as-n", false, [](RunOptions* p, const std::string&) { p->bAmbiguousAsN = 1; }},
    {"motifs", true, [](RunOptions* p, const std::string& v) { p->strMotifs = v; }},
    {"motif-ids", true, [](RunOptions* p, const std::string& v) { p->strMotifIds = v; }},
    {"motif-format", true, [](RunOptions* p, const std::string& v) { p->strMotifFormat = v; }},
    {"bed", true, [](RunOptions* p, const std::string& v) { p->strBed = v; }},
    {"sites-bed", true, [](RunOptions* p, const std::string& v) { p->strSitesBed = v; }},
    {"gff", true, [](RunOptions* p, const std::string& v) { p->strGff = v; }},
    {"svg", true, [](RunOptions* p, const std::string& v) { p->strSvg = v; }},
    {"mark", true, [](RunOptions* p, const std::string& v) { p->strMark = v; }},
    {"svg-max", true, [](RunOptions* p, const std::string& v) { p->nSvgMax = WholeNumber("--svg-max", v, 1, 100000); }},
    {"shard", true, ParseShard},
    {"overwrite", false, [](RunOptions* p, const std::string&) { p->bOverwrite = 1; }},
};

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
    "\t--overwrite\treplace the result files instead of appending to them\n"
    "\t--help\t\tthis text\n"
    "\t--version\tthe version\n";

}  // namespace

const char* LongOptionsHelp() { return kHelp; }

std::vector<bool> ApplyLongOptions(RunOptions* param, int argc, char** argv) {
    std::vector<bool> isLong(argc, false);
    for (int i = 1; i < argc; i++) {
        if (isLong[i] || strncmp(argv[i], "--", 2) != 0 || argv[i][2] == '\0') continue;
        std::string word = argv[i] + 2;
        std::string name = word, value;
        size_t eq = word.find('=');
        bool inlineValue = eq != std::string::npos;
        if (inlineValue) {
            name = word.substr(0, eq);
            value = word.substr(eq + 1);
        }
        const LongOption* option = nullptr;
        for (const LongOption& o : kOptions)
            if (name == o.name) option = &o;
        if (!option) throw std::runtime_error("unknown option --" + name + " (see --help)");
        isLong[i] = true;
        if (option->takesValue && !inlineValue) {
            if (i + 1 >= argc) throw std::runtime_error("option --" + name + " needs a value after it");
            value = argv[++i];
            isLong[i] = true;
        } else if (!option->takesValue && inlineValue) {
            throw std::runtime_error("option --" + name + " takes no value");
        }
        option->apply(param, value);
    }
    return isLong;
}
