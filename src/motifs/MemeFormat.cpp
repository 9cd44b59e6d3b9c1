// MEME motif files (the minimal text format of versions 4 and 5, and the
// full text output, whose other sections are skipped): "MOTIF id [name]"
// opens a motif (the name is the ID when none is given), and its
// "letter-probability matrix: alength= 4 w= W ..." line is followed by W
// rows of probabilities (without w= the rows run up to the first line
// that is not a row of numbers). The columns follow "ALPHABET= ACGT" when
// the file gives one (any order of the four bases), otherwise A, C, G, T;
// a version 5 alphabet block ("ALPHABET ..." up to "END ALPHABET") is
// taken when its core symbols are exactly A, C, G and T, whose columns
// MEME writes in that order. Any other alphabet is refused. Lines outside
// these (version, strands, background, URL, log-odds matrices) are skipped.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "motifs/MotifParsers.h"
#include "motifs/MotifRow.h"

namespace {

const char kBases[] = "ACGT";

bool StartsWith(const std::string& s, const char* prefix) { return s.compare(0, strlen(prefix), prefix) == 0; }

// The word after "key=" in s (blanks allowed after '='), where key starts
// s or follows a blank or ':'; false when s has no such key.
bool KeyValue(const std::string& s, const std::string& key, std::string& value) {
    for (size_t at = s.find(key + "="); at != std::string::npos; at = s.find(key + "=", at + 1)) {
        if (at > 0 && !IsBlank(s[at - 1]) && s[at - 1] != ':') continue;
        std::vector<std::string> words = SplitWords(s.substr(at + key.size() + 1));
        value = words.empty() ? "" : words[0];
        return true;
    }
    return false;
}

// A whole word read as a whole number from 0 to 10^9, or -1.
long WholeNumber(const std::string& w) {
    if (w.empty() || w.size() > 10) return -1;
    for (char c : w)
        if (c < '0' || c > '9') return -1;
    long n = strtol(w.c_str(), nullptr, 10);
    return n <= 1000000000L ? n : -1;
}

// Sets baseOf (the base of each file column) from the letters of an
// alphabet, or throws when they are not A, C, G and T.
void TakeAlphabet(const std::string& letters, int baseOf[4], const std::string& at) {
    int seen = 0;
    bool dna = letters.size() == 4;
    for (size_t k = 0; dna && k < 4; k++) {
        const char* b = strchr(kBases, letters[k] & ~0x20);
        int bit = b && *b ? 1 << (b - kBases) : 0;
        if (!bit || (seen & bit)) dna = false;
        seen |= bit;
        if (dna) baseOf[k] = static_cast<int>(b - kBases);
    }
    if (!dna)
        throw std::runtime_error(at + "the ALPHABET '" + Excerpt(letters) +
                                 "' is not DNA; expected the bases A, C, G and T");
}

// Reads a version 5 alphabet block after its first line; throws unless its
// core symbols are A, C, G and T.
void ReadAlphabetBlock(TextLines& in, const TextLine& first, int baseOf[4]) {
    std::string core;
    TextLine line;
    for (;;) {
        if (!in.Next(line))
            throw std::runtime_error(AtLine(in.Where(), first.number) + "the ALPHABET block has no END ALPHABET line");
        std::string t = TrimBlanks(line.text);
        if (StartsWith(t, "END ALPHABET")) break;
        if (t.empty() || t[0] == '#' || t.find('=') != std::string::npos) continue;  // aliases, ambiguous symbols
        core += t[0];
        size_t tilde = t.find('~');
        if (tilde != std::string::npos) {
            std::string rest = TrimBlanks(t.substr(tilde + 1));
            if (!rest.empty()) core += rest[0];
        }
    }
    std::string sorted = core;
    std::sort(sorted.begin(), sorted.end());
    TakeAlphabet(sorted == "ACGT" ? sorted : core, baseOf, AtLine(in.Where(), first.number));
}

}  // namespace

