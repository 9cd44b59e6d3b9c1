// The words around a run on standard error: how numbers were read, the
// warnings after a run and the closing line.
#include "app/RunReport.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "io/SequenceCheck.h"
#include "output/ResultFiles.h"

namespace {

std::string Warning(const std::string& text) { return "Ferolith: warning: " + text + "\n"; }

// Whether a word is a whole number written with thousands separators:
// blanks, a sign, one to three digits, then one or more groups of a comma
// and three digits ("1,000", " -12,345,678").
bool IsGroupedByThousands(const std::string& word) {
    size_t i = 0;
    while (i < word.size() && std::isspace(static_cast<unsigned char>(word[i]))) ++i;
    if (i < word.size() && (word[i] == '+' || word[i] == '-')) ++i;
    auto digits = [&](size_t from) {
        size_t n = 0;
        while (from + n < word.size() && std::isdigit(static_cast<unsigned char>(word[from + n]))) ++n;
        return n;
    };
    size_t lead = digits(i);
    if (lead < 1 || lead > 3) return false;
    i += lead;
    size_t groups = 0;
    while (i < word.size()) {
        if (word[i] != ',' || digits(i + 1) != 3) return false;
        i += 4;
        ++groups;
    }
    return groups > 0;
}

// The whole number a word means when written with thousands separators
// ("1,000") or as a decimal number ("5e2", "1.5e3"), as digits; empty when
// it means none, or none an int holds.
std::string MeantWholeNumber(const std::string& word) {
    std::string plain = word;
    if (IsGroupedByThousands(word)) plain.erase(std::remove(plain.begin(), plain.end(), ','), plain.end());
    char* end = nullptr;
    errno = 0;
    double v = strtod(plain.c_str(), &end);
    if (end == plain.c_str() || *end != '\0' || errno == ERANGE || !(v >= INT_MIN && v <= INT_MAX) ||
        v != static_cast<double>(static_cast<long long>(v)))
        return "";
    return std::to_string(static_cast<long long>(v));
}

// The warning for the word of a number option, when the number in it ends
// before the word does; value: what the one-dash reading (as atoi and atof read) made of it.
std::string PartlyRead(const char* option, const std::string& word, bool whole, const std::string& value) {
    if (word.empty()) return "";
    const char* start = word.c_str();
    char* end = nullptr;
    bool fits = true;  // a whole number that an int holds
    if (whole) {
        errno = 0;
        long v = strtol(start, &end, 10);
        fits = errno != ERANGE && v >= INT_MIN && v <= INT_MAX;
    } else {
        (void)strtod(start, &end);
    }
    if (end != start && *end == '\0' && fits) return "";
    std::string text = std::string(option) + " " + word + " read as " + value;
    const std::string meant = whole ? MeantWholeNumber(word) : "";
    if (!meant.empty() && meant != value)
        text += " (write it as " + meant + ")";
    else if (!whole && *end == ',')
        text += " (write the decimal point as '.')";
    return Warning(text);
}

std::string Plural(long long n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// A track or picture target, as the closing line names it.
std::string Target(const std::string& path) { return path == "-" ? "standard output" : path; }

// -x as read: the start of its word that atof read, "0" when it read
// nothing, the default when -x is not given.
std::string RateAsRead(const RunOptions& o) {
    if (o.rateWord.empty()) return "0.0005";
    const char* start = o.rateWord.c_str();
    char* end = nullptr;
    (void)strtod(start, &end);
    if (end == start) return "0";
    while (isspace(static_cast<unsigned char>(*start))) start++;
    return std::string(start, static_cast<const char*>(end));
}

}  // namespace

std::string PartlyReadWarnings(const RunOptions& o) {
    std::string out = PartlyRead("-K", o.motifCountWord, true, std::to_string(o.motifCount)) +
                      PartlyRead("-L", o.moduleLengthWord, true, std::to_string(o.moduleLength)) +
                      PartlyRead("-x", o.rateWord, false, RateAsRead(o));
    if (!o.strandWord.empty() && o.strandWord != "0" && o.strandWord != "1")
        out += Warning("-r " + o.strandWord + " read as " +
                       (o.bothStrands ? "1 (both strands)" : "0 (the forward strand only)"));
    return out;
}

std::string MaskWarning(const RunOptions& o, const RunSummary& s) {
    if (!o.maskLowercase) return "";
    std::string text = MostlyMaskedWarning("--mask-lowercase", s.masked, s.bases);
    return text.empty() ? "" : Warning(text);
}

std::string NoModuleWarning(const RunOptions& o, const RunSummary& s) {
    if (s.modules > 0) return "";
    // After a mask that took (nearly) every base, a larger -x is no help.
    const std::string hint =
        MaskWarning(o, s).empty() ? ": a larger -x finds weaker modules, see \"Choosing L and x\" in the README" : "";
    return Warning("no module found in " + Plural(s.records, "record", "records") + " with -x " + RateAsRead(o) +
                   " and -L " + std::to_string(o.moduleLength) + hint);
}

std::string ClosingLine(const RunOptions& o, const RunSummary& s) {
    ResultFiles files(o.outputPrefix);
    std::string where = files.ModuleFileName() + ", " + files.MotifFileName(1);
    if (s.matrices > 1) where += (s.matrices > 2 ? " to " : ", ") + files.MotifFileName(s.matrices);
    for (const std::string* track : {&o.bed, &o.sitesBed, &o.gff, &o.svg, &o.html})
        if (!track->empty()) where += ", " + Target(*track);
    char time[32];
    snprintf(time, sizeof time, "%.1f s", s.seconds);
    return "Ferolith: " + Plural(s.records, "record", "records") + " (" + Plural(s.bases, "base", "bases") +
           ") scanned, " + Plural(s.modules, "module", "modules") + " found in " + time + "; results in " +
           where + "\n";
}
