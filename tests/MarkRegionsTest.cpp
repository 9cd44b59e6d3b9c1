// Known regions from BED files: header and comment lines skipped, plain and
// gzip files, the look-up of regions on a chromosome range, and errors that
// name the file and the line.
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "TestUtil.h"
#include "picture/MarkRegions.h"

namespace mark_regions_test {

using testutil::TempDir;
using testutil::WriteFile;

std::string ErrorOf(const std::string& path) {
    try {
        MarkRegions::Read(path);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "no error";
}

TEST(MarkRegions, ReadsIntervalsFromPlainAndGzipFiles) {
    TempDir dir;
    const std::string text =
        "browser position chr2R:1-100\ntrack name=known\n# comment\n\n"
        "chr2R\t100\t200\tfirst\t0\t+\r\n"
        "chr2R\t150\t150\n"
        "chr3L\t0\t50\tother\n"
        "chr2R\t300\t400\tlast";  // no line end at the end of the file
    const std::string plain = WriteFile(dir.Path("k.bed"), text);
    const std::string packed = WriteFile(dir.Path("k.bed.gz"), testutil::Gzip(text));

    for (const std::string& path : {plain, packed}) {
        SCOPED_TRACE(path);
        const MarkRegions regions = MarkRegions::Read(path);
        const auto hits = regions.Overlapping("chr2R", 140, 320);
        ASSERT_EQ(hits.size(), 3u);
        EXPECT_EQ(hits[0].name, "first");
        EXPECT_EQ(hits[0].start, 100);
        EXPECT_EQ(hits[0].end, 200);
        EXPECT_EQ(hits[1].start, 150);  // the zero-length region inside the range
        EXPECT_EQ(hits[1].name, "");
        EXPECT_EQ(hits[2].name, "last");
        // End exclusive on both sides.
        EXPECT_TRUE(regions.Overlapping("chr2R", 200, 300).empty());
        EXPECT_EQ(regions.Overlapping("chr3L", 49, 50).size(), 1u);
        EXPECT_TRUE(regions.Overlapping("chrX", 0, 1000).empty());
    }
}

TEST(MarkRegions, ErrorsNameTheFileAndTheLine) {
    struct Case {
        const char* text;
        const char* message;  // after "mark file PATH"
    };
    const Case cases[] = {
        {"chr1\t10\n", ", line 1: expected chrom, start and end separated by tabs"},
        {"# header\nchr1\t10\t20\nchr1\t-5\t20\n", ", line 3: start '-5' is not a position"},
        {"chr1\t10\tabc\n", ", line 1: end 'abc' is not a position"},
        {"chr1\t1e3\t2000\n", ", line 1: start '1e3' is not a position"},
        {"chr1\t20\t10\n", ", line 1: end 10 is before start 20"},
        {"\t10\t20\n", ", line 1: the chromosome name is empty"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        const std::string path = WriteFile(dir.Path("bad.bed"), c.text);
        EXPECT_EQ(ErrorOf(path), "mark file " + path + c.message) << c.text;
    }
    EXPECT_EQ(ErrorOf(dir.Path("missing.bed")),
              "can't open mark file " + dir.Path("missing.bed") + ": No such file or directory");
    EXPECT_EQ(ErrorOf(dir.Path()), "can't read mark file " + dir.Path() + ": Is a directory");
}

}  // namespace mark_regions_test
