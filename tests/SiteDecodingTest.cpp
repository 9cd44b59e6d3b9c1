// Site decoding inside one module window: the site string and the site
// records, strands and reverse complements, the tie rules, the window's
// edges, and that sites never overlap nor leave the window; the null's
// decoding in linear space finds the same sites.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "ReferenceScan.h"
#include "TestUtil.h"
#include "base/Nucleotide.h"

namespace site_decoding_test {

using testutil::ConsensusMatrix;
using testutil::TestScanner;

// Hands the work to the library's Reverse on a CString, then reads the result back by buffer
// pointer and length rather than as a C string, so the length comes from m_nLen and not from a
// terminator.
std::string RevComp(const std::string& word) {
    CString w;
    w = word.c_str();
    CString r = Reverse(w);
    return std::string(r.m_pBuf, r.m_nLen);
}

// Each letter is drawn uniformly from the letters string with rng() % size, so repeating a letter
// weights it. With "ACGTACGTACGTACGTN" (17 letters) an N comes up about once in 17 draws, and each
// base four times in 17.
std::string RandomBases(std::mt19937& rng, int n, const std::string& letters = "ACGT") {
    std::string s;
    for (int i = 0; i < n; i++) s += letters[rng() % letters.size()];
    return s;
}

// Decodes the window of len rows ending at row end, handing the decoder
// the window's rows of the score table. The module length L sets the
// mixture weights; a short one makes clear sites clearer still.
std::string Decode(TestScanner& scanner, std::vector<double>& table, int end, int len, int L = 30) {
    // Weights(L) runs first so the decoder sees the model for this L. The window pointer skips end
    // - len + 1 whole rows of Stride() doubles; for end 79 and len 80 that is row 0, the table's
    // start. Found sites are appended to scanner.sites, never replaced, so callers clear between
    // windows whose records they check.
    scanner.Weights(L);
    double* window = table.data() + static_cast<size_t>(end - len + 1) * scanner.Stride();
    DecodedWindow found = reference::DecodeSites(scanner.subject(), window, end, len);
    scanner.sites.insert(scanner.sites.end(), found.sites.begin(), found.sites.end());
    return found.sites.empty() ? "NULL" : SiteString(found.sites.data(), found.sites.data() + found.sites.size());
}

// Empties the site lists and the counters between two windows.
void ClearSites(TestScanner& scanner) {
    // Decode only appends, so without this step Sites(k) would also return the previous window's
    // sites and the per-motif counts in the tests would grow.
    scanner.sites.clear();
}

// A site string entry is the strand sign, the motif's 1-based number and the start position, so
// kMotifA read on the reverse strand at 30 prints as "-1(30)".
const std::string kMotifA = "ACGGTCA";  // not its own reverse complement
const std::string kMotifB = "TTGCATG";
// Equal to its own reverse complement, so the same word matches on both strands; the palindrome
// test relies on this.
const std::string kPalindrome = "GGAATTCC";

TEST(SiteDecoding, ReverseSiteIsRecordedWithItsReverseComplement) {
    std::mt19937 rng(1);
    std::string seq = RandomBases(rng, 80);
    // The reverse complement is planted, so the forward text at 30 is not kMotifA; the record must
    // still carry kMotifA, the letters as read on the motif's strand, with strand 0.
    seq.replace(30, 7, RevComp(kMotifA));
    TestScanner scanner({ConsensusMatrix(kMotifA, 0.97)}, 1);
    scanner.SetSequence(seq);
    std::vector<double> table = scanner.ScoreTable();
    EXPECT_EQ(Decode(scanner, table, 79, 80), "-1(30)");
    auto sites = scanner.Sites(0);
    ASSERT_EQ(sites.size(), 1u);
    EXPECT_EQ(sites[0]->pos, 30);
    EXPECT_EQ(sites[0]->strand, 0);
    EXPECT_EQ(sites[0]->letters, kMotifA);
    EXPECT_GT(sites[0]->score, 0.5);
    EXPECT_LE(sites[0]->score, 1.0);
    EXPECT_EQ(static_cast<int>(scanner.Sites(0).size()), 1);
}

TEST(SiteDecoding, PalindromeChosenIsRecordedForward) {
    std::mt19937 rng(2);
    std::string seq = RandomBases(rng, 40);
    seq.replace(12, 8, kPalindrome);
    TestScanner scanner({ConsensusMatrix(kPalindrome, 0.97)}, 1);
    scanner.SetSequence(seq);
    std::vector<double> table = scanner.ScoreTable();
    // With one motif a row holds three doubles, and row 19 is where the 8-letter word planted at
    // 12 ends (12 + 8 - 1). Its first two columns are compared here, so the decoder faces an exact
    // tie between the strands and the expected "+1(12)" shows the tie going to the forward strand.
    ASSERT_EQ(table[3 * 19], table[3 * 19 + 1]) << "a palindrome scores the same on both strands";
    EXPECT_EQ(Decode(scanner, table, 39, 40), "+1(12)");
    auto sites = scanner.Sites(0);
    ASSERT_EQ(sites.size(), 1u);
    EXPECT_EQ(sites[0]->strand, 1);
    EXPECT_EQ(sites[0]->letters, kPalindrome);
}

// Two motifs planted on both strands in a window that does not start at 0.
struct Planted {
    std::string seq;
    Planted() {
        std::mt19937 rng(3);
        seq = RandomBases(rng, 70);
        seq.replace(5, 7, kMotifA);
        seq.replace(20, 7, RevComp(kMotifB));
        seq.replace(40, 7, RevComp(kMotifA));
        seq.replace(55, 7, kMotifB);
    }
};

TEST(SiteDecoding, SiteStringAndListsRunInPositionOrder) {
    Planted planted;
    TestScanner scanner({ConsensusMatrix(kMotifA, 0.97), ConsensusMatrix(kMotifB, 0.97)}, 1);
    scanner.SetSequence(planted.seq);
    std::vector<double> table = scanner.ScoreTable();
    EXPECT_EQ(Decode(scanner, table, 69, 67), "+1(5)-2(20)-1(40)+2(55)");
    auto a = scanner.Sites(0), b = scanner.Sites(1);
    ASSERT_EQ(a.size(), 2u);
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(a[0]->pos, 5);
    EXPECT_EQ(a[0]->strand, 1);
    EXPECT_EQ(a[1]->pos, 40);
    EXPECT_EQ(a[1]->strand, 0);
    EXPECT_EQ(b[0]->pos, 20);
    EXPECT_EQ(b[0]->strand, 0);
    EXPECT_EQ(b[1]->pos, 55);
    EXPECT_EQ(b[1]->strand, 1);
    for (auto* s : a) EXPECT_EQ(s->letters, kMotifA);
    for (auto* s : b) EXPECT_EQ(s->letters, kMotifB);
    EXPECT_EQ(static_cast<int>(scanner.Sites(0).size()), 2);
    EXPECT_EQ(static_cast<int>(scanner.Sites(1).size()), 2);
}

// With both set to 0 only the forward words may be chosen. Rewriting the reverse columns then
// proves they are never read. With two motifs a row is five doubles, columns 1 and 3 being those
// rewritten, and a NaN there would spread into any sum that touched it.
TEST(SiteDecoding, ForwardOnlyFindsForwardSitesAndReadsNoReverseColumn) {
    Planted planted;
    TestScanner scanner({ConsensusMatrix(kMotifA, 0.97), ConsensusMatrix(kMotifB, 0.97)}, 0);
    scanner.SetSequence(planted.seq);
    std::vector<double> table = scanner.ScoreTable();
    EXPECT_EQ(Decode(scanner, table, 69, 67), "+1(5)+2(55)");
    for (size_t i = 0; i < planted.seq.size(); i++) {
        table[5 * i + 1] = std::numeric_limits<double>::quiet_NaN();
        table[5 * i + 3] = 0.0;  // would beat every forward word
    }
    ClearSites(scanner);
    EXPECT_EQ(Decode(scanner, table, 69, 67), "+1(5)+2(55)");
    for (int k = 0; k < 2; k++)
        for (auto* s : scanner.Sites(k)) EXPECT_EQ(s->strand, 1);
}

// L = 200 is used, so only the window edges decide. At 19 the word starts one row early, and at 44
// it ends at row 50, one past the end; both give "NULL".
TEST(SiteDecoding, WindowEdges) {
    // Window rows 20..49; a word of 7 fits when it starts at 20 to 43.
    struct Case {
        int plant;
        const char* expected;
    } cases[] = {{20, "+1(20)"}, {43, "+1(43)"}, {19, "NULL"}, {44, "NULL"}, {30, "+1(30)"}};
    for (const Case& c : cases) {
        SCOPED_TRACE("word at " + std::to_string(c.plant));
        std::mt19937 rng(4);
        std::string seq = RandomBases(rng, 60);
        seq.replace(c.plant, 7, kMotifA);
        TestScanner scanner({ConsensusMatrix(kMotifA, 0.97)}, 1);
        scanner.SetSequence(seq);
        std::vector<double> table = scanner.ScoreTable();
        EXPECT_EQ(Decode(scanner, table, 49, 30, 200), c.expected);
    }
}

// Rows 3..8 hold six letters, fewer than the narrower width of 7, and a one-row window holds fewer
// still. Since neither call records a site, the append in Decode leaves the lists empty for the
// checks below.
TEST(SiteDecoding, WindowShorterThanTheNarrowestMotifHasNoSite) {
    std::mt19937 rng(5);
    std::string seq = RandomBases(rng, 40);
    seq.replace(2, 7, kMotifA);
    TestScanner scanner({ConsensusMatrix(kMotifA, 0.97), ConsensusMatrix(kMotifA + "A", 0.97)}, 1);
    scanner.SetSequence(seq);
    std::vector<double> table = scanner.ScoreTable();
    EXPECT_EQ(Decode(scanner, table, 8, 6), "NULL");
    EXPECT_EQ(Decode(scanner, table, 8, 1), "NULL");
    EXPECT_TRUE(scanner.Sites(0).empty());
    EXPECT_TRUE(scanner.Sites(1).empty());
    EXPECT_EQ(static_cast<int>(scanner.Sites(0).size()), 0);
    // A window exactly as wide as the word finds it.
    EXPECT_EQ(Decode(scanner, table, 8, 7), "+1(2)");
}

// Three motifs of widths 6, 12 and 40 over rows 50..249 of pure N, so even the widest word fits
// many times and still none may be chosen.
TEST(SiteDecoding, WindowOfNsHasNoSite) {
    std::mt19937 rng(6);
    std::vector<std::vector<double>> matrices;
    for (int W : {6, 12, 40}) matrices.push_back(ConsensusMatrix(RandomBases(rng, W), 0.9));
    TestScanner scanner(matrices, 1);
    scanner.SetSequence(std::string(250, 'N'));
    std::vector<double> table = scanner.ScoreTable();
    EXPECT_EQ(Decode(scanner, table, 249, 200, 200), "NULL");
    for (int k = 0; k < 3; k++) EXPECT_TRUE(scanner.Sites(k).empty());
}

// forward is 1 or 0 so it compares directly with a record's strand.
struct Entry {
    int forward, motif, pos;
};

// Splits a site string such as "+1(5)-2(20)" into its entries.
bool ParseSites(const std::string& text, std::vector<Entry>& out) {
    out.clear();
    if (text == "NULL") return true;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '+' && text[i] != '-') return false;
        Entry e;
        e.forward = text[i] == '+';
        size_t open = text.find('(', i), close = text.find(')', i);
        if (open == std::string::npos || close == std::string::npos) return false;
        e.motif = std::stoi(text.substr(i + 1, open - i - 1)) - 1;
        e.pos = std::stoi(text.substr(open + 1, close - open - 1));
        out.push_back(e);
        i = close + 1;
    }
    return !out.empty();
}

