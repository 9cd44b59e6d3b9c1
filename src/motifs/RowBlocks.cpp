// Reading '>' headers and rows of four blank-separated numbers.
#include "motifs/RowBlocks.h"

#include <stdexcept>

#include "motifs/MotifRow.h"

namespace {

// A message that names a matrix by its ID, or says it has none.
std::string Named(const MotifMatrix& m) { return m.id.empty() ? "the matrix" : "the matrix '" + m.id + "'"; }

}  // namespace

void SplitIdAndName(const std::string& header, MotifMatrix& m) {
    std::string t = TrimBlanks(header);
    size_t i = 0;
    while (i < t.size() && !IsBlank(t[i])) i++;
    m.id = t.substr(0, i);
    m.name = TrimBlanks(t.substr(i));
    if (m.name.empty()) m.name = m.id;
}

std::vector<MotifMatrix> ParseRowBlocks(TextLines& in, const HeaderReader& readHeader, bool hashComments) {
    const std::string& where = in.Where();
    std::vector<MotifMatrix> out;
    int headerLine = 0;
    auto finish = [&]() {
        if (headerLine && out.back().width == 0)
            throw std::runtime_error(AtLine(where, headerLine) + Named(out.back()) +
                                     " has no rows; expected rows of four numbers (A C G T) after its header");
    };
    TextLine line;
    while (in.Next(line)) {
        const std::string& t = line.text;
        if (IsBlankLine(t)) continue;
        std::string trimmed = TrimBlanks(t);
        if (hashComments && trimmed[0] == '#') continue;
        if (trimmed[0] == '>') {
            finish();
            std::string header = t.substr(t.find('>') + 1);
            if (!header.empty() && header.back() == '\r') header.pop_back();
            out.emplace_back();
            readHeader(header, out.back());
            headerLine = line.number;
            continue;
        }
        std::string at = AtLine(where, line.number);
        if (!headerLine) throw std::runtime_error(at + "expected a header line starting with '>'");
        std::vector<std::string> words = SplitWords(t);
        if (words.size() != 4)
            throw std::runtime_error(at + "expected four numbers (A C G T), found " + std::to_string(words.size()) +
                                     (words.size() == 1 ? " word" : " words"));
        double v[4];
        for (int c = 0; c < 4; c++)
            if (!ParseNumber(words[c], v[c]))
                throw std::runtime_error(at + "expected four numbers (A C G T), found '" + Excerpt(words[c]) + "'");
        CheckMotifRow(v, at);
        MotifMatrix& m = out.back();
        m.rows.insert(m.rows.end(), v, v + 4);
        m.width++;
    }
    finish();
    return out;
}
