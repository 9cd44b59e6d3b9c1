// Resource bounds: the built binary, run on inputs whose options ask for
// far more than the record or the matrix file can use, must size its
// memory by what is there, and must take time linear in the sites it
// reports:
// - a module window as long as the record (L >= n), with many matrices or
//   on a long record, holds no table of the window's score rows; a module
//   found in such a window costs only what decoding it needs;
// - a -K that the matrix file does not match is refused before anything
//   is sized from it;
// - a window holding hundreds of thousands of sites gets its site string
//   in linear time.
// Memory is asserted on the child's peak resident size (wait4), with an
// address-space limit as a guard; time with a processor-time limit, not a
// clock. Sanitizer builds and runs under valgrind have other memory sizes
// and run many times slower: they get smaller inputs, no memory limit or
// assertion, and generous time limits.
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RunBinary.h"
#include "TestUtil.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define FEROLITH_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define FEROLITH_SANITIZED 1
#endif
#endif
#ifndef FEROLITH_SANITIZED
#define FEROLITH_SANITIZED 0
#endif

namespace resource_bounds_test {

namespace fs = std::filesystem;

using Words = std::vector<std::string>;
using testutil::ChildSetup;
using testutil::ReadFile;
using testutil::RunResult;

// A sanitizer build, or a run under valgrind (whose preload libraries are
// in LD_PRELOAD of the test and of each child it traces).
bool Instrumented() {
    static const bool instrumented = FEROLITH_SANITIZED != 0 || [] {
        const char* preload = getenv("LD_PRELOAD");
        return preload && strstr(preload, "vgpreload");
    }();
    return instrumented;
}
constexpr long kMB = 1024;  // ru_maxrss counts KB

// A 20-base word and a matrix that all but requires it: 0.997 for the
// word's letter at each position, 0.001 for the others. Against the
// background of a record (random, or the word repeated) every occurrence
// of the word is a site, however small the weight a long window leaves a
// site.
const std::string kWord = "GCTAAAGACAATTACATAAC";

std::string SharpMatrix() {
    std::string text = ">" + std::to_string(kWord.size()) + "\n";
    for (char c : kWord)
        for (char letter : std::string("ACGT"))
            text += std::string(c == letter ? "997" : "1") + (letter == 'T' ? "\n" : "\t");
    return text;
}

// K matrices of width 1 that give every letter the same weight.
std::string FlatMatrices(int K) {
    std::string text;
    for (int k = 0; k < K; k++) text += ">1\n1\t1\t1\t1\n";
    return text;
}

// The minimal example's two matrices.
std::string TwoMatrices() {
    return ReadFile((fs::path(FEROLITH_SOURCE_DIR) / "examples" / "minimal" / "pwm.txt").string());
}

// Writes a FASTA file of one record of n bases, 60 a line, written as it
// is made so that the test process stays small: random bases from seed,
// with kWord at each position of planted; or, when seed is 0, kWord
// repeated.
void PutRecord(const fs::path& path, const std::string& name, long n, unsigned seed,
               const std::vector<long>& planted = {}) {
    std::ofstream out(path, std::ios::binary);
    out << '>' << name << '\n';
    std::mt19937 rng(seed);
    std::string line;
    size_t next = 0;
    for (long i = 0; i < n; i++) {
        char c = seed == 0 ? kWord[i % kWord.size()] : "ACGT"[rng() & 3];
        if (next < planted.size() && i >= planted[next]) {
            long offset = i - planted[next];
            if (offset < static_cast<long>(kWord.size())) c = kWord[offset];
            if (offset + 1 >= static_cast<long>(kWord.size())) next++;
        }
        line += c;
        if (line.size() == 60 || i + 1 == n) {
            out << line << '\n';
            line.clear();
        }
    }
    out.close();
    if (!out) throw std::runtime_error("can't write " + path.string());
}

// The site string of the given sites of matrix 1 on the forward strand.
std::string ForwardSites(const std::vector<long>& positions) {
    std::string text;
    for (long p : positions) text += "+1(" + std::to_string(p) + ")";
    return text;
}

// The module lines of a module file (those that start with '>').
std::vector<std::string> ModuleLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        if (text[at] == '>') lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

// The tab-separated fields of a line.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    size_t at = 0;
    for (;;) {
        size_t tab = line.find('\t', at);
        fields.push_back(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
        if (tab == std::string::npos) return fields;
        at = tab + 1;
    }
}

// The text after the last occurrence of key in text, up to the line end.
std::string After(const std::string& text, const std::string& key) {
    size_t at = text.rfind(key);
    if (at == std::string::npos) return "<no '" + key + "'>";
    at += key.size();
    return text.substr(at, text.find('\n', at) - at);
}

class ResourceBounds : public ::testing::Test {
protected:
    // Runs the binary in the work folder with two threads (so that the
    // helper threads, and their stacks and arenas, are the same on every
    // machine), under an address-space guard outside sanitizer builds.
    RunResult Run(const Words& args, ChildSetup setup = ChildSetup()) {
        if (!Instrumented()) setup.addressSpaceLimit = rlim_t(1) << 30;
        std::vector<std::string> words{FEROLITH_BINARY};
        words.insert(words.end(), args.begin(), args.end());
        words.insert(words.end(), {"--threads", "2"});
        return testutil::RunBinary(FEROLITH_BINARY, words, m_dir.Path(), m_dir.Path("stdout"), m_dir.Path("stderr"),
                                   setup);
    }

