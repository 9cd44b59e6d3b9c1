// E-values a user can trust, as the program writes them: gaps and masked
// bases are no search space, a search space below the bases scanned is
// refused, shards give the E-values of one run, seeds move them within the
// stated spread, a module in a repeat is discounted (and says so), overlapping
// records count each genome window once when asked, the null kept in the
// cache folder is used again only for the same scan, a run whose own
// modules fall short of the null scales it down, and a terminal sees the
// E-value phase.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "RunBinary.h"
#include "SignificanceFixture.h"
#include "TestUtil.h"
#include "significance/NullCache.h"

namespace evalue_trust_test {

namespace fs = std::filesystem;
using testutil::Significance;
using testutil::Words;

// Record and start -> the table's row.
std::map<std::pair<std::string, std::string>, Words> ByModule(const std::vector<Words>& table) {
    std::map<std::pair<std::string, std::string>, Words> rows;
    for (size_t i = 1; i < table.size(); i++) rows[{table[i][0], table[i][1]}] = table[i];
    return rows;
}

TEST_F(Significance, GapsAndMaskedBasesAreNoSearchSpace) {
    ASSERT_EQ(Run({"-o", "a", "--table", "a.tsv", "--no-null-cache", "--mask-lowercase"}).status, 0);
    // A record of gap and one of soft-masked (lower-case) bases change
    // nothing: neither can hold a module.
    std::string masked = testutil::Records().substr(0, testutil::Records().find(">rec2"));
    masked = masked.substr(masked.find('\n') + 1);
    for (char& c : masked) c = static_cast<char>(tolower(c));
    testutil::WriteFile(m_dir.Path("in.fa"), testutil::Records() + ">gap\n" + std::string(100000, 'N') + "\n>masked\n" +
                                                 masked);
    ASSERT_EQ(Run({"-o", "b", "--table", "b.tsv", "--no-null-cache", "--mask-lowercase"}).status, 0);
    EXPECT_EQ(Read("b.tsv"), Read("a.tsv"));
}

TEST_F(Significance, SearchSpaceBelowTheBasesScannedIsRefused) {
    testutil::RunResult r = Run({"-o", "s", "--table", "s.tsv", "--search-space", "239999", "--no-null-cache"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Ferolith: the search space (--search-space 239999) is smaller than the 240000 bases this run "
                         "scanned"),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(fs::exists(m_dir.Path("s.tsv")));
    EXPECT_EQ(Run({"-o", "t", "--table", "t.tsv", "--search-space", "240000", "--no-null-cache"}).status, 0);
}

TEST_F(Significance, ShardsGiveTheEValuesOfOneRun) {
    ASSERT_EQ(Run({"-o", "all", "--table", "all.tsv", "--no-null-cache"}).status, 0);
    std::map<std::pair<std::string, std::string>, Words> all = ByModule(Rows("all.tsv")), shards;
    for (const char* shard : {"1/3", "2/3", "3/3"}) {
        const std::string p = std::string("shard") + shard[0];
        ASSERT_EQ(Run({"-o", p, "--table", p + ".tsv", "--shard", shard, "--no-null-cache"}).status, 0);
        for (const auto& row : ByModule(Rows(p + ".tsv"))) shards.insert(row);
    }
    ASSERT_EQ(shards.size(), all.size());
    for (const auto& [key, row] : all) {
        EXPECT_EQ(shards[key][4], row[4]) << key.first << " " << key.second << ": E";
        EXPECT_EQ(shards[key][11], row[11]) << key.first << " " << key.second << ": p";
    }
}

TEST_F(Significance, SeedsMoveTheEValuesWithinTheStatedSpread) {
    // docs/evalues.md: between 0.01 and 10, an E-value moves by up to a
    // factor of 1.5 from one seed to another.
    std::map<std::pair<std::string, std::string>, std::vector<double>> e;
    for (const char* seed : {"1", "2", "3", "4"}) {
        const std::string p = std::string("seed") + seed;
        ASSERT_EQ(Run({"-o", p, "--table", p + ".tsv", "--seed", seed, "--no-null-cache"}).status, 0);
        for (const auto& [key, row] : ByModule(Rows(p + ".tsv"))) e[key].push_back(std::stod(row[4]));
    }
    int judged = 0;
    for (const auto& [key, values] : e) {
        ASSERT_EQ(values.size(), 4u);
        const double low = *std::min_element(values.begin(), values.end());
        const double high = *std::max_element(values.begin(), values.end());
        if (high < 0.01 || low > 10) continue;
        judged++;
        EXPECT_LE(high / low, 1.5) << key.first << " " << key.second;
    }
    EXPECT_GT(judged, 0);
}

TEST_F(Significance, ModulesInRepeatsAreDiscountedUnlessAsked) {
    // A tandem repeat of a Hunchback-like unit holds dozens of sites.
    std::string repeat;
    for (int i = 0; i < 40; i++) repeat += "TTTTTATGGC";
    std::string records = testutil::Records();
    records.insert(records.find('\n', records.find(">rec2")) + 1 + 30000, repeat);
    testutil::WriteFile(m_dir.Path("in.fa"), records);
    ASSERT_EQ(Run({"-o", "d", "--table", "d.tsv", "--no-null-cache"}).status, 0);
    ASSERT_EQ(Run({"-o", "n", "--table", "n.tsv", "--no-null-cache", "--no-repeat-discount"}).status, 0);
    auto inRepeat = [](const std::vector<Words>& table) {
        for (const Words& row : table)
            if (row[0] == "rec2" && std::stol(row[1]) <= 30300 && std::stol(row[2]) >= 30100) return row;
        return Words();
    };
    const Words discounted = inRepeat(Rows("d.tsv")), plain = inRepeat(Rows("n.tsv"));
    ASSERT_FALSE(discounted.empty());
    ASSERT_FALSE(plain.empty());
    EXPECT_EQ(discounted[3], plain[3]) << "the same module, the same score";
    EXPECT_GE(std::stod(discounted[14]), 0.5) << "most of its window is low-complexity sequence";
    EXPECT_LT(std::stod(plain[4]), 1e-3);
    EXPECT_GT(std::stod(discounted[4]), 1);
    // The historic result files do not change.
    EXPECT_EQ(testutil::AfterEcho(Read("d_module.txt")), testutil::AfterEcho(Read("n_module.txt")));
}

TEST_F(Significance, TheRunsOwnModulesScaleDownANullTheyFallShortOf) {
    // The eve matrices reach a module score of 1 in real fly upstream DNA
    // less often than their decoys do: with x = 0.02 (every window of
    // 200 bases may become a module there) the run holds about half the
    // modules the null expects, and every E-value is the null's times one
    // factor below 1, which the page states.
    const std::string dna = std::string(FEROLITH_SOURCE_DIR) + "/tests/data/dna/dm3_upstream2000_100.fa.gz";
    const auto run = [&](const std::string& out, const std::string& x, bool calibrate) {
        Words args = {"-i", dna,        "-M",      testutil::kEvePwm, "-K",     "4",          "-L",
                      "200", "-x",     x,          "--quiet",         "-o",     out,          "--table",
                      out + ".tsv",     "--html",  out + ".html",     "--no-null-cache"};
        if (!calibrate) args.push_back("--no-self-calibration");
        return RunInFolder(FEROLITH_BINARY, args, m_dir).status;
    };
    ASSERT_EQ(run("c", "0.02", true), 0);
    ASSERT_EQ(run("n", "0.02", false), 0);
    const auto calibrated = ByModule(Rows("c.tsv")), plain = ByModule(Rows("n.tsv"));
    ASSERT_EQ(calibrated.size(), plain.size());
    ASSERT_GT(plain.size(), 20u);
    double least = 1e300, most = 0;
    for (const auto& [key, row] : plain) {
        ASSERT_EQ(calibrated.count(key), 1u) << key.first << " " << key.second;
        EXPECT_EQ(calibrated.at(key)[3], row[3]) << "the same module, the same score";
        const double ratio = std::stod(calibrated.at(key)[4]) / std::stod(row[4]);
        least = std::min(least, ratio);
        most = std::max(most, ratio);
    }
    EXPECT_LT(most, 0.8);
    EXPECT_GT(least, 0.3);
    EXPECT_LT(most / least, 1.011) << "one factor, up to the printed three digits";
    EXPECT_NE(Read("c.html").find("(--no-self-calibration turns this off)"), std::string::npos);
    EXPECT_EQ(Read("n.html").find("(--no-self-calibration turns this off)"), std::string::npos);
    // With x = 0.01 the null expects too few modules where every window may
    // become one to tell: the E-values are the null's.
    ASSERT_EQ(run("s", "0.01", true), 0);
    ASSERT_EQ(run("t", "0.01", false), 0);
    EXPECT_GT(Rows("s.tsv").size(), 1u);
    EXPECT_EQ(Read("s.tsv"), Read("t.tsv"));
    EXPECT_EQ(testutil::AfterEcho(Read("c_module.txt")), testutil::AfterEcho(Read("n_module.txt")));
}

TEST_F(Significance, UniqueWindowsReportAndCountEachGenomeWindowOnce) {
    // The first record again, under a second name of the same region.
    std::string records = testutil::Records();
    std::string first = records.substr(0, records.find(">rec2"));
    first.replace(0, first.find(' '), ">rec1_again");
    testutil::WriteFile(m_dir.Path("in.fa"), records + first);
    ASSERT_EQ(Run({"-o", "twice", "--table", "twice.tsv", "--bed", "twice.bed", "--no-null-cache"}).status, 0);
    ASSERT_EQ(Run({"-o", "once", "--table", "once.tsv", "--bed", "once.bed", "--no-null-cache", "--unique-windows"})
                  .status,
              0);
    std::vector<Words> twice = Rows("twice.tsv"), once = Rows("once.tsv");
    size_t repeated = 0;
    for (const Words& row : twice) repeated += row[0] == "rec1_again";
    ASSERT_GT(repeated, 0u);
    EXPECT_EQ(once.size(), twice.size() - repeated);
    EXPECT_EQ(Rows("once.bed").size(), once.size() - 1);
    for (const Words& row : once) EXPECT_NE(row[0], "rec1_again");
    // The repeated region counts once: the search space of the four
    // records, not five.
    std::map<std::pair<std::string, std::string>, Words> a = ByModule(twice), b = ByModule(once);
    for (const auto& [key, row] : b) {
        if (a.count(key) == 0) continue;
        EXPECT_NEAR(std::stod(row[4]) / std::stod(a[key][4]), 240000.0 / 300000.0, 0.01) << key.first;
    }
}

TEST_F(Significance, TheNullIsKeptForTheSameScanOnly) {
    testutil::TempDir cache("ferolith-cache");
    const char* before = getenv("XDG_CACHE_HOME");
    const std::string saved = before ? before : "";
    setenv("XDG_CACHE_HOME", cache.Path().c_str(), 1);
    auto entries = [&] {
        std::vector<fs::path> found;
        if (fs::exists(cache.Path("ferolith")))
            for (const auto& e : fs::directory_iterator(cache.Path("ferolith"))) found.push_back(e.path());
        return found;
    };
    ASSERT_EQ(Run({"-o", "a", "--table", "a.tsv"}).status, 0);
    ASSERT_EQ(entries().size(), 1u);
    ASSERT_EQ(Run({"-o", "b", "--table", "b.tsv", "--no-null-cache"}).status, 0);
    EXPECT_EQ(Read("b.tsv"), Read("a.tsv"));
    EXPECT_EQ(entries().size(), 1u) << "--no-null-cache keeps nothing";
    // The entry is what the next run of the same scan uses, as long as it
    // reads back unchanged: with every null score changed (and the entry's
    // closing digest made to match), its E-values change; changed in a byte
    // without that, or holding a number that is not finite, it is ignored
    // and written again.
    const fs::path entry = entries()[0];
    const std::string original = testutil::ReadFile(entry.string());
    auto signedAgain = [](const std::string& text) {
        const std::string body = text.substr(0, text.rfind("\nend ") + 1);
        return body + "end " + NullCache::Digest(body) + "\n";
    };
    const std::regex score("\n-?0x[0-9a-f.]+p[-+][0-9]+(?=\n)");
    const std::string allScores = std::regex_replace(original, score, "\n0x1p+5");
    const std::string notFinite =
        std::regex_replace(original, score, "\nnan", std::regex_constants::format_first_only);
    const struct {
        std::string text;
        bool used;
    } edits[] = {{signedAgain(allScores), true}, {allScores, false}, {signedAgain(notFinite), false},
                 {original.substr(0, original.size() / 2), false}};
    for (const auto& edit : edits) {
        testutil::WriteFile(entry.string(), edit.text);
        ASSERT_EQ(Run({"-o", "c", "--table", "c.tsv", "--overwrite"}).status, 0);
        EXPECT_EQ(Read("c.tsv") == Read("a.tsv"), !edit.used) << edit.text.substr(0, 200);
        if (!edit.used) {
            EXPECT_EQ(testutil::ReadFile(entry.string()), original);
        }
    }
    // Another seed or another input is another scan: a null of its own.
    ASSERT_EQ(Run({"-o", "d", "--table", "d.tsv", "--seed", "2"}).status, 0);
    EXPECT_EQ(entries().size(), 2u);
    testutil::WriteFile(m_dir.Path("in.fa"), testutil::Records() + ">more\nACGTTGCA\n");
    ASSERT_EQ(Run({"-o", "e", "--table", "e.tsv"}).status, 0);
    ASSERT_EQ(Run({"-o", "f", "--table", "f.tsv", "--no-null-cache"}).status, 0);
    EXPECT_EQ(Read("e.tsv"), Read("f.tsv"));
    EXPECT_EQ(entries().size(), 3u);
    if (before)
        setenv("XDG_CACHE_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_CACHE_HOME");
}

TEST_F(Significance, ATerminalSeesTheEValuePhase) {
    const std::string seen =
        testutil::RunOnTerminal(FEROLITH_BINARY, {"-i", m_dir.Path("in.fa"), "-M", testutil::kEvePwm, "-K", "4", "-x",
                                                  "0.01", "-o", m_dir.Path("p"), "--table", m_dir.Path("p.tsv"),
                                                  "--no-null-cache"});
    EXPECT_NE(seen.find("Ferolith: E-values: 0.0 of 1.0 Mb of background simulated (0%)"), std::string::npos) << seen;
    // Off a terminal, nothing.
    testutil::RunResult r = Run({"-o", "q", "--table", "q.tsv", "--no-null-cache"});
    EXPECT_EQ(r.err, "");
}

}  // namespace evalue_trust_test
