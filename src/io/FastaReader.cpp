#include "io/FastaReader.h"

#include <array>
#include <cstring>
#include <stdexcept>

#include "io/InputFile.h"

namespace {

// Upper-case form of every letter, 0 for every byte that is not a letter.
constexpr std::array<unsigned char, 256> MakeUpper() {
    std::array<unsigned char, 256> t{};
    for (int c = 'A'; c <= 'Z'; c++) t[c] = static_cast<unsigned char>(c);
    for (int c = 'a'; c <= 'z'; c++) t[c] = static_cast<unsigned char>(c - 'a' + 'A');
    return t;
}
constexpr std::array<unsigned char, 256> g_upper = MakeUpper();

// Like g_upper, but every letter other than A, C, G and T becomes N.
constexpr std::array<unsigned char, 256> MakeAcgtOrN() {
    std::array<unsigned char, 256> t = MakeUpper();
    for (unsigned char& c : t) {
        if (c != 0 && c != 'A' && c != 'C' && c != 'G' && c != 'T') c = 'N';
    }
    return t;
}
constexpr std::array<unsigned char, 256> g_acgtOrN = MakeAcgtOrN();

const size_t kChunk = 1 << 20;

}  // namespace

FastaReader::FastaReader(const std::string& path, size_t maxLength)
    : m_path(path),
      m_maxLength(maxLength),
      m_file(std::make_unique<InputFile>(path, "sequence file")),
      m_letters(g_upper.data()),
      m_buf(kChunk) {}

FastaReader::~FastaReader() = default;

void FastaReader::SetAmbiguousAsN(bool on) { m_letters = on ? g_acgtOrN.data() : g_upper.data(); }

long long FastaReader::BytesRead() const { return m_file->RawBytes(); }

bool FastaReader::Refill() {
    if (m_eof) return false;
    size_t got = m_file->Read(m_buf.data(), m_buf.size());
    if (got == 0) {
        m_eof = true;
        return false;
    }
    m_pos = 0;
    m_end = got;
    return true;
}

int FastaReader::Peek() {
    if (m_pos == m_end && !Refill()) return -1;
    return m_buf[m_pos];
}

void FastaReader::ReadHeader(std::string& name) {
    name.clear();
    for (;;) {
        if (m_pos == m_end && !Refill()) break;
        const unsigned char* from = m_buf.data() + m_pos;
        const void* lf = memchr(from, '\n', m_end - m_pos);
        size_t take = lf ? static_cast<const unsigned char*>(lf) - from : m_end - m_pos;
        name.append(reinterpret_cast<const char*>(from), take);
        m_pos += take;
        if (lf) {
            m_pos++;  // the line feed
            break;
        }
    }
    if (!name.empty() && name.back() == '\r') name.pop_back();
}

void FastaReader::TooLong() const {
    throw std::runtime_error("sequence file " + m_path + ": record " + m_name + " is longer than " +
                             std::to_string(m_maxLength) + " bases");
}

void FastaReader::ReadSequenceLine(CString& seq) {
    bool letters = true;  // still in the letters at the line's start
    for (;;) {
        if (m_pos == m_end && !Refill()) return;
        if (letters) {
            size_t i = m_pos;
            while (i < m_end && g_upper[m_buf[i]]) i++;
            size_t count = i - m_pos;
            if (static_cast<size_t>(seq.GetLength()) + count > m_maxLength) {
                if (m_haveHeader) TooLong();
                // Before the first header: dropped if a header follows,
                // refused at the end of the file if none does.
                m_preambleTooLong = true;
                seq.Empty();
                count = 0;
            }
            char* to = seq.Extend(static_cast<int>(count));
            for (size_t j = 0; j < count; j++) to[j] = static_cast<char>(m_letters[m_buf[m_pos + j]]);
            m_pos = i;
            if (i == m_end) continue;
            letters = false;
        }
        const void* lf = memchr(m_buf.data() + m_pos, '\n', m_end - m_pos);
        if (lf) {
            m_pos = static_cast<const unsigned char*>(lf) - m_buf.data() + 1;
            return;
        }
        m_pos = m_end;
    }
}

bool FastaReader::ReadRecord(std::string& name, CString& seq) {
    if (m_finished) return false;
    seq.Empty();
    for (;;) {
        int c = Peek();
        if (c < 0) {
            // The end of the file closes the open record, or makes the
            // whole file one record when it holds no header.
            m_finished = true;
            if (!m_haveHeader && m_preambleTooLong) TooLong();
            if (m_haveHeader)
                name.swap(m_name);
            else
                name.clear();
            return true;
        }
        if (c == '>') {
            bool open = m_haveHeader;
            if (open) name.swap(m_name);
            ReadHeader(m_name);
            m_haveHeader = true;
            if (open) return true;
            seq.Empty();  // lines before the first header are dropped
            continue;
        }
        ReadSequenceLine(seq);
    }
}
