// The module picture: what is drawn where (modules, sites above or below
// the axis, known regions mapped from genome to record positions, a scale
// in genome coordinates), which records are drawn and what the picture says
// about the others, text made safe for XML, labels that do not overlap, and
// a picture for a run without modules.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SvgFixtures.h"
#include "SvgTestUtil.h"
#include "TestUtil.h"
#include "picture/SvgDraw.h"
#include "picture/SvgWriter.h"

namespace svg_writer_test {

using namespace svgfixtures;
using svgtest::Draw;
using svgtest::Elements;
using svgtest::Number;
using svgtest::SiteBars;
using svgtest::Texts;
using testutil::ReadFile;
using testutil::TempDir;
using testutil::WriteFile;

// The axis runs from 20 to 980 of the 1000 units of the picture's width.
double AxisX(double pos, double length) { return 20 + pos * 960 / length; }

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) n++;
    return n;
}

TEST(SvgWriter, DrawsTheEveModuleSitesAndKnownEnhancerWhereTheyLie) {
    TempDir dir;
    // The stripe 2 enhancer in dm3 (0-based, end exclusive) lies at record
    // positions 443 to 927 (end exclusive) of the record chr2R:5864824-5866823.
    const std::string bed = WriteFile(dir.Path("known.bed"),
                                      "track name=known\n# dm3\nbrowser position chr2R:5865266-5865750\n\n"
                                      "chr2R\t5865266\t5865750\teve_stripe2_MSE\n"
                                      "chr3L\t5865266\t5865750\tother_chromosome\n"
                                      "chr2R\t100\t200\telsewhere\n");
    const std::string svg = Draw(EveRun(), {EveRecord()}, 20, bed);

    const auto modules = Elements(svg, "rect", "module");
    ASSERT_EQ(modules.size(), 1u);
    EXPECT_NEAR(Number(modules[0], "x"), AxisX(784, 2000), 0.01);
    EXPECT_NEAR(Number(modules[0], "width"), 200 * 960 / 2000.0, 0.01);
    const auto scores = Elements(svg, "text", "score");
    ASSERT_EQ(scores.size(), 1u);
    EXPECT_TRUE(Contains(svg, ">5.76</text>"));

    // Forward sites above the axis, reverse sites below it.
    const auto axes = Elements(svg, "line", "axis");
    ASSERT_EQ(axes.size(), 1u);
    const double axisY = Number(axes[0], "y1");
    const auto sites = SiteBars(svg);
    ASSERT_EQ(sites.size(), 4u);
    const int positions[] = {796, 887, 917, 972};
    for (size_t i = 0; i < sites.size(); i++) {
        EXPECT_NEAR(Number(sites[i], "x"), AxisX(positions[i], 2000), 0.01);
        const double top = Number(sites[i], "y"), bottom = top + Number(sites[i], "height");
        if (sites[i].at("strand") == "+") {
            EXPECT_LE(bottom, axisY) << "site " << i;
        } else {
            EXPECT_GE(top, axisY) << "site " << i;
        }
    }
    EXPECT_EQ(std::count_if(sites.begin(), sites.end(), [](auto& s) { return s.at("strand") == "+"; }), 1);

    // Only the enhancer on this record's chromosome and range is drawn.
    const auto marks = Elements(svg, "rect", "mark");
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_NEAR(Number(marks[0], "x"), AxisX(443, 2000), 0.01);
    EXPECT_NEAR(Number(marks[0], "width"), 484 * 960 / 2000.0, 0.01);
    EXPECT_TRUE(Contains(svg, ">eve_stripe2_MSE</text>"));
    EXPECT_FALSE(Contains(svg, "other_chromosome"));
    EXPECT_FALSE(Contains(svg, "elsewhere"));

    // The scale counts chr2R positions from 1; the legend names the matrices.
    EXPECT_TRUE(Contains(svg, ">5,865,000</text>"));
    EXPECT_TRUE(Contains(svg, "chr2R:5,864,824-5,866,823"));
    for (const char* name : {">1 bcd<", ">2 hb<", ">3 Kr<", ">4 gt<"}) EXPECT_TRUE(Contains(svg, name)) << name;
}

