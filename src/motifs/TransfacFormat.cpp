// TRANSFAC matrix files, also as JASPAR exports them: entries separated by
// "//" lines, each made of two-letter tagged lines. "AC" gives the ID and
// "ID" the name (without an ID line the name is the AC; without an AC line
// the ID line gives both). The "P0" line (JASPAR writes "PO") names the
// columns, the bases A, C, G and T in any order, and is followed by one
// numbered row per position: the position number, four numbers in the
// P0 line's column order, and optionally a consensus letter. Positions
// must count up by one. Every other line (XX, DE, CC, BF, BA, ...) is
// skipped, and so are entries that hold no AC, ID or matrix, such as the
// release header ("VV") at the top of a TRANSFAC file. An entry that
// names a matrix but holds none is an error; a new AC after an entry's
// matrix starts a new entry even without a "//" line.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "motifs/MotifParsers.h"
#include "motifs/MotifRow.h"

namespace {

const char kBases[] = "ACGT";

bool AllDigits(const std::string& w) {
    if (w.empty()) return false;
    for (char c : w)
        if (c < '0' || c > '9') return false;
    return true;
}

// The numbered row p holds, or null at the end of the file; blank lines
// before it are skipped.
const TextLine* PeekRow(TextLines& in) {
    for (size_t i = 0;; i++) {
        const TextLine* p = in.Peek(i);
        if (!p || !IsBlankLine(p->text)) return p;
    }
}

}  // namespace

std::vector<MotifMatrix> ParseTransfacMotifs(TextLines& in) {
    const std::string& where = in.Where();
    std::vector<MotifMatrix> out;
    std::string ac, id;
    int entryLine = 0;  // the first tagged line of the entry
    MotifMatrix m;
    bool haveMatrix = false;
    auto finish = [&]() {
        if (haveMatrix) {
            m.id = ac.empty() ? id : ac;
            m.name = id.empty() ? m.id : id;
            out.push_back(std::move(m));
        } else if (!ac.empty() || !id.empty()) {
            throw std::runtime_error(AtLine(where, entryLine) + "the entry " + (ac.empty() ? id : ac) +
                                     " holds no matrix; expected a P0 line and its rows");
        }
        m = MotifMatrix();
        ac.clear();
        id.clear();
        entryLine = 0;
        haveMatrix = false;
    };
    TextLine line;
    while (in.Next(line)) {
        if (IsBlankLine(line.text)) continue;
        std::string t = line.text;
        if (t.back() == '\r') t.pop_back();
        std::string tag = t.substr(0, 2), value = TrimBlanks(t.substr(std::min<size_t>(2, t.size())));
        std::string at = AtLine(where, line.number);
        if (tag == "//") {
            finish();
            continue;
        }
        bool tagged = t.size() == 2 || (t.size() > 2 && IsBlank(t[2]));  // not a longer word such as "POS"
        if (tagged && (tag == "AC" || tag == "ID")) {
            if (tag == "AC" && haveMatrix) finish();
            if (!entryLine) entryLine = line.number;
            std::vector<std::string> words = SplitWords(value);
            if (tag == "AC")
                ac = words.empty() ? "" : words[0];
            else
                id = value;
            continue;
        }
        if (!tagged || (tag != "P0" && tag != "PO")) continue;
        if (haveMatrix) throw std::runtime_error(at + "a second matrix in one entry; expected '//' before it");
        if (!entryLine) entryLine = line.number;
        std::vector<std::string> columns = SplitWords(value);
        std::string named;  // the columns as the P0 line names them
        for (const std::string& c : columns) named += (named.empty() ? "" : " ") + c;
        int baseOf[4];
        int seen = 0;
        bool dna = columns.size() == 4;
        for (size_t k = 0; dna && k < 4; k++) {
            const char* b = columns[k].size() == 1 ? strchr(kBases, columns[k][0] & ~0x20) : nullptr;
            int bit = b && *b ? 1 << (b - kBases) : 0;
            if (!bit || (seen & bit)) dna = false;
            seen |= bit;
            if (dna) baseOf[k] = static_cast<int>(b - kBases);
        }
        if (!dna)
            throw std::runtime_error(at + "expected the P0 line to name the columns A, C, G and T, found '" +
                                     Excerpt(named) + "'");
        long previous = -1;
        for (const TextLine* p; (p = PeekRow(in)) && AllDigits(SplitWords(p->text)[0]);) {
            while (in.Next(line) && IsBlankLine(line.text)) {
            }
            std::string rowAt = AtLine(where, line.number);
            std::vector<std::string> words = SplitWords(line.text);
            long number = words[0].size() > 9 ? -1 : strtol(words[0].c_str(), nullptr, 10);
            if (previous >= 0 && number != previous + 1)
                throw std::runtime_error(rowAt + "position " + words[0] + " follows position " +
                                         std::to_string(previous) + "; expected " + std::to_string(previous + 1));
            previous = number;
            double v[4], x;
            bool ok = words.size() == 5 || (words.size() == 6 && !ParseNumber(words[5], x));
            for (int k = 0; ok && k < 4; k++) {
                ok = ParseNumber(words[1 + k], x);
                v[baseOf[k]] = x;
            }
            if (!ok)
                throw std::runtime_error(rowAt + "expected the position number, four numbers (" + named +
                                         ") and at most a consensus letter");
            CheckMotifRow(v, rowAt);
            m.rows.insert(m.rows.end(), v, v + 4);
            m.width++;
        }
        if (m.width == 0)
            throw std::runtime_error(at + "the matrix has no rows; expected numbered rows after the P0 line");
        haveMatrix = true;
    }
    finish();
    return out;
}
