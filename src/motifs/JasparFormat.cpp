// JASPAR matrix files: a header ">ID name" and four rows, one per base,
// each holding one number per position:
//     >MA0212.1 bcd
//     A  [ 0 20 22  0  0  0 ]
//     C  [ 0  0  0  0 22 21 ]
//     ...
// The rows may name their base (A, C, G or T, in any order, each once; the
// brackets are optional) or be bare rows of numbers in the order A, C, G, T
// as in a .pfm file. A single matrix may come without a header (an old
// .pfm file); it then has no ID and no name. Blank lines are skipped. The
// header's first word is the ID and the rest the name (the name is the ID
// when nothing follows it). Rows are bases and columns positions, so the
// matrix is transposed into one row of A, C, G, T per position.
#include <cstring>
#include <stdexcept>
#include <string>

#include "motifs/MotifParsers.h"
#include "motifs/MotifRow.h"
#include "motifs/RowBlocks.h"

namespace {

const char kBases[] = "ACGT";

// The base a row line names at its start (0 to 3), or -1 for a bare row;
// rest is set to the text after the name.
int RowBase(const std::string& t, std::string& rest) {
    rest = t;
    if (t.empty()) return -1;
    char c = static_cast<char>(t[0] & ~0x20);
    const char* b = c >= 'A' && c <= 'Z' ? strchr(kBases, c) : nullptr;
    if (!b || (t.size() > 1 && !IsBlank(t[1]) && t[1] != '[')) return -1;
    rest = t.substr(1);
    return static_cast<int>(b - kBases);
}

}  // namespace

std::vector<MotifMatrix> ParseJasparMotifs(TextLines& in) {
    const std::string& where = in.Where();
    std::vector<MotifMatrix> out;
    TextLine line;
    while (const TextLine* next = in.PeekNonBlank()) {
        MotifMatrix m;
        std::string first = TrimBlanks(next->text);
        int headerLine = next->number;
        std::string what = "the matrix";
        if (first[0] == '>') {
            in.Next(line);
            SplitIdAndName(first.substr(1), m);
            if (!m.id.empty()) what += " '" + m.id + "'";
        } else if (!out.empty()) {
            throw std::runtime_error(AtLine(where, next->number) + "expected a header line starting with '>'");
        }
        std::vector<double> rows[4];
        int base[4];
        int rowLine[4];
        for (int r = 0; r < 4; r++) {
            const TextLine* p = in.PeekNonBlank();
            if (!p || TrimBlanks(p->text)[0] == '>')
                throw std::runtime_error(AtLine(where, headerLine) + what + " ends after " + std::to_string(r) +
                                         " of its four rows (A, C, G, T)");
            in.NextNonBlank(line);
            rowLine[r] = line.number;
            std::string at = AtLine(where, line.number), rest;
            base[r] = RowBase(TrimBlanks(line.text), rest);
            if ((base[r] < 0) != (base[0] < 0))
                throw std::runtime_error(at + "expected every row to start with its base (A, C, G, T) or none to");
            for (int q = 0; q < r; q++)
                if (base[r] >= 0 && base[q] == base[r])
                    throw std::runtime_error(at + "a second row for " + kBases[base[r]] +
                                             "; expected one row each for A, C, G and T");
            for (char& c : rest)
                if (c == '[' || c == ']') c = ' ';
            for (const std::string& w : SplitWords(rest)) {
                double v;
                if (!ParseNumber(w, v))
                    throw std::runtime_error(at + "expected a row of numbers, found '" + Excerpt(w) + "'");
                rows[r].push_back(v);
            }
            if (rows[r].size() != rows[0].size())
                throw std::runtime_error(at + "this row holds " + std::to_string(rows[r].size()) +
                                         " numbers, the matrix's first row " + std::to_string(rows[0].size()) +
                                         "; expected one number per position in every row");
        }
        if (rows[0].empty())
            throw std::runtime_error(AtLine(where, rowLine[0]) + what + " has width 0; expected numbers");
        int order[4] = {0, 1, 2, 3};  // the row that holds each base
        if (base[0] >= 0)
            for (int r = 0; r < 4; r++) order[base[r]] = r;
        m.width = static_cast<int>(rows[0].size());
        std::string lines = where + ", lines " + std::to_string(rowLine[0]) + "-" + std::to_string(rowLine[3]);
        for (int j = 0; j < m.width; j++) {
            double v[4];
            for (int c = 0; c < 4; c++) v[c] = rows[order[c]][j];
            CheckMotifRow(v, lines + ", position " + std::to_string(j + 1) + ": ", "position");
            m.rows.insert(m.rows.end(), v, v + 4);
        }
        out.push_back(std::move(m));
    }
    return out;
}
