// The FASTA reader: record boundaries, names, letters, long lines across
// its read chunks, gzip input (also several members), damaged input and
// data after a gzip stream, a byte-order mark, ambiguity and lower-case
// letters read as N, the count of bytes read, the bound on a record's
// length, and the refusal of inputs that are not DNA or hold no letter.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <climits>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "TestUtil.h"
#include "io/FastaReader.h"

namespace fasta_reader_test {

using testutil::Gzip;

using Records = std::vector<std::pair<std::string, std::string>>;

Records ReadAll(const std::string& path, size_t maxLength = INT_MAX) {
    FastaReader reader(path, maxLength);
    Records out;
    std::string name = "stale";
    CString seq;
    seq = "stale";
    while (reader.ReadRecord(name, seq)) {
        out.emplace_back(name, std::string(seq.m_pBuf ? seq.m_pBuf : "", seq.GetLength()));
        if (out.size() > 100000) {
            ADD_FAILURE() << "the reader does not stop";
            break;
        }
    }
    EXPECT_FALSE(reader.ReadRecord(name, seq)) << "a finished reader stays finished";
    return out;
}

// What the reader must make of a file, worked out line by line.
Records ParseByLines(const std::string& text) {
    Records out;
    bool haveHeader = false;
    std::string name, seq;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t lf = text.find('\n', pos);
        size_t end = lf == std::string::npos ? text.size() : lf;
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line[0] == '>') {
            if (haveHeader) out.emplace_back(name, seq);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            name = line;
            seq.clear();
            haveHeader = true;
            continue;
        }
        for (char c : line) {
            if (c >= 'a' && c <= 'z')
                seq += static_cast<char>(c - 'a' + 'A');
            else if (c >= 'A' && c <= 'Z')
                seq += c;
            else
                break;
        }
    }
    out.emplace_back(haveHeader ? name : std::string(), seq);
    return out;
}

struct Case {
    const char* what;
    std::string content;
    Records expected;
};

const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        {"three records in file order", ">a\nAC\nGT\n>b\nTT\n>c\nG\n", {{">a", "ACGT"}, {">b", "TT"}, {">c", "G"}}},
        {"the name is the whole header line with its '>'", ">chr1 promoter\nACGT\n", {{">chr1 promoter", "ACGT"}}},
        {"CRLF line ends", ">chr1 x\r\nAC\r\nGT\r\n>two\r\n\r\nTT\r\n", {{">chr1 x", "ACGT"}, {">two", "TT"}}},
        {"a last header without a line feed keeps its last character", ">a\nAC\n>last", {{">a", "AC"}, {">last", ""}}},
        {"a last sequence line without a line feed", ">a\nAC\nGTN", {{">a", "ACGTN"}}},
        {"a header that is only '>'", ">\nAC\n", {{">", "AC"}}},
        {"lower case is raised; every letter is a base", ">s\nacgtn\nACGT\nRyKmxz\n", {{">s", "ACGTNACGTRYKMXZ"}}},
        {"a line is cut at its first non-letter", ">s\nACGT ACGT\nACG1T\n ACGT\n\nAC>GT\nTT\n", {{">s", "ACGTACGACTT"}}},
        {"lines before the first header are dropped", "ACGT\nTT\n>a\nGG\n", {{">a", "GG"}}},
        {"a file without header is one record with an empty name", "acgt\nTT\n", {{"", "ACGTTT"}}},
        {"empty records, also before the first with letters", ">a\n>b\nAC\n>c\n", {{">a", ""}, {">b", "AC"}, {">c", ""}}},
        {"a '>' inside a line is not a header", ">a\nAC\n >b\nGT\n", {{">a", "ACGT"}}},
    };
    return cases;
}

TEST(FastaReader, RecordsNamesAndLetters) {
    testutil::TempDir dir;
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ReadAll(testutil::WriteFile(dir.Path("in.fa"), c.content)), c.expected);
        EXPECT_EQ(ParseByLines(c.content), c.expected) << "the line-by-line model disagrees with the case";
    }
}

