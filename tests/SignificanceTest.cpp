// The parts of the E-values: the search space, the input sample and its
// decoys, low complexity, the null's counted part and tail, the q-values,
// and ModuleSignificance's own contract (stop flag, expected modules).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "fastmath/ExactMath.h"
#include "run/RowPipeline.h"
#include "motifs/MotifCollection.h"
#include "scanner/ScanWatch.h"
#include "scanner/RecordScanner.h"
#include "scanner/ScoreRows.h"
#include "significance/DrawnWindows.h"
#include "significance/InputSample.h"
#include "significance/LowComplexity.h"
#include "significance/ModuleSignificance.h"
#include "significance/NullSimulation.h"
#include "significance/NullRandom.h"
#include "significance/NullTail.h"
#include "significance/RepeatCheck.h"
#include "significance/SearchSpace.h"
#include "significance/SelfCalibration.h"
#include "significance/TailShape.h"
#include "significance/TandemPeriods.h"

namespace significance_test {

const std::string kEvePwm = std::string(FEROLITH_SOURCE_DIR) + "/examples/eve/eve_bcd_hb_kr_gt.jaspar2024.pwm";

std::string RandomDna(size_t n, uint64_t seed) {
    std::mt19937_64 random(seed);
    std::string s(n, 'A');
    for (char& c : s) c = "ACGT"[random() % 4];
    return s;
}

TEST(SearchSpace, CountsBasesThatCanHoldAModuleAndOverlapsOnceWhenAsked) {
    struct Record {
        std::string name, letters;
        bool scanned;
    };
    const std::vector<Record> records = {
        {">a chr1:1001-1100", std::string(60, 'A') + std::string(40, 'N'), true},  // 60 bases, 40 gap
        {">b chr1:1051-1150", std::string(100, 'C'), false},                       // half over a
        {">c chr1:1001-1100", std::string(100, 'G'), true},                        // a again
        {">d plain", std::string(50, 'T'), true},                                  // no genome region
        {">e chr2:1-1", "A", true},                                                // one base: no window
        {">f gap", std::string(1000, 'N') + std::string(300, 'A'), true},          // a gap longer than a count's byte
    };
    SearchSpace plain, unique(true);
    for (const Record& r : records) {
        plain.AddRecord(r.name, r.letters.data(), static_cast<long long>(r.letters.size()), r.scanned);
        unique.AddRecord(r.name, r.letters.data(), static_cast<long long>(r.letters.size()), r.scanned);
    }
    EXPECT_EQ(plain.Bases(), 60 + 100 + 100 + 50 + 300);
    EXPECT_EQ(plain.ScannedBases(), 60 + 100 + 50 + 300);
    // b adds its 50 new genome bases, c none.
    EXPECT_EQ(unique.Bases(), 60 + 50 + 0 + 50 + 300);
    EXPECT_EQ(unique.ScannedBases(), 60 + 100 + 50 + 300);
}

TEST(InputSample, KeepsTheLowestPrioritiesWhateverTheOrderAndBound) {
    std::vector<std::string> records;
    for (int r = 0; r < 40; r++) records.push_back(RandomDna(1000 + 500 * (r % 7), r));
    records.push_back(RandomDna(120000, 99));   // cut into chunks
    records.push_back(std::string(3000, 'N'));  // nothing to keep
    auto sample = [&](double bound, uint64_t seed) {
        InputSample s(seed, bound);
        for (const std::string& r : records) s.AddRecord(r.data(), static_cast<long long>(r.size()));
        return s;
    };
    InputSample big = sample(1e9, 7), small = sample(150000, 7), other = sample(150000, 8);
    EXPECT_EQ(big.InputBases(), small.InputBases());
    std::vector<SampleChunk> all = big.Chunks(), some = small.Chunks();
    ASSERT_GT(all.size(), records.size());  // the long record in chunks of at most kChunkBases
    double kept = 0;
    for (size_t i = 0; i < some.size(); i++) {
        EXPECT_EQ(some[i].letters, all[i].letters) << "the smaller sample is the start of the larger";
        EXPECT_LE(some[i].letters.size(), static_cast<size_t>(InputSample::kChunkBases));
        kept += some[i].bases;
    }
    EXPECT_LE(kept, 150000);
    EXPECT_GT(kept, 150000 - InputSample::kChunkBases) << "the first chunk by priority that does not fit ends it";
    for (size_t i = 1; i < all.size(); i++) EXPECT_LT(all[i - 1].priority, all[i].priority);
    std::vector<std::string> mine, theirs;
    for (const SampleChunk& c : some) mine.push_back(c.letters);
    for (const SampleChunk& c : other.Chunks()) theirs.push_back(c.letters);
    EXPECT_NE(mine, theirs) << "another seed, another sample";
}

TEST(NullSimulation, DecoysKeepEachMatrixPositionsInAnotherOrder) {
    ScanModel model(ReadInputPWM(kEvePwm), 200, 0.01, 1);
    std::set<std::vector<double>> seen;
    for (uint64_t seed : {1, 2, 3}) {
        ScanModel decoy = DecoyModel(model, PieceSeed(seed, 0));
        ASSERT_EQ(decoy.K(), model.K());
        for (int k = 0; k < model.K(); k++) {
            std::multiset<std::vector<double>> rows, decoyRows;
            for (int j = 0; j < model.width[k]; j++) {
                rows.insert(std::vector<double>(model.matrix[k].begin() + 4 * j, model.matrix[k].begin() + 4 * j + 4));
                decoyRows.insert(
                    std::vector<double>(decoy.matrix[k].begin() + 4 * j, decoy.matrix[k].begin() + 4 * j + 4));
            }
            EXPECT_EQ(rows, decoyRows);
            seen.insert(decoy.matrix[k]);
        }
        EXPECT_EQ(decoy.logEnter, model.logEnter);
        EXPECT_EQ(decoy.logWeight, model.logWeight);
    }
    EXPECT_GT(seen.size(), static_cast<size_t>(model.K())) << "the seeds draw other orders";
}

TEST(NullSimulation, PiecesScannedSideBySideScoreAsEachScannedAlone) {
    // Pieces of many lengths (one letter, shorter than a window, a few
    // blocks of rows, with N and a poly-A run), more pieces than chunks;
    // each piece's modules as a scanner of its decoys finds them alone.
    const ScanModel model(ReadInputPWM(kEvePwm), 200, 0.05, 1);
    std::vector<SampleChunk> chunks;
    for (int n : {3000, 1, 150, 9, 700, 2600, 1200, 200, 5000}) {
        SampleChunk c;
        c.letters = RandomDna(static_cast<size_t>(n), static_cast<uint64_t>(n));
        if (n == 2600) c.letters.replace(300, 400, std::string(400, 'N')).replace(1500, 120, std::string(120, 'A'));
        c.bases = static_cast<double>(std::count_if(c.letters.begin(), c.letters.end(), [](char b) { return b != 'N'; }));
        chunks.push_back(c);
    }
    for (const bool discount : {true, false}) {
        NullSettings settings;
        settings.seed = 7;
        settings.bases = 30000;
        settings.discountRepeats = discount;
        const int pieces = NullPieces(chunks, settings);
        ASSERT_GT(pieces, static_cast<int>(chunks.size()));
        std::vector<double> alone;
        for (int i = 0; i < pieces; i++) {
            const ScanModel decoy = DecoyModel(model, PieceSeed(settings.seed, i));
            RecordScanner scanner(decoy);
            scanner.SetSitesWanted(false);
            if (discount) scanner.SetModuleCheck(RepeatChecks(decoy));
            const std::string& letters = chunks[static_cast<size_t>(i) % chunks.size()].letters;
            CString seq;
            std::copy(letters.begin(), letters.end(), seq.Extend(static_cast<int>(letters.size())));
            for (const ModuleResult& m : scanner.ScanRecord(0, "null", std::move(seq)).modules)
                alone.push_back(EvalueScore(m, discount));
        }
        ASSERT_GT(alone.size(), 20u);
        for (const int threads : {1, 3}) {
            settings.threads = threads;
            EXPECT_EQ(SimulateNull(model, chunks, settings), alone) << threads << " threads, discount " << discount;
        }
    }
}

// The plain definition of the triplet score, interval by interval.
std::vector<char> DustByDefinition(const std::string& s) {
    auto code = [](char c) { return c == 'A' ? 0 : c == 'C' ? 1 : c == 'G' ? 2 : c == 'T' ? 3 : -1; };
    std::vector<char> mask(s.size(), 0);
    for (int e = 2; e < static_cast<int>(s.size()); e++) {
        int longest = -1;
        for (int st = e - 2; st >= 0 && e - st + 1 <= kDustWindow && code(s[st]) >= 0; st--) {
            int counts[64] = {};
            long pairs = 0;
            bool whole = true;
            for (int i = st; i + 2 <= e && whole; i++) {
                whole = code(s[i]) >= 0 && code(s[i + 1]) >= 0 && code(s[i + 2]) >= 0;
                if (whole) pairs += counts[16 * code(s[i]) + 4 * code(s[i + 1]) + code(s[i + 2])]++;
            }
            const long triplets = e - st - 1;
            if (whole && triplets >= 2 && pairs > kDustLevel * (triplets - 1)) longest = st;
        }
        for (int i = std::max(longest, 0); longest >= 0 && i <= e; i++) mask[i] = 1;
    }
    return mask;
}

// The plain definition of the tandem runs, period by period: a run scored
// +1 a match and -3 a mismatch from where it starts at 0, marked from its
// start to its best end (and the period after) when it reaches the score.
std::vector<char> TandemByDefinition(const std::string& s) {
    const int n = static_cast<int>(s.size());
    auto acgt = [](char c) { return c == 'A' || c == 'C' || c == 'G' || c == 'T'; };
    std::vector<char> mask(s.size(), 0);
    for (int p = 1; p <= kMaxPeriod; p++) {
        int score = 0, best = 0, start = 0, bestEnd = 0;
        for (int i = 0; i <= n - p; i++) {
            if (i + p < n) {
                const bool match = acgt(s[i]) && s[i] == s[i + p];
                if (score == 0 && match) start = i, best = 0;
                score = std::max(0, score + (match ? 1 : -3));
                if (score > best) best = score, bestEnd = i;
            }
            if ((score == 0 || i + p == n) && best >= kRepeatScore) {
                for (int j = start; j <= bestEnd + p; j++) mask[j] = 1;
                best = 0;
            }
            if (score == 0) best = 0;
        }
    }
    return mask;
}

TEST(LowComplexity, MarksRepeatsAndLowComplexityButNotOrdinaryDna) {
    std::mt19937 random(5);
    // Stretches of every kind, the triplet score checked against its definition.
    for (int trial = 0; trial < 60; trial++) {
        std::string s;
        while (s.size() < 400) {
            const int kind = random() % 5, length = 5 + random() % 90;
            for (int i = 0; i < length; i++) {
                char c = "ACGT"[random() % 4];
                if (kind == 0) c = 'A';
                if (kind == 1) c = "AAG"[random() % 3];
                if (kind == 2 && random() % 9 == 0) c = 'N';
                s += c;
            }
        }
        ASSERT_EQ(DustMask(s.data(), 0, static_cast<int>(s.size())), DustByDefinition(s)) << s;
    }
    // Tandem repeats of every period up to the longest and a little past it,
    // some with errors and N among them, and one run past any score's cap,
    // checked against the definition.
    for (int trial = 0; trial < 60; trial++) {
        std::string s = trial == 0 ? std::string(1500, 'A') : "";
        while (s.size() < 600) {
            const int period = 1 + random() % (kMaxPeriod + 5), copies = 1 + random() % 8;
            std::string unit;
            for (int i = 0; i < period; i++) unit += "ACGT"[random() % 4];
            for (int c = 0; c < copies; c++)
                for (char u : unit) s += random() % 12 == 0 ? "ACGTN"[random() % 5] : u;
            for (int i = random() % 40; i > 0; i--) s += "ACGT"[random() % 4];
        }
        ASSERT_EQ(TandemMask(s.data(), 0, static_cast<int>(s.size())), TandemByDefinition(s)) << s;
        // The first pass's two forms agree on every period, whole and on
        // short pieces (shorter than a vector's periods).
        if (!exactmath::Vectorised()) continue;
        for (size_t length : {s.size(), size_t{0}, size_t{1}, size_t{17}, size_t{63}, size_t{120}}) {
            std::vector<int> codes;
            for (size_t i = 0; i < length; i++) {
                const size_t at = std::string("ACGT").find(s[i]);
                codes.push_back(at == std::string::npos ? -1 : static_cast<int>(at));
            }
            ASSERT_EQ(PeriodsReachingTheScoreAvx2(codes), PeriodsReachingTheScorePlain(codes)) << s.substr(0, length);
        }
    }
    struct Case {
        const char* what;
        std::string repeat;
        bool marked;
    } cases[] = {
        {"poly-A", std::string(60, 'A'), true},
        {"(CA)n",
         [] {
             std::string s;
             for (int i = 0; i < 30; i++) s += "CA";
             return s;
         }(),
         true},
        {"satellite of 21",
         [] {
             std::string s;
             for (int i = 0; i < 4; i++) s += "TTGACCATTTGAAAGTCAACT";
             return s;
         }(),
         true},
        {"a short run", std::string(12, 'T'), false},
        // The edge: 14 letters matching the one before them reach the score
        // (C on either side, so that the flanks cannot lengthen the run).
        {"15 A", "C" + std::string(15, 'A') + "C", true},
        {"14 A", "C" + std::string(14, 'A') + "C", false},
        {"ordinary DNA", RandomDna(80, 3), false},
    };
    for (const Case& c : cases) {
        const std::string s = RandomDna(150, 1) + c.repeat + RandomDna(150, 2);
        std::vector<char> mask = LowComplexityMask(s.data(), 0, static_cast<int>(s.size()));
        // A repeat's triplets may carry a marked interval a little past its
        // ends, never further than a window.
        const size_t from = 150, to = 150 + c.repeat.size();
        int inside = 0, far = 0;
        for (size_t i = 0; i < s.size(); i++) {
            if (i >= from && i < to) inside += mask[i];
            if (i + kDustWindow < from || i >= to + kDustWindow) far += mask[i];
        }
        EXPECT_EQ(inside >= static_cast<int>(c.repeat.size()) * 9 / 10, c.marked) << c.what;
        EXPECT_EQ(far, 0) << c.what;
    }
}

// A long record with hundreds of modules, simple repeats among them: the
// repeat check, run as the traceback decodes the windows, gives every
// module the same share and losses on any number of threads, and a scan
// that leaves the sites out (as the null's does) finds the same modules.
TEST(RepeatCheck, SameOnAnyNumberOfThreadsAndWithoutSites) {
    const ScanModel model(ReadInputPWM(kEvePwm), 200, 0.05, 1);
    std::string dna = RandomDna(200000, 21);
    std::string ca;
    for (int i = 0; i < 30; i++) ca += "CA";
    for (size_t at = 500, n = 0; at + ca.size() < dna.size(); at += 2000, n++)
        dna.replace(at, ca.size(), n % 2 ? ca : std::string(ca.size(), 'A'));
    auto scan = [&](bool sites, int threads) {
        RecordScanner scanner(model);
        scanner.SetSitesWanted(sites);
        scanner.SetModuleCheck(RepeatChecks(model));
        CString seq;
        std::copy(dna.begin(), dna.end(), seq.Extend(static_cast<int>(dna.size())));
        if (threads == 1) return scanner.ScanRecord(0, ">r", std::move(seq));
        const std::atomic<bool> stop(false);
        return scanner.ScanRecord(
            0, ">r", std::move(seq),
            [&](const RecordRows& rows) { return std::make_unique<RowPipeline>(rows, threads - 1, stop); }, threads);
    };
    const RecordResult one = scan(true, 1);
    ASSERT_GE(one.modules.size(), 256u);  // four threads' shares at least
    EXPECT_GT(std::count_if(one.modules.begin(), one.modules.end(),
                            [](const ModuleResult& m) { return m.repeatLoss > 0; }),
              10);
    for (const auto& [sites, threads] : {std::pair<bool, int>{true, 2}, {true, 3}, {true, 8}, {false, 3}}) {
        const RecordResult r = scan(sites, threads);
        ASSERT_EQ(r.modules.size(), one.modules.size()) << threads;
        for (size_t i = 0; i < r.modules.size(); i++) {
            const ModuleResult &a = one.modules[i], &b = r.modules[i];
            EXPECT_TRUE(a.start == b.start && a.length == b.length && a.score == b.score &&
                        a.lowComplexity == b.lowComplexity && a.repeatLoss == b.repeatLoss &&
                        a.compositionLoss == b.compositionLoss)
                << "module " << i << " on " << threads << " threads";
            EXPECT_EQ(b.sites.size(), sites ? a.sites.size() : 0u);
        }
    }
}

// A window too large to keep its rows while decoded reaches the check
// without them: the check computes them and finds what it finds with them.
TEST(RepeatCheck, AWindowWithoutItsRowsIsCheckedAlike) {
    const ScanModel model(ReadInputPWM(kEvePwm), 200, 0.05, 1);
    std::string dna = RandomDna(5000, 5);
    dna.replace(2550, 40, std::string(40, 'A'));
    CString letters;
    std::copy(dna.begin(), dna.end(), letters.Extend(static_cast<int>(dna.size())));
    const Background background = EstimateBackground(letters.m_pBuf, letters.GetLength());
    const RecordView record{letters, letters.GetLength(), background};
    ModuleResult given, computed;
    given.start = computed.start = 2500;
    given.length = computed.length = 200;
    std::vector<double> rows(200 * model.layout.Stride());
    ScoreRows(model, record, 2500, 200, rows.data());
    RepeatChecks(model)()->Check(record, given, rows.data());
    RepeatChecks(model)()->Check(record, computed, nullptr);
    EXPECT_GT(given.lowComplexity, 0.15);
    EXPECT_GT(given.repeatLoss, 0);
    EXPECT_GT(given.compositionLoss, 0);
    EXPECT_EQ(computed.lowComplexity, given.lowComplexity);
    EXPECT_EQ(computed.repeatLoss, given.repeatLoss);
    EXPECT_EQ(computed.compositionLoss, given.compositionLoss);
}

// DNA of a given G+C share, each letter drawn on its own.
std::string DnaOfShare(size_t n, double gc, uint64_t seed) {
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> u(0, 1);
    std::string s(n, 'A');
    for (char& c : s) {
        const double x = u(random);
        c = x < gc / 2 ? 'C' : x < gc ? 'G' : x < gc + (1 - gc) / 2 ? 'A' : 'T';
    }
    return s;
}

// A G+C-rich patch in an A/T-rich record: the words of a G+C-rich matrix
// are common there, and windows in the patch owe much of their score to
// the patch's composition, which the record's background model does not
// expect; windows in DNA like the record's owe it little.
TEST(RepeatCheck, WindowsInAPatchOfOtherCompositionLoseWhatTheyOweToIt) {
    auto matrix = [](const std::string& word) {
        MotifMatrix m;
        m.width = static_cast<int>(word.size());
        for (char c : word)
            for (char b : std::string("ACGT")) m.rows.push_back(b == c ? 0.7 : 0.1);
        return m;
    };
    const ScanModel model = ScanModel::FromProbabilities({matrix("GGCGCGGC"), matrix("TTAATTGA")}, 200, 0.05, 1);
    const int patchFrom = 40000, patchTo = 45000;
    const std::string dna = DnaOfShare(patchFrom, 0.3, 1) + DnaOfShare(patchTo - patchFrom, 0.7, 2) +
                            DnaOfShare(40000, 0.3, 3);
    RecordScanner scanner(model);
    scanner.SetModuleCheck(RepeatChecks(model));
    CString seq;
    std::copy(dna.begin(), dna.end(), seq.Extend(static_cast<int>(dna.size())));
    const RecordResult result = scanner.ScanRecord(0, ">r", std::move(seq));
    std::vector<double> inPatch, outside;
    for (const ModuleResult& m : result.modules) {
        if (m.start >= patchFrom && m.start + m.length <= patchTo) inPatch.push_back(m.compositionLoss);
        if (m.start + m.length + kCompositionContext < patchFrom || m.start > patchTo + kCompositionContext)
            outside.push_back(m.compositionLoss);
    }
    ASSERT_GE(inPatch.size(), 3u);
    ASSERT_GE(outside.size(), 10u);
    // Measured: at least 7 in the patch (a median of 12), at most 0.3 outside.
    for (double loss : inPatch) EXPECT_GT(loss, 3);
    for (double loss : outside) EXPECT_LT(loss, 1);
    // The patch as a record of its own is its own surroundings.
    CString patch;
    std::copy(dna.begin() + patchFrom, dna.begin() + patchTo, patch.Extend(patchTo - patchFrom));
    const RecordResult alone = scanner.ScanRecord(1, ">patch", std::move(patch));
    ASSERT_FALSE(alone.modules.empty());
    for (const ModuleResult& m : alone.modules) EXPECT_EQ(m.compositionLoss, 0);
}

TEST(TailShape, FallsBetweenItsFloorAndOne) {
    TailShape shape;
    shape.mean = 6;
    shape.variance = 25;
    EXPECT_DOUBLE_EQ(shape.Fall(-100), TailShape::kFloor);
    EXPECT_DOUBLE_EQ(shape.Fall(100), 1);
    EXPECT_NEAR(shape.Fall(3), 1 + (3.0 - 6) / 25 - TailShape::kOffset, 1e-12);
    // The integral against a sum of thin slices, across both bends.
    for (auto [a, b] : {std::pair<double, double>{-60, 0}, {0, 5}, {2, 40}, {-60, 40}}) {
        double sum = 0;
        const int n = 200000;
        for (int i = 0; i < n; i++) sum += shape.Fall(a + (i + 0.5) * (b - a) / n) * (b - a) / n;
        EXPECT_NEAR(shape.FallBetween(a, b), sum, 1e-6) << a << " " << b;
    }
    EXPECT_EQ(TailShape().FallBetween(1, 4), 3) << "without a shape, exp(-s)";
}

FirstOrderChain Chain(double gc) {
    double bg[20];
    const double shares[4] = {(1 - gc) / 2, gc / 2, gc / 2, (1 - gc) / 2};
    for (int b = 0; b < 4; b++) bg[b] = shares[b];
    for (int c = 0; c < 16; c++) bg[4 + c] = shares[c % 4];
    return FirstOrderChain::FromBackground(bg);
}

TEST(DrawnWindows, ThePlantedWordsExactMomentsAreThoseOfTheDraws) {
    // Long windows, and windows so short that many draws overrun their end
    // and are drawn again (the moments count only the draws kept).
    struct Case {
        int L, strands;
    } cases[] = {{200, 1}, {24, 0}};
    for (const Case& c : cases) {
        const ScanModel model(ReadInputPWM(kEvePwm), c.L, 0.01, c.strands);
        const PlantedMoments known = MeasurePlantedMoments(model);
        ASSERT_TRUE(known.known);
        NullRandom random(c.L);
        const int n = 40000;
        double w = 0, i = 0, ww = 0, wi = 0, ii = 0;
        for (int d = 0; d < n; d++) {
            const DrawnWindow drawn = DrawWindow(model, Chain(0.4), random);
            ASSERT_EQ(drawn.letters.size(), static_cast<size_t>(c.L));
            w += drawn.words;
            i += drawn.info;
            ww += drawn.words * drawn.words;
            wi += drawn.words * drawn.info;
            ii += drawn.info * drawn.info;
        }
        w /= n, i /= n, ww = ww / n - w * w, wi = wi / n - w * i, ii = ii / n - i * i;
        // Means to within 4 standard errors, covariances to within 5 %.
        EXPECT_NEAR(w, known.words, 4 * std::sqrt(known.wordsWords / n)) << c.L;
        EXPECT_NEAR(i, known.info, 4 * std::sqrt(known.infoInfo / n)) << c.L;
        EXPECT_NEAR(ww, known.wordsWords, 0.05 * known.wordsWords) << c.L;
        EXPECT_NEAR(wi, known.wordsInfo, 0.05 * known.wordsInfo) << c.L;
        EXPECT_NEAR(ii, known.infoInfo, 0.05 * known.infoInfo) << c.L;
    }
}

TEST(TailShape, AFewWindowsGiveTheMeanAndVarianceOfMany) {
    // The planted words take the luck of the draw out of the windows'
    // scores: over eight seeds, 128 windows give means that spread by a
    // standard deviation of about 0.09 and variances by 0.75 (measured
    // plainly: 0.5 and 1.9), around what 8192 windows give.
    const ScanModel model(ReadInputPWM(kEvePwm), 200, 0.01, 1);
    const std::vector<FirstOrderChain> chains = {Chain(0.35), Chain(0.45)};
    const TailShape many = MeasureTailShape(model, chains, 99, 8192, 2);
    std::vector<double> means, variances;
    for (uint64_t seed = 1; seed <= 8; seed++) {
        const TailShape few = MeasureTailShape(model, chains, seed, 128);
        means.push_back(few.mean);
        variances.push_back(few.variance);
    }
    auto spread = [](const std::vector<double>& x, double* average) {
        double sum = 0, squares = 0;
        for (double v : x) sum += v;
        *average = sum / static_cast<double>(x.size());
        for (double v : x) squares += (v - *average) * (v - *average);
        return std::sqrt(squares / static_cast<double>(x.size() - 1));
    };
    double mean = 0, variance = 0;
    EXPECT_LT(spread(means, &mean), 0.2);
    EXPECT_LT(spread(variances, &variance), 1.2);
    EXPECT_NEAR(mean, many.mean, 0.25);
    EXPECT_NEAR(variance, many.variance, 0.05 * many.variance);
}

TEST(NullTail, CountsItsBulkAndFallsAsTheShapeBeyond) {
    std::vector<double> scores;
    for (int i = 0; i < 1000; i++) scores.push_back(-std::log((i + 0.5) / 1000));  // exponential, rate 1
    TailShape shape;
    shape.mean = 5;
    shape.variance = 20;
    NullTail null(scores, 1e6, shape);
    // The counted part: the best half at most, and at most kTailModules.
    ASSERT_EQ(null.TailModules(), std::min(500, NullTail::kTailModules));
    EXPECT_EQ(NullTail(std::vector<double>(scores.begin(), scores.begin() + 101), 1e6, shape).TailModules(), 50);
    const double u = null.Threshold();
    EXPECT_DOUBLE_EQ(null.Rate(u), null.TailModules() / 1e6);
    EXPECT_DOUBLE_EQ(null.Rate(-1), 1000 / 1e6);
    EXPECT_DOUBLE_EQ(null.Rate(0.5), 607 / 1e6);  // counted: scores of at least 0.5
    for (double s : {u + 1, u + 5, u + 20})
        EXPECT_NEAR(null.Rate(s), null.TailModules() / 1e6 * std::exp(-shape.FallBetween(u, s)), 1e-18) << s;
    double previous = null.Rate(-5);
    for (double s = -5; s < 40; s += 0.25) {
        EXPECT_LE(null.Rate(s), previous) << s;
        previous = null.Rate(s);
    }
    EXPECT_EQ(NullTail({}, 2e6, shape).Rate(100), 0.5e-6) << "no null module: one in the bases, at any score";
}

TEST(SelfCalibration, ScalesTheNullDownOnlyWhereTheRunsOwnModulesFallShort) {
    // A null of 600 modules in 1 Mb, one every 0.01 of score from 10 down.
    std::vector<double> scores;
    for (int j = 0; j < 600; j++) scores.push_back(10 - 0.01 * j);
    const NullTail null(scores, 1e6, TailShape());
    const auto run = [](int high, int low) {
        std::vector<double> s(static_cast<size_t>(high), 9.5);
        s.insert(s.end(), static_cast<size_t>(low), 2.0);
        return s;
    };
    struct Case {
        const char* what;
        std::vector<double> scores;
        double bases, x;
        double factor, expected;
    } cases[] = {
        // The anchor where the null expects 100 (a score of 9.0): 45 found.
        {"fewer than expected", run(45, 1000), 1e6, 0.01, 55.0 / 110, 100},
        {"more than expected (true modules among them)", run(150, 0), 1e6, 0.01, 1, 100},
        // A tenth of the bases: the null expects 60 at the lowest score with
        // every window a module (1, for x = 0.01 and L = 500).
        {"fewer bases, anchored at the entry score", run(0, 30), 1e5, 0.01, 40.0 / 70, 60},
        {"too few expected to tell", run(0, 0), 2e4, 0.01, 1, 12},
        // x = 1e-4 makes only windows above 9.16 modules: the anchor at
        // 10.16 is beyond the null's best, where it expects about 13.
        {"a strict x", run(0, 0), 1e6, 1e-4, 1, 300 * std::exp(-(10.16 - 7.01))},
    };
    for (const Case& c : cases) {
        const SelfCalibration cal = CalibrateOnOwnModules(null, c.scores, c.bases, 500, c.x);
        EXPECT_NEAR(cal.factor, c.factor, 1e-12) << c.what;
        EXPECT_NEAR(cal.expected, c.expected, 0.02 * c.expected) << c.what;
        EXPECT_GE(cal.score, std::max(0.0, ModuleEntryScore(500, c.x)) + SelfCalibration::kMargin) << c.what;
    }
    EXPECT_EQ(CalibrateOnOwnModules(NullTail(), {}, 1e6, 500, 0.01).factor, 1) << "no null";
}

TEST(QValues, BenjaminiHochbergOverEValues) {
    struct Case {
        std::vector<double> e, q;
    } cases[] = {
        {{0.5, 2, 0.1, 3}, {0.25, 2.0 / 3, 0.1, 0.75}},
        {{1, 1}, {0.5, 0.5}},                // ties share their q
        {{20, 0.001}, {1, 0.001}},           // never above 1
        {{0.3, 0.2, 0.1}, {0.1, 0.1, 0.1}},  // monotone in rank
        {{}, {}},
    };
    for (const Case& c : cases) {
        std::vector<double> q = QValues(c.e);
        ASSERT_EQ(q.size(), c.q.size());
        for (size_t i = 0; i < q.size(); i++) EXPECT_DOUBLE_EQ(q[i], c.q[i]) << "case of " << c.e.size() << ", " << i;
    }
}

// A record of random DNA with the eve upstream region's module planted in it.
struct SmallRun {
    ScanModel model{ReadInputPWM(kEvePwm), 200, 0.01, 1};
    std::vector<RecordResult> results;
    std::vector<std::string> records;

