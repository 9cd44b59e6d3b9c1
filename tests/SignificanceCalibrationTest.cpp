// Calibration of the E-values on background the null is not made from: in
// DNA without true clusters of sites, the number of modules with E <= t is
// a Poisson count of mean t per run. The backgrounds: chains of second
// order of several compositions; a background carrying simple repeats
// (poly-A/T, (CA)n, (TA)n) and copies of one element; real DNA scanned with
// decoy matrices (each matrix's positions permuted: the same information,
// no real preference); and a chain of order 5 learned from real DNA.
// Counts pooled over runs must lie within the two-sided 99.9 % Poisson
// interval of a mean between t R / 2 and 2 t R (R runs). The tests named
// Slow scan megabases and are left to the full run.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "io/FastaReader.h"
#include "motifs/MotifCollection.h"
#include "scanner/RecordScanner.h"
#include "significance/ModuleSignificance.h"

namespace significance_calibration_test {

const std::string kSource = FEROLITH_SOURCE_DIR;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// The least k with P(X <= k) >= q for X Poisson of the mean.
long PoissonQuantile(double mean, double q) {
    double p = std::exp(-mean), cdf = p;
    long k = 0;
    while (cdf < q) {
        k++;
        p *= mean / k;
        cdf += p;
    }
    return k;
}

struct Tally {
    long atMost1 = 0, atMost10 = 0;
    int runs = 0;

