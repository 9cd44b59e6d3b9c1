// HOMER .motif files: a header ">consensus<TAB>name<TAB>threshold..." and
// one row of four probabilities (A, C, G, T) per position. The second
// field names the motif: HOMER users pick motifs by it, so it serves as
// both the ID and the name (a header without a second field uses the
// consensus). The threshold and later fields are HOMER's own scoring
// settings and are not used.
#include "motifs/MotifParsers.h"
#include "motifs/MotifRow.h"
#include "motifs/RowBlocks.h"

namespace {

void ReadHomerHeader(const std::string& header, MotifMatrix& m) {
    size_t tab = header.find('\t');
    std::string name;
    if (tab != std::string::npos) name = TrimBlanks(header.substr(tab + 1, header.find('\t', tab + 1) - tab - 1));
    if (name.empty()) name = TrimBlanks(header.substr(0, tab));
    m.id = name;
    m.name = name;
}

}  // namespace

std::vector<MotifMatrix> ParseHomerMotifs(TextLines& in) { return ParseRowBlocks(in, ReadHomerHeader, false); }
