// BufferedInput: chunked reading of an input file and the count of its
// bytes consumed so far.
#include "io/BufferedInput.h"

#include <cstring>

#include "io/InputFile.h"

BufferedInput::BufferedInput(const std::string& path, const std::string& what, size_t chunk)
    : m_file(std::make_unique<InputFile>(path, what)), m_buf(chunk) {}

BufferedInput::~BufferedInput() = default;

bool BufferedInput::Refill() {
    if (m_eof) return false;
    m_chunkData += static_cast<long long>(m_end);
    long long fileFrom = m_file->BytesUsed();
    size_t got = m_file->Read(m_buf.data(), m_buf.size());
    m_pos = 0;
    m_end = got;
    if (got == 0) m_eof = true;
    {
        std::lock_guard<std::mutex> lock(m_spanLock);
        m_span = {m_chunkData, m_chunkData + static_cast<long long>(got), fileFrom, m_file->BytesUsed()};
    }
    MarkRead();
    return got > 0;
}

bool BufferedInput::ReadLine(std::string& text) {
    bool any = false;
    while (Available()) {
        any = true;
        const unsigned char* from = Next();
        const void* lf = memchr(from, '\n', Left());
        size_t take = lf ? static_cast<size_t>(static_cast<const unsigned char*>(lf) - from) : Left();
        text.append(reinterpret_cast<const char*>(from), take);
        Skip(take);
        if (lf) {
            Skip(1);
            break;
        }
    }
    return any;
}

long long BufferedInput::BytesRead() const {
    long long data = m_dataRead.load(std::memory_order_relaxed);
    ChunkSpan s;
    {
        std::lock_guard<std::mutex> lock(m_spanLock);
        s = m_span;
    }
    // A position published just before or after the span changed lies
    // outside it; it is taken as the span's nearer end.
    if (data >= s.dataTo) return s.fileTo;
    if (data <= s.dataFrom) return s.fileFrom;
    return s.fileFrom + (s.fileTo - s.fileFrom) * (data - s.dataFrom) / (s.dataTo - s.dataFrom);
}
