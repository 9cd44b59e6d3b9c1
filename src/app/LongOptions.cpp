// The long options (two dashes): their names, whether each takes a value
// (as the next word or after '='), and how each value is read into the
// run's options; the one-dash letters are read elsewhere and never act on
// these words.
#include "app/LongOptions.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "app/Options.h"
#include "merge/MergeCommand.h"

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

void ParseShard(RunOptions& options, const std::string& value) {
    size_t slash = value.find('/');
    if (slash == std::string::npos)
        throw std::runtime_error("--shard must be I/N (shard I of N, from 1), not '" + value + "'");
    options.shardCount = WholeNumber("--shard's N", value.substr(slash + 1), 1, 1000000);
    options.shard = WholeNumber("--shard's I", value.substr(0, slash), 1, options.shardCount);
}

// One list picks the matrices: a second would silently replace the first.
void SetMotifIds(RunOptions& options, const std::string& value) {
    if (!options.motifIds.empty())
        throw std::runtime_error("--motif-ids is given twice: list every matrix in one --motif-ids (A,B,C)");
    options.motifIds = value;
}

// The value of a scan setting: the whole word read as a number, or the
// setting's own message (the range is the scan's rule, checked with the
// others).
double Decimal(const std::string& value, std::string (*refusal)(const std::string&)) {
    char* end = nullptr;
    errno = 0;
    double v = strtod(value.c_str(), &end);
    if (value.empty() || *end != '\0' || errno == ERANGE) throw std::runtime_error(refusal(value));
    return v;
}

long long Integer(const std::string& value, std::string (*refusal)(const std::string&)) {
    char* end = nullptr;
    errno = 0;
    long long v = strtoll(value.c_str(), &end, 10);
    if (value.empty() || *end != '\0' || errno != 0) throw std::runtime_error(refusal(value));
    return v;
}

// A whole number of the unsigned 64-bit range, or the setting's message.
unsigned long long Unsigned(const std::string& value, std::string (*refusal)(const std::string&)) {
    char* end = nullptr;
    errno = 0;
    unsigned long long v = strtoull(value.c_str(), &end, 10);
    if (value.empty() || value[0] == '-' || value[0] == '+' || *end != '\0' || errno != 0)
        throw std::runtime_error(refusal(value));
    return v;
}

// A genome assembly's name as the browser links carry it: letters, digits
// and '_', '.', '-', such as dm6 or hg38.
std::string AssemblyName(const std::string& value) {
    for (unsigned char c : value)
        if (!isalnum(c) && c != '_' && c != '.' && c != '-')
            throw std::runtime_error("--assembly must be a genome assembly's name such as dm6 or hg38 (letters, "
                                     "digits, '_', '.', '-'), not '" + value + "'");
    return value;
}

struct LongOption {
    const char* name;
    bool takesValue;
    void (*apply)(RunOptions& options, const std::string& value);
};

const LongOption kOptions[] = {
    {"threads", true, [](RunOptions& p, const std::string& v) { p.threads = Integer(v, ThreadsRefusal); }},
    {"quiet", false, [](RunOptions& p, const std::string&) { p.quiet = true; }},
    {"help", false, [](RunOptions& p, const std::string&) { p.help = true; }},
    {"version", false, [](RunOptions& p, const std::string&) { p.version = true; }},
    {"ambiguous-as-n", false, [](RunOptions& p, const std::string&) { p.ambiguousAsN = true; }},
    {"mask-lowercase", false, [](RunOptions& p, const std::string&) { p.maskLowercase = true; }},
    {"motifs", true, [](RunOptions& p, const std::string& v) { p.motifs = v; }},
    {"motif-ids", true, SetMotifIds},
    {"motif-format", true, [](RunOptions& p, const std::string& v) { p.motifFormat = v; }},
    {"bed", true, [](RunOptions& p, const std::string& v) { p.bed = v; }},
    {"sites-bed", true, [](RunOptions& p, const std::string& v) { p.sitesBed = v; }},
    {"gff", true, [](RunOptions& p, const std::string& v) { p.gff = v; }},
    {"svg", true, [](RunOptions& p, const std::string& v) { p.svg = v; }},
    {"mark", true, [](RunOptions& p, const std::string& v) { p.mark = v; }},
    {"svg-max", true, [](RunOptions& p, const std::string& v) { p.svgMax = WholeNumber("--svg-max", v, 1, 100000); }},
    {"shard", true, ParseShard},
    {"table", true, [](RunOptions& p, const std::string& v) { p.table = v; }},
    {"summary", true, [](RunOptions& p, const std::string& v) { p.summary = v; }},
    {"max-evalue", true, [](RunOptions& p, const std::string& v) { p.maxEvalue = Decimal(v, MaxEvalueRefusal); }},
    {"seed", true, [](RunOptions& p, const std::string& v) { p.seed = Unsigned(v, SeedRefusal); }},
    {"search-space", true,
     [](RunOptions& p, const std::string& v) {
         // Whole numbers only; beyond 64 bits no search space is sensible.
         p.searchSpace = static_cast<double>(Unsigned(v, SearchSpaceRefusal));
     }},
    {"overwrite", false, [](RunOptions& p, const std::string&) { p.overwrite = true; }},
    {"html", true, [](RunOptions& p, const std::string& v) { p.html = v; }},
    {"assembly", true, [](RunOptions& p, const std::string& v) { p.assembly = AssemblyName(v); }},
    {"shard-plan", true,
     [](RunOptions& p, const std::string& v) { p.shardPlan = WholeNumber("--shard-plan", v, 1, 1000000); }},
    {"merge", true, [](RunOptions&, const std::string&) { ThrowMergeNotFirst(); }},
    {"no-repeat-discount", false, [](RunOptions& p, const std::string&) { p.noRepeatDiscount = true; }},
    {"no-self-calibration", false, [](RunOptions& p, const std::string&) { p.noSelfCalibration = true; }},
    {"unique-windows", false, [](RunOptions& p, const std::string&) { p.uniqueWindows = true; }},
    {"no-null-cache", false, [](RunOptions& p, const std::string&) { p.noNullCache = true; }},
};

}  // namespace

std::vector<std::pair<std::string, bool>> LongOptionNames() {
    std::vector<std::pair<std::string, bool>> names;
    for (const LongOption& o : kOptions) names.emplace_back(o.name, o.takesValue);
    return names;
}

std::vector<bool> ApplyLongOptions(RunOptions& options, int argc, char** argv) {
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
        if (option->takesValue && value.empty()) throw std::runtime_error("option --" + name + " has an empty value");
        option->apply(options, value);
    }
    return isLong;
}
