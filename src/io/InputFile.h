// InputFile: the bytes of an input file, read in large chunks. A file
// that begins with the two gzip magic bytes is decompressed member after
// member (as bgzip writes them); after the last member only zero bytes
// (padding) may follow. Other data after a member, a damaged stream and a
// stream cut short are errors, each naming the file. Works on pipes too:
// the file is never sought.
#ifndef FEROLITH_IO_INPUTFILE_H
#define FEROLITH_IO_INPUTFILE_H

#include <zlib.h>

#include <cstddef>
#include <exception>
#include <string>
#include <vector>

class InputFile {
public:
    // Opens path; what names the kind of file in messages ("sequence
    // file"). Throws when the file can't be opened or is a folder.
    InputFile(const std::string& path, const std::string& what);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // Puts up to cap bytes of the (decompressed) data into buf and returns
    // their number, 0 once they have ended; a UTF-8 byte-order mark at the
    // start of the data is dropped. A fault throws once the bytes before it
    // have been handed out.
    size_t Read(unsigned char* buf, size_t cap);

    // Bytes of the file (compressed ones for a gzip file) that the data
    // handed out so far came from: those read, less those held back.
    long long BytesUsed() const { return m_rawBytes - static_cast<long long>(RawAvailable()); }

private:
    enum class State { Plain, InMember, AfterMember, Padding, Done };

    bool FillRaw();  // more raw bytes into m_in; false at the end of the file
    size_t RawAvailable() const { return m_inEnd - m_inPos; }
    // Read without the byte-order mark: cap bytes unless the data end.
    size_t ReadData(unsigned char* buf, size_t cap);
    // Add to got the bytes they put into buf, up to cap; throw on a fault.
    void ReadPlain(unsigned char* buf, size_t cap, size_t& got);
    void ReadGzip(unsigned char* buf, size_t cap, size_t& got);
    [[noreturn]] void Fail(const std::string& why) const;

    std::string m_path;
    std::string m_what;
    int m_fd = -1;
    std::vector<unsigned char> m_in;  // raw bytes read but not yet used
    size_t m_inPos = 0;
    size_t m_inEnd = 0;
    bool m_rawEof = false;
    long long m_rawBytes = 0;
    bool m_atStart = true;  // nothing handed out yet: a byte-order mark may come
    State m_state = State::Plain;
    z_stream m_z{};
    bool m_zReady = false;
    std::exception_ptr m_pendingError;  // a fault met after some bytes were handed out
};

#endif
