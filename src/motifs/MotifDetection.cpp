// Recognising the format of a motif file from its first lines. The lines
// are read in order, skipping blank ones, and the first that tells wins:
//   - a line starting with "MEME version" or "letter-probability matrix"
//     is MEME (the MOTIF lines alone do not tell: -M files may hold any
//     text outside their blocks);
//   - a "P0" or "PO" line naming the four columns A, C, G, T is TRANSFAC
//     (whatever tagged lines come before it);
//   - a line starting with '>' opens a block (the header and the lines up
//     to the next '>' line), and the blocks tell, the first that does:
//       * a header of three or more TAB-separated fields whose third is a
//         number (the threshold) is HOMER;
//       * a header '>' + a whole number W (alone or followed by blanks and
//         text) followed by exactly W lines that start with a number and
//         hold a TAB, and then no further such line, is the -M layout;
//       * a first row that starts with a base letter and a blank or '[' is
//         JASPAR;
//       * rows of numbers only (lines starting with '#' set aside): four
//         rows not all of four numbers is JASPAR (a .pfm: one row per
//         base); any other count of rows is Cluster-Buster (one row per
//         position; its reader names a row that does not hold four
//         numbers); '#' comment lines, which only Cluster-Buster allows,
//         also tell Cluster-Buster;
//       * four rows of four numbers fit both JASPAR and Cluster-Buster
//         and tell nothing; when no block tells, such blocks are read as
//         Cluster-Buster (one row per position, as in every other format
//         but JASPAR); --motif-format jaspar reads them the other way;
//   - without any such line, a first line that is a row of numbers or a
//     row named by its base is a JASPAR .pfm without a header.
// Anything else is refused, naming the first line that is not blank.
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "motifs/MotifParsers.h"
#include "motifs/MotifRow.h"

namespace {

const size_t kLookLines = 20000;  // lines examined at most
const int kLookBlocks = 50;       // '>' blocks examined at most

bool StartsWith(const std::string& s, const char* prefix) { return s.compare(0, strlen(prefix), prefix) == 0; }

bool IsTransfacHeader(const std::string& t) {
    if (!(StartsWith(t, "P0") || StartsWith(t, "PO")) || t.size() < 3 || !IsBlank(t[2])) return false;
    std::vector<std::string> words = SplitWords(t.substr(2));
    std::string letters;
    for (const std::string& w : words) {
        if (w.size() != 1) return false;
        letters += static_cast<char>(w[0] & ~0x20);
    }
    return letters.size() == 4 && letters.find_first_not_of("ACGT") == std::string::npos &&
           letters.find('A') != std::string::npos && letters.find('C') != std::string::npos &&
           letters.find('G') != std::string::npos && letters.find('T') != std::string::npos;
}

bool AllNumbers(const std::vector<std::string>& words) {
    double x;
    for (const std::string& w : words)
        if (!ParseNumber(w, x)) return false;
    return !words.empty();
}

bool StartsWithNumber(const std::string& text) {
    std::vector<std::string> words = SplitWords(text);
    double x;
    return !words.empty() && ParseNumber(words[0], x);
}

bool IsBaseRow(const std::string& t) {
    if (t.size() < 2) return false;
    char c = static_cast<char>(t[0] & ~0x20);
    return (c == 'A' || c == 'C' || c == 'G' || c == 'T') && (IsBlank(t[1]) || t[1] == '[');
}

bool IsHomerHeader(const std::string& header) {
    size_t a = header.find('\t');
    size_t b = a == std::string::npos ? a : header.find('\t', a + 1);
    if (b == std::string::npos) return false;
    double x;
    return ParseNumber(TrimBlanks(header.substr(b + 1, header.find('\t', b + 1) - b - 1)), x);
}

enum class Verdict { Jaspar, ClusterBuster, Homer, Ferolith, Undecided, Unknown };

// What the block whose header is line i tells; next is set to the index of
// the line after the block.
Verdict ReadBlock(TextLines& in, size_t i, size_t& next) {
    std::string header = TrimBlanks(in.Peek(i)->text);
    next = i + 1;
    if (IsHomerHeader(header.substr(1))) return Verdict::Homer;

    // The -M layout: "> W", then W rows with a TAB, then no further row.
    std::string after = header.substr(1);
    size_t d = 0;
    while (d < after.size() && IsBlank(after[d])) d++;
    size_t digits = d;
    while (digits < after.size() && after[digits] >= '0' && after[digits] <= '9') digits++;
    if (digits > d && digits - d < 7 && (digits == after.size() || IsBlank(after[digits]))) {
        long w = strtol(after.c_str() + d, nullptr, 10);
        bool rows = w >= 1 && static_cast<size_t>(w) < kLookLines;
        for (long j = 1; rows && j <= w; j++) {
            const TextLine* p = in.Peek(i + j);
            rows = p && p->text.find('\t') != std::string::npos && StartsWithNumber(p->text);
        }
        const TextLine* beyond = rows ? in.Peek(i + w + 1) : nullptr;
        if (rows && !(beyond && StartsWithNumber(beyond->text))) return Verdict::Ferolith;
    }

    int count = 0;
    bool comments = false, allFour = true, someText = false, first = true;
    for (const TextLine* p; next < kLookLines && (p = in.Peek(next)); next++) {
        std::string t = TrimBlanks(p->text);
        if (t.empty()) continue;
        if (t[0] == '>') break;
        if (t[0] == '#') {
            comments = true;
            continue;
        }
        if (first && IsBaseRow(t)) return Verdict::Jaspar;
        first = false;
        std::vector<std::string> words = SplitWords(t);
        if (!AllNumbers(words)) someText = true;
        if (words.size() != 4) allFour = false;
        count++;
    }
    if (count == 0 || someText) return Verdict::Unknown;
    if (comments) return Verdict::ClusterBuster;
    if (count != 4) return Verdict::ClusterBuster;
    return allFour ? Verdict::Undecided : Verdict::Jaspar;
}

std::runtime_error Unrecognised(TextLines& in, const TextLine& line) {
    return std::runtime_error(AtLine(in.Where(), line.number) +
                              "can't tell the motif format from this line; expected 'MEME version', a TRANSFAC "
                              "'P0' line or a '>' header of a JASPAR, HOMER, Cluster-Buster or -M matrix "
                              "(--motif-format names the format)");
}

}  // namespace

