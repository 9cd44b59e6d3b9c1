// The report page's structure, without a browser: names from the input shown
// as text however odd, every column of the module table and a row a module,
// nothing the page would load from elsewhere, a run without modules; and its
// parts: the browser links' assembly, the command line as typed, the logo's
// numbers. The browser tests (tests/browser) check the page in Chromium.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "SvgFixtures.h"
#include "TestUtil.h"
#include "output/ModuleTable.h"
#include "output/RunContext.h"
#include "report/BrowserLinks.h"
#include "report/HtmlWriter.h"
#include "report/PageAssets.h"
#include "report/SequenceLogo.h"

namespace html_writer_test {

using namespace svgfixtures;

std::string WritePage(const RunInfo& run, const std::vector<RecordResult>& records) {
    testutil::TempDir dir;
    HtmlWriter writer(dir.Path("page.html"), SignificanceView());
    writer.BeginRun(run);
    for (const RecordResult& r : records) writer.Record(r);
    writer.EndRun();
    return testutil::ReadFile(dir.Path("page.html"));
}

size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) n++;
    return n;
}

RunInfo EveWithProbabilities() {
    RunInfo run = EveRun();
    for (int k = 0; k < 4; k++) run.motifProbabilities.push_back(std::vector<double>(4 * (6 + k), 0.25));
    return run;
}

TEST(HtmlWriter, ShowsNamesFromTheInputAsText) {
    RunInfo run = EveWithProbabilities();
    run.motifNames[1] = "h<b>&\"'";
    run.context.words = {"Ferolith", "-i", "a b.fa", "--html", "</script><script>alert(1)</script>"};
    const std::string odd = ">x<i>&amp;\"y'</i> </script><script>alert(2)</script> \x01\xfe";
    const std::string page = WritePage(run, {EveRecord(), Record(1, odd, 300, {Module(10, 2.5, {Site(1, 20, 1, "ACGTACGTAC")})})});
    // The page's own script elements (the data block and the scripts), and
    // nothing else that opens one.
    EXPECT_EQ(Count(page, "<script"), 1 + page::kScriptCount);
    EXPECT_EQ(Count(page, "</script>"), 1 + page::kScriptCount);
    EXPECT_EQ(page.find("<i>"), std::string::npos);
    EXPECT_EQ(page.find("<b>"), std::string::npos);
    EXPECT_NE(page.find("x&lt;i&gt;&amp;amp;&quot;y&apos;&lt;/i&gt;"), std::string::npos);
    EXPECT_NE(page.find("h&lt;b&gt;&amp;&quot;&apos;"), std::string::npos);
    // In the data block, as JSON with < and > escaped; control and invalid bytes as '?'.
    EXPECT_NE(page.find("\"x\\u003ci\\u003e\\u0026amp;\\\"y'\\u003c/i\\u003e"), std::string::npos);
    EXPECT_NE(page.find("alert(2)\\u003c/script\\u003e ??\""), std::string::npos);
    // The command line as a shell reads it back.
    EXPECT_NE(page.find("Ferolith -i &apos;a b.fa&apos; --html &apos;&lt;/script&gt;"), std::string::npos);
}

TEST(HtmlWriter, EveryColumnOfTheTableAndARowAModule) {
    const RecordResult second = Record(3, ">chr3:1001-1300 second", 300, {Module(0, 1.5, {Site(2, 5, 0, "AAAAAAAA")}),
                                                                         Module(100, 2.5, {Site(3, 120, 1, "CCCCCCCCC")})});
    const std::string page = WritePage(EveWithProbabilities(), {EveRecord(), Record(1, ">empty", 500, {}), second});
    std::string headers;
    const std::regex th("<th scope=\"col\" data-col=\"([a-z_]+)\"");
    for (std::sregex_iterator it(page.begin(), page.end(), th), end; it != end; ++it)
        headers += (headers.empty() ? "" : "\t") + (*it)[1].str();
    EXPECT_EQ(headers + "\n", ModuleTable::HeaderLine());
    EXPECT_EQ(Count(page, "<tr data-r=\""), 3u);
    EXPECT_NE(page.find("<tr data-r=\"1\"><td>chr3:1001-1300<td>100<td>300<td>2.500000<td>"), std::string::npos);
    EXPECT_NE(page.find("<td><span>-1(796)</span><span>+2(887)</span><span>-1(917)</span><span>-2(972)</span><td>"),
              std::string::npos);
    EXPECT_NE(page.find("<td>+4(120)<td>+gt(120)<td>"), std::string::npos);
    // Two records with modules for the pictures; the empty one is only counted.
    EXPECT_NE(page.find("\"records\":[\n{\"name\":\"NM_078946_up_2000_chr2R_5864824_f chr2R:5864824-5866823\""),
              std::string::npos);
    EXPECT_EQ(Count(page, "\"length\":"), 2u);
    EXPECT_NE(page.find("<dt>Records scanned</dt><dd>3</dd>"), std::string::npos);
    EXPECT_NE(page.find("<dt>Modules</dt><dd>3 in 2 records</dd>"), std::string::npos);
    // Four logos, one a matrix, each named for what it shows.
    EXPECT_EQ(Count(page, "<svg class=\"logo\""), 4u);
    EXPECT_NE(page.find("aria-label=\"Sequence logo of bcd, consensus NNNNNN\""), std::string::npos);
    // Without an assembly no link leaves the page.
    EXPECT_EQ(page.find("genome.ucsc.edu"), std::string::npos);
}