std::vector<MotifMatrix> ParseMemeMotifs(TextLines& in) {
    const std::string& where = in.Where();
    std::vector<MotifMatrix> out;
    int baseOf[4] = {0, 1, 2, 3};
    bool inMotif = false;
    int motifLine = 0;
    MotifMatrix m;
    TextLine line;
    auto noMatrix = [&]() {
        return std::runtime_error(AtLine(where, motifLine) + "MOTIF " + m.id +
                                  " has no 'letter-probability matrix:' line; expected one after it");
    };
    while (in.Next(line)) {
        std::string t = TrimBlanks(line.text);
        std::string at = AtLine(where, line.number);
        if (StartsWith(t, "ALPHABET")) {
            std::string rest = TrimBlanks(t.substr(8));
            if (!rest.empty() && rest[0] == '=') {
                std::string letters;
                for (const std::string& w : SplitWords(rest.substr(1))) letters += w;
                TakeAlphabet(letters, baseOf, at);
            } else {
                ReadAlphabetBlock(in, line, baseOf);
            }
        } else if (t == "MOTIF" || (StartsWith(t, "MOTIF") && IsBlank(t[5]))) {
            if (inMotif) throw noMatrix();
            std::vector<std::string> words = SplitWords(t);
            if (words.size() < 2) throw std::runtime_error(at + "expected 'MOTIF id [name]'");
            m = MotifMatrix();
            m.id = words[1];
            m.name = words.size() > 2 ? words[2] : words[1];
            inMotif = true;
            motifLine = line.number;
        } else if (StartsWith(t, "letter-probability matrix")) {
            if (!inMotif) throw std::runtime_error(at + "a letter-probability matrix without a MOTIF line before it");
            std::string value;
            if (KeyValue(t, "alength", value) && value != "4")
                throw std::runtime_error(at + "alength= " + value + "; expected 4 (DNA)");
            long w = -1;  // -1: rows up to the first line that is not a row
            if (KeyValue(t, "w", value)) {
                w = WholeNumber(value);
                if (w < 1)
                    throw std::runtime_error(at + "w= " + value + "; expected the width, a number of at least 1");
            }
            std::string what = "the matrix of MOTIF " + m.id;
            for (long j = 0; w < 0 || j < w; j++) {
                const TextLine* p = in.PeekNonBlank();
                std::vector<std::string> words = p ? SplitWords(p->text) : std::vector<std::string>();
                double v[4], x;
                if (w < 0 && (words.empty() || !ParseNumber(words[0], x))) break;
                if (!p)
                    throw std::runtime_error(at + what + " ends after " + std::to_string(j) + " of its " +
                                             std::to_string(w) + " rows");
                in.NextNonBlank(line);
                std::string rowAt = AtLine(where, line.number);
                if (!ParseNumber(words[0], x))
                    throw std::runtime_error(rowAt + "expected row " + std::to_string(j + 1) + " of the " +
                                             std::to_string(w) + " rows of MOTIF " + m.id + ", found '" +
                                             Excerpt(line.text) + "'");
                if (words.size() != 4)
                    throw std::runtime_error(rowAt + "expected a row of four probabilities, found " +
                                             std::to_string(words.size()) + (words.size() == 1 ? " word" : " words"));
                for (int k = 0; k < 4; k++) {
                    if (!ParseNumber(words[k], x))
                        throw std::runtime_error(rowAt + "expected a row of four probabilities, found '" +
                                                 Excerpt(words[k]) + "'");
                    v[baseOf[k]] = x;
                }
                CheckMotifRow(v, rowAt);
                m.rows.insert(m.rows.end(), v, v + 4);
                m.width++;
            }
            if (m.width == 0) throw std::runtime_error(at + what + " has no rows; expected rows of four probabilities");
            out.push_back(std::move(m));
            inMotif = false;
        }
    }
    if (inMotif) throw noMatrix();
    return out;
}
