// SvgDraw: the small pieces the module picture is drawn with: text made
// safe for XML (escaped, invalid UTF-8 and control characters replaced),
// shortened to fit, its estimated width, numbers as the picture prints them,
// the 1-2-5 steps of a scale, and the colour and shape of each matrix's
// site marks (a colour-blind-safe palette, shapes once the colours run out).
#ifndef FEROLITH_PICTURE_SVGDRAW_H
#define FEROLITH_PICTURE_SVGDRAW_H

#include <cstddef>
#include <string>

namespace svg {

// The text as valid UTF-8 without control characters: each byte that does
// not start a valid UTF-8 character, and each control character, becomes '?'.
std::string CleanText(const std::string& text);

// Escapes &, <, >, " and ' for text and attribute values; the text is
// cleaned first.
std::string Escape(const std::string& text);

// Number of characters (code points) of clean text.
size_t CharCount(const std::string& clean);

// Clean text cut to at most maxChars characters, ending in "…" when cut.
std::string Shorten(const std::string& clean, size_t maxChars);

// A generous estimate of the width of clean text in the picture's sans-serif
// font, so that text placed by it does not overlap.
double TextWidth(const std::string& clean, double fontSize);

// The most characters of the font size that fit into width.
size_t CharsThatFit(double width, double fontSize);

// A coordinate or length for an attribute: at most two decimals.
std::string Num(double value);

// An integer with thousands separators: 5,865,000.
std::string Grouped(long long value);

// A score with two decimals: 5.76.
std::string Score(double value);

// The smallest step of 1, 2 or 5 times a power of ten that is at least
// minStep (and at least 1).
long long NiceStep(double minStep);

// Colour (#RRGGBB) and shape of the marks of matrix `motif` (from 0) when
// the run uses `count` matrices. Up to 8 matrices take the Okabe-Ito
// colours, more take Paul Tol's muted scheme; past the palette the colours
// repeat with another shape.
struct MotifStyle {
    const char* colour;
    int shape;  // 0 bar, 1 bar with a circle, 2 with a square, 3 with a triangle
};
MotifStyle StyleOf(int motif, int count);

// The SVG elements of one site mark: a bar from the axis at y0 out to
// y0 - height (up) or y0 + height (down), from x to x + width, with the
// shape's head at the far end.
std::string SiteMark(const MotifStyle& style, double x, double width, double y0,
                     double height, bool up, const std::string& extraAttributes);

}  // namespace svg

#endif
