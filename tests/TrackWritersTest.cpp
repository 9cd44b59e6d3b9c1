// The genome-track outputs, byte for byte, from the records of
// TrackFixture.h.
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestUtil.h"
#include "TrackFixture.h"
#include "output/BedWriter.h"
#include "output/Gff3Writer.h"
#include "output/TableWriter.h"
#include "output/TrackFields.h"

namespace track_writers_test {

using testutil::ReadFile;
using testutil::TempDir;
using trackfixture::Records;
using trackfixture::Site;
using trackfixture::TestRun;

// Runs a writer over the records and returns what it wrote; checks that
// nothing reaches the target before the end of the run.
std::string Write(ResultWriter& writer, const std::string& target) {
    // Each writer gets the same run (L = 200, four matrices) and the four fixture records, so
    // every expected text below follows from TrackFixture.h.
    writer.BeginRun(TestRun());
    for (const RecordResult& r : Records()) writer.Record(r);
    // The target must not exist until EndRun, so a run that stops part way leaves no partial file;
    // AFailedRunLeavesTheEarlierFiles checks the same from the other side.
    EXPECT_FALSE(std::filesystem::exists(target));
    writer.EndRun();
    return ReadFile(target);
}

TEST(TrackWriters, ModulesBed) {
    TempDir dir;
    BedWriter writer(BedWriter::Kind::Modules, dir.Path("m.bed"));
    EXPECT_STREQ(writer.Option(), "--bed");
    // Worked for module_1: the header's region starts at base 5864824 counted from 1, so the
    // record's offset is 5864823, and its module at 784..984 becomes 5865607..5865807; the score
    // 5.764056 becomes the BED score 576. The record without a region keeps record coordinates and
    // takes the name's first word as the chromosome.
    EXPECT_EQ(Write(writer, dir.Path("m.bed")),
              "chr2R\t5865607\t5865807\tmodule_1\t576\t.\t5.764056\t-1(796)+2(887)-1(917)-2(972)\n"
              "chr3\t1000\t1100\tmodule_2\t1000\t.\t12.300000\t+3(10)\n"
              "weird;name=x,y%z\t3\t203\tmodule_3\t0\t.\t-0.500000\t+4(3)\n"
              "weird;name=x,y%z\t250\t450\tmodule_4\t0\t.\t0.004000\t-4(260)\n");
}

TEST(TrackWriters, SitesBed) {
    TempDir dir;
    BedWriter writer(BedWriter::Kind::Sites, dir.Path("s.bed"));
    // Option() names the command-line option that asks for this file.
    EXPECT_STREQ(writer.Option(), "--sites-bed");
    // chr2R offset 5864823: the Bicoid site at 796 covers 5865619..5865625.
    // chr3 reversed: record bases 10..15 are genome bases 1085..1090, and
    // the forward site lies on the genome's reverse strand.
    EXPECT_EQ(Write(writer, dir.Path("s.bed")),
              "chr2R\t5865619\t5865625\tbcd\t883\t-\t0.882930\tmodule_1\n"
              "chr2R\t5865710\t5865720\thb\t806\t+\t0.805887\tmodule_1\n"
              "chr2R\t5865740\t5865746\tbcd\t631\t-\t0.631052\tmodule_1\n"
              "chr2R\t5865795\t5865805\thb\t749\t-\t0.749256\tmodule_1\n"
              "chr3\t1085\t1090\tmy_factor\t1000\t-\t0.999500\tmodule_2\n"
              "weird;name=x,y%z\t3\t13\tgt\t0\t+\t0.000400\tmodule_3\n"
              "weird;name=x,y%z\t260\t270\tgt\t1000\t-\t1.000000\tmodule_4\n");
}

TEST(TrackWriters, Gff3) {
    TempDir dir;
    Gff3Writer writer(dir.Path("c.gff3"));
    // GFF3 counts from 1 with ends included, so every start is one more than in the BED (5865607
    // becomes 5865608) while ends stay the same. Names are percent-escaped in seqids and
    // attributes, the record attribute drops the leading '>', and motif_id is left out for the
    // matrix whose ID is empty.
    EXPECT_EQ(Write(writer, dir.Path("c.gff3")),
              "##gff-version 3\n"
              "##sequence-region chr2R 5864824 5866823\n"
              "##sequence-region chr3 1001 1100\n"
              "##sequence-region weird%3Bname%3Dx%2Cy%25z 1 500\n"
              "chr2R\tFerolith\tregulatory_region\t5865608\t5865807\t5.764056\t.\t.\tID=module_1;Name=module_1;"
              "score=5.764056;record=NM_078946_up_2000_chr2R_5864824_f chr2R:5864824-5866823;"
              "sites=-1(796)+2(887)-1(917)-2(972)\n"
              "chr2R\tFerolith\tTF_binding_site\t5865620\t5865625\t0.882930\t-\t.\tID=module_1.site_1;"
              "Parent=module_1;Name=bcd;motif=1;motif_id=MA0212.1;probability=0.882930\n"
              "chr2R\tFerolith\tTF_binding_site\t5865711\t5865720\t0.805887\t+\t.\tID=module_1.site_2;"
              "Parent=module_1;Name=hb;motif=2;motif_id=MA0049.1;probability=0.805887\n"
              "chr2R\tFerolith\tTF_binding_site\t5865741\t5865746\t0.631052\t-\t.\tID=module_1.site_3;"
              "Parent=module_1;Name=bcd;motif=1;motif_id=MA0212.1;probability=0.631052\n"
              "chr2R\tFerolith\tTF_binding_site\t5865796\t5865805\t0.749256\t-\t.\tID=module_1.site_4;"
              "Parent=module_1;Name=hb;motif=2;motif_id=MA0049.1;probability=0.749256\n"
              "chr3\tFerolith\tregulatory_region\t1001\t1100\t12.300000\t.\t.\tID=module_2;Name=module_2;"
              "score=12.300000;record=chr3:1000-1100(-);sites=+3(10)\n"
              "chr3\tFerolith\tTF_binding_site\t1086\t1090\t0.999500\t-\t.\tID=module_2.site_1;"
              "Parent=module_2;Name=my factor;motif=3;probability=0.999500\n"
              "weird%3Bname%3Dx%2Cy%25z\tFerolith\tregulatory_region\t4\t203\t-0.500000\t.\t.\tID=module_3;"
              "Name=module_3;score=-0.500000;record=weird%3Bname%3Dx%2Cy%25z 50;sites=+4(3)\n"
              "weird%3Bname%3Dx%2Cy%25z\tFerolith\tTF_binding_site\t4\t13\t0.000400\t+\t.\tID=module_3.site_1;"
              "Parent=module_3;Name=gt;motif=4;motif_id=MA0447.1;probability=0.000400\n"
              "weird%3Bname%3Dx%2Cy%25z\tFerolith\tregulatory_region\t251\t450\t0.004000\t.\t.\tID=module_4;"
              "Name=module_4;score=0.004000;record=weird%3Bname%3Dx%2Cy%25z 50;sites=-4(260)\n"
              "weird%3Bname%3Dx%2Cy%25z\tFerolith\tTF_binding_site\t261\t270\t1.000000\t-\t.\tID=module_4.site_1;"
              "Parent=module_4;Name=gt;motif=4;motif_id=MA0447.1;probability=1.000000\n");
}

// Records on one chromosome share one ##sequence-region line spanning them
// all, whatever their order; a record without a name has no record
// attribute (an empty value is not GFF3).
TEST(TrackWriters, Gff3SequenceRegionsAndUnnamedRecords) {
    TempDir dir;
    Gff3Writer writer(dir.Path("c.gff3"));
    writer.BeginRun(TestRun());
    for (const RecordResult& r : trackfixture::SharedChromosomeRecords()) writer.Record(r);
    writer.EndRun();
    const std::string gff = ReadFile(dir.Path("c.gff3"));
    // The text up to the end of the unnamed region line holds exactly the version line and two
    // regions. The three chr2 records give one line from 101 to 5300, and both nameless records
    // share the seqid unnamed, 1 to 300.
    EXPECT_EQ(gff.substr(0, gff.find("\n", gff.find("unnamed 1 300"))),
              "##gff-version 3\n"
              "##sequence-region chr2 101 5300\n"
              "##sequence-region unnamed 1 300");
    // b_r is a reversed record, so its module at record bases 0..200 lies at the region's end:
    // 1300 - 200 + 1 = 1101, through 1300.
    EXPECT_NE(gff.find("chr2\tFerolith\tregulatory_region\t1101\t1300\t1.000000\t.\t.\tID=module_1;Name=module_1;"
                       "score=1.000000;record=b_r chr2:1001-1300;sites=+1(0)\n"),
              std::string::npos);
    // The bare '>' record is module_2: seqid unnamed, record coordinates, and no record attribute.
    EXPECT_NE(gff.find("unnamed\tFerolith\tregulatory_region\t1\t200\t1.000000\t.\t.\tID=module_2;Name=module_2;"
                       "score=1.000000;sites=+1(0)\n"),
              std::string::npos);
    // module_4 belongs to the record with an empty name, which also gets no record attribute.
    EXPECT_NE(gff.find("ID=module_4;Name=module_4;score=1.000000;sites=+1(0)\n"), std::string::npos);
    EXPECT_EQ(gff.find("record=;"), std::string::npos);
}

// The module table without E-values: its columns place every module where
// the module track does (the record's first word and the window for a
// record without a region), and the header's words after the first one
// form the description.
TEST(TrackWriters, ModuleTablePlacesModulesAsTheBed) {
    TempDir dir;
    TableWriter writer(dir.Path("t.tsv"), SignificanceView());
    // The empty e_value, q_value and p_value columns are those of a run without E-values.
    // description is the header after its first word: the eve region, nothing for chr3, and "50"
    // for the weird record. site_names spell the motif names as one column.
    EXPECT_EQ(Write(writer, dir.Path("t.tsv")),
              "record\tstart\tend\tscore\te_value\tq_value\tsites\tsite_names\tchrom\tchrom_start\tchrom_end\t"
              "p_value\tmodule\tdescription\tlow_complexity\n"
              "NM_078946_up_2000_chr2R_5864824_f\t784\t984\t5.764056\t\t\t-1(796)+2(887)-1(917)-2(972)\t"
              "-bcd(796)+hb(887)-bcd(917)-hb(972)\tchr2R\t5865607\t5865807\t\tmodule_1\tchr2R:5864824-5866823\t\n"
              "chr3:1000-1100(-)\t0\t100\t12.300000\t\t\t+3(10)\t+my_factor(10)\tchr3\t1000\t1100\t\tmodule_2\t\t\n"
              "weird;name=x,y%z\t3\t203\t-0.500000\t\t\t+4(3)\t+gt(3)\tweird;name=x,y%z\t3\t203\t\tmodule_3\t50\t\n"
              "weird;name=x,y%z\t250\t450\t0.004000\t\t\t-4(260)\t-gt(260)\tweird;name=x,y%z\t250\t450\t\t"
              "module_4\t50\t\n");
}

TEST(TrackWriters, ARunWithoutModules) {
    TempDir dir;
    BedWriter bed(BedWriter::Kind::Modules, dir.Path("m.bed"));
    Gff3Writer gff(dir.Path("c.gff3"));
    for (ResultWriter* w : std::vector<ResultWriter*>{&bed, &gff}) {
        w->BeginRun(TestRun());
        // Records()[2] has a window but no module.
        w->Record(Records()[2]);
        w->EndRun();
    }
    // A run without modules still writes its files: an empty BED, and a GFF3 holding only the
    // version line.
    EXPECT_EQ(ReadFile(dir.Path("m.bed")), "");
    EXPECT_EQ(ReadFile(dir.Path("c.gff3")), "##gff-version 3\n");
}

TEST(TrackWriters, AFailedRunLeavesTheEarlierFiles) {
    TempDir dir;
    testutil::WriteFile(dir.Path("m.bed"), "earlier\n");
    {
        auto writer = std::make_unique<BedWriter>(BedWriter::Kind::Modules, dir.Path("m.bed"));
        writer->BeginRun(TestRun());
        // The record reaches the writer, but without EndRun it must not replace the earlier file.
        writer->Record(Records()[0]);
    }  // destroyed without EndRun, as a failed run does
    EXPECT_EQ(ReadFile(dir.Path("m.bed")), "earlier\n");
    // A target in a folder that doesn't exist fails at BeginRun with a runtime_error, before any
    // record is passed.
    Gff3Writer gff(dir.Path("nodir/c.gff3"));
    EXPECT_THROW(gff.BeginRun(TestRun()), std::runtime_error);
}

TEST(TrackFields, ScoresNamesAndEscapes) {
    const struct {
        double score;
        int module, site;
    } scores[] = {{-1, 0, 0}, {0, 0, 0}, {0.0004, 0, 0}, {0.0006, 0, 1}, {0.5, 50, 500},
                  {1, 100, 1000}, {5.764056, 576, 1000}, {9.996, 1000, 1000}, {1e300, 1000, 1000},
                  {NAN, 0, 0}};
    // Module scores are scaled by 100 and site scores by 1000, then rounded and held to 0..1000,
    // with NaN and negatives giving 0. For example, 0.0006 gives site score 1 while 0.0004 gives
    // 0, and 9.996 gives module score 1000.
    for (const auto& s : scores) {
        SCOPED_TRACE(s.score);
        EXPECT_EQ(ModuleBedScore(s.score), s.module);
        EXPECT_EQ(SiteBedScore(s.score), s.site);
    }
    // Spaces, tabs and newlines become underscores so that a name fills one BED column.
    EXPECT_EQ(OneColumn("a b\tc\nd"), "a_b_c_d");
    // Tab, newline, %, ;, =, & and comma are percent-escaped; the space stays.
    EXPECT_EQ(GffAttributeValue("a\tb\nc%d;e=f&g,h i"), "a%09b%0Ac%25d%3Be%3Df%26g%2Ch i");
    // In a seqid, '>' and the space are escaped, while |, -, _, . and : stay.
    EXPECT_EQ(GffSeqId(">chr 1|a-b_c.d:e"), "%3Echr%201|a-b_c.d:e");
    ModuleResult m;
    m.sites = {Site(0, 21, 1, 1, "TTAC"), Site(1, 25, 1, 1, "GGGAA"), Site(0, 30, 0, 1, "GTAA")};
    // Each site is written as its strand (1 is +, 0 is -), its matrix numbered from 1, and its
    // record position.
    EXPECT_EQ(SiteString(m), "+1(21)+2(25)-1(30)");
    RunInfo unnamed;
    // Without motif names, a matrix is named by its number counted from 1.
    EXPECT_EQ(MotifName(unnamed, 2), "3");
}

}  // namespace track_writers_test
