// Reading a text file line by line, plain or unpacked, with look-ahead.
#include "io/TextLines.h"

#include "base/Words.h"

namespace {
const size_t kChunk = 1 << 16;
}

TextLines::TextLines(const std::string& path, const std::string& label)
    : m_where(label + " " + path), m_in(path, label, kChunk) {}

TextLines::~TextLines() = default;

bool TextLines::Read(TextLine& line) {
    line.text.clear();
    if (!m_in.ReadLine(line.text)) return false;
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

const TextLine* TextLines::PeekNonBlank() {
    for (size_t i = 0;; i++) {
        const TextLine* p = Peek(i);
        if (!p || !IsBlankLine(p->text)) return p;
    }
}

bool TextLines::NextNonBlank(TextLine& line) {
    while (Next(line))
        if (!IsBlankLine(line.text)) return true;
    return false;
}