TEST(SvgWriter, MapsKnownRegionsOntoRecordsOfEveryNamingKind) {
    struct Case {
        const char* name;
        long long length;
        const char* bedLine;
        double start, end;  // record positions; start < 0: not drawn
    };
    const Case cases[] = {
        {">a chrX:1001-2000", 1000, "chrX\t1100\t1200\tm", 100, 200},        // START from 1
        {">a chrX:1000-2000", 1000, "chrX\t1100\t1200\tm", 100, 200},        // START from 0
        {">a chrX:1001-2000(-)", 1000, "chrX\t1100\t1200\tm", 800, 900},     // reverse complement
        {">a chrX:1001-2000", 1000, "chrX\t900\t1050\tm", 0, 50},            // clipped at the start
        {">a chrX:1001-2000", 1000, "chrX\t1950\t2500\tm", 950, 1000},       // clipped at the end
        {">a chrX:1001-2000", 1000, "chrX 1100 1200 m", 100, 200},           // blanks instead of tabs
        {">a chrX:1001-2000", 1000, "chrX\t1500\t1500\tinsertion", 500, 500},  // zero length
        {">plain record", 1000, "plain\t10\t30\tm", 10, 30},                 // the first word is the chromosome
        {">a chrX:1001-2000", 1000, "chrX\t2000\t2100\tm", -1, -1},          // just after the record
        {">a chrX:1001-2000", 1000, "chrY\t1100\t1200\tm", -1, -1},          // another chromosome
        {">plain record", 1000, "a\t10\t30\tm", -1, -1},                     // not the first word
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.bedLine);
        TempDir dir;
        const std::string bed = WriteFile(dir.Path("m.bed"), std::string(c.bedLine) + "\n");
        const RecordResult rec = Record(0, c.name, c.length, {Module(300, 2.0, {Site(0, 310, 1, "ACGT")})});
        const std::string svg = Draw(EveRun(), {rec}, 20, bed);
        const auto marks = Elements(svg, "rect", "mark");
        if (c.start < 0) {
            EXPECT_TRUE(marks.empty());
            continue;
        }
        ASSERT_EQ(marks.size(), 1u);
        EXPECT_NEAR(Number(marks[0], "x"), AxisX(c.start, c.length), 0.01);
        EXPECT_NEAR(Number(marks[0], "width"), std::max(AxisX(c.end, c.length) - AxisX(c.start, c.length), 1.5),
                    0.01);
    }
}

TEST(SvgWriter, ReverseRecordScaleCountsDownTheGenome) {
    const RecordResult rec = Record(0, ">a chrX:10001-20000(-)", 10000, {Module(300, 2.0, {})});
    const std::string svg = Draw(EveRun(), {rec});
    std::vector<long long> ticks;
    std::vector<double> xs;
    const std::regex tick(R"re(<text x="([\d.]+)"[^>]*class="tick">([\d,]+)<)re");
    for (std::sregex_iterator it(svg.begin(), svg.end(), tick), end; it != end; ++it) {
        xs.push_back(std::stod((*it)[1]));
        ticks.push_back(std::stoll(std::regex_replace((*it)[2].str(), std::regex(","), "")));
    }
    ASSERT_GE(ticks.size(), 3u);
    // Left to right on the axis, the genome positions fall.
    for (size_t i = 1; i < ticks.size(); i++) {
        EXPECT_GT(xs[i], xs[i - 1]);
        EXPECT_LT(ticks[i], ticks[i - 1]);
    }
    // The tick of genome position v lies over record position 20000 - v.
    EXPECT_NEAR(xs[0], AxisX(20000 - ticks[0] + 0.5, 10000), 0.01);
    EXPECT_GE(ticks.back(), 10001);
    EXPECT_LE(ticks.front(), 20000);
}

