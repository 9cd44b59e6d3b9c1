// MotifFormat: the layouts of motif files Ferolith reads, and the words
// that name them on the command line (--motif-format).
#ifndef FEROLITH_MOTIFS_MOTIFFORMAT_H
#define FEROLITH_MOTIFS_MOTIFFORMAT_H

#include <string>

enum class MotifFormat { Auto, Jaspar, Meme, Transfac, Homer, ClusterBuster, Ferolith };

// The format named by word: jaspar, meme, transfac, homer, cluster-buster
// or ferolith (the -M layout). Any other word throws, naming the option
// --motif-format and the words it takes.
MotifFormat ParseMotifFormat(const std::string& word);

// The word ParseMotifFormat takes for format ("auto" for Auto).
const char* MotifFormatWord(MotifFormat format);

#endif
