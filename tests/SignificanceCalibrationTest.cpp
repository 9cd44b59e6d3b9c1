// Calibration of the E-values: in background-only DNA, the number of
// modules with E <= t is a Poisson count of mean t (over the run's search
// space), whatever the composition. The DNA here comes from second-order
// chains, a model other than the first-order chain the scanner learns and
// the null is drawn from, with G+C from 0.3 to 0.6, CpG-depleted and not,
// in records from 50 kb to 2 Mb; several runs with their own seeds are
// pooled. The tolerance: the pooled count must lie within the two-sided
// 99.9 % Poisson interval of a mean between t R / 2 and 2 t R (R runs),
// the factor 2 allowing for the null's own sampling error (a tail fitted
// to a few dozen simulated modules) and for the bin's chain not being the
// record's exact model.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "motifs/MotifCollection.h"
#include "scanner/RecordScanner.h"
#include "significance/ModuleSignificance.h"

namespace {

struct Composition {
    double gc;
    bool cpgDepleted;
};

// A second-order chain: base c after a, b with weight share(c) times a CpG
// factor on b = C, c = G and a factor that favours a third equal base.
std::string SecondOrderDna(const Composition& comp, long long length, uint64_t seed) {
    const double share[4] = {(1 - comp.gc) / 2, comp.gc / 2, comp.gc / 2, (1 - comp.gc) / 2};
    double cumulative[16][4];
    for (int a = 0; a < 4; a++)
        for (int b = 0; b < 4; b++) {
            double w[4], sum = 0;
            for (int c = 0; c < 4; c++) {
                w[c] = share[c] * (b == 1 && c == 2 && comp.cpgDepleted ? 0.25 : 1.0) * (a == b && b == c ? 1.4 : 1.0);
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

// The Poisson quantiles: the least k with P(X <= k) >= q.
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

TEST(SignificanceCalibration, ModulesWithEAtMostTInBackgroundStayNearT) {
    const std::string pwm = std::string(FEROLITH_SOURCE_DIR) + "/examples/eve/eve_bcd_hb_kr_gt.jaspar2024.pwm";
    ScanModel model(ReadInputPWM(pwm), 200, 0.01, 1);
    const Composition comps[] = {{0.3, false}, {0.4, true}, {0.5, true}, {0.6, false}};
    // Records of each run: 50 kb to 2 Mb (smaller under the sanitizers).
    std::vector<long long> lengths = {50000, 200000, 500000, 2000000};
    if (kSanitized) lengths = {50000, 100000, 200000, 300000};
    const int runs = kSanitized ? 2 : 3;
    long atMost1 = 0, atMost10 = 0;
    for (int run = 0; run < runs; run++) {
        SignificanceSettings settings;
        settings.seed = 1 + run;
        settings.threads = 2;
        ModuleSignificance significance(model, settings);
        RecordScanner scanner(model);
        for (size_t r = 0; r < lengths.size(); r++) {
            const Composition& comp = comps[(r + run) % 4];
            std::string dna = SecondOrderDna(comp, lengths[r], 1000 * run + r + 7);
            CString seq;
            std::copy(dna.begin(), dna.end(), seq.Extend(static_cast<int>(dna.size())));
            significance.AddRecord(scanner.ScanRecord(r, ">bg", std::move(seq)));
        }
        significance.Finish();
        long one = 0, ten = 0;
        for (size_t i = 0; i < significance.Modules(); i++) {
            one += significance.Module(i).e <= 1;
            ten += significance.Module(i).e <= 10;
        }
        if (getenv("FEROLITH_CALIBRATION_LOG")) {
            fprintf(stderr, "run %d: %zu modules, E<=1: %ld, E<=10: %ld\n", run, significance.Modules(), one, ten);
            for (const auto& n : significance.Nulls())
                fprintf(stderr, "  bin %d: %d modules in %.0f bases, tail %d from %.3f, slope %.3f%s\n", n.first,
                        n.second.Modules(), n.second.Bases(), n.second.TailModules(), n.second.Threshold(),
                        n.second.Slope(), n.second.Fitted() ? " (fitted)" : " (fallback)");
        }
        atMost1 += one;
        atMost10 += ten;
    }
    for (int t : {1, 10}) {
        long observed = t == 1 ? atMost1 : atMost10;
        double mean = static_cast<double>(t) * runs;
        EXPECT_GE(observed, PoissonQuantile(mean / 2, 0.0005)) << "modules with E <= " << t << " over " << runs << " runs";
        EXPECT_LE(observed, PoissonQuantile(mean * 2, 0.9995)) << "modules with E <= " << t << " over " << runs << " runs";
    }
}

}  // namespace