TEST(SvgWriter, DrawsTheBestRecordsFirstAndSaysHowManyAreLeftOut) {
    std::vector<RecordResult> records;
    const double best[] = {3, 5, 1, 4, 2, 4};
    for (size_t i = 0; i < 6; i++) {
        records.push_back(Record(i, ">rec" + std::to_string(i), 1000,
                                 {Module(100, best[i] - 1, {Site(0, 110, 1, "ACGT")}),
                                  Module(500, best[i], {Site(1, 510, 0, "ACGT")})}));
    }
    records.push_back(Record(6, ">no_module", 1000, {}));

    const std::string svg = Draw(EveRun(), records, 3);
    std::vector<std::string> drawn;
    for (const std::string& t : Texts(svg)) {
        if (t.rfind("&gt;", 0) == 0) drawn.push_back(t);
    }
    // Best score first; of equal scores the earlier record.
    EXPECT_EQ(drawn, (std::vector<std::string>{"&gt;rec1", "&gt;rec3", "&gt;rec5"}));
    EXPECT_EQ(SiteBars(svg).size(), 6u);
    EXPECT_EQ(Elements(svg, "rect", "module").size(), 6u);

    std::string note;
    for (const auto& t : Texts(svg)) note += t + " ";
    EXPECT_TRUE(Contains(note, "6 records of 7 scanned hold modules.")) << note;
    EXPECT_TRUE(Contains(note, "3 records with modules are left out (--svg-max 3).")) << note;

    // With room for all, nothing is said to be left out.
    const std::string all = Draw(EveRun(), records, 6);
    EXPECT_FALSE(Contains(all, "left out"));
    EXPECT_EQ(Count(all, "class=\"record\""), 6u);
}

TEST(SvgWriter, RunWithoutModulesStillGivesAPictureThatSaysSo) {
    RecordResult noSites = Record(1, ">windows_without_sites", 500, {});
    noSites.windows = 2;
    const std::string svg = Draw(EveRun(), {Record(0, ">nothing", 500, {}), noSites});
    EXPECT_TRUE(Contains(svg, "No module was found in the 2 records scanned."));
    EXPECT_TRUE(Contains(svg, "2 module windows without a decoded site are not drawn."));
    EXPECT_EQ(Count(svg, "class=\"record\""), 0u);
    EXPECT_TRUE(Contains(svg, "</svg>\n"));

    const std::string none = Draw(EveRun(), {});
    EXPECT_TRUE(Contains(none, "No module was found in the 0 records scanned."));
}

TEST(SvgWriter, NamesAreEscapedAndMadeValidText) {
    RunInfo run = EveRun();
    run.motifNames = {"bcd & co", "<hb>", "Kr\"'", "gt"};
    const std::string name = ">odd<name>&\"quotes'\x01 bad\xff byte caf\xc3\xa9";
    const std::string svg = Draw(run, {Record(0, name, 1000, {Module(10, 1.5, {Site(0, 20, 1, "ACGT")})})});
    EXPECT_TRUE(Contains(svg, "&gt;odd&lt;name&gt;&amp;&quot;quotes&apos;? bad? byte caf\xc3\xa9"));
    EXPECT_TRUE(Contains(svg, "1 bcd &amp; co"));
    EXPECT_TRUE(Contains(svg, "2 &lt;hb&gt;"));
    EXPECT_FALSE(Contains(svg, "<name>"));
    EXPECT_FALSE(Contains(svg, "<hb>"));
    // Every '&' starts an entity.
    EXPECT_FALSE(std::regex_search(svg, std::regex("&(?!amp;|lt;|gt;|quot;|apos;)")));
}