    // Checks the child's peak resident size against a bound in KB, when
    // not instrumented.
    static void ExpectPeakBelow(const RunResult& result, long boundKb) {
        if (Instrumented()) return;
        EXPECT_LT(result.maxRssKb, boundKb) << "peak resident size in KB (the test process's own resident size: "
                                            << ResidentKb() << " KB)";
    }
    // This process's resident size in KB, or -1.
    static long ResidentKb() {
        std::ifstream statm("/proc/self/statm");
        long pages = 0, resident = -1;
        if (!(statm >> pages >> resident)) return -1;
        return resident * (sysconf(_SC_PAGESIZE) / 1024);
    }

    fs::path Path(const std::string& name) const { return m_dir.Path(name); }
    std::string Result(const std::string& name) const { return ReadFile(m_dir.Path(name)); }
    void Put(const std::string& name, const std::string& bytes) const { testutil::WriteFile(m_dir.Path(name), bytes); }

    testutil::TempDir m_dir{"ferolith-bounds"};
};

// A module window at least as long as the record: what is sized follows
// the record and the modules found, not L, nor K times the window.
struct WindowCase {
    const char* name;
    std::string matrices;
    int K;
    long L;
    long n;                     // the record's length
    std::vector<long> planted;  // where kWord is planted in the random record
    int modules;                // the module total
    long peakBoundKb;           // the new scanner's peak is well below it
};

void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.name; }

class WindowBounds : public ResourceBounds, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(WindowBounds, SizesByTheRecordAndTheModulesFound) {
    const WindowCase& c = GetParam();
    Put("pwm.txt", c.matrices);
    PutRecord(Path("seq.fa"), "seq", c.n, 7, c.planted);
    RunResult run =
        Run({"-i", "seq.fa", "-M", "pwm.txt", "-K", std::to_string(c.K), "-L", std::to_string(c.L), "-o", "ex"});
    ASSERT_EQ(run.status, 0) << run.err;
    if (c.modules == 0)
        EXPECT_TRUE(testutil::IsNoModuleWarning(run.err)) << run.err;
    else
        EXPECT_EQ(run.err, "");
    ExpectPeakBelow(run, c.peakBoundKb);

    std::string modules = Result("ex_module.txt");
    EXPECT_EQ(After(modules, "# modules = "), std::to_string(c.modules));
    std::vector<std::string> lines = ModuleLines(modules);
    if (c.planted.empty()) {
        EXPECT_TRUE(lines.empty()) << lines[0];
        return;
    }
    // One module over the whole record, its sites the planted words.
    ASSERT_EQ(lines.size(), 1u);
    std::vector<std::string> fields = Fields(lines[0]);
    ASSERT_EQ(fields.size(), 4u) << lines[0];
    EXPECT_EQ(fields[0], ">seq");
    EXPECT_EQ(fields[1], "[0," + std::to_string(c.L) + "]");
    EXPECT_EQ(fields[3], ForwardSites(c.planted));
    EXPECT_EQ(After(Result("ex_motif1.txt"), " # of sites for motif 1 = "), std::to_string(c.planted.size()));
}

