// The pieces the picture is drawn with: text made valid for XML and cut
// without splitting a character, numbers, scale steps and a distinct
// colour and shape for every matrix.
#include <set>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "picture/SvgDraw.h"

namespace svg_draw_test {

TEST(SvgDraw, CleansAndShortensText) {
    struct Case {
        std::string in, clean;
    };
    const Case cases[] = {
        {"plain", "plain"},
        {"tab\there", "tab here"},
        {"bell\x07", "bell?"},
        {"caf\xc3\xa9 \xe2\x80\x93 \xf0\x9f\x90\x9f", "caf\xc3\xa9 \xe2\x80\x93 \xf0\x9f\x90\x9f"},
        {"latin1 caf\xe9", "latin1 caf?"},
        {"cut \xe2\x80", "cut ??"},
        {"overlong \xc0\xaf", "overlong ??"},
        {"surrogate \xed\xa0\x80", "surrogate ???"},
    };
    for (const Case& c : cases) EXPECT_EQ(svg::CleanText(c.in), c.clean) << c.in;

    // Shorten counts characters, not bytes: text that fits is left whole, and longer text keeps
    // one character fewer than the limit plus a three-byte marker, so "abcdef" at 4 keeps "abc".
    EXPECT_EQ(svg::Shorten("abcdef", 6), "abcdef");
    EXPECT_EQ(svg::Shorten("abcdef", 4), "abc\xe2\x80\xa6");
    // With the limit 2, one two-byte character is kept whole before the marker, never half of one.
    EXPECT_EQ(svg::Shorten("\xc3\xa9\xc3\xa9\xc3\xa9", 2), "\xc3\xa9\xe2\x80\xa6");
    EXPECT_EQ(svg::CharCount("\xc3\xa9t\xc3\xa9"), 3u);
    EXPECT_EQ(svg::Escape("a<b>&\"c'"), "a&lt;b&gt;&amp;&quot;c&apos;");
}

TEST(SvgDraw, FormatsNumbersAndScaleSteps) {
    EXPECT_EQ(svg::Grouped(0), "0");
    EXPECT_EQ(svg::Grouped(999), "999");
    EXPECT_EQ(svg::Grouped(5865000), "5,865,000");
    EXPECT_EQ(svg::Grouped(-1234), "-1,234");
    EXPECT_EQ(svg::Num(396.32), "396.32");
    EXPECT_EQ(svg::Num(20.0), "20");
    // A value that rounds to zero prints as "0", never "-0".
    EXPECT_EQ(svg::Num(-0.001), "0");
    EXPECT_EQ(svg::Score(5.764056), "5.76");
    // Each step is the smallest 1, 2 or 5 times a power of ten not below the input: 2.1 gives 5,
    // 101 gives 200, and 0 and 0.3 give 1.
    const std::pair<double, long long> steps[] = {{0, 1}, {0.3, 1}, {1.5, 2}, {2, 2}, {2.1, 5}, {7, 10}, {101, 200},
                                                  {4999, 5000}, {3e8, 500000000}};
    for (const auto& s : steps) EXPECT_EQ(svg::NiceStep(s.first), s.second) << s.first;
}

TEST(SvgDraw, EveryMatrixGetsItsOwnColourAndShape) {
    // The counts lie on both sides of 8, where the palette changes, as the first colours for 4 and
    // 9 below show.
    for (int count : {1, 4, 8, 9, 20, 36}) {
        std::set<std::pair<std::string, int>> styles;
        std::set<std::string> colours;
        for (int k = 0; k < count; k++) {
            const svg::MotifStyle s = svg::StyleOf(k, count);
            styles.insert({s.colour, s.shape});
            colours.insert(s.colour);
        }
        // No two matrices share both colour and shape.
        EXPECT_EQ(styles.size(), static_cast<size_t>(count)) << count;
        // Colours are used up before shapes are.
        EXPECT_EQ(colours.size(), static_cast<size_t>(std::min(count, count <= 8 ? 8 : 9))) << count;
    }
    EXPECT_STREQ(svg::StyleOf(0, 4).colour, "#E69F00");  // Okabe-Ito orange
    EXPECT_STREQ(svg::StyleOf(0, 9).colour, "#CC6677");  // Tol muted rose
}

}  // namespace svg_draw_test
