// Drawing module-model windows, and the exact moments of their planted
// words and information.
#include "significance/DrawnWindows.h"

#include <algorithm>
#include <cmath>

double LetterInfo(double p) { return p > 0 ? log(4 * p) : 0; }

FirstOrderChain FirstOrderChain::FromBackground(const double* bg) {
    FirstOrderChain chain;
    auto normalised = [](const double* from, double* to) {
        double sum = 0;
        for (int b = 0; b < 4; b++) sum += std::isfinite(from[b]) && from[b] > 0 ? from[b] : 0;
        for (int b = 0; b < 4; b++) to[b] = sum > 0 && std::isfinite(from[b]) && from[b] > 0 ? from[b] / sum : 0.25;
    };
    normalised(bg, chain.shares);
    for (int a = 0; a < 4; a++) normalised(bg + 4 + 4 * a, chain.transitions + 4 * a);
    return chain;
}

namespace {

int Pick(NullRandom& random, const double* chances) {
    double u = random.Uniform(), sum = chances[0];
    int b = 0;
    while (b < 3 && u >= sum) sum += chances[++b];
    return b;
}

}  // namespace

DrawnWindow DrawWindow(const ScanModel& model, const FirstOrderChain& chain, NullRandom& random) {
    const int L = model.moduleLen, K = model.K();
    const double motifWeight = model.weight[0], backgroundWeight = model.weight[K];
    DrawnWindow drawn;
    std::vector<int>& window = drawn.letters;
    for (int attempt = 0; attempt < 1000; attempt++) {
        window.clear();
        drawn.words = drawn.info = 0;
        int previous = Pick(random, chain.shares);
        bool fits = true;
        while (fits && static_cast<int>(window.size()) < L) {
            double u = random.Uniform();
            if (u < backgroundWeight) {
                previous = Pick(random, chain.transitions + 4 * previous);
                window.push_back(previous);
                continue;
            }
            int k = std::min(K - 1, static_cast<int>((u - backgroundWeight) / motifWeight));
            const int W = model.width[k];
            bool reverse = model.bothStrands && random.Uniform() < 0.5;
            if (static_cast<int>(window.size()) + W > L) {
                fits = false;
                break;
            }
            std::vector<int> word(W);
            for (int j = 0; j < W; j++) {
                word[j] = Pick(random, &model.matrix[k][4 * j]);
                drawn.info += LetterInfo(model.matrix[k][4 * j + word[j]]);
            }
            for (int j = 0; j < W; j++) window.push_back(reverse ? 3 - word[W - 1 - j] : word[j]);
            drawn.words += 1;
            previous = window.back();
        }
        if (fits) return drawn;
    }
    // A model whose words hardly ever fit: a window of background letters.
    window.assign(L, 0);
    drawn.words = drawn.info = 0;
    int previous = Pick(random, chain.shares);
    for (int& b : window) b = previous = Pick(random, chain.transitions + 4 * previous);
    return drawn;
}

PlantedMoments MeasurePlantedMoments(const ScanModel& model) {
    PlantedMoments out;
    const int L = model.moduleLen, K = model.K();
    const double motifWeight = model.weight[0], backgroundWeight = model.weight[K];
    if (L < 1) return out;
    // A word's information: its mean and variance (its letters are drawn
    // column by column, independently).
    std::vector<double> mean(static_cast<size_t>(K)), variance(static_cast<size_t>(K));
    for (int k = 0; k < K; k++) {
        for (int j = 0; j < model.width[k]; j++) {
            double m = 0, second = 0;
            for (int b = 0; b < 4; b++) {
                const double p = model.matrix[k][4 * static_cast<size_t>(j) + b], t = LetterInfo(p);
                m += p * t;
                second += p * t * t;
            }
            mean[static_cast<size_t>(k)] += m;
            variance[static_cast<size_t>(k)] += second - m * m;
        }
    }
    // Over the draws that reach position p exactly: their chance f and the
    // sums (chance times value) of n, c, n n, n c and c c. A step from q to
    // p carries q's sums, shifted by the word it adds. Steps are at most
    // the widest matrix long, so a ring of that many positions holds all
    // that is still needed.
    struct Sums {
        double f = 0, n = 0, c = 0, nn = 0, nc = 0, cc = 0;
        Sums Times(double w) const { return {w * f, w * n, w * c, w * nn, w * nc, w * cc}; }
    };
    int widest = 1;
    for (int k = 0; k < K; k++) widest = std::max(widest, model.width[k]);
    const size_t ring = static_cast<size_t>(widest) + 1;
    std::vector<Sums> at(ring);
    auto At = [&](int p) -> Sums& { return at[static_cast<size_t>(p) % ring]; };
    At(0).f = 1;
    for (int p = 1; p <= L; p++) {
        Sums s = At(p - 1).Times(backgroundWeight);
        for (int k = 0; k < K; k++) {
            const int W = model.width[k];
            if (W < 1 || W > p) continue;
            const Sums& r = At(p - W);
            const double m = mean[static_cast<size_t>(k)], v = variance[static_cast<size_t>(k)];
            s.f += motifWeight * r.f;
            s.n += motifWeight * (r.n + r.f);
            s.c += motifWeight * (r.c + m * r.f);
            s.nn += motifWeight * (r.nn + 2 * r.n + r.f);
            s.nc += motifWeight * (r.nc + m * r.n + r.c + m * r.f);
            s.cc += motifWeight * (r.cc + 2 * m * r.c + (m * m + v) * r.f);
        }
        At(p) = s;
    }
    const Sums& end = At(L);
    if (!(end.f > 0)) return out;
    out.words = end.n / end.f;
    out.info = end.c / end.f;
    out.wordsWords = end.nn / end.f - out.words * out.words;
    out.wordsInfo = end.nc / end.f - out.words * out.info;
    out.infoInfo = end.cc / end.f - out.info * out.info;
    out.known = true;
    return out;
}
