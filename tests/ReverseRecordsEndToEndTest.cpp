// The binary on records that read a genome region backwards: the eve
// module's 200 bases as they are (UCSC's "_f" name, a plain region name, a
// bedtools "(.)" name) and reverse-complemented (UCSC's "_r" name, a
// bedtools "(-)" name) put the module and its sites at the same genome
// intervals and strands in the BED tracks.
#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RunBinary.h"
#include "TestUtil.h"

namespace reverse_records_end_to_end_test {

namespace fs = std::filesystem;

const fs::path kSourceDir = FEROLITH_SOURCE_DIR;

std::string EveSequence() {
    std::istringstream in(testutil::ReadFile((kSourceDir / "examples" / "eve" / "eve_upstream2000_dm3.fa").string()));
    std::string line, seq;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] != '>') seq += line;
    }
    return seq;
}

std::string ReverseComplement(const std::string& seq) {
    std::string rc(seq.rbegin(), seq.rend());
    for (char& c : rc) {
        switch (c) {
            case 'a': c = 't'; break;
            case 'c': c = 'g'; break;
            case 'g': c = 'c'; break;
            case 't': c = 'a'; break;
            case 'A': c = 'T'; break;
            case 'C': c = 'G'; break;
            case 'G': c = 'C'; break;
            case 'T': c = 'A'; break;
            default: break;
        }
    }
    return rc;
}

// The BED lines of one module (column 4 or 8 names it), without that name.
std::vector<std::string> LinesOf(const std::string& bed, const std::string& module, int column) {
    std::vector<std::string> lines;
    std::istringstream in(bed);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::istringstream cols(line);
        for (std::string c; std::getline(cols, c, '\t');) f.push_back(c);
        if (static_cast<int>(f.size()) < column || f[column - 1] != module) continue;
        lines.push_back(f[0] + "\t" + f[1] + "\t" + f[2] + (column == 8 ? "\t" + f[3] + "\t" + f[5] : ""));
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

TEST(ReverseRecords, ForwardAndReverseTwinsPutTheModuleAtTheSameGenomeInterval) {
    // Record bases 785..984 of chr2R:5864824-5866823 (counted from 1): the
    // eve module, chr2R 5865608..5865807 counted from 1.
    const std::string forward = EveSequence().substr(784, 200);
    ASSERT_EQ(forward.size(), 200u);
    const std::string reverse = ReverseComplement(forward);
    const struct {
        const char* forwardName;
        const char* reverseName;
    } cases[] = {
        {">NM_078946_up_200_chr2R_5865608_f chr2R:5865608-5865807",
         ">NM_078946_up_200_chr2R_5865608_r chr2R:5865608-5865807"},
        {">chr2R:5865608-5865807", ">NM_078946_up_200_chr2R_5865608_r chr2R:5865608-5865807"},
        {">chr2R:5865607-5865807(.)", ">chr2R:5865607-5865807(-)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.forwardName) + " / " + c.reverseName);
        testutil::TempDir dir("ferolith-reverse");
        testutil::WriteFile(dir.Path("twins.fa"),
                            std::string(c.forwardName) + "\n" + forward + "\n" + c.reverseName + "\n" + reverse + "\n");
        // A permissive x, so that each twin holds a module.
        testutil::RunResult r = testutil::RunInFolder(
            FEROLITH_BINARY,
            {"-i", "twins.fa", "-M", (kSourceDir / "examples" / "eve" / "eve_bcd_hb_kr_gt.jaspar2024.pwm").string(),
             "-K", "4", "-x", "0.5", "-o", "twins", "--bed", "m.bed", "--sites-bed", "s.bed"},
            dir);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string modules = testutil::ReadFile(dir.Path("m.bed"));
        const std::string sites = testutil::ReadFile(dir.Path("s.bed"));
        const std::vector<std::string> whole = {"chr2R\t5865607\t5865807"};
        EXPECT_EQ(LinesOf(modules, "module_1", 4), whole) << modules;
        EXPECT_EQ(LinesOf(modules, "module_2", 4), whole) << modules;
        // Every site of the forward twin lies, on the same genome strand, at
        // a site of the reverse twin (which decodes one more at its edge).
        const std::vector<std::string> f = LinesOf(sites, "module_1", 8), b = LinesOf(sites, "module_2", 8);
        ASSERT_EQ(f.size(), 3u) << sites;
        EXPECT_EQ(f[0], "chr2R\t5865619\t5865625\t1\t-");
        for (const std::string& site : f)
            EXPECT_NE(std::find(b.begin(), b.end(), site), b.end()) << site << " is not a site of the reverse twin\n"
                                                                   << sites;
    }
}

}  // namespace reverse_records_end_to_end_test
