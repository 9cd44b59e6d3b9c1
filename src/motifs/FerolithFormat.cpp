// The -M weight-matrix layout: blocks of a header line ">" + width (any
// text after the width is ignored) and width rows of four TAB-separated
// numbers (A, C, G, T). Lines outside the blocks (before the first header
// or after a block's rows) are ignored. A row's fields are read as by atof,
// so blanks do not separate numbers, an empty field reads 0 and a row with
// fewer than four fields reads 0 for the rest. Matrices carry no ID and no
// name. The caller checks the number of matrices against -K.
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "motifs/MotifParsers.h"
#include "motifs/MotifRow.h"

namespace {

// Splits one row line into its four fields. A field starts at the line's
// first character or at the tab that ended the previous field, and runs to
// the next tab or line feed after its own first character (or to the end of
// the line); its text converts as by atof, so an empty field reads 0 and a
// leading tab is skipped. A line with fewer fields reads 0 for the rest.
void SplitRow(const char* line, double* out) {
    size_t start = 0;
    std::string field;
    for (int f = 0; f < 4; f++) {
        if (line[start] == '\0') {
            out[f] = 0;
            continue;
        }
        size_t end = start + 1;
        while (line[end] != '\0' && line[end] != '\t' && line[end] != '\n') end++;
        field.assign(line + start, end - start);
        out[f] = atof(field.c_str());
        start = end;
    }
}

}  // namespace

std::vector<MotifMatrix> ParseFerolithMotifs(TextLines& in) {
    const std::string& where = in.Where();
    std::vector<MotifMatrix> blocks;
    TextLine line;
    while (in.Next(line)) {
        const char* text = line.text.c_str();
        if (text[0] != '>') continue;
        std::string block = where + ", block " + std::to_string(blocks.size() + 1);
        int headerLine = line.number;
        MotifMatrix m;
        m.width = atoi(text + 1);
        if (m.width < 1)
            throw std::runtime_error(block + ", line " + std::to_string(headerLine) + ": the header gives the width " +
                                     std::to_string(m.width) + "; a width must be a number of at least 1");
        for (int j = 0; j < m.width; j++) {
            if (!in.Next(line))
                throw std::runtime_error(block + " (line " + std::to_string(headerLine) + "): the file ends after " +
                                         std::to_string(j) + " of its " + std::to_string(m.width) + " rows");
            double row[4];
            SplitRow(line.text.c_str(), row);
            CheckMotifRow(row, block + ", line " + std::to_string(line.number) + ": ");
            m.rows.insert(m.rows.end(), row, row + 4);
        }
        blocks.push_back(std::move(m));
    }
    return blocks;
}
