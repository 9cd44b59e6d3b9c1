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

// The chain's stationary base shares.
void Stationary(const double t[16], double p[4]) {
    for (int b = 0; b < 4; b++) p[b] = 0.25;
    for (int it = 0; it < 200; it++) {
        double q[4] = {0, 0, 0, 0};
        for (int a = 0; a < 4; a++)
            for (int b = 0; b < 4; b++) q[b] += p[a] * t[4 * a + b];
        for (int b = 0; b < 4; b++) p[b] = q[b];
    }
}

}  // namespace

CompositionBin CompositionBin::FromBackground(const double* bg) {
    CompositionBin bin;
    double gc = bg[1] + bg[2];
    bin.gcStep = RoundedStep(gc, 0.05, 4, 16, 10);
    double cpg = bg[2] > 0 ? bg[4 + 4 * 1 + 2] / bg[2] : NAN;
    bin.cpgStep = RoundedStep(cpg, 0.25, 1, 5, 4);
    if (!std::isfinite(gc)) bin.cpgStep = 4;
    return bin;
}

std::string CompositionBin::Label() const {
    char buf[64];
    snprintf(buf, sizeof buf, "gc%.2f_cpg%.2f", GcShare(), CpgRatio());
    return buf;
}

void CompositionBin::Chain(double t[16]) const {
    // The share h and the CpG weight w are tuned so that the chain's own
    // G+C share and CpG ratio (how often G follows C, over G's share) are
    // the bin's, as a record's would be measured.
    const double target = GcShare(), ratio = CpgRatio();
    double h = target, w = ratio;
    for (int it = 0; it < 60; it++) {
        RawChain(h, w, t);
        double p[4];
        Stationary(t, p);
        h += target - (p[1] + p[2]);
        if (h < 0.01) h = 0.01;
        if (h > 0.99) h = 0.99;
        w *= ratio / (t[4 * 1 + 2] / p[2]);
    }
    RawChain(h, w, t);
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
