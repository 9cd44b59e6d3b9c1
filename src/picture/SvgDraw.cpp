// Text, numbers, scale steps and mark styles of the module picture.
#include "picture/SvgDraw.h"

#include <cmath>
#include <cstdio>

namespace svg {

namespace {

// Length of the valid UTF-8 character at text[i], or 0 when the bytes there
// do not form one (overlong forms, surrogates and values past U+10FFFF
// included).
size_t Utf8CharLength(const std::string& text, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char c = byte(i);
    if (c < 0x80) return 1;
    size_t n;
    unsigned long value;
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
        value = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        value = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        value = c & 0x07;
    } else {
        return 0;
    }
    if (i + n > text.size()) return 0;
    for (size_t k = 1; k < n; k++) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        value = (value << 6) | (byte(i + k) & 0x3F);
    }
    if ((n == 3 && value < 0x800) || (n == 4 && value < 0x10000) || value > 0x10FFFF ||
        (value >= 0xD800 && value <= 0xDFFF) || value == 0xFFFE || value == 0xFFFF) {
        return 0;
    }
    return n;
}

// Okabe and Ito's colours, ordered so that the first four differ most
// (orange and vermillion, sky blue and blue come apart); yellow, faint on
// white, comes late.
const char* const kOkabeIto[] = {"#E69F00", "#56B4E9", "#009E73", "#CC79A7",
                                 "#0072B2", "#D55E00", "#F0E442", "#000000"};
const char* const kTolMuted[] = {"#CC6677", "#332288", "#DDCC77", "#117733", "#88CCEE",
                                 "#882255", "#44AA99", "#999933", "#AA4499"};
const int kShapes = 4;

}  // namespace

std::string CleanText(const std::string& text) {
    std::string clean;
    clean.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        size_t n = Utf8CharLength(text, i);
        if (n == 0 || c < 0x20 || c == 0x7F) {
            clean += c == '\t' ? ' ' : '?';
            i++;
        } else {
            clean.append(text, i, n);
            i += n;
        }
    }
    return clean;
}

std::string Escape(const std::string& text) {
    std::string out;
    for (char c : CleanText(text)) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default: out += c;
        }
    }
    return out;
}

size_t CharCount(const std::string& clean) {
    size_t n = 0;
    for (char c : clean) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) n++;
    }
    return n;
}

std::string Shorten(const std::string& clean, size_t maxChars) {
    if (CharCount(clean) <= maxChars) return clean;
    if (maxChars == 0) return "";
    // Keep maxChars - 1 characters and add the ellipsis.
    size_t kept = 0, i = 0;
    while (i < clean.size()) {
        if ((static_cast<unsigned char>(clean[i]) & 0xC0) != 0x80) {
            if (kept == maxChars - 1) break;
            kept++;
        }
        i++;
    }
    return clean.substr(0, i) + "\xE2\x80\xA6";
}

// Sans-serif letters average about half the font size; digits and wide
// letters of the widest common fonts (DejaVu Sans, Verdana) reach 0.64 of
// it, and a little more is counted here.
const double kCharWidth = 0.66;

double TextWidth(const std::string& clean, double fontSize) {
    return static_cast<double>(CharCount(clean)) * kCharWidth * fontSize;
}

size_t CharsThatFit(double width, double fontSize) {
    if (width <= 0) return 0;
    return static_cast<size_t>(width / (kCharWidth * fontSize));
}

std::string Num(double value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", value);
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    if (s == "-0") s = "0";
    return s;
}

std::string Grouped(long long value) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    std::string out;
    for (size_t i = 0; i < digits.size(); i++) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return value < 0 ? "-" + out : out;
}

std::string Score(double value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", value);
    return buf;
}

long long NiceStep(double minStep) {
    long long power = 1;
    while (true) {
        for (long long m : {1LL, 2LL, 5LL}) {
            if (static_cast<double>(m * power) >= minStep) return m * power;
        }
        if (power > 1000000000000000LL) return power * 10;
        power *= 10;
    }
}

MotifStyle StyleOf(int motif, int count) {
    if (motif < 0) motif = 0;
    const bool okabe = count <= 8;
    const int colours = okabe ? 8 : 9;
    MotifStyle style;
    style.colour = okabe ? kOkabeIto[motif % colours] : kTolMuted[motif % colours];
    style.shape = (motif / colours) % kShapes;
    return style;
}

std::string SiteMark(const MotifStyle& style, double x, double width, double y0,
                     double height, bool up, const std::string& extraAttributes) {
    const double top = up ? y0 - height : y0;
    const double tip = up ? y0 - height : y0 + height;
    std::string out = "<g" + extraAttributes + " fill=\"" + style.colour + "\">";
    out += "<rect x=\"" + Num(x) + "\" y=\"" + Num(top) + "\" width=\"" + Num(width) +
           "\" height=\"" + Num(height) + "\"/>";
    const double cx = x + width / 2;
    const double r = 3.2;
    switch (style.shape) {
        case 1:
            out += "<circle cx=\"" + Num(cx) + "\" cy=\"" + Num(tip) + "\" r=\"" + Num(r) + "\"/>";
            break;
        case 2:
            out += "<rect x=\"" + Num(cx - r) + "\" y=\"" + Num(tip - r) + "\" width=\"" +
                   Num(2 * r) + "\" height=\"" + Num(2 * r) + "\"/>";
            break;
        case 3: {
            // A triangle pointing away from the axis.
            const double base = up ? tip + r : tip - r;
            const double point = up ? tip - r : tip + r;
            out += "<polygon points=\"" + Num(cx - r - 0.5) + "," + Num(base) + " " +
                   Num(cx + r + 0.5) + "," + Num(base) + " " + Num(cx) + "," + Num(point) + "\"/>";
            break;
        }
        default:
            break;
    }
    out += "</g>";
    return out;
}

}  // namespace svg
