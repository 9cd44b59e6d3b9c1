// The summary and the plot of found against expected modules by score.
#include "report/SummarySection.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "picture/SvgDraw.h"
#include "report/PageFrame.h"

using svg::Num;

namespace {

// The plot's frame, in its own units (the picture scales to the page).
const double kWidth = 640, kHeight = 300;
const double kLeft = 64, kRight = 620, kTop = 36, kBottom = 252;

// Modules with a score of at least s, in scores sorted descending.
long long AtLeast(const std::vector<double>& descending, double s) {
    return std::upper_bound(descending.begin(), descending.end(), s, std::greater<double>()) - descending.begin();
}

std::string Count(long long n) { return svg::Grouped(n); }

// The share of modules passing a cut of their E- or q-values.
long long ModulesWith(const ReportData& data, double cut, bool q) {
    long long n = 0;
    for (size_t i = 0; i < data.scores.size(); i++) {
        const ModuleSignificanceValues& v = data.significance.Module(i);
        n += (q ? v.q : v.e) <= cut;
    }
    return n;
}

std::string Plot(const ReportData& data) {
    std::vector<double> scores;
    for (double s : data.scores)
        if (std::isfinite(s)) scores.push_back(s);
    if (scores.empty() || !data.significance.Present()) return "";
    std::sort(scores.begin(), scores.end(), std::greater<double>());
    const ModuleSignificance& sig = *data.significance.values;
    double lo = std::floor(scores.back()), hi = std::ceil(scores.front());
    if (hi <= lo) hi = lo + 1;
    // Counts on a log scale, from a decade under the least expected count
    // shown (at least 1e-4) to a decade over the most.
    const double top = std::max(static_cast<double>(scores.size()), sig.ExpectedModules(lo));
    const double bottom = std::max(1e-4, std::min(0.1, sig.ExpectedModules(hi)));
    const double yLo = std::floor(std::log10(bottom)), yHi = std::max(yLo + 1, std::ceil(std::log10(top)));
    auto X = [&](double s) { return kLeft + (s - lo) / (hi - lo) * (kRight - kLeft); };
    auto Y = [&](double n) {
        const double v = std::min(std::max(std::log10(n), yLo), yHi);
        return kBottom - (v - yLo) / (yHi - yLo) * (kBottom - kTop);
    };

    std::string out = "<svg class=\"tail-plot\" viewBox=\"0 0 " + Num(kWidth) + " " + Num(kHeight) +
                      "\" role=\"img\" aria-labelledby=\"tail-title\" aria-describedby=\"tail-numbers-h\">\n"
                      "<title id=\"tail-title\">Modules found and expected in background DNA, by score</title>\n";
    // Axes, the decades and the score ticks.
    out += "<g class=\"axes\" font-size=\"11\">\n";
    for (double d = yLo; d <= yHi; d++) {
        const double y = Y(std::pow(10, d));
        out += "<line x1=\"" + Num(kLeft) + "\" y1=\"" + Num(y) + "\" x2=\"" + Num(kRight) + "\" y2=\"" + Num(y) +
               "\" class=\"grid\"/>\n";
        char label[32];
        snprintf(label, sizeof label, d >= 0 ? "%.0f" : "%g", std::pow(10, d));
        out += "<text x=\"" + Num(kLeft - 6) + "\" y=\"" + Num(y + 4) + "\" text-anchor=\"end\">" + label + "</text>\n";
    }
    const long long step = svg::NiceStep((hi - lo) / 8);
    for (double s = std::ceil(lo / static_cast<double>(step)) * static_cast<double>(step); s <= hi; s += static_cast<double>(step)) {
        out += "<line x1=\"" + Num(X(s)) + "\" y1=\"" + Num(kBottom) + "\" x2=\"" + Num(X(s)) + "\" y2=\"" +
               Num(kBottom + 5) + "\" class=\"tick\"/>\n";
        out += "<text x=\"" + Num(X(s)) + "\" y=\"" + Num(kBottom + 18) + "\" text-anchor=\"middle\">" + Num(s) + "</text>\n";
    }
    out += "<line x1=\"" + Num(kLeft) + "\" y1=\"" + Num(kBottom) + "\" x2=\"" + Num(kRight) + "\" y2=\"" +
           Num(kBottom) + "\" class=\"axis\"/>\n";
    out += "<line x1=\"" + Num(kLeft) + "\" y1=\"" + Num(kTop) + "\" x2=\"" + Num(kLeft) + "\" y2=\"" + Num(kBottom) +
           "\" class=\"axis\"/>\n";
    out += "<text x=\"" + Num((kLeft + kRight) / 2) + "\" y=\"" + Num(kHeight - 10) +
           "\" text-anchor=\"middle\">module score (at least)</text>\n";
    out += "<text transform=\"translate(14 " + Num((kTop + kBottom) / 2) +
           ") rotate(-90)\" text-anchor=\"middle\">modules</text>\n</g>\n";

    // Expected: a dashed curve; found: a step line.
    std::string expected;
    for (int i = 0; i <= 100; i++) {
        const double s = lo + (hi - lo) * i / 100;
        const double e = sig.ExpectedModules(s);
        if (!(e > 0)) break;
        expected += (expected.empty() ? "M" : " L") + Num(X(s)) + " " + Num(Y(e));
    }
    out += "<path class=\"expected\" d=\"" + expected + "\"/>\n";
    const size_t n = scores.size();
    std::string found = "M" + Num(X(lo)) + " " + Num(Y(static_cast<double>(n)));
    for (size_t i = n; i-- > 1;) {
        // Past the score of the (i+1)-th best, i modules are left.
        found += " H" + Num(X(scores[i])) + " V" + Num(Y(static_cast<double>(i)));
    }
    found += " H" + Num(X(scores[0]));
    out += "<path class=\"found\" d=\"" + found + "\"/>\n";
    // The key, over the plot's left half.
    out += "<g font-size=\"12\"><line x1=\"" + Num(kLeft + 8) + "\" y1=\"16\" x2=\"" + Num(kLeft + 36) +
           "\" y2=\"16\" class=\"found\"/><text x=\"" + Num(kLeft + 42) +
           "\" y=\"20\">found in this run</text><line x1=\"" + Num(kLeft + 190) + "\" y1=\"16\" x2=\"" +
           Num(kLeft + 218) + "\" y2=\"16\" class=\"expected\"/><text x=\"" + Num(kLeft + 224) +
           "\" y=\"20\">expected by chance</text></g>\n";
    return out + "</svg>\n";
}

std::string NumbersTable(const ReportData& data) {
    const std::vector<TailPoint> points = TailPoints(data, 8);
    if (points.empty()) return "";
    std::string out = "<details class=\"numbers\"><summary id=\"tail-numbers-h\">The plot's numbers: modules with at "
                      "least each score, found and expected by chance</summary>\n<table>\n<thead><tr><th scope=\"col\">"
                      "score at least</th><th scope=\"col\">found</th><th scope=\"col\">expected by chance</th></tr></thead>\n<tbody>\n";
    for (const TailPoint& p : points)
        out += "<tr><td>" + svg::Score(p.score) + "</td><td>" + Count(p.found) + "</td><td>" +
               SignificanceText(p.expected) + "</td></tr>\n";
    return out + "</tbody>\n</table>\n</details>\n";
}

}  // namespace

