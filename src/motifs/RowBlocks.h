// RowBlocks: the layout HOMER and Cluster-Buster files share: a header
// line that starts with '>', then one row per position of four numbers
// (A, C, G, T) separated by blanks, up to the next header or the end of
// the file. Blank lines are skipped anywhere; so are lines starting with
// '#' when the format allows comments.
#ifndef FEROLITH_MOTIFS_ROWBLOCKS_H
#define FEROLITH_MOTIFS_ROWBLOCKS_H

#include <functional>
#include <string>
#include <vector>

#include "io/TextLines.h"
#include "motifs/MotifMatrix.h"

// Sets the ID and name of m from its header line (the text after '>',
// without a carriage return).
using HeaderReader = std::function<void(const std::string& header, MotifMatrix& m)>;

std::vector<MotifMatrix> ParseRowBlocks(TextLines& in, const HeaderReader& readHeader, bool hashComments);

// The first word of header as the ID and the rest, trimmed, as the name;
// the name is the ID when nothing follows it.
void SplitIdAndName(const std::string& header, MotifMatrix& m);

#endif
