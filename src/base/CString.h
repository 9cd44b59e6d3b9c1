// CString: the counted, heap-backed string that holds every text of the
// scanner (file names, FASTA names and sequences, matrix lines, site words).
// A plain value type: every copy, cut or concatenation owns a buffer of its
// own, sized exactly to its text plus one zero byte; nothing is shared.
// A sequence being read grows in place (Extend), by reallocation that the
// C library does without copying for large buffers, so a long record is
// never held twice while it is read; moving a string hands its buffer over.
#ifndef FEROLITH_BASE_CSTRING_H
#define FEROLITH_BASE_CSTRING_H

#include <cstddef>

class CString {
public:
    char* m_pBuf;  // null, or m_nLen + 1 bytes ending in a zero byte
    int m_nLen;    // number of characters

    CString();
    CString(const CString& other);
    CString(CString&& other) noexcept;
    explicit CString(char ch);
    ~CString();

    CString operator+(const CString& right) const;
    CString operator+(const char* text) const;
    CString& operator=(const CString& source);
    CString& operator=(CString&& source) noexcept;
    CString& operator=(const char* text);
    CString& operator=(char ch);
    int operator==(const CString& other) const;
    char operator[](int pos) const { return m_pBuf[pos]; }

    int GetLength() const { return m_nLen; }
    CString Left(int n) const;
    CString Right(int n) const;
    CString Mid(int start, int n) const;
    void Mid(int start, int n, CString* target) const;
    void SetAt(int pos, char ch);
    int Find(const char* pattern) const;
    int Find(const char* pattern, int from) const;
    int Find(const CString& pattern) const;
    int Find(const CString& pattern, int from) const;

    // Lengthens the string by count characters and returns where they go;
    // the caller fills them. The buffer may then hold spare room.
    char* Extend(int count);
    // Makes the string empty, keeping no buffer.
    void Empty();
    void Swap(CString& other) noexcept;

private:
    size_t m_nCapacity = 0;  // bytes of m_pBuf, zero byte included
    // Replaces the text by a copy of len bytes (the caller's bytes may be
    // anywhere but inside this string's own buffer).
    void Assign(const char* text, int len);
    // A new string holding len bytes of text.
    static CString Make(const char* text, int len);
};

#endif