// A random case: up to three motifs with clear consensus words, a
// sequence with N's and many planted words, close enough to compete.
struct RandomCase {
    int both;
    std::vector<std::vector<double>> matrices;
    std::string seq;
    explicit RandomCase(std::mt19937& rng) {
        int K = 1 + static_cast<int>(rng() % 3);
        both = static_cast<int>(rng() % 2);
        std::vector<std::string> consensus;
        for (int k = 0; k < K; k++) {
            consensus.push_back(RandomBases(rng, 2 + static_cast<int>(rng() % 9)));
            matrices.push_back(ConsensusMatrix(consensus.back(), 0.85));
        }
        seq = RandomBases(rng, 150 + static_cast<int>(rng() % 150), "ACGTACGTACGTACGTN");
        for (int m = 0; m < 25; m++) {
            const std::string& c = consensus[rng() % K];
            std::string word = rng() % 2 ? c : RevComp(c);
            size_t at = rng() % (seq.size() - word.size() + 1);
            seq.replace(at, word.size(), word);
        }
    }
};

TEST(SiteDecoding, SitesNeverOverlapNorLeaveTheWindow) {
    std::mt19937 rng(2024);
    int windows = 0, sitesSeen = 0;
    for (int round = 0; round < 30; round++) {
        RandomCase rc(rng);
        int K = static_cast<int>(rc.matrices.size());
        int both = rc.both;
        const std::string& seq = rc.seq;
        TestScanner scanner(rc.matrices, both);
        scanner.SetSequence(seq);
        std::vector<double> table = scanner.ScoreTable();
        int n = static_cast<int>(seq.size());
        for (int rep = 0; rep < 5; rep++) {
            // len runs 1..n and end runs len-1..n-1, so the window start end - len + 1 is never
            // below 0. For len = n the only end is n - 1.
            int len = 1 + static_cast<int>(rng() % n);
            int end = len - 1 + static_cast<int>(rng() % (n - len + 1));
            int s = end - len + 1;
            SCOPED_TRACE("round " + std::to_string(round) + ", window " + std::to_string(s) + ".." + std::to_string(end));
            ClearSites(scanner);
            std::string text = Decode(scanner, table, end, len);
            windows++;
            std::vector<Entry> entries;
            ASSERT_TRUE(ParseSites(text, entries)) << text;
            // Because nextFree jumps past each site's width, this one check catches both overlap
            // with the previous site and a first site starting before the window. It also requires
            // the entries to come in position order.
            int nextFree = s;  // first position not yet covered by a site
            for (const Entry& e : entries) {
                ASSERT_GE(e.motif, 0);
                ASSERT_LT(e.motif, K);
                int W = scanner.model().width[e.motif];
                EXPECT_GE(e.pos, nextFree) << text << ": a site overlaps the one before or starts before the window";
                EXPECT_LE(e.pos + W - 1, end) << text << ": a site runs past the window";
                if (!both) {
                    EXPECT_TRUE(e.forward) << text;
                }
                nextFree = e.pos + W;
            }
            // The records match the entries, motif by motif and in order.
            int records = 0;
            for (int k = 0; k < K; k++) {
                std::vector<Entry> ofMotif;
                for (const Entry& e : entries)
                    if (e.motif == k) ofMotif.push_back(e);
                auto list = scanner.Sites(k);
                ASSERT_EQ(list.size(), ofMotif.size()) << text << ", motif " << k + 1;
                EXPECT_EQ(static_cast<int>(scanner.Sites(k).size()), static_cast<int>(list.size()));
                for (size_t r = 0; r < list.size(); r++) {
                    const SiteResult* site = list[r];
                    int W = scanner.model().width[k];
                    EXPECT_EQ(site->pos, ofMotif[r].pos);
                    EXPECT_EQ(site->strand, ofMotif[r].forward);
                    std::string word = seq.substr(site->pos, W);
                    EXPECT_EQ(word.find('N'), std::string::npos) << "a word holding N was chosen";
                    // A forward record carries the sequence text itself; a reverse one carries its
                    // reverse complement, the letters as the motif reads them.
                    EXPECT_EQ(site->letters, site->strand ? word : RevComp(word));
                    EXPECT_GT(site->score, 0.0);
                    EXPECT_LE(site->score, 1.0 + 1e-12);
                }
                records += static_cast<int>(list.size());
            }
            sitesSeen += records;
        }
    }
    // The planted words must have given the walk real choices to make.
    EXPECT_GT(sitesSeen, windows);
}

