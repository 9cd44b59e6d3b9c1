// Helpers for the picture tests: drawing hand-made records into an SVG file
// and reading back the elements the picture is made of (by their class
// attribute), with their attributes.
#ifndef FEROLITH_TESTS_SVGTESTUTIL_H
#define FEROLITH_TESTS_SVGTESTUTIL_H

#include <cstdlib>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "SvgFixtures.h"
#include "TestUtil.h"
#include "picture/SvgWriter.h"

namespace svgtest {

using Attributes = std::map<std::string, std::string>;

// Writes the picture of the records into dir and returns its path.
inline std::string DrawTo(const testutil::TempDir& dir, const RunInfo& run, const std::vector<RecordResult>& records,
                          size_t maxRecords = SvgWriter::kDefaultMaxRecords, const std::string& markBed = "",
                          const std::string& name = "picture.svg") {
    const std::string path = dir.Path(name);
    SvgWriter writer(path, maxRecords, markBed);
    writer.BeginRun(run);
    for (const RecordResult& r : records) writer.Record(r);
    writer.EndRun();
    return path;
}

inline std::string Draw(const RunInfo& run, const std::vector<RecordResult>& records,
                        size_t maxRecords = SvgWriter::kDefaultMaxRecords, const std::string& markBed = "") {
    testutil::TempDir dir("ferolith-svg");
    return testutil::ReadFile(DrawTo(dir, run, records, maxRecords, markBed));
}

inline Attributes ParseAttributes(const std::string& tagText) {
    Attributes attrs;
    static const std::regex attr(R"(([A-Za-z_][\w-]*)="([^"]*)\")");
    for (std::sregex_iterator it(tagText.begin(), tagText.end(), attr), end; it != end; ++it) {
        attrs[(*it)[1]] = (*it)[2];
    }
    return attrs;
}

// Every element <tag ...> whose class attribute is cls, in document order.
inline std::vector<Attributes> Elements(const std::string& svg, const std::string& tag, const std::string& cls) {
    std::vector<Attributes> found;
    const std::regex element("<" + tag + R"(\s[^>]*>)");
    for (std::sregex_iterator it(svg.begin(), svg.end(), element), end; it != end; ++it) {
        Attributes a = ParseAttributes(it->str());
        if (a["class"] == cls) found.push_back(a);
    }
    return found;
}

// Site marks: the attributes of each mark's bar, with its strand added.
inline std::vector<Attributes> SiteBars(const std::string& svg) {
    std::vector<Attributes> bars;
    const std::regex mark(R"re(<g class="site" data-strand="([+-])"[^>]*>(<rect [^>]*>))re");
    for (std::sregex_iterator it(svg.begin(), svg.end(), mark), end; it != end; ++it) {
        Attributes a = ParseAttributes((*it)[2]);
        a["strand"] = (*it)[1];
        bars.push_back(a);
    }
    return bars;
}

// The text content of every <text> element, in document order.
inline std::vector<std::string> Texts(const std::string& svg) {
    std::vector<std::string> texts;
    const std::regex text(R"(<text[^>]*>([^<]*)</text>)");
    for (std::sregex_iterator it(svg.begin(), svg.end(), text), end; it != end; ++it) texts.push_back((*it)[1]);
    return texts;
}

inline double Number(const Attributes& a, const std::string& key) { return std::stod(a.at(key)); }

inline bool HaveTool(const std::string& tool) {
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace svgtest

#endif
