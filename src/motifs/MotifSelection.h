// Picking matrices of a motif collection by ID or name (--motif-ids).
#ifndef FEROLITH_MOTIFS_MOTIFSELECTION_H
#define FEROLITH_MOTIFS_MOTIFSELECTION_H

#include <string>
#include <vector>

#include "motifs/MotifMatrix.h"

// The matrices of all that list names, in the order it names them. list
// is the value of --motif-ids: IDs or names separated by commas, or
// "@FILE" for a file (plain or gzip) with one per line, where blank lines
// are skipped. Blanks around each entry are dropped. An entry picks the
// first matrix with that ID or, when no ID matches, the one matrix with
// that name (a name shared by several matrices is an error that lists
// their IDs). An entry that matches nothing is an error naming the closest
// IDs and names of the collection. An empty list picks all matrices, in
// file order. path is the motif file, for the messages.
std::vector<MotifMatrix> SelectMotifs(const std::vector<MotifMatrix>& all, const std::string& list,
                                      const std::string& path);

// The edit distance (insertions, deletions, substitutions) between a and b.
size_t EditDistance(const std::string& a, const std::string& b);

#endif