// The bounds: a few MB for the program, about 1.2 bytes a base for the
// record's letters and choice bits, 8 bytes a base of a found module's
// window for its decoding. The scanner that held the window's table of
// score rows needed 1.3 GB, 680 MB and 130 MB for the first rows (16 (2K
// + 1) bytes a row of the window). Instrumented, the cases are smaller.
std::vector<WindowCase> WindowCases() {
    const long longRecord = Instrumented() ? 2000000 : 10000000;
    const long moduleRecord = Instrumented() ? 500000 : 2000000;
    std::vector<long> planted;
    for (long p = 1234; p < moduleRecord - 100; p += moduleRecord / 10) planted.push_back(p);
    std::vector<WindowCase> cases = {
        {"ManyMatricesWindowOverRecord", FlatMatrices(10000), 10000, 8001, 8001, {}, 0, 48 * kMB},
        {"LargestLOnLongRecord", TwoMatrices(), 2, 2147483647, longRecord, {}, 0, 64 * kMB},
        {"ModuleFoundInWindowOfWholeRecord", SharpMatrix(), 1, moduleRecord, moduleRecord, planted, 1, 48 * kMB},
    };
    if (Instrumented()) {  // fewer matrices, still 0.8 K < L = n
        cases[0].matrices = FlatMatrices(2000);
        cases[0].K = 2000;
        cases[0].L = cases[0].n = 1601;
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowBounds, ::testing::ValuesIn(WindowCases()),
                         [](const ::testing::TestParamInfo<WindowCase>& info) { return info.param.name; });

// A -K that the matrix file doesn't match is refused in one line before
// anything is sized from it: the run changes no file and stays small (the
// scanner that sized its arrays from -K first took 1.15 GB for -K
// 100000000, and zero-filled 24 GiB for -K 2147483647).
TEST_F(ResourceBounds, HugeKIsRefusedBeforeAnythingIsSized) {
    struct Case {
        Words matrixWords;
        const char* K;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"-M", "pwm.txt"}, "100000000", "weight-matrix file pwm.txt holds 2 matrices, but -K is 100000000"},
        {{"-M", "pwm.txt"}, "2147483647", "weight-matrix file pwm.txt holds 2 matrices, but -K is 2147483647"},
        {{"--motifs", "pwm.txt"}, "2147483647", "--motifs gives 2 matrices, but -K is 2147483647"},
    };
    Put("pwm.txt", TwoMatrices());
    PutRecord(Path("seq.fa"), "seq", 1000, 3);
    ChildSetup setup;
    setup.cpuSecondsLimit = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Words args = {"-i", "seq.fa", "-K", c.K, "-L", c.K, "-o", "ex"};
        args.insert(args.end(), c.matrixWords.begin(), c.matrixWords.end());
        RunResult run = Run(args, setup);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "Ferolith: " + c.message + "\n");
        ExpectPeakBelow(run, 32 * kMB);
        EXPECT_FALSE(fs::exists(Path("ex_module.txt")));
    }
}

// A tandem repeat of kWord scanned with L equal to its length: one module
// of n / 20 sites. Building its site string by putting each site in front
// of the string so far took 15.9 s for 7.68 Mb; in linear time the whole
// run takes about a second (release), far inside the processor-time limit.
TEST_F(ResourceBounds, SiteStringOfAWindowFullOfSitesIsLinear) {
    const long n = Instrumented() ? 1000000 : 8000000;
    Put("pwm.txt", SharpMatrix());
    PutRecord(Path("rep.fa"), "rep", n, 0);
    ChildSetup setup;
    setup.cpuSecondsLimit = Instrumented() ? 300 : 20;
    RunResult run = Run({"-i", "rep.fa", "-M", "pwm.txt", "-K", "1", "-L", std::to_string(n), "-o", "ex"}, setup);
    ASSERT_EQ(run.status, 0) << "status 152 is SIGXCPU: " << run.err;
    EXPECT_EQ(run.err, "");

    std::string modules = Result("ex_module.txt");
    EXPECT_EQ(After(modules, "# modules = "), "1");
    std::vector<std::string> lines = ModuleLines(modules);
    ASSERT_EQ(lines.size(), 1u);
    std::vector<std::string> fields = Fields(lines[0]);
    ASSERT_EQ(fields.size(), 4u);
    EXPECT_EQ(fields[1], "[0," + std::to_string(n) + "]");
    std::vector<long> sites;
    for (long p = 0; p < n; p += kWord.size()) sites.push_back(p);
    EXPECT_EQ(fields[3].size(), ForwardSites(sites).size());
    EXPECT_TRUE(fields[3] == ForwardSites(sites)) << "not the " << sites.size() << " sites +1(20i)";
    EXPECT_EQ(After(Result("ex_motif1.txt"), " # of sites for motif 1 = "), std::to_string(sites.size()));
}

}  // namespace resource_bounds_test
