// The picture as other programs see it: xmllint (Debian libxml2-utils)
// finds every kind of picture well-formed, and rsvg-convert (Debian
// librsvg2-bin) renders it to a PNG of the picture's size that shows the
// sites in their matrices' colours. Skipped where the tools are missing;
// .ci/svg installs them.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PngImage.h"
#include "SvgFixtures.h"
#include "SvgTestUtil.h"
#include "TestUtil.h"

namespace svg_tools_test {

using namespace svgfixtures;
using svgtest::DrawTo;
using svgtest::HaveTool;
using testutil::ReadFile;
using testutil::TempDir;
using testutil::WriteFile;

int Shell(const std::string& command) { return std::system(command.c_str()); }

// The pictures of the kinds a run can give.
std::vector<std::string> AllKinds(const TempDir& dir) {
    std::vector<std::string> paths;
    const std::string bed = WriteFile(dir.Path("known.bed"), "chr2R\t5865266\t5865750\teve_stripe2_MSE\n");
    paths.push_back(DrawTo(dir, EveRun(), {EveRecord()}, 20, bed, "eve.svg"));
    paths.push_back(DrawTo(dir, EveRun(), {}, 20, "", "empty.svg"));

    RunInfo odd = EveRun();
    odd.motifNames = {"a&b", "<c>", "\"d\"", "e\xff"};
    paths.push_back(DrawTo(dir, odd, {Record(0, ">x<y>&z \x01\xfe", 100, {Module(0, 1.0, {Site(0, 1, 1, "AC")})})},
                           20, "", "names.svg"));

    RunInfo many;
    many.moduleLen = 200;
    for (int k = 0; k < 20; k++) many.motifNames.push_back("matrix" + std::to_string(k));
    std::vector<RecordResult> records;
    for (int r = 0; r < 12; r++) {
        std::vector<ModuleResult> modules;
        for (int m = 0; m < 15; m++) {
            modules.push_back(Module(m * 700, r + m * 0.1,
                                     {Site(m % 20, m * 700 + 5, 1, "ACGTAC"), Site((m + 7) % 20, m * 700 + 90, 0, "ACG")}));
        }
        records.push_back(Record(r, ">r" + std::to_string(r) + " chr1:" + std::to_string(1 + r * 20000) + "-" +
                                        std::to_string((r + 1) * 20000) + (r % 2 ? "(-)" : ""),
                                 20000, modules));
    }
    paths.push_back(DrawTo(dir, many, records, 5, "", "many.svg"));
    return paths;
}

TEST(SvgTools, XmllintFindsEveryKindOfPictureWellFormed) {
    if (!HaveTool("xmllint")) GTEST_SKIP() << "xmllint is not installed (Debian package libxml2-utils)";
    TempDir dir;
    for (const std::string& path : AllKinds(dir)) {
        EXPECT_EQ(Shell("xmllint --noout '" + path + "'"), 0) << path;
    }
}

double ViewBoxHeight(const std::string& svg) {
    std::smatch m;
    if (!std::regex_search(svg, m, std::regex(R"re(viewBox="0 0 1000 ([\d.]+)")re"))) return -1;
    return std::stod(m[1]);
}

// Pixels of the rows [top, bottom) within distance 40 of the colour (r, g, b).
size_t PixelsNear(const png::Image& img, uint32_t top, uint32_t bottom, int r, int g, int b) {
    size_t n = 0;
    if (img.channels < 3) return 0;
    const size_t stride = size_t(img.width) * img.channels;
    for (size_t i = top * stride; i < std::min<size_t>(bottom, img.height) * stride; i += img.channels) {
        const int dr = img.pixels[i] - r, dg = img.pixels[i + 1] - g, db = img.pixels[i + 2] - b;
        if (dr * dr + dg * dg + db * db < 40 * 40) n++;
    }
    return n;
}

size_t NonWhitePixels(const png::Image& img) {
    size_t n = 0;
    for (size_t i = 0; i < img.pixels.size(); i += img.channels) {
        bool white = true;
        for (int c = 0; c < std::min(img.channels, 3); c++) white = white && img.pixels[i + c] > 245;
        if (img.channels == 4 && img.pixels[i + 3] < 10) white = true;  // transparent
        if (!white) n++;
    }
    return n;
}

TEST(SvgTools, RsvgConvertRendersThePictureAtItsSize) {
    if (!HaveTool("rsvg-convert")) GTEST_SKIP() << "rsvg-convert is not installed (Debian package librsvg2-bin)";
    TempDir dir;
    const std::vector<std::string> paths = AllKinds(dir);
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        const double height = ViewBoxHeight(ReadFile(path));
        ASSERT_GT(height, 0);
        ASSERT_EQ(Shell("rsvg-convert -o '" + path + ".png' '" + path + "'"), 0);
        const png::Image img = png::Decode(ReadFile(path + ".png"));
        EXPECT_EQ(img.width, 1000u);
        EXPECT_NEAR(img.height, height, 1.0);
        // Not blank: text and lines cover a share of the picture.
        EXPECT_GT(NonWhitePixels(img), size_t(img.width) * img.height / 200);
    }

    // Around the eve record's axis the picture shows the Bicoid (orange)
    // and Hunchback (sky blue) sites, and nothing of Krueppel (green), which
    // has no site; then it scales to another width keeping its proportions.
    const std::string eve = paths[0];
    const png::Image img = png::Decode(ReadFile(eve + ".png"));
    const auto axes = svgtest::Elements(ReadFile(eve), "line", "axis");
    ASSERT_EQ(axes.size(), 1u);
    const uint32_t axisY = static_cast<uint32_t>(svgtest::Number(axes[0], "y1"));
    EXPECT_GT(PixelsNear(img, axisY - 20, axisY + 20, 0xE6, 0x9F, 0x00), 10u);
    EXPECT_GT(PixelsNear(img, axisY - 20, axisY + 20, 0x56, 0xB4, 0xE9), 10u);
    EXPECT_EQ(PixelsNear(img, axisY - 20, axisY + 20, 0x00, 0x9E, 0x73), 0u);
    ASSERT_EQ(Shell("rsvg-convert -w 500 -o '" + eve + ".half.png' '" + eve + "'"), 0);
    const png::Image half = png::Decode(ReadFile(eve + ".half.png"));
    EXPECT_EQ(half.width, 500u);
    EXPECT_NEAR(half.height, ViewBoxHeight(ReadFile(eve)) / 2, 1.0);
}

}  // namespace svg_tools_test
