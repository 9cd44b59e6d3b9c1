// Binning a background model and drawing DNA from a bin's chain.
#include "significance/CompositionBin.h"

#include <cmath>
#include <cstdio>

#include "significance/NullRandom.h"

namespace {

int RoundedStep(double value, double step, int low, int high, int fallback) {
    if (!std::isfinite(value)) return fallback;
    double r = std::floor(value / step + 0.5);
    if (r < low) return low;
    if (r > high) return high;
    return static_cast<int>(r);
}

// The chain with base shares ((1-h)/2, h/2, h/2, (1-h)/2) before the CpG
// weight rho is put on C -> G, rows normalised.
void RawChain(double h, double rho, double t[16]) {
    const double share[4] = {(1 - h) / 2, h / 2, h / 2, (1 - h) / 2};
    for (int a = 0; a < 4; a++) {
        double sum = 0;
        for (int b = 0; b < 4; b++) {
            t[4 * a + b] = share[b] * (a == 1 && b == 2 ? rho : 1.0);
            sum += t[4 * a + b];
        }
        for (int b = 0; b < 4; b++) t[4 * a + b] /= sum;
    }
}

// The G+C share of the chain's stationary distribution.
double StationaryGc(const double t[16]) {
    double p[4] = {0.25, 0.25, 0.25, 0.25};
    for (int it = 0; it < 200; it++) {
        double q[4] = {0, 0, 0, 0};
        for (int a = 0; a < 4; a++)
            for (int b = 0; b < 4; b++) q[b] += p[a] * t[4 * a + b];
        for (int b = 0; b < 4; b++) p[b] = q[b];
    }
    return p[1] + p[2];
}

}  // namespace

CompositionBin CompositionBin::FromBackground(const double* bg) {
    CompositionBin bin;
    double gc = bg[1] + bg[2];
    bin.gcStep = RoundedStep(gc, 0.025, 8, 32, 20);
    double cpg = bg[2] > 0 ? bg[4 + 4 * 1 + 2] / bg[2] : NAN;
    bin.cpgStep = RoundedStep(cpg, 0.25, 1, 5, 4);
    if (!std::isfinite(gc)) bin.cpgStep = 4;
    return bin;
}

std::string CompositionBin::Label() const {
    char buf[64];
    snprintf(buf, sizeof buf, "gc%.3f_cpg%.2f", GcShare(), CpgRatio());
    return buf;
}

void CompositionBin::Chain(double t[16]) const {
    // The share h before the CpG weight is tuned so that the chain's own
    // G+C share is the bin's.
    const double target = GcShare(), rho = CpgRatio();
    double h = target;
    for (int it = 0; it < 30; it++) {
        RawChain(h, rho, t);
        h += target - StationaryGc(t);
        if (h < 0.01) h = 0.01;
        if (h > 0.99) h = 0.99;
    }
    RawChain(h, rho, t);
}

CString CompositionBin::Draw(uint64_t seed, int length) const {
    static const char kBases[4] = {'A', 'C', 'G', 'T'};
    double t[16];
    Chain(t);
    double cumulative[16];
    for (int a = 0; a < 4; a++) {
        double c = 0;
        for (int b = 0; b < 4; b++) {
            c += t[4 * a + b];
            cumulative[4 * a + b] = c;
        }
    }
    NullRandom random(seed);
    CString text;
    char* out = length > 0 ? text.Extend(length) : nullptr;
    int a = static_cast<int>(random.Next() >> 62);
    for (int i = 0; i < length; i++) {
        double u = random.Uniform();
        int b = 0;
        while (b < 3 && u >= cumulative[4 * a + b]) b++;
        out[i] = kBases[b];
        a = b;
    }
    return text;
}