TEST(SiteDecoding, FollowsTheWalkBackExactly) {
    // Against the window forward array and walk back of ReferenceScan.h.
    std::mt19937 rng(31337);
    int sitesSeen = 0;
    for (int round = 0; round < 30; round++) {
        RandomCase rc(rng);
        TestScanner scanner(rc.matrices, rc.both);
        scanner.SetSequence(rc.seq);
        std::vector<double> table = scanner.ScoreTable();
        int n = static_cast<int>(rc.seq.size());
        for (int rep = 0; rep < 5; rep++) {
            int len = 1 + static_cast<int>(rng() % n);
            int end = len - 1 + static_cast<int>(rng() % (n - len + 1));
            int L = rep % 2 ? 200 : 30;
            SCOPED_TRACE("round " + std::to_string(round) + ", rows " + std::to_string(end - len + 1) + ".." +
                         std::to_string(end) + ", L " + std::to_string(L));
            ClearSites(scanner);
            // The weights first: a new L gives the scanner a new model.
            std::vector<double> w = scanner.Weights(L);
            const double* window = table.data() + static_cast<size_t>(end - len + 1) * scanner.Stride();
            // The reference gets the same window pointer and the weights Weights(L) just returned,
            // so any difference comes from the decoding alone.
            std::vector<SiteResult> expected = reference::WindowSites(scanner.subject(), window, end, len, w.data());
            EXPECT_EQ(Decode(scanner, table, end, len, L), reference::SiteText(expected));
            std::vector<SiteResult> got;
            for (int k = 0; k < scanner.K(); k++)
                for (const SiteResult* site : scanner.Sites(k)) got.push_back(*site);
            // Sites(k) lists sites one motif at a time, while the reference list runs in position
            // order; sorting by start lines the two up, and starts are distinct when sites do not
            // overlap.
            std::sort(got.begin(), got.end(), [](const SiteResult& a, const SiteResult& b) { return a.pos < b.pos; });
            reference::ExpectSameSites(got, expected);
            // The null's decoding, in linear space, finds the same sites,
            // their posteriors within 10^-9, and the same background sum.
            ScanModel pooled = scanner.model();
            // The switch is set on a copy, so the scanner's own model stays in log space for the
            // next rep's Decode.
            pooled.pooledSums = true;
            DecodedWindow linear = reference::DecodeSites(scanner.subject(), window, end, len, &pooled);
            // The background sum must agree to the last bit, while the posteriors below need only
            // agree within 1e-9.
            EXPECT_EQ(linear.backgroundSum, reference::DecodeSites(scanner.subject(), window, end, len).backgroundSum);
            ASSERT_EQ(linear.sites.size(), expected.size());
            for (size_t i = 0; i < expected.size(); i++) {
                EXPECT_EQ(linear.sites[i].motif, expected[i].motif);
                EXPECT_EQ(linear.sites[i].pos, expected[i].pos);
                EXPECT_EQ(linear.sites[i].strand, expected[i].strand);
                EXPECT_NEAR(linear.sites[i].score, expected[i].score, 1e-9);
            }
            sitesSeen += static_cast<int>(expected.size());
        }
    }
    // 30 rounds of 5 windows each, so over 100 sites means most windows found at least one.
    EXPECT_GT(sitesSeen, 100) << "the planted words must give the walk sites to find";
}

}  // namespace site_decoding_test
