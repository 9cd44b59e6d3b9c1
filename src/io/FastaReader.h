// FastaReader: reads a FASTA file, plain or gzip-compressed (recognised by
// its content), one record at a time, in buffered chunks. A record's name
// is its header line with the '>' kept and the line end (LF or CRLF)
// removed; its sequence is the letters of its lines, upper-cased, each line
// cut at its first character that is not a letter. Lines before the first
// header are dropped; a file without any header is one record with an
// empty name. Lines may be of any length. A UTF-8 byte-order mark at the
// start of the (decompressed) text is skipped.
#ifndef FEROLITH_IO_FASTAREADER_H
#define FEROLITH_IO_FASTAREADER_H

#include <climits>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "base/CString.h"
class InputFile;

class FastaReader {
public:
    // Opens the file; throws with a message naming it when it can't.
    explicit FastaReader(const std::string& path, size_t maxLength = INT_MAX);
    ~FastaReader();
    FastaReader(const FastaReader&) = delete;
    FastaReader& operator=(const FastaReader&) = delete;

    // Reads the next record; false when the file holds no more. Throws on
    // a read error, a damaged gzip stream, or a record of more than
    // maxLength letters.
    bool ReadRecord(std::string& name, CString& seq);

    // Bytes of the file read so far (compressed bytes for a gzip file).
    long long BytesRead() const;

    // When on, every letter other than A, C, G and T (in either case) is
    // read as N. Off by default: every letter is kept, upper-cased.
    void SetAmbiguousAsN(bool on);

private:
    int Peek();  // the next byte, -1 at the end of the input
    bool Refill();
    void ReadHeader(std::string& name);
    void ReadSequenceLine(CString& seq);
    [[noreturn]] void TooLong() const;  // throws: the open record is over maxLength

    std::string m_path;
    size_t m_maxLength;
    std::unique_ptr<InputFile> m_file;
    const unsigned char* m_letters;  // letter table: upper case, or ACGT and N
    std::vector<unsigned char> m_buf;
    size_t m_pos = 0;
    size_t m_end = 0;
    bool m_eof = false;
    bool m_finished = false;
    bool m_haveHeader = false;  // a header was read: its record is open
    bool m_preambleTooLong = false;  // letters before any header went over maxLength
    std::string m_name;         // name of the open record
};

#endif
