// Cluster-Buster motif files: ">name" and one row of four numbers (A, C,
// G, T) per position, separated by any blanks; blank lines and lines
// starting with '#' may stand anywhere. The header's first word is the ID
// and the rest the name (the name is the ID when nothing follows it).
#include "motifs/MotifParsers.h"
#include "motifs/RowBlocks.h"

std::vector<MotifMatrix> ParseClusterBusterMotifs(TextLines& in) { return ParseRowBlocks(in, SplitIdAndName, true); }
