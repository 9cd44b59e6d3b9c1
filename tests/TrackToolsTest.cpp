// The track outputs as the tools people use them with read them: bedtools
// sorts and intersects the BED files (the eve module with the known stripe
// 2 enhancer), bgzip and tabix compress and index the sorted BED, and
// genometools' validator accepts the GFF3 with its Sequence Ontology types.
// Skipped when a tool is not installed, unless FEROLITH_REQUIRE_TOOLS is
// set (the CI step that installs them sets it).
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RunBinary.h"
#include "TestUtil.h"
#include "TrackFixture.h"
#include "output/BedWriter.h"
#include "output/Gff3Writer.h"

namespace track_tools_test {

using testutil::ReadFile;
using testutil::RunResult;
using testutil::TempDir;

// The tool's path from PATH, or "" when it is not installed.
std::string FindTool(const std::string& name) {
    const char* path = getenv("PATH");
    std::stringstream folders(path ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return "";
}

#define NEED_TOOL(var, name)                                                              \
    const std::string var = FindTool(name);                                               \
    if (var.empty()) {                                                                    \
        if (getenv("FEROLITH_REQUIRE_TOOLS")) FAIL() << name << " is not installed";      \
        GTEST_SKIP() << name << " is not installed";                                      \
    }

// Runs a tool in dir; its standard output goes to the file out there.
RunResult Tool(const TempDir& dir, const std::string& tool, std::vector<std::string> args,
               const std::string& out = "tool.out") {
    args.insert(args.begin(), tool);
    return testutil::RunBinary(tool, args, dir.Path(), dir.Path(out), dir.Path("tool.err"));
}

void WriteTracks(const TempDir& dir) {
    BedWriter modules(BedWriter::Kind::Modules, dir.Path("modules.bed"));
    BedWriter sites(BedWriter::Kind::Sites, dir.Path("sites.bed"));
    Gff3Writer gff(dir.Path("crm.gff3"));
    for (ResultWriter* w : std::vector<ResultWriter*>{&modules, &sites, &gff}) {
        w->BeginRun(trackfixture::TestRun());
        for (const RecordResult& r : trackfixture::Records()) w->Record(r);
        w->EndRun();
    }
}

TEST(TrackTools, BedtoolsSortsAndIntersectsTheBedFiles) {
    NEED_TOOL(bedtools, "bedtools");
    TempDir dir;
    WriteTracks(dir);
    // The minimal eve stripe 2 enhancer, dm3, 0-based, end exclusive.
    testutil::WriteFile(dir.Path("stripe2.bed"), "chr2R\t5865266\t5865750\teve_stripe2\n");

    RunResult r = Tool(dir, bedtools, {"intersect", "-a", "modules.bed", "-b", "stripe2.bed", "-wo"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "chr2R\t5865607\t5865807\tmodule_1\t576\t.\t5.764056\t-1(796)+2(887)-1(917)-2(972)\t"
              "chr2R\t5865266\t5865750\teve_stripe2\t143\n");

    r = Tool(dir, bedtools, {"sort", "-i", "sites.bed"}, "sites.sorted.bed");
    EXPECT_EQ(r.status, 0) << r.err;
    r = Tool(dir, bedtools, {"intersect", "-a", "sites.sorted.bed", "-b", "stripe2.bed", "-u"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "chr2R\t5865619\t5865625\tbcd\t883\t-\t0.882930\tmodule_1\n"
              "chr2R\t5865710\t5865720\thb\t806\t+\t0.805887\tmodule_1\n"
              "chr2R\t5865740\t5865746\tbcd\t631\t-\t0.631052\tmodule_1\n");
}

TEST(TrackTools, TabixIndexesTheSortedBgzippedBed) {
    NEED_TOOL(bedtools, "bedtools");
    NEED_TOOL(bgzip, "bgzip");
    NEED_TOOL(tabix, "tabix");
    TempDir dir;
    WriteTracks(dir);
    RunResult r = Tool(dir, bedtools, {"sort", "-i", "sites.bed"}, "sites.sorted.bed");
    ASSERT_EQ(r.status, 0) << r.err;
    r = Tool(dir, bgzip, {"sites.sorted.bed"});
    ASSERT_EQ(r.status, 0) << r.err;
    r = Tool(dir, tabix, {"-p", "bed", "sites.sorted.bed.gz"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Region queries count from 1, as in IGV's locus box.
    r = Tool(dir, tabix, {"sites.sorted.bed.gz", "chr2R:5865700-5865745", "chr3:1086-1090"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "chr2R\t5865710\t5865720\thb\t806\t+\t0.805887\tmodule_1\n"
              "chr2R\t5865740\t5865746\tbcd\t631\t-\t0.631052\tmodule_1\n"
              "chr3\t1085\t1090\tmy_factor\t1000\t-\t0.999500\tmodule_2\n");
}

TEST(TrackTools, GenometoolsAcceptsTheGff3) {
    NEED_TOOL(gt, "gt");
    TempDir dir;
    WriteTracks(dir);
    RunResult r = Tool(dir, gt, {"gff3validator", "-typecheck", "so", "crm.gff3"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "input is valid GFF3\n") << r.err;
    // The escaped seqid and attribute values read back as written.
    r = Tool(dir, gt, {"gff3", "-retainids", "-sort", "crm.gff3"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("weird%3Bname%3Dx%2Cy%25z\tFerolith\tregulatory_region\t4\t203\t"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("Parent=module_2;Name=my factor;"), std::string::npos) << r.out;
}

TEST(TrackTools, GenometoolsAcceptsSequenceRegionsAndUnnamedRecords) {
    NEED_TOOL(gt, "gt");
    TempDir dir;
    Gff3Writer gff(dir.Path("shared.gff3"));
    gff.BeginRun(trackfixture::TestRun());
    for (const RecordResult& r : trackfixture::SharedChromosomeRecords()) gff.Record(r);
    gff.EndRun();
    RunResult r = Tool(dir, gt, {"gff3validator", "-typecheck", "so", "shared.gff3"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "input is valid GFF3\n") << r.err;
    EXPECT_EQ(r.err, "");  // no sequence left without its ##sequence-region line
}

}  // namespace track_tools_test
