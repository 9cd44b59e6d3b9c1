// Module-model windows and the fall of the null's tail they give.
#include "significance/TailShape.h"

#include <algorithm>
#include <cmath>

#include "base/Nucleotide.h"
#include "base/SharedIndices.h"
#include "scanner/PooledForward.h"
#include "scanner/ScoreRows.h"
#include "significance/NullRandom.h"

namespace {

// The fall is a + s / v between kFloor and 1.
struct Line {
    double a, v;
};

Line FallLine(const TailShape& shape) { return {1 - shape.offset - shape.mean / shape.variance, shape.variance}; }

int Pick(NullRandom& random, const double* chances) {
    double u = random.Uniform(), sum = chances[0];
    int b = 0;
    while (b < 3 && u >= sum) sum += chances[++b];
    return b;
}

// One window of the module model: background letters after the previous
// letter, motif words on either strand at the module weights, until the
// window is full; a word that would run past its end starts the window
// over (so that the window ends where a segment ends).
std::vector<int> DrawWindow(const ScanModel& model, const FirstOrderChain& chain, NullRandom& random) {
    const int L = model.moduleLen, K = model.K();
    const double motifWeight = model.weight[0], backgroundWeight = model.weight[K];
    std::vector<int> window;
    for (int attempt = 0; attempt < 1000; attempt++) {
        window.clear();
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
            for (int j = 0; j < W; j++) word[j] = Pick(random, &model.matrix[k][4 * j]);
            for (int j = 0; j < W; j++) window.push_back(reverse ? 3 - word[W - 1 - j] : word[j]);
            previous = window.back();
        }
        if (fits) return window;
    }
    // A model whose words hardly ever fit: a window of background letters.
    window.assign(L, 0);
    int previous = Pick(random, chain.shares);
    for (int& b : window) b = previous = Pick(random, chain.transitions + 4 * previous);
    return window;
}

// A chain's logs as a background model of the scanner's (shares, then
// the chance that b follows a at 4 + 4a + b), taken once.
Background ChainBackground(const FirstOrderChain& chain) {
    Background bg;
    for (int b = 0; b < 4; b++) bg.logs[b] = log(chain.shares[b]);
    for (int c = 0; c < 16; c++) bg.logs[4 + c] = log(chain.transitions[c]);
    return bg;
}

// A thread's own buffers for WindowScore.
struct ScoreBuffers {
    explicit ScoreBuffers(const ScanModel& model) : forward(model) {}
    CString letters;
    std::vector<double> rows;
    PooledForward forward;
};

// The window's score: the module model's log-likelihood (motif words on
// both strands at half weight each, or the forward strand) less the
// background's, the first letter after a letter drawn from the shares.
// The window's score rows are the scan's (ScoreRows, with the chain as the
// background model), and the forward pass the one the null's decoy scans
// run (PooledForward).
double WindowScore(const ScanModel& model, const Background& chain, const std::vector<int>& x, ScoreBuffers& buf) {
    const int n = static_cast<int>(x.size());
    const size_t stride = model.layout.Stride();
    buf.letters = CString();
    char* letters = buf.letters.Extend(n);
    for (int i = 0; i < n; i++) letters[i] = "ACGT"[x[static_cast<size_t>(i)]];
    buf.rows.resize(stride * static_cast<size_t>(n));
    const RecordView window{buf.letters, n, chain};
    ScoreRows(model, window, 0, n, buf.rows.data());
    double background = 0;
    for (int i = 0; i < n; i++) background += buf.rows[stride * static_cast<size_t>(i) + model.layout.Background()];
    return buf.forward.Block(buf.rows.data(), 0, n)[n - 1] - background;
}

}  // namespace

double TailShape::Fall(double s) const {
    if (!(variance > 0)) return 1;
    Line line = FallLine(*this);
    return std::min(1.0, std::max(kFloor, line.a + s / line.v));
}

double TailShape::FallBetween(double a, double b) const {
    if (!(b > a)) return 0;
    if (!(variance > 0)) return b - a;
    Line line = FallLine(*this);
    // Where the line meets the floor and 1.
    const double low = (kFloor - line.a) * line.v, high = (1 - line.a) * line.v;
    double total = 0;
    if (a < low) total += kFloor * (std::min(b, low) - a);
    if (b > high) total += b - std::max(a, high);
    const double x = std::max(a, low), y = std::min(b, high);
    if (y > x) total += line.a * (y - x) + (y * y - x * x) / (2 * line.v);
    return total;
}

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

TailShape MeasureTailShape(const ScanModel& model, const std::vector<FirstOrderChain>& chains, uint64_t seed,
                           int windows, int threads) {
    TailShape shape;
    if (chains.empty() || windows < 2) return shape;
    // The windows are drawn in turn from one stream, then scored side by
    // side, and their scores summed in window order: the same doubles for
    // any number of threads.
    NullRandom random(SplitMix64(seed ^ 0x7461696c73686170ULL));
    std::vector<std::vector<int>> drawn(static_cast<size_t>(windows));
    for (int i = 0; i < windows; i++)
        drawn[static_cast<size_t>(i)] = DrawWindow(model, chains[static_cast<size_t>(i) % chains.size()], random);
    std::vector<Background> logs;
    for (const FirstOrderChain& chain : chains) logs.push_back(ChainBackground(chain));
    std::vector<double> scores(static_cast<size_t>(windows));
    ForEachIndex(
        windows, threads, [&model] { return ScoreBuffers(model); },
        [&](ScoreBuffers& buffers, int i) {
            scores[static_cast<size_t>(i)] =
                WindowScore(model, logs[static_cast<size_t>(i) % logs.size()], drawn[static_cast<size_t>(i)], buffers);
        });
    double sum = 0, squares = 0;
    for (double s : scores) {
        sum += s;
        squares += s * s;
    }
    shape.mean = sum / windows;
    shape.variance = std::max(0.0, (squares - sum * sum / windows) / (windows - 1));
    return shape;
}