    void Check() const {
        for (int t : {1, 10}) {
            const long observed = t == 1 ? atMost1 : atMost10;
            const double mean = static_cast<double>(t) * runs;
            EXPECT_GE(observed, PoissonQuantile(mean / 2, 0.0005))
                << "modules with E <= " << t << " in " << runs << " runs";
            EXPECT_LE(observed, PoissonQuantile(mean * 2, 0.9995))
                << "modules with E <= " << t << " in " << runs << " runs";
        }
    }
};

// One run over the records, as the command line runs it: every record
// handed over as read, scanned with the repeat check, its result in order.
void RunOver(const ScanModel& model, uint64_t seed, const std::vector<std::string>& records, Tally& tally) {
    SignificanceSettings settings;
    settings.seed = seed;
    settings.threads = 2;
    ModuleSignificance significance(model, settings);
    RecordScanner scanner(model);
    scanner.SetModuleCheck(significance.RepeatChecks());
    for (size_t r = 0; r < records.size(); r++) {
        CString seq;
        std::copy(records[r].begin(), records[r].end(), seq.Extend(static_cast<int>(records[r].size())));
        significance.AddSequence(">bg" + std::to_string(r), seq, true);
        significance.AddRecord(scanner.ScanRecord(r, ">bg" + std::to_string(r), std::move(seq)));
    }
    significance.Finish();
    long one = 0, ten = 0;
    for (size_t i = 0; i < significance.Modules(); i++) {
        one += significance.Module(i).e <= 1;
        ten += significance.Module(i).e <= 10;
    }
    if (getenv("FEROLITH_CALIBRATION_LOG"))
        fprintf(stderr, "run of %zu records, seed %llu: %zu modules, E<=1: %ld, E<=10: %ld\n", records.size(),
                static_cast<unsigned long long>(seed), significance.Modules(), one, ten);
    tally.atMost1 += one;
    tally.atMost10 += ten;
    tally.runs++;
}

// A second-order chain: base c after a, b with weight share(c) times a CpG
// factor on b = C, c = G and a factor that favours a third equal base.
std::string SecondOrderDna(double gc, bool cpgDepleted, long long length, uint64_t seed) {
    const double share[4] = {(1 - gc) / 2, gc / 2, gc / 2, (1 - gc) / 2};
    double cumulative[16][4];
    for (int a = 0; a < 4; a++)
        for (int b = 0; b < 4; b++) {
            double w[4], sum = 0;
            for (int c = 0; c < 4; c++) {
                w[c] = share[c] * (b == 1 && c == 2 && cpgDepleted ? 0.25 : 1.0) * (a == b && b == c ? 1.4 : 1.0);
                sum += w[c];
            }
            double acc = 0;
            for (int c = 0; c < 4; c++) cumulative[4 * a + b][c] = (acc += w[c] / sum);
        }
    std::mt19937_64 random(seed);
    std::string dna(static_cast<size_t>(length), 'A');
    int a = 0, b = 1;
    for (long long i = 0; i < length; i++) {
        double u = static_cast<double>(random() >> 11) * (1.0 / 9007199254740992.0);
        int c = 0;
        while (c < 3 && u >= cumulative[4 * a + b][c]) c++;
        dna[i] = "ACGT"[c];
        a = b;
        b = c;
    }
    return dna;
}

std::vector<std::string> ReadRecords(const std::string& path) {
    std::vector<std::string> records;
    FastaReader reader(path);
    std::string name;
    CString seq;
    while (reader.ReadRecord(name, seq)) records.emplace_back(seq.m_pBuf, seq.GetLength());
    return records;
}

const std::string kRealDna = kSource + "/tests/data/dna/dm3_upstream2000_100.fa.gz";

TEST(SignificanceCalibration, ModulesWithEAtMostTInSecondOrderChainsStayNearT) {
    ScanModel model(ReadInputPWM(kSource + "/examples/eve/eve_bcd_hb_kr_gt.jaspar2024.pwm"), 200, 0.01, 1);
    struct Composition {
        double gc;
        bool cpgDepleted;
    } comps[] = {{0.3, false}, {0.4, true}, {0.5, true}, {0.6, false}};
    std::vector<long long> lengths = {50000, 200000, 500000, 2000000};
    if (kSanitized) lengths = {50000, 100000, 200000, 300000};
    Tally tally;
    for (int run = 0; run < (kSanitized ? 2 : 3); run++) {
        std::vector<std::string> records;
        for (size_t r = 0; r < lengths.size(); r++) {
            const Composition& c = comps[(r + run) % 4];
            records.push_back(SecondOrderDna(c.gc, c.cpgDepleted, lengths[r], 1000 * run + r + 7));
        }
        RunOver(model, 1 + run, records, tally);
    }
    tally.Check();
}

TEST(SlowSignificanceCalibration, RepeatRichBackground) {
    ScanModel model(ReadInputPWM(kSource + "/bench/matrices/jaspar2024_segmentation_7.pwm"), 500, 0.01, 1);
    Tally tally;
    for (int run = 0; run < 2; run++) {
        std::mt19937_64 random(40 + run);
        const std::string element = SecondOrderDna(0.4, false, 5000, 90 + run);
        std::vector<std::string> records;
        for (int r = 0; r < 15; r++) {
            std::string dna = SecondOrderDna(0.4, false, 100000, 100 * run + r);
            // 3 % of simple repeats, runs of 50 to 500 bases with a few point changes.
            for (long done = 0; done < 3000;) {
                const int length = 50 + static_cast<int>(random() % 451);
                const char* units[] = {"A", "T", "CA", "TA"};
                const std::string unit = units[random() % 4];
                const size_t at = random() % (dna.size() - length);
                for (int i = 0; i < length; i++)
                    dna[at + i] = random() % 33 == 0 ? "ACGT"[random() % 4] : unit[i % unit.size()];
                done += length;
            }
            if (r % 3 == 0)  // copies of one element, 5 % of their bases changed
                for (size_t i = 0, at = random() % (dna.size() - element.size()); i < element.size(); i++)
                    dna[at + i] = random() % 20 == 0 ? "ACGT"[random() % 4] : element[i];
            records.push_back(std::move(dna));
        }
        RunOver(model, 3 + run, records, tally);
    }
    tally.Check();
}

TEST(SlowSignificanceCalibration, RealDnaWithDecoyMatrices) {
    const std::vector<std::string> records = ReadRecords(kRealDna);
    ASSERT_EQ(records.size(), 100u);
    std::vector<MotifMatrix> insects = ReadInputPWM(kSource + "/bench/matrices/jaspar2024_insects_20.pwm");
    Tally tally;
    std::mt19937_64 random(17);
    for (int run = 0; run < 8; run++) {
        std::vector<MotifMatrix> decoys;
        for (int k = 0; k < 6; k++) {
            MotifMatrix m = insects[random() % insects.size()];
            for (int j = m.width - 1; j > 0; j--) {
                const int other = static_cast<int>(random() % (j + 1));
                for (int b = 0; b < 4; b++) std::swap(m.rows[4 * j + b], m.rows[4 * other + b]);
            }
            decoys.push_back(m);
        }
        ScanModel model(decoys, 500, 0.01, 1);
        RunOver(model, 1 + run, records, tally);
    }
    tally.Check();
}

TEST(SlowSignificanceCalibration, ChainOfOrderFiveLearnedFromRealDna) {
    // The chain: the next letter's counts after every five letters of the
    // real DNA (upper-cased), plus one.
    std::map<std::string, std::vector<double>> counts;
    for (std::string r : ReadRecords(kRealDna)) {
        for (char& c : r) c = static_cast<char>(toupper(c));
        for (size_t i = 5; i < r.size(); i++) {
            std::vector<double>& next = counts.emplace(r.substr(i - 5, 5), std::vector<double>(4, 1)).first->second;
            size_t b = std::string("ACGT").find(r[i]);
            if (b != std::string::npos) next[b] += 1;
        }
    }
    ScanModel model(ReadInputPWM(kSource + "/bench/matrices/jaspar2024_segmentation_7.pwm"), 500, 0.01, 1);
    Tally tally;
    for (int run = 0; run < 2; run++) {
        std::mt19937_64 random(77 + run);
        std::vector<std::string> records;
        for (int r = 0; r < 25; r++) {
            records.emplace_back("ACGTA");
            std::string& dna = records.back();
            while (dna.size() < 100000) {
                auto it = counts.find(dna.substr(dna.size() - 5));
                std::vector<double> next = it != counts.end() ? it->second : std::vector<double>(4, 1);
                double u =
                    static_cast<double>(random() >> 11) / 9007199254740992.0 * (next[0] + next[1] + next[2] + next[3]);
                int b = 0;
                while (b < 3 && u >= next[b]) u -= next[b++];
                dna += "ACGT"[b];
            }
        }
        RunOver(model, 5 + run, records, tally);
    }
    tally.Check();
}

}  // namespace significance_calibration_test