MotifFormat DetectMotifFormat(TextLines& in) {
    const TextLine* firstContent = nullptr;
    for (size_t i = 0; i < kLookLines; i++) {
        const TextLine* p = in.Peek(i);
        if (!p) break;
        std::string t = TrimBlanks(p->text);
        if (t.empty()) continue;
        if (!firstContent) firstContent = p;
        if (StartsWith(t, "MEME version") || StartsWith(t, "letter-probability matrix")) return MotifFormat::Meme;
        if (IsTransfacHeader(t)) return MotifFormat::Transfac;
        if (t[0] != '>') continue;

        const TextLine header = *p;  // Peek may move on; keep a copy
        bool undecided = false;
        size_t next = i;
        for (int b = 0; b < kLookBlocks && next < kLookLines; b++) {
            const TextLine* h = in.Peek(next);
            if (!h) break;
            if (TrimBlanks(h->text)[0] != '>') {  // blank lines only before the next header
                next++;
                continue;
            }
            switch (ReadBlock(in, next, next)) {
                case Verdict::Jaspar:
                    return MotifFormat::Jaspar;
                case Verdict::ClusterBuster:
                    return MotifFormat::ClusterBuster;
                case Verdict::Homer:
                    return MotifFormat::Homer;
                case Verdict::Ferolith:
                    return MotifFormat::Ferolith;
                case Verdict::Undecided:
                    undecided = true;
                    break;
                case Verdict::Unknown:
                    break;
            }
        }
        if (undecided) return MotifFormat::ClusterBuster;
        throw Unrecognised(in, header);
    }
    if (!firstContent) throw std::runtime_error(in.Where() + " holds no matrix");
    std::string t = TrimBlanks(firstContent->text);
    if (IsBaseRow(t) || AllNumbers(SplitWords(t))) return MotifFormat::Jaspar;
    throw Unrecognised(in, *firstContent);
}
