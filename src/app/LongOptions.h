// The long options: words after two dashes, each with its value in the
// next word or after '=' (--threads 4, --threads=4).
#ifndef FEROLITH_APP_LONGOPTIONS_H
#define FEROLITH_APP_LONGOPTIONS_H

#include <string>
#include <utility>
#include <vector>

struct RunOptions;

// Applies every long option of the command line; returns, for every word,
// whether it is a long option or the value of one. Throws on an unknown
// long option, a missing value or a value that is not valid.
std::vector<bool> ApplyLongOptions(RunOptions& options, int argc, char** argv);

// The names of the long options, without their dashes, and whether each
// takes a value.
std::vector<std::pair<std::string, bool>> LongOptionNames();

#endif
