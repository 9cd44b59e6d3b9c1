// Reading a motif file line by line through zlib, which reads plain files
// as they are and gzip files (also several gzip parts in a row) unpacked.
#include "motifs/MotifLines.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace {
const size_t kChunk = 1 << 16;
}

MotifLines::MotifLines(const std::string& path, const std::string& label) : m_where(label + " " + path), m_buf(kChunk) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) throw std::runtime_error("can't open " + m_where + ": " + strerror(errno));
    if (S_ISDIR(st.st_mode)) throw std::runtime_error("can't read " + m_where + ": " + strerror(EISDIR));
    errno = 0;
    m_file = gzopen(path.c_str(), "rb");
    if (!m_file) throw std::runtime_error("can't open " + m_where + ": " + strerror(errno ? errno : ENOMEM));
}

MotifLines::~MotifLines() {
    if (m_file) gzclose(m_file);
}

bool MotifLines::Refill() {
    if (m_eof) return false;
    int got = gzread(m_file, m_buf.data(), static_cast<unsigned>(m_buf.size()));
    int err = Z_OK;
    const char* msg = gzerror(m_file, &err);
    if (got < 0 || (err != Z_OK && got == 0)) {
        std::string why = (err == Z_ERRNO) ? strerror(errno) : msg;
        if (err == Z_BUF_ERROR) why = "the compressed data end too early (truncated file?)";
        throw std::runtime_error("can't read " + m_where + ": " + why);
    }
    if (got == 0) {
        m_eof = true;
        return false;
    }
    m_pos = 0;
    m_end = static_cast<size_t>(got);
    return true;
}

bool MotifLines::Read(MotifLine& line) {
    line.text.clear();
    bool any = false;
    for (;;) {
        if (m_pos == m_end && !Refill()) break;
        if (m_start) {
            // A byte-order mark needs its three bytes, which the first
            // chunk of any file longer than that holds.
            m_start = false;
            if (m_end - m_pos >= 3 && memcmp(m_buf.data() + m_pos, "\xEF\xBB\xBF", 3) == 0) m_pos += 3;
            if (m_pos == m_end) continue;
        }
        any = true;
        const char* from = m_buf.data() + m_pos;
        const void* lf = memchr(from, '\n', m_end - m_pos);
        size_t take = lf ? static_cast<const char*>(lf) - from : m_end - m_pos;
        line.text.append(from, take);
        m_pos += take;
        if (lf) {
            m_pos++;
            break;
        }
    }
    if (!any) return false;
    line.number = ++m_number;
    return true;
}

const MotifLine* MotifLines::Peek(size_t ahead) {
    while (m_ahead.size() <= ahead) {
        MotifLine line;
        if (!Read(line)) return nullptr;
        m_ahead.push_back(std::move(line));
    }
    return &m_ahead[ahead];
}

bool MotifLines::Next(MotifLine& line) {
    if (!m_ahead.empty()) {
        line = std::move(m_ahead.front());
        m_ahead.pop_front();
        return true;
    }
    return Read(line);
}
