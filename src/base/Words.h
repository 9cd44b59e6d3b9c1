// Words of a line of text: the blanks that separate them, trimming, and
// splitting at runs of blanks; shared by every reader of text files and
// of record names.
#ifndef FEROLITH_BASE_WORDS_H
#define FEROLITH_BASE_WORDS_H

#include <string>
#include <vector>

// True for the blanks that separate words: space, tab, carriage return,
// vertical tab and form feed.
bool IsBlank(char c);

// True when line holds nothing but blanks.
bool IsBlankLine(const std::string& line);

// s without blanks at either end.
std::string TrimBlanks(const std::string& s);

// The words of s, separated by runs of blanks.
std::vector<std::string> SplitWords(const std::string& s);

#endif
