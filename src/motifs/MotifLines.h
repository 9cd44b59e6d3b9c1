// MotifLines: the lines of a motif file, plain or gzip-compressed (told
// apart by the content, not the name), read one at a time with as much
// look-ahead as a reader asks for. A UTF-8 byte-order mark at the start of
// the file is dropped. A line's text holds everything up to its line feed,
// a carriage return included, and lines count from 1 as an editor counts
// them: a last line without a line feed is a line, an empty file has none.
#ifndef FEROLITH_MOTIFS_MOTIFLINES_H
#define FEROLITH_MOTIFS_MOTIFLINES_H

#include <zlib.h>

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

struct MotifLine {
    std::string text;
    int number = 0;
};

class MotifLines {
public:
    // Opens path; label names the kind of file in messages ("motif file",
    // "weight-matrix file"), and Where() is label + " " + path. Throws
    // "can't open LABEL PATH: reason" when the file can't be opened.
    MotifLines(const std::string& path, const std::string& label);
    ~MotifLines();
    MotifLines(const MotifLines&) = delete;
    MotifLines& operator=(const MotifLines&) = delete;

    // The next line, or false at the end of the file.
    bool Next(MotifLine& line);
    // The line `ahead` lines after the next one (0: the next one) without
    // consuming it, or null past the end of the file.
    const MotifLine* Peek(size_t ahead = 0);
    // The file as messages name it: "motif file PATH".
    const std::string& Where() const { return m_where; }

private:
    bool Read(MotifLine& line);  // the next line from the file itself
    bool Refill();

    std::string m_where;
    gzFile m_file = nullptr;
    std::vector<char> m_buf;
    size_t m_pos = 0, m_end = 0;
    bool m_eof = false;
    bool m_start = true;  // nothing read yet: a byte-order mark may follow
    int m_number = 0;
    std::deque<MotifLine> m_ahead;
};

#endif