    SmallRun() {
        records.push_back(RandomDna(30000, 11));
        records.push_back(RandomDna(20000, 12));
        RecordScanner scanner(model);
        ModuleSignificance probe(model, SignificanceSettings());
        scanner.SetModuleCheck(probe.RepeatChecks());
        for (size_t r = 0; r < records.size(); r++) {
            CString seq;
            std::copy(records[r].begin(), records[r].end(), seq.Extend(static_cast<int>(records[r].size())));
            results.push_back(scanner.ScanRecord(r, ">r" + std::to_string(r), std::move(seq)));
        }
    }
    void Feed(ModuleSignificance& s) const {
        for (size_t r = 0; r < records.size(); r++) {
            CString seq;
            std::copy(records[r].begin(), records[r].end(), seq.Extend(static_cast<int>(records[r].size())));
            s.AddSequence(">r" + std::to_string(r), seq, true);
        }
        for (const RecordResult& r : results) s.AddRecord(r);
    }
};

TEST(ModuleSignificance, StopsWhenAskedAndExpectsAsManyModulesAsTheEValueSays) {
    SmallRun run;
    ASSERT_GT(run.results[0].modules.size() + run.results[1].modules.size(), 0u);
    std::atomic<bool> stop(true);
    SignificanceSettings settings;
    settings.stop = &stop;
    {
        ModuleSignificance s(run.model, settings);
        run.Feed(s);
        EXPECT_THROW(s.Finish(), ScanStopped);
    }
    std::atomic<bool> go(false);
    ModuleSignificance s(run.model, SignificanceSettings());
    run.Feed(s);
    ScanWatch stopped;
    stopped.stop = &stop;
    EXPECT_THROW(s.Finish(stopped), ScanStopped) << "the flag handed to Finish counts";
    ModuleSignificance done(run.model, SignificanceSettings());
    run.Feed(done);
    std::atomic<long long> counted(0);
    ScanWatch watch;
    watch.stop = &go;
    watch.bases = &counted;
    done.Finish(watch);
    EXPECT_EQ(counted.load(), done.SimulatedBases().load()) << "the watch counts the bases simulated";
    EXPECT_EQ(done.SearchSpace(), 50000);
    EXPECT_EQ(done.SimulatedBases().load(), static_cast<long long>(done.NullBases()));
    size_t i = 0;
    for (const RecordResult& r : run.results)
        for (const ModuleResult& m : r.modules) {
            EXPECT_DOUBLE_EQ(done.ExpectedModules(EvalueScore(m, true)), done.Module(i).e);
            i++;
        }
    EXPECT_GE(done.ExpectedModules(-100), done.ExpectedModules(5));
    ModuleSignificance none(run.model, SignificanceSettings());
    none.Finish();
    EXPECT_TRUE(std::isnan(none.ExpectedModules(5))) << "no module, no null";
}

}  // namespace significance_test
