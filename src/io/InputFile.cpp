// InputFile: reading an input file in chunks, with member-by-member gzip
// decompression and the checks of what follows the last member.
#include "io/InputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace {

const size_t kRawChunk = 1 << 17;

}  // namespace

InputFile::InputFile(const std::string& path, const std::string& what)
    : m_path(path), m_what(what), m_in(kRawChunk) {
    m_fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0) throw std::runtime_error("can't open " + what + " " + path + ": " + strerror(errno));
    struct stat st;
    if (fstat(m_fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        close(m_fd);
        throw std::runtime_error("can't read " + what + " " + path + ": " + strerror(EISDIR));
    }
    try {
        // The two magic bytes decide; they stay in the buffer either way.
        while (RawAvailable() < 2 && FillRaw()) {
        }
        if (RawAvailable() >= 2 && m_in[0] == 0x1f && m_in[1] == 0x8b) {
            if (inflateInit2(&m_z, 15 + 16) != Z_OK) Fail("out of memory");
            m_zReady = true;
            m_state = State::InMember;
        }
    } catch (...) {
        close(m_fd);
        throw;
    }
}

InputFile::~InputFile() {
    if (m_zReady) inflateEnd(&m_z);
    close(m_fd);
}

void InputFile::Fail(const std::string& why) const {
    throw std::runtime_error("can't read " + m_what + " " + m_path + ": " + why);
}

bool InputFile::FillRaw() {
    if (m_rawEof) return false;
    if (m_inPos > 0) {
        std::copy(m_in.begin() + m_inPos, m_in.begin() + m_inEnd, m_in.begin());
        m_inEnd -= m_inPos;
        m_inPos = 0;
    }
    for (;;) {
        ssize_t got = read(m_fd, m_in.data() + m_inEnd, m_in.size() - m_inEnd);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) Fail(strerror(errno));
        if (got == 0) {
            m_rawEof = true;
            return false;
        }
        m_inEnd += static_cast<size_t>(got);
        m_rawBytes += got;
        return true;
    }
}

size_t InputFile::Read(unsigned char* buf, size_t cap) {
    size_t got = ReadData(buf, cap);
    if (m_atStart) {
        // A chunk is short only at the end of the data, so the first one
        // holds the whole mark if there is one.
        m_atStart = false;
        if (got >= 3 && buf[0] == 0xEF && buf[1] == 0xBB && buf[2] == 0xBF) {
            std::memmove(buf, buf + 3, got - 3);
            got -= 3;
            if (got == 0) return Read(buf, cap);
        }
    }
    return got;
}

size_t InputFile::ReadData(unsigned char* buf, size_t cap) {
    if (m_pendingError) std::rethrow_exception(std::exchange(m_pendingError, nullptr));
    size_t got = 0;
    try {
        if (m_state == State::Plain)
            ReadPlain(buf, cap, got);
        else
            ReadGzip(buf, cap, got);
    } catch (const std::runtime_error&) {
        // The bytes before the fault are handed out first.
        if (got == 0) throw;
        m_pendingError = std::current_exception();
    }
    return got;
}

void InputFile::ReadPlain(unsigned char* buf, size_t cap, size_t& got) {
    got = std::min(cap, RawAvailable());
    std::copy(m_in.begin() + m_inPos, m_in.begin() + m_inPos + got, buf);
    m_inPos += got;
    while (got < cap && !m_rawEof) {
        ssize_t n = read(m_fd, buf + got, cap - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) Fail(strerror(errno));
        if (n == 0) m_rawEof = true;
        got += static_cast<size_t>(n);
        m_rawBytes += n;
    }
}

void InputFile::ReadGzip(unsigned char* buf, size_t cap, size_t& got) {
    while (got < cap && m_state != State::Done) {
        if (m_state == State::AfterMember || m_state == State::Padding) {
            // What may follow a member: another member, or zero bytes up
            // to the end of the file.
            if (RawAvailable() == 0 && !FillRaw()) {
                m_state = State::Done;
                break;
            }
            unsigned char b = m_in[m_inPos];
            if (b == 0) {
                m_state = State::Padding;
                while (m_inPos < m_inEnd && m_in[m_inPos] == 0) m_inPos++;
                continue;
            }
            if (m_state == State::Padding || b != 0x1f)
                Fail("trailing garbage after the compressed data");
            if (inflateReset(&m_z) != Z_OK) Fail("can't restart the decompression");
            m_state = State::InMember;
        }
        if (RawAvailable() == 0) FillRaw();
        m_z.next_in = m_in.data() + m_inPos;
        m_z.avail_in = static_cast<uInt>(RawAvailable());
        size_t room = std::min<size_t>(cap - got, 1u << 30);
        m_z.next_out = buf + got;
        m_z.avail_out = static_cast<uInt>(room);
        int ret = inflate(&m_z, Z_NO_FLUSH);
        m_inPos = m_inEnd - m_z.avail_in;
        got += room - m_z.avail_out;
        if (ret == Z_STREAM_END) {
            m_state = State::AfterMember;
        } else if (ret == Z_MEM_ERROR) {
            Fail("out of memory");
        } else if (ret != Z_OK && ret != Z_BUF_ERROR) {
            Fail(m_z.msg ? m_z.msg : "the compressed data are damaged");
        } else if (ret == Z_BUF_ERROR && RawAvailable() == 0 && m_rawEof) {
            // No progress, and no more input to make any.
            Fail("the compressed data end too early (truncated file?)");
        }
    }
}