std::vector<TailPoint> TailPoints(const ReportData& data, int count) {
    std::vector<double> scores;
    for (double s : data.scores)
        if (std::isfinite(s)) scores.push_back(s);
    std::vector<TailPoint> points;
    if (scores.empty() || !data.significance.Present() || count < 1) return points;
    std::sort(scores.begin(), scores.end(), std::greater<double>());
    const double lo = scores.back(), hi = scores.front();
    for (int i = 0; i < count; i++) {
        const double s = count == 1 ? lo : lo + (hi - lo) * i / (count - 1);
        points.push_back({s, AtLeast(scores, s), data.significance.values->ExpectedModules(s)});
        if (hi == lo) break;
    }
    return points;
}

std::string SummarySection(const ReportData& data) {
    std::string out = "<section id=\"summary\" aria-labelledby=\"summary-h\">\n<h2 id=\"summary-h\">Summary</h2>\n"
                      "<dl class=\"counts\">\n";
    out += "<div><dt>Records scanned</dt><dd>" + Count(data.recordsScanned) + "</dd></div>\n";
    if (data.basesScanned >= 0) out += "<div><dt>Bases</dt><dd>" + Count(data.basesScanned) + "</dd></div>\n";
    out += "<div><dt>Modules</dt><dd>" + Count(static_cast<long long>(data.scores.size())) + " in " +
           Count(static_cast<long long>(data.records.size())) + (data.records.size() == 1 ? " record" : " records") +
           "</dd></div>\n";
    if (data.significance.Present()) {
        out += "<div><dt>Modules at E &le; 1</dt><dd>" + Count(ModulesWith(data, 1, false)) + "</dd></div>\n";
        out += "<div><dt>Modules at q &le; 0.05</dt><dd>" + Count(ModulesWith(data, 0.05, true)) + "</dd></div>\n";
    }
    out += "</dl>\n";
    if (data.windows > static_cast<long long>(data.scores.size()))
        out += "<p>" + Count(data.windows - static_cast<long long>(data.scores.size())) +
               " more module windows hold no decoded site; like the module file's count, the windows include them, "
               "the table and pictures do not.</p>\n";
    if (!data.significance.Present()) {
        out += "<p>The E-, p- and q-values were not computed for this scan.</p>\n";
    } else if (data.significance.maxEvalue >= 0) {
        out += "<p>The table and the pictures show the modules with E-value at most " +
               page::Html(SignificanceText(data.significance.maxEvalue)) + " (--max-evalue).</p>\n";
    }
    if (data.significance.Present() && data.significance.values->Calibration().factor < 1) {
        const SelfCalibration& c = data.significance.values->Calibration();
        out += "<p>The run found " + Count(c.observed) + " modules of score at least " + svg::Score(c.score) +
               " where the null expects " + page::Html(SignificanceText(c.expected)) +
               ": its matrices reach such scores in this DNA less often than the decoys do, so the E-values are "
               "the null's times " +
               page::Html(SignificanceText(c.factor)) + " (--no-self-calibration turns this off).</p>\n";
    }
    const std::string plot = Plot(data);
    if (!plot.empty()) {
        out += "<figure class=\"tail\">\n" + plot +
               "<figcaption>Modules with at least each score: found in this run (solid) and expected in "
               "background-only DNA of the same composition over the search space (dashed). Where the solid line "
               "stays above the dashed one, the run found more than chance gives.</figcaption>\n</figure>\n";
        out += NumbersTable(data);
    }
    return out + "</section>\n";
}
