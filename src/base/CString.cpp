#include "CString.h"

#include <cstring>

CString::CString() : m_pBuf(nullptr), m_nLen(0) {}

CString::CString(const CString& other) : m_pBuf(nullptr), m_nLen(0) {
    Assign(other.m_pBuf, other.m_nLen);
}

CString::CString(char ch) : m_pBuf(nullptr), m_nLen(0) { Assign(&ch, 1); }

CString::~CString() {
    delete[] m_pBuf;
    m_pBuf = nullptr;
}

void CString::Assign(const char* text, int len) {
    char* buf = new char[len + 1];
    if (len > 0) memcpy(buf, text, len);
    buf[len] = '\0';
    delete[] m_pBuf;
    m_pBuf = buf;
    m_nLen = len;
}

CString CString::Make(const char* text, int len) {
    CString result;
    result.Assign(text, len);
    return result;
}

CString CString::operator+(const CString& right) const {
    CString result;
    result.m_nLen = m_nLen + right.m_nLen;
    result.m_pBuf = new char[result.m_nLen + 1];
    if (m_nLen > 0) memcpy(result.m_pBuf, m_pBuf, m_nLen);
    if (right.m_nLen > 0) memcpy(result.m_pBuf + m_nLen, right.m_pBuf, right.m_nLen);
    result.m_pBuf[result.m_nLen] = '\0';
    return result;
}

CString CString::operator+(const char* text) const {
    CString right;
    right.Assign(text, static_cast<int>(strlen(text)));
    return *this + right;
}

CString& CString::operator=(const CString& source) {
    if (&source != this) Assign(source.m_pBuf, source.m_nLen);
    return *this;
}

CString& CString::operator=(const char* text) {
    Assign(text, static_cast<int>(strlen(text)));
    return *this;
}

CString& CString::operator=(char ch) {
    Assign(&ch, 1);
    return *this;
}

int CString::operator==(const CString& other) const {
    if (m_nLen != other.m_nLen) return 0;
    if (m_nLen == 0) return 1;
    return memcmp(m_pBuf, other.m_pBuf, m_nLen) == 0 ? 1 : 0;
}

CString CString::Left(int n) const {
    if (n > m_nLen) n = m_nLen;
    return Make(m_pBuf, n);
}

CString CString::Right(int n) const {
    if (n > m_nLen) n = m_nLen;
    return Make(m_pBuf ? m_pBuf + (m_nLen - n) : nullptr, n);
}

CString CString::Mid(int start, int n) const {
    if (m_nLen == 0) return *this;  // nothing to cut from
    if (start < 0) start = 0;
    if (start >= m_nLen) start = m_nLen - 1;
    if (start + n > m_nLen) return *this;
    return Make(m_pBuf + start, n);
}

void CString::Mid(int start, int n, CString* target) const {
    target->Assign(m_pBuf + start, n);
}

void CString::SetAt(int pos, char ch) {
    if (pos >= 0 && pos < m_nLen) m_pBuf[pos] = ch;
}

int CString::Find(const char* pattern) const { return Find(pattern, 0); }

int CString::Find(const char* pattern, int from) const {
    CString p;
    p = pattern;
    return Find(p, from);
}

int CString::Find(const CString& pattern) const { return Find(pattern, 0); }

int CString::Find(const CString& pattern, int from) const {
    int m = pattern.m_nLen;
    if (from + m > m_nLen) return -1;
    for (int i = 0; i <= m_nLen - m - from; i++) {
        if (Mid(from + i, m) == pattern) return from + i;
    }
    return -1;
}