// Nothing that a browser would fetch: no source, link or import, no address
// but the SVG name space, and a policy that lets nothing load.
TEST(HtmlWriter, LoadsNothing) {
    RunInfo run = EveWithProbabilities();
    run.context.assembly = "dm3";
    run.context.markFile = "";
    const std::string page = WritePage(run, {EveRecord()});
    EXPECT_NE(page.find("<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; script-src "
                        "'sha256-"),
              std::string::npos);
    for (const char* part : {" src=", "<link", "url(", "@import", "<iframe", "<object", "<embed"})
        EXPECT_EQ(page.find(part), std::string::npos) << part;
    const std::regex address("(\\w+)=\"(https?:[^\"]*)\"");
    size_t links = 0;
    for (std::sregex_iterator it(page.begin(), page.end(), address), end; it != end; ++it) {
        if ((*it)[1] == "xmlns") {
            EXPECT_EQ((*it)[2], "http://www.w3.org/2000/svg");
        } else {
            EXPECT_EQ((*it)[1], "href");
            EXPECT_EQ((*it)[2], "https://genome.ucsc.edu/cgi-bin/hgTracks?db=dm3&amp;position=chr2R%3A5865608-5865807");
            links++;
        }
    }
    EXPECT_EQ(links, 1u);
}

TEST(HtmlWriter, RunWithoutModules) {
    const std::string page = WritePage(EveWithProbabilities(), {Record(0, ">a", 1000, {}), Record(1, ">b", 20, {})});
    EXPECT_NE(page.find("No module to show: the run found none."), std::string::npos);
    EXPECT_NE(page.find("No record holds a module."), std::string::npos);
    EXPECT_EQ(page.find("id=\"module-table\""), std::string::npos);
    EXPECT_NE(page.find("<dt>Records scanned</dt><dd>2</dd>"), std::string::npos);
    EXPECT_NE(page.find("\"records\":[]}"), std::string::npos);
    EXPECT_EQ(page.compare(page.size() - 8, 8, "</html>\n"), 0);
}

TEST(BrowserLinks, AssemblyFromTheOptionOrAUcscHeader) {
    struct Case {
        const char* option;
        const char* name;
        const char* assembly;
    };
    const Case cases[] = {
        {"", ">hg38_knownGene_ENST1 range=chr1:11869-14409 5'pad=0 strand=+", "hg38"},
        {"", ">sacCer3_dna range=chrIV:1-100", "sacCer3"},
        {"dm6", ">hg38_knownGene_ENST1 range=chr1:11869-14409", "dm6"},
        {"", ">NM_078946_up_2000_chr2R_5864824_f chr2R:5864824-5866823", ""},  // no range= word
        {"", ">hg38 range=chr1:1-100", ""},                                     // no '_' after the name
        {"", ">my_region range=chr1:1-100", ""},                                // not a database's name
        {"", ">chr2R:1-100", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(RecordAssembly(c.option, c.name), c.assembly) << c.name;
    EXPECT_EQ(UcscAddress("hg38", "chr1_KI270706v1_random", 0, 10),
              "https://genome.ucsc.edu/cgi-bin/hgTracks?db=hg38&amp;position=chr1_KI270706v1_random%3A1-10");
}

TEST(RunContext, ShellCommandQuotesWhatAShellWouldRead) {
    EXPECT_EQ(ShellCommand({"Ferolith", "-i", "data/seq.fa", "--threads=2", "-x", "0.005"}),
              "Ferolith -i data/seq.fa --threads=2 -x 0.005");
    EXPECT_EQ(ShellCommand({"Ferolith", "-o", "my results", "--motif-ids", "a;b", ""}),
              "Ferolith -o 'my results' --motif-ids 'a;b' ''");
    EXPECT_EQ(ShellCommand({"it's", "$HOME", "*"}), "'it'\\''s' '$HOME' '*'");
}

TEST(SequenceLogo, InformationAndConsensus) {
    const std::vector<double> p = {1, 0, 0, 0, 0.25, 0.25, 0.25, 0.25, 0.1, 0.6, 0.2, 0.1, 0.05, 0.05, 0.45, 0.45};
    EXPECT_DOUBLE_EQ(InformationBits(&p[0]), 2);
    EXPECT_DOUBLE_EQ(InformationBits(&p[4]), 0);
    EXPECT_EQ(Consensus(p), "ANCg");
    // A letter a position where it has height; none for the flat position.
    const std::string logo = SequenceLogo(p, "logo <of> x");
    EXPECT_NE(logo.find("aria-label=\"logo &lt;of&gt; x\""), std::string::npos);
    EXPECT_EQ(Count(logo, "<path "), 1u + 0u + 4u + 4u);
}

}  // namespace html_writer_test