TEST(SvgWriter, ScoreLabelsAndScaleLabelsDoNotOverlap) {
    // Thirty modules close together on a long record: more labels than room.
    std::vector<ModuleResult> modules;
    for (int i = 0; i < 30; i++) modules.push_back(Module(1000 + i * 250, 1.0 + i * 0.37, {}));
    const std::string svg = Draw(EveRun(), {Record(0, ">crowded", 200000, modules)});

    const auto scores = Elements(svg, "text", "score");
    EXPECT_LT(scores.size(), 30u);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(svg, m, std::regex(R"((\d+) crowded scores not shown)")));
    EXPECT_EQ(scores.size() + std::stoul(m[1]), 30u);
    for (size_t i = 0; i < scores.size(); i++) {
        for (size_t j = i + 1; j < scores.size(); j++) {
            if (scores[i].at("y") != scores[j].at("y")) continue;
            const double w = svg::TextWidth("0.00", 11);
            EXPECT_GE(std::fabs(Number(scores[i], "x") - Number(scores[j], "x")), w) << i << " " << j;
        }
    }

    // Scale labels of records of many lengths keep apart and inside the picture.
    for (long long length : {1LL, 7LL, 999LL, 12345LL, 1000000LL, 250000000LL}) {
        SCOPED_TRACE(length);
        for (const char* name : {">r", ">r chr1:100000001-"}) {
            std::string full = name;
            if (full.back() == '-') full += std::to_string(100000000 + length);
            const std::string pic = Draw(EveRun(), {Record(0, full, length, {Module(0, 1.0, {})})});
            const auto ticks = Elements(pic, "text", "tick");
            ASSERT_FALSE(ticks.empty());
            std::vector<std::string> tickTexts;
            const std::regex tick(R"re(class="tick">([^<]*)<)re");
            for (std::sregex_iterator it(pic.begin(), pic.end(), tick), end; it != end; ++it) {
                tickTexts.push_back((*it)[1]);
            }
            ASSERT_EQ(tickTexts.size(), ticks.size());
            for (size_t i = 0; i < ticks.size(); i++) {
                const double half = svg::TextWidth(tickTexts[i], 10) / 2;
                EXPECT_GE(Number(ticks[i], "x") - half, 0);
                EXPECT_LE(Number(ticks[i], "x") + half, 1000);
                if (i > 0) {
                    const double prevHalf = svg::TextWidth(tickTexts[i - 1], 10) / 2;
                    EXPECT_GE(Number(ticks[i], "x") - half, Number(ticks[i - 1], "x") + prevHalf);
                }
            }
        }
    }
}

// The box a text element covers, from its position, anchor and font size,
// with each character taken as 0.6 of the font size wide (a sans-serif
// font's digits and most letters are narrower).
struct TextBox {
    double left, right, top, bottom;
    std::string text;
};