TEST(FastaReader, LongLinesAreReadWhole) {
    testutil::TempDir dir;
    std::string longName = ">" + std::string(12000, 'h') + " end";
    std::string longLine;
    for (int i = 0; i < 25000; i++) longLine += "ACGT"[i % 4];
    std::string content = longName + "\n" + longLine + "\n" + "AC\n>next\nT\n";
    Records got = ReadAll(testutil::WriteFile(dir.Path("long.fa"), content));
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].first, longName);
    EXPECT_EQ(got[0].second, longLine + "AC");
    EXPECT_EQ(got[1], std::make_pair(std::string(">next"), std::string("T")));
}

// A few megabytes of mixed lines, some longer than the reader's chunks, so
// that headers, line ends, CRLF and cut points fall on chunk boundaries.
std::string MixedFile(unsigned seed) {
    std::mt19937 rng(seed);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const std::string letters = "ACGTNacgtnRYK";
    std::string out;
    while (out.size() < 3500000) {
        int kind = pick(10);
        int len = pick(8) == 0 ? 100000 + pick(1500000) : pick(300);
        if (kind == 0) {
            out += '>';
            for (int i = 0; i < len; i++) out += static_cast<char>('a' + pick(26));
        } else {
            for (int i = 0; i < len; i++) out += letters[pick(static_cast<int>(letters.size()))];
            if (pick(4) == 0) out += " 12 tail" + std::string(pick(3000), 'x');
        }
        out += pick(3) == 0 ? "\r\n" : "\n";
    }
    return out;
}

TEST(FastaReader, ChunkBoundariesDoNotMatter) {
    testutil::TempDir dir;
    for (unsigned seed : {1u, 2u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::string content = MixedFile(seed);
        Records expected = ParseByLines(content);
        Records got = ReadAll(testutil::WriteFile(dir.Path("mixed.fa"), content));
        ASSERT_EQ(got.size(), expected.size());
        for (size_t r = 0; r < got.size(); r++) {
            EXPECT_EQ(got[r].first, expected[r].first) << "name of record " << r;
            EXPECT_EQ(got[r].second, expected[r].second) << "letters of record " << r;
        }
        std::string gz = dir.Path("mixed.fa.gz");
        testutil::WriteFile(gz, Gzip(content));
        EXPECT_TRUE(ReadAll(gz) == expected) << "the gzip copy reads differently";
    }
}

TEST(FastaReader, GzipInput) {
    testutil::TempDir dir;
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.what);
        std::string path = dir.Path("in.fa.gz");
        testutil::WriteFile(path, Gzip(c.content));
        EXPECT_EQ(ReadAll(path), c.expected);
    }
}

TEST(FastaReader, ConcatenatedGzipMembersReadAsOneFile) {
    testutil::TempDir dir;
    std::string path = dir.Path("two.fa.gz");
    // The member boundary falls inside a sequence line of the first record.
    testutil::WriteFile(path, Gzip(">a first\nAC") + Gzip("gt\n>b\nTT\n"));
    Records expected = {{">a first", "ACGT"}, {">b", "TT"}};
    EXPECT_EQ(ReadAll(path), expected);
}

