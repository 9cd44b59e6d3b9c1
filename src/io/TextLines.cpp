// Reading a motif file line by line, plain or unpacked.
#include "io/TextLines.h"

#include <cstring>

#include "io/InputFile.h"

namespace {
const size_t kChunk = 1 << 16;
}

TextLines::TextLines(const std::string& path, const std::string& label)
    : m_where(label + " " + path), m_file(std::make_unique<InputFile>(path, label)), m_buf(kChunk) {}

TextLines::~TextLines() = default;

bool TextLines::Refill() {
    if (m_eof) return false;
    size_t got = m_file->Read(m_buf.data(), m_buf.size());
    if (got == 0) {
        m_eof = true;
        return false;
    }
    m_pos = 0;
    m_end = static_cast<size_t>(got);
    return true;
}

bool TextLines::Read(TextLine& line) {
    line.text.clear();
    bool any = false;
    for (;;) {
        if (m_pos == m_end && !Refill()) break;
        any = true;
        const char* from = reinterpret_cast<const char*>(m_buf.data()) + m_pos;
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

const TextLine* TextLines::Peek(size_t ahead) {
    while (m_ahead.size() <= ahead) {
        TextLine line;
        if (!Read(line)) return nullptr;
        m_ahead.push_back(std::move(line));
    }
    return &m_ahead[ahead];
}

bool TextLines::Next(TextLine& line) {
    if (!m_ahead.empty()) {
        line = std::move(m_ahead.front());
        m_ahead.pop_front();
        return true;
    }
    return Read(line);
}