std::vector<TextBox> TextBoxes(const std::string& svg) {
    std::vector<TextBox> boxes;
    const std::regex element(R"re(<text\s([^>]*)>([^<]*)</text>)re");
    for (std::sregex_iterator it(svg.begin(), svg.end(), element), end; it != end; ++it) {
        svgtest::Attributes a = svgtest::ParseAttributes((*it)[1]);
        std::string text = (*it)[2];
        for (const char* entity : {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;"}) {
            for (size_t at; (at = text.find(entity)) != std::string::npos;) text.replace(at, strlen(entity), "&");
        }
        const double size = Number(a, "font-size"), x = Number(a, "x"), y = Number(a, "y");
        const double width = static_cast<double>(svg::CharCount(text)) * 0.6 * size;
        const std::string anchor = a.count("text-anchor") ? a["text-anchor"] : "start";
        const double left = anchor == "middle" ? x - width / 2 : anchor == "end" ? x - width : x;
        boxes.push_back({left, left + width, y - 0.8 * size, y + 0.2 * size, text});
    }
    return boxes;
}

TEST(SvgWriter, CrowdedLongRecordsHaveNoOverlappingOrCutText) {
    // 80 modules on a 5 Mb record, in clusters and alone, with sites on both
    // strands, scores of every width, and crowded known regions; alone and
    // after the eve record.
    std::vector<ModuleResult> modules;
    for (int i = 0; i < 80; i++) {
        const int start = i < 40 ? 100000 + i * 900 : i < 60 ? 2500000 + (i - 40) * 5000 : 60000 * (i - 59);
        const double score = (i % 7 == 0 ? -1 : 1) * (0.5 + (i * 37 % 80) * 1.3);
        modules.push_back(Module(start, score, {Site(i % 4, start + 10, i % 2, "TAATCC")}));
    }
    const RecordResult crowded = Record(0, ">chr3R_part chr3R:1-5000000", 5000000, modules);
    const RecordResult eve = EveRecord();
    // Known regions with names, crowded too.
    TempDir dir;
    std::string bed = "chr2R\t5865266\t5865750\teve_stripe2\n";
    for (int i = 0; i < 60; i++) {
        bed += "chr3R\t" + std::to_string(100000 + i * 700) + "\t" + std::to_string(100500 + i * 700) +
               "\tenhancer_" + std::to_string(i) + "\n";
    }
    WriteFile(dir.Path("known.bed"), bed);
    for (const auto& records : {std::vector<RecordResult>{crowded}, std::vector<RecordResult>{eve, crowded}}) {
        const std::string svg = ReadFile(svgtest::DrawTo(dir, EveRun(), records, SvgWriter::kDefaultMaxRecords,
                                                         dir.Path("known.bed")));
        const std::vector<TextBox> boxes = TextBoxes(svg);
        ASSERT_GT(boxes.size(), 20u);
        for (size_t i = 0; i < boxes.size(); i++) {
            const TextBox& a = boxes[i];
            EXPECT_EQ(a.text.find("\xe2\x80\xa6"), std::string::npos) << "cut text: " << a.text;
            EXPECT_GE(a.left, 0) << a.text;
            EXPECT_LE(a.right, 1000) << a.text;
            for (size_t j = i + 1; j < boxes.size(); j++) {
                const TextBox& b = boxes[j];
                const bool overlap = a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
                EXPECT_FALSE(overlap) << "'" << a.text << "' and '" << b.text << "'";
            }
        }
        // The best modules are labelled; the picture says how many are not.
        const auto scores = Elements(svg, "text", "score");
        EXPECT_GE(scores.size(), 10u);
        std::string all;  // the text, lines joined
        for (const TextBox& b : boxes) all += b.text + " ";
        std::smatch m;
        ASSERT_TRUE(std::regex_search(all, m, std::regex(R"((\d+) crowded scores not shown)")));
        EXPECT_EQ(scores.size() + std::stoul(m[1]), 80u + (records.size() == 2 ? 1 : 0));  // eve: one more
    }
}

TEST(SvgWriter, RefusesBadOptionsAndLeavesAnEarlierPictureWhenTheRunFails) {
    EXPECT_THROW(SvgWriter("x.svg", 0), std::runtime_error);

    TempDir dir;
    {
        SvgWriter writer(dir.Path("no/such/folder/p.svg"));
        EXPECT_THROW(writer.BeginRun(EveRun()), std::runtime_error);
    }
    const std::string earlier = WriteFile(dir.Path("p.svg"), "earlier");
    {
        SvgWriter writer(earlier);
        writer.BeginRun(EveRun());
        writer.Record(EveRecord());
        // The run fails here: the writer goes without EndRun.
    }
    EXPECT_EQ(ReadFile(earlier), "earlier");
    // A broken mark file is found at the start of the run.
    const std::string bed = WriteFile(dir.Path("bad.bed"), "chr1\t10\n");
    SvgWriter writer(earlier, 20, bed);
    EXPECT_THROW(writer.BeginRun(EveRun()), std::runtime_error);
    EXPECT_EQ(ReadFile(earlier), "earlier");
}

}  // namespace svg_writer_test
