// TextLines: the lines of a text input (a motif file, a BED file),
// plain or gzip-compressed (told apart by the content, not the name; read
// through InputFile, so a damaged or cut-short stream and data after it are
// errors naming the file), read one at a time with as much
// look-ahead as a reader asks for. A UTF-8 byte-order mark at the start of
// the file is dropped (by InputFile). A line's text holds everything up to its line feed,
// a carriage return included, and lines count from 1 as an editor counts
// them: a last line without a line feed is a line, an empty file has none.
#ifndef FEROLITH_IO_TEXTLINES_H
#define FEROLITH_IO_TEXTLINES_H

#include <cstddef>
#include <deque>
#include <string>

#include "io/BufferedInput.h"

struct TextLine {
    std::string text;
    int number = 0;
};

class TextLines {
public:
    // Opens path; label names the kind of file in messages ("motif file",
    // "weight-matrix file"), and Where() is label + " " + path. Throws
    // "can't open LABEL PATH: reason" when the file can't be opened.
    TextLines(const std::string& path, const std::string& label);
    ~TextLines();
    TextLines(const TextLines&) = delete;
    TextLines& operator=(const TextLines&) = delete;

    // The next line, or false at the end of the file.
    bool Next(TextLine& line);
    // The line `ahead` lines after the next one (0: the next one) without
    // consuming it, or null past the end of the file.
    const TextLine* Peek(size_t ahead = 0);
    // The next line that is not blank (only blanks and a carriage return),
    // skipping the blank ones before it; null past the end of the file.
    const TextLine* PeekNonBlank();
    // The next line that is not blank, consuming it and the blank ones
    // before it; false at the end of the file.
    bool NextNonBlank(TextLine& line);
    // The file as messages name it: "motif file PATH".
    const std::string& Where() const { return m_where; }

private:
    bool Read(TextLine& line);  // the next line from the file itself

    std::string m_where;
    BufferedInput m_in;
    int m_number = 0;
    std::deque<TextLine> m_ahead;
};

#endif