TEST(FastaReader, TruncatedGzipIsAnError) {
    testutil::TempDir dir;
    std::mt19937 rng(7);
    std::string content = ">r\n";
    for (int i = 0; i < 400000; i++) {
        content += "ACGT"[rng() % 4];
        if (i % 60 == 59) content += '\n';
    }
    std::string whole = dir.Path("whole.fa.gz");
    testutil::WriteFile(whole, Gzip(content));
    std::string bytes = testutil::ReadFile(whole);
    ASSERT_GT(bytes.size(), 1000u);
    EXPECT_EQ(ReadAll(whole), ParseByLines(content));

    struct Cut {
        const char* what;
        size_t keep;
    } cuts[] = {{"cut in the middle", bytes.size() / 2}, {"trailer cut short", bytes.size() - 4}};
    for (const Cut& cut : cuts) {
        SCOPED_TRACE(cut.what);
        std::string path = testutil::WriteFile(dir.Path("cut.fa.gz"), bytes.substr(0, cut.keep));
        try {
            ReadAll(path);
            ADD_FAILURE() << "a truncated gzip file was read without an error";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
    }
}

// After the last gzip member only zero padding may follow; anything else
// (a plain FASTA file appended to a compressed one) is an error naming the
// file, after the records that ended before it.
TEST(FastaReader, DataAfterTheGzipStream) {
    testutil::TempDir dir;
    const std::string first = Gzip(">a\nAC\n>b\nGG\n");
    const std::string second = Gzip(">c\nTT\n");
    const std::string zeros(300000, '\0');  // longer than a read chunk
    const Records all = {{">a", "AC"}, {">b", "GG"}, {">c", "TT"}};
    const Records beforeGarbage = {{">a", "AC"}};
    struct {
        const char* what;
        std::string bytes;
        bool accepted;
    } const cases[] = {
        {"two members", first + second, true},
        {"two members and zero padding", first + second + zeros, true},
        {"plain text after a member", first + ">c\nTT\n", false},
        {"plain text after two members", first + second + ">d\nAA\n", false},
        {"zero padding, then other data", first + second + zeros + "x", false},
        {"a single byte after a member", first + second + "\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string path = testutil::WriteFile(dir.Path("all.fa.gz"), c.bytes);
        if (c.accepted) {
            EXPECT_EQ(ReadAll(path), all);
            continue;
        }
        FastaReader reader(path);
        Records got;
        std::string name;
        CString seq;
        try {
            while (reader.ReadRecord(name, seq)) got.emplace_back(name, std::string(seq.m_pBuf ? seq.m_pBuf : "", seq.GetLength()));
            ADD_FAILURE() << "the data after the gzip stream were accepted";
        } catch (const std::runtime_error& e) {
            std::string msg = e.what();
            EXPECT_NE(msg.find(path), std::string::npos) << msg;
            EXPECT_NE(msg.find("trailing garbage"), std::string::npos) << msg;
        }
        // Record b (or c) ends with the first member: its end is only
        // known once the data after it have been looked at.
        Records expected = c.bytes.compare(0, first.size() + second.size(), first + second) == 0
                               ? Records{{">a", "AC"}, {">b", "GG"}}
                               : beforeGarbage;
        EXPECT_EQ(got, expected);
    }
}

// A UTF-8 byte-order mark at the start of the text is not part of it.
TEST(FastaReader, BytesReadCountsTheFileAsItIsRead) {
    // Records of more than one read chunk each, plain and compressed: the
    // count never falls, is part of the file after the first record and
    // the whole file at the end.
    testutil::TempDir dir;
    std::mt19937 rng(5);
    std::string text;
    for (int r = 0; r < 4; r++) {
        text += ">r" + std::to_string(r) + "\n";
        for (int i = 0; i < 1500000; i++) text += "ACGT"[rng() % 4];
        text += "\n";
    }
    for (const std::string& bytes : {text, Gzip(text)}) {
        std::string path = testutil::WriteFile(dir.Path("in.fa"), bytes);
        const long long size = static_cast<long long>(bytes.size());
        FastaReader reader(path);
        std::string name;
        CString seq;
        long long before = 0;
        int records = 0;
        while (reader.ReadRecord(name, seq)) {
            records++;
            EXPECT_GE(reader.BytesRead(), before) << "record " << records;
            if (records == 1) {
                EXPECT_GT(reader.BytesRead(), 0);
                EXPECT_LT(reader.BytesRead(), size);
            }
            before = reader.BytesRead();
        }
        EXPECT_EQ(records, 4);
        EXPECT_EQ(reader.BytesRead(), size);
    }
}

TEST(FastaReader, ByteOrderMarkIsSkipped) {
    testutil::TempDir dir;
    const std::string bom = "\xEF\xBB\xBF";
    struct {
        const char* what;
        std::string content;
        Records expected;
    } const cases[] = {
        {"before the first header", bom + ">a\nAC\n>b\nGT\n", {{">a", "AC"}, {">b", "GT"}}},
        {"in a file without header", bom + "acgt\n", {{"", "ACGT"}}},
        {"only at the very start", ">a\n" + bom + "AC\n>b\nT\n", {{">a", ""}, {">b", "T"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ReadAll(testutil::WriteFile(dir.Path("bom.fa"), c.content)), c.expected);
        std::string gz = dir.Path("bom.fa.gz");
        testutil::WriteFile(gz, Gzip(c.content));
        EXPECT_EQ(ReadAll(gz), c.expected) << "gzip";
    }
}

TEST(FastaReader, AmbiguousLettersAsN) {
    testutil::TempDir dir;
    std::string path = testutil::WriteFile(dir.Path("iupac.fa"), ">s RYKM\nacgtnRYKMSW\nbdhvuXz-AC\nTG\n");
    for (bool on : {false, true}) {
        SCOPED_TRACE(on ? "as N" : "kept");
        FastaReader reader(path);
        reader.SetAmbiguousAsN(on);
        std::string name;
        CString seq;
        ASSERT_TRUE(reader.ReadRecord(name, seq));
        EXPECT_EQ(name, ">s RYKM") << "the name is never changed";
        EXPECT_EQ(std::string(seq.m_pBuf), on ? "ACGT" + std::string(14, 'N') + "TG" : "ACGTNRYKMSWBDHVUXZTG");
    }
}

// Soft-masked (lower-case) letters read as N with the mask on, alone and
// with ambiguity letters as N.
TEST(FastaReader, LowercaseMaskedAsN) {
    testutil::TempDir dir;
    std::string path = testutil::WriteFile(dir.Path("soft.fa"), ">s acgt\nACgtnNRyKm\nxZ\n");
    struct {
        bool ambiguous, mask;
        const char* expected;
    } const cases[] = {
        {false, false, "ACGTNNRYKMXZ"},
        {false, true, "ACNNNNRNKNNZ"},
        {true, false, "ACGTNNNNNNNN"},
        {true, true, "ACNNNNNNNNNN"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.ambiguous ? "ambiguous as N, " : "") + (c.mask ? "masked" : "unmasked"));
        FastaReader reader(path);
        reader.SetMaskLowercase(c.mask);
        reader.SetAmbiguousAsN(c.ambiguous);
        std::string name;
        CString seq;
        ASSERT_TRUE(reader.ReadRecord(name, seq));
        EXPECT_EQ(name, ">s acgt");
        EXPECT_EQ(std::string(seq.m_pBuf), c.expected);
    }
}

// BytesRead counts the file's bytes as the reader gets through them: all
// of them at the end, plain or gzip, and inside a record while it is
// still being read (here, a record whose end has not reached a pipe yet).
TEST(FastaReader, BytesReadFollowsTheReading) {
    testutil::TempDir dir;
    std::string line(60, 'A');
    std::string record;
    for (int i = 0; i < 50000; i++) record += line + "\n";  // about 3 MB
    std::string text = ">a\n" + record + ">b\n" + record;
    std::string plain = testutil::WriteFile(dir.Path("big.fa"), text);
    std::string gz = testutil::WriteFile(dir.Path("big.fa.gz"), Gzip(text));
    for (const std::string& path : {plain, gz}) {
        SCOPED_TRACE(path);
        long long size = static_cast<long long>(testutil::ReadFile(path).size());
        FastaReader reader(path);
        std::string name;
        CString seq;
        ASSERT_TRUE(reader.ReadRecord(name, seq));
        long long first = reader.BytesRead();
        EXPECT_GT(first, size / 4);
        EXPECT_LT(first, size * 3 / 4);
        ASSERT_TRUE(reader.ReadRecord(name, seq));
        EXPECT_EQ(reader.BytesRead(), size);
    }

    // Through a pipe, the first record's end held back until the count,
    // asked from another thread, shows the first megabyte read.
    std::string fifo = dir.Path("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    size_t held = text.size() / 4;  // inside the first record
    std::atomic<bool> go{false};
    std::thread writer([&] {
        std::ofstream out(fifo, std::ios::binary);
        out << text.substr(0, text.size() - held) << std::flush;
        while (!go) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        out << text.substr(text.size() - held);
    });
    std::atomic<FastaReader*> open{nullptr};
    Records got;
    std::thread reading([&] {
        FastaReader reader(fifo);
        open = &reader;
        std::string name;
        CString seq;
        while (reader.ReadRecord(name, seq)) got.emplace_back(name, std::string(seq.m_pBuf, seq.GetLength()));
    });
    // Waits for the event (the count past the first megabyte while the
    // record's end is held back); the deadline only keeps a broken reader
    // from hanging the suite.
    long long midway = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (midway < (1 << 20) && std::chrono::steady_clock::now() < deadline) {
        if (FastaReader* r = open.load()) midway = r->BytesRead();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    go = true;
    reading.join();
    writer.join();
    EXPECT_GE(midway, 1 << 20) << "the count stood still inside the record";
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].second.size(), 3000000u);
}

TEST(FastaReader, MissingFileOrFolderIsAnError) {
    testutil::TempDir dir;
    std::string missing = dir.Path("missing.fa");
    try {
        FastaReader reader(missing);
        ADD_FAILURE() << "a missing file was opened";
    } catch (const std::runtime_error& e) {
        std::string msg = e.what();
        EXPECT_NE(msg.find(missing), std::string::npos) << msg;
        EXPECT_NE(msg.find("No such file or directory"), std::string::npos) << msg;
    }
    EXPECT_THROW(ReadAll(dir.Path()), std::runtime_error);
}

TEST(FastaReader, MaxLengthRefusesAnOverlongRecord) {
    testutil::TempDir dir;
    // Exactly the bound is fine, across lines and records.
    std::string fits = testutil::WriteFile(dir.Path("fits.fa"), ">a\nACG\nTT\n>b\nACGTA\n");
    Records expected = {{">a", "ACGTT"}, {">b", "ACGTA"}};
    EXPECT_EQ(ReadAll(fits, 5), expected);

    struct Over {
        const char* what;
        const char* content;
    } overs[] = {{"second record", ">a\nAC\n>b\nACG\nTTT\n"}, {"record without header", "ACGTAC\n"},
                 {"one long line", ">a\nACGTACGTACGT\n"}};
    for (const Over& o : overs) {
        SCOPED_TRACE(o.what);
        std::string path = testutil::WriteFile(dir.Path("over.fa"), o.content);
        try {
            ReadAll(path, 5);
            ADD_FAILURE() << "a record over the bound was accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
    }
}

std::string LowerCase(std::string s) {
    for (char& c : s) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return s;
}

// The error reading path ends in, with the records read before it; empty
// when every record was read.
std::string ReadUntilError(const std::string& path, Records& got) {
    try {
        FastaReader reader(path);
        std::string name;
        CString seq;
        while (reader.ReadRecord(name, seq)) got.emplace_back(name, std::string(seq.m_pBuf ? seq.m_pBuf : "", seq.GetLength()));
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

// An input without a single letter is refused before any record is given,
// plain or gzip, naming the file and its records.
TEST(FastaReader, InputWithoutLettersIsRefused) {
    testutil::TempDir dir;
    const std::string bom = "\xEF\xBB\xBF";
    struct {
        const char* what;
        std::string content;
        std::string mention;
    } const cases[] = {
        {"an empty file", "", "no header line and no letters"},
        {"one empty line", "\n", "no header line and no letters"},
        {"a byte-order mark alone", bom, "no header line and no letters"},
        {"lines without letters", "12 34\n--\n", "no header line and no letters"},
        {"one header", ">only\n", "record >only has a header line only"},
        {"headers only", ">a\n\n>b x\n>c\n", "its 3 records, >a to >c, have header lines only"},
        {"letters after a byte-order mark that is not at the start", ">a\n" + bom + "AC\n", "record >a has"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (bool gzip : {false, true}) {
            std::string path = testutil::WriteFile(dir.Path(gzip ? "none.fa.gz" : "none.fa"), gzip ? Gzip(c.content) : c.content);
            Records got;
            std::string error = ReadUntilError(path, got);
            EXPECT_EQ(error.rfind("sequence file " + path + " holds no sequence: ", 0), 0u) << error;
            EXPECT_NE(error.find(c.mention), std::string::npos) << error;
            EXPECT_TRUE(got.empty()) << "a record was given before the refusal";
        }
    }
}

// A record mostly of letters no nucleotide code uses (a protein, text) is
// refused when it has been read, after the records before it; DNA with
// IUPAC codes, N runs, X, lower case, gaps or a stray letter passes.
TEST(FastaReader, RecordThatIsNotDnaIsRefused) {
    testutil::TempDir dir;
    const std::string protein = "MVLSPADKTNVKAAWGKVGAHAGEYGAEALERMFLSFPTTKTYFPHFDLSHGSAQVKGHGKKVADALTNAVAHV";
    struct {
        const char* what;
        std::string content;
        size_t before;       // records given before the refusal
        std::string record;  // the record refused; empty: none is
    } const cases[] = {
        {"a protein", ">sp|P69905|HBA_HUMAN\n" + protein + "\n", 0, "record >sp|P69905|HBA_HUMAN is not DNA"},
        {"a protein in lower case", ">p\n" + LowerCase(protein) + "\n", 0, "record >p is not DNA"},
        {"a protein after DNA", ">a\nACGT\n>b\n\n>p\n" + protein + "\n>c\nACGT\n", 2, "record >p is not DNA"},
        {"text without a header", "Dear colleague, please find the file\n", 0, "the record without a header line"},
        {"2 of 20 letters foreign", ">s\nACGTACGTACGTACGTACEF\n", 0, "record >s is not DNA: 2 of its 20 letters (10 %)"},
        {"1 of 20 letters foreign", ">s\nACGTACGTACGTACGTACGE\n", 0, ""},
        {"every IUPAC code, U and X", ">s\nACGTURYSWKMBDHVNX\nacgturyswkmbdhvnx\n", 0, ""},
        {"N runs, gaps and stops", ">s\nNNNNNNNNNN\nAC-GT*\nAC*\n", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string path = testutil::WriteFile(dir.Path("in.fa"), c.content);
        Records got;
        std::string error = ReadUntilError(path, got);
        if (c.record.empty()) {
            EXPECT_EQ(error, "");
            continue;
        }
        EXPECT_EQ(error.rfind("sequence file " + path + ": " + c.record, 0), 0u) << error;
        EXPECT_NE(error.find("letters no nucleotide code uses"), std::string::npos) << error;
        EXPECT_EQ(got.size(), c.before);
    }
}

// The letters of each record as the file has them, also of records held
// back while the file had shown no letter yet.
TEST(FastaReader, RecordLettersCountTheFilesCase) {
    testutil::TempDir dir;
    std::string path = testutil::WriteFile(dir.Path("in.fa"), "ac\n>a\n>b\nacGTACGTAC\nnnE\n>c\nACGT\n");
    FastaReader reader(path);
    reader.SetMaskLowercase(true);
    std::string name;
    CString seq;
    std::vector<std::vector<long long>> tallies;
    while (reader.ReadRecord(name, seq)) {
        const LetterTally& t = reader.RecordLetters();
        tallies.push_back({t.letters, t.lower, t.foreign});
    }
    EXPECT_EQ(tallies, (std::vector<std::vector<long long>>{{0, 0, 0}, {13, 4, 1}, {4, 0, 0}}));
}

}  // namespace fasta_reader_test
