// The readers of the single motif formats and the recognition of a format
// from a file's content, used by ReadMotifCollection. Each reader takes
// the file's lines from the first and returns every matrix in file order
// (possibly none), or throws a message that starts with in.Where() and
// names the line and what was expected there.
#ifndef FEROLITH_MOTIFS_MOTIFPARSERS_H
#define FEROLITH_MOTIFS_MOTIFPARSERS_H

#include <vector>

#include "motifs/MotifFormat.h"
#include "io/TextLines.h"
#include "motifs/MotifMatrix.h"

std::vector<MotifMatrix> ParseJasparMotifs(TextLines& in);
std::vector<MotifMatrix> ParseMemeMotifs(TextLines& in);
std::vector<MotifMatrix> ParseTransfacMotifs(TextLines& in);
std::vector<MotifMatrix> ParseHomerMotifs(TextLines& in);
std::vector<MotifMatrix> ParseClusterBusterMotifs(TextLines& in);
std::vector<MotifMatrix> ParseFerolithMotifs(TextLines& in);

// The format of the file whose lines in holds, from its first lines (none
// is consumed). Throws when no rule recognises it.
MotifFormat DetectMotifFormat(TextLines& in);

#endif
