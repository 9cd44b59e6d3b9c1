// BufferedInput: the (decompressed) bytes of an input file in a buffer of
// chunks, for the readers that take a file line by line (FastaReader,
// TextLines). A reader consumes the bytes between Next() and End() and says
// how far it got with Skip(); Available() moves on to the next chunk once
// one is used up. BytesRead() is how far into the file (in the file's own
// bytes, compressed ones for a gzip file) the reader has consumed, as of
// its last MarkRead(); it may be asked from another thread while the
// reader goes on.
#ifndef FEROLITH_IO_BUFFEREDINPUT_H
#define FEROLITH_IO_BUFFEREDINPUT_H

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class InputFile;

class BufferedInput {
public:
    // Opens path in chunks of chunk bytes; what names the kind of file in
    // messages ("sequence file"). Throws when the file can't be opened.
    BufferedInput(const std::string& path, const std::string& what, size_t chunk);
    ~BufferedInput();
    BufferedInput(const BufferedInput&) = delete;
    BufferedInput& operator=(const BufferedInput&) = delete;

    // True when an unread byte is at Next(), reading the next chunk when
    // this one is used up; false at the end of the data. Throws on a read
    // error or a damaged gzip stream.
    bool Available() { return m_pos < m_end || Refill(); }
    const unsigned char* Next() const { return m_buf.data() + m_pos; }
    const unsigned char* End() const { return m_buf.data() + m_end; }
    size_t Left() const { return m_end - m_pos; }
    void Skip(size_t n) { m_pos += n; }

    // Appends the text up to the next line feed to text and consumes it
    // with the line feed; false when no byte was left.
    bool ReadLine(std::string& text);

    // Publishes the reader's position for BytesRead().
    void MarkRead() { m_dataRead.store(m_chunkData + static_cast<long long>(m_pos), std::memory_order_relaxed); }

    // The file's bytes consumed up to the last MarkRead() (or chunk read).
    long long BytesRead() const;

private:
    bool Refill();

    std::unique_ptr<InputFile> m_file;
    std::vector<unsigned char> m_buf;
    size_t m_pos = 0;
    size_t m_end = 0;
    bool m_eof = false;
    long long m_chunkData = 0;  // data bytes before the chunk in the buffer

    // Where the chunk in the buffer lies in the data and in the file: a
    // position in the chunk maps to the file in proportion.
    struct ChunkSpan {
        long long dataFrom = 0, dataTo = 0, fileFrom = 0, fileTo = 0;
    };
    mutable std::mutex m_spanLock;
    ChunkSpan m_span;
    std::atomic<long long> m_dataRead{0};
};

#endif
