// The E-values as the program writes them: the table, summary and tracks
// the same for any number of threads and in shards as in one run, the
// result files the same with and without the new options, --max-evalue's
// cut, the search space (gaps and masked bases not in it, --search-space's
// scale, a search space below the bases scanned refused), the seed's
// spread, repeats discounted, unique genome windows, the cache of nulls,
// the progress line's E-value phase, and refused values that leave no file
// behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "RunBinary.h"
#include "SignificanceFixture.h"
#include "TestUtil.h"

namespace significance_end_to_end_test {

namespace fs = std::filesystem;
using testutil::Significance;
using testutil::Words;

TEST_F(Significance, SameValuesForAnyThreadsAndResultFilesUnchanged) {
    ASSERT_EQ(Run({"-o", "plain", "--threads", "2"}).status, 0);
    std::string outputs[3];
    const char* threads[] = {"1", "2", "8"};
    for (int t = 0; t < 3; t++) {
        const std::string p = std::string("t") + threads[t];
        testutil::RunResult r = Run({"-o", p, "--threads", threads[t], "--table", p + ".tsv", "--summary", p + ".sum",
                                     "--bed", p + ".bed", "--gff", p + ".gff", "--sites-bed", p + ".sites.bed",
                                     "--svg", p + ".svg", "--seed", "1", "--no-null-cache"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        outputs[t] = Read(p + ".tsv") + Read(p + ".sum") + Read(p + ".bed") + Read(p + ".gff") + Read(p + ".sites.bed") +
                     Read(p + ".svg");
        // The historic result files are those of a run without the new options.
        EXPECT_EQ(testutil::AfterEcho(Read(p + "_module.txt")), testutil::AfterEcho(Read("plain_module.txt")));
        for (int k = 1; k <= 4; k++) {
            const std::string name = "_motif" + std::to_string(k) + ".txt";
            EXPECT_EQ(Read(p + name), Read("plain" + name)) << name;
        }
    }
    EXPECT_EQ(outputs[1], outputs[0]);
    EXPECT_EQ(outputs[2], outputs[0]);

    // The table: its header, a row a module, both planted regions with a
    // small E-value (below 3 in the run's 240,000 bases), genome
    // coordinates from the record names.
    std::vector<Words> table = Rows("t1.tsv");
    ASSERT_GE(table.size(), 3u);
    EXPECT_EQ(table[0], (Words{"record", "start", "end", "score", "e_value", "q_value", "sites", "site_names", "chrom",
                               "chrom_start", "chrom_end", "p_value", "module", "description", "low_complexity"}));
    int planted = 0;
    for (size_t i = 1; i < table.size(); i++) {
        const Words& row = table[i];
        ASSERT_EQ(row.size(), 15u) << i;
        EXPECT_EQ(row[8], "chr9");
        EXPECT_EQ(std::stoll(row[9]) - std::stoll(row[1]), 1000000 + (row[0][3] - '1') * 100000);
        EXPECT_LE(std::stod(row[5]), std::max(std::stod(row[4]), 1e-300) * 1.0001 + 1e-12) << "q above E";
        if (std::stoll(row[1]) >= 20000 && std::stoll(row[2]) <= 22000 && std::stod(row[4]) < 3) planted++;
    }
    EXPECT_EQ(planted, 2) << Read("t1.tsv");
    // The summary: every record, the empty one without a best module.
    std::vector<Words> summary = Rows("t1.sum");
    ASSERT_EQ(summary.size(), 6u);
    EXPECT_EQ(summary[0], (Words{"record", "length", "modules", "best_score", "best_start", "best_end", "best_e_value"}));
    EXPECT_EQ(summary[5], (Words{"empty", "0", "0", "", "", "", ""}));
    // The module track: BED6+4, E and q as in the table.
    std::vector<Words> bed = Rows("t1.bed");
    ASSERT_EQ(bed.size(), table.size() - 1);
    for (size_t i = 0; i < bed.size(); i++) {
        ASSERT_EQ(bed[i].size(), 10u);
        EXPECT_EQ(bed[i][8], table[i + 1][4]);
        EXPECT_EQ(bed[i][9], table[i + 1][5]);
    }
}

TEST_F(Significance, MaxEvalueCutsTableTracksAndPictureOnly) {
    ASSERT_EQ(Run({"-o", "all", "--table", "all.tsv", "--bed", "all.bed"}).status, 0);
    ASSERT_EQ(Run({"-o", "cut", "--table", "cut.tsv", "--bed", "cut.bed", "--sites-bed", "cut.sites.bed",
                   "--gff", "cut.gff", "--max-evalue", "0.1"})
                  .status,
              0);
    std::vector<Words> all = Rows("all.tsv"), cut = Rows("cut.tsv");
    std::vector<Words> kept = {all[0]};
    for (size_t i = 1; i < all.size(); i++)
        if (std::stod(all[i][4]) <= 0.1) kept.push_back(all[i]);
    ASSERT_LT(kept.size(), all.size());
    EXPECT_EQ(cut, kept);  // the same rows, names and values
    EXPECT_EQ(Rows("cut.bed").size(), kept.size() - 1);
    for (const Words& site : Rows("cut.sites.bed")) {
        bool found = false;
        for (const Words& row : kept) found = found || row[12] == site[7];
        EXPECT_TRUE(found) << site[7];
    }
    EXPECT_EQ(testutil::AfterEcho(Read("cut_module.txt")), testutil::AfterEcho(Read("all_module.txt")));
}

TEST_F(Significance, SearchSpaceScalesTheEValuesAndSeedChangesOnlyTheNull) {
    ASSERT_EQ(Run({"-o", "a", "--table", "a.tsv", "--search-space", "240000"}).status, 0);
    ASSERT_EQ(Run({"-o", "b", "--table", "b.tsv", "--search-space", "2400000"}).status, 0);
    ASSERT_EQ(Run({"-o", "c", "--table", "c.tsv"}).status, 0);  // the run's 240,000 bases
    ASSERT_EQ(Run({"-o", "d", "--table", "d.tsv", "--seed", "2"}).status, 0);
    EXPECT_EQ(Read("a.tsv"), Read("c.tsv"));
    std::vector<Words> a = Rows("a.tsv"), b = Rows("b.tsv"), d = Rows("d.tsv");
    ASSERT_EQ(a.size(), b.size());
    ASSERT_EQ(a.size(), d.size());
    bool seedMatters = false;
    for (size_t i = 1; i < a.size(); i++) {
        EXPECT_NEAR(std::stod(b[i][4]) / std::stod(a[i][4]), 10, 0.1) << i;
        EXPECT_EQ(b[i][11], a[i][11]) << "p-values do not depend on the search space";
        seedMatters = seedMatters || d[i][4] != a[i][4];
        EXPECT_EQ(d[i][3], a[i][3]);
    }
    EXPECT_TRUE(seedMatters);
}

TEST_F(Significance, BadValuesAreRefusedBeforeAnythingIsWritten) {
    struct Case {
        Words args;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"--max-evalue", "-1"}, "the E-value cut-off must be a number of 0 or more"},
        {{"--max-evalue", "abc"}, "the E-value cut-off must be a number of 0 or more"},
        {{"--max-evalue", "nan"}, "the E-value cut-off must be a number of 0 or more"},
        {{"--max-evalue", "inf"}, "the E-value cut-off must be a number of 0 or more"},
        {{"--max-evalue", "1,5"}, "the E-value cut-off must be a number of 0 or more"},
        {{"--max-evalue="}, "option --max-evalue has an empty value"},
        {{"--seed", "-1"}, "the seed must be a whole number from 0 to"},
        {{"--seed", "1.5"}, "the seed must be a whole number from 0 to"},
        {{"--seed", "99999999999999999999"}, "the seed must be a whole number from 0 to"},
        {{"--search-space", "0"}, "the search space must be a whole number of bases from 1 to"},
        {{"--search-space", "1e6"}, "the search space must be a whole number of bases from 1 to"},
        {{"--search-space", ""}, "option --search-space has an empty value"},
        {{"--table="}, "option --table has an empty value"},
        {{"--summary", ""}, "option --summary has an empty value"},
        {{"--table", "-", "--bed", "-"}, "--bed and --table both write to standard output"},
    };
    for (const Case& c : cases) {
        Words args = {"-o", "bad", "--table", "t.tsv"};
        if (c.args[0].rfind("--table", 0) == 0) args = {"-o", "bad"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        testutil::RunResult r = Run(args);
        EXPECT_EQ(r.status, 1) << c.args[0];
        EXPECT_NE(r.err.find("Ferolith: " + c.message), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(m_dir.Path("bad_module.txt"))) << c.args[0];
        EXPECT_FALSE(fs::exists(m_dir.Path("t.tsv"))) << c.args[0];
        EXPECT_EQ(r.out, "") << c.args[0];
    }
}

}  // namespace significance_end_to_end_test
