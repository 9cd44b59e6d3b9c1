// Module-model windows and the fall of the null's tail they give.
#include "significance/TailShape.h"

#include <algorithm>
#include <cmath>

#include "base/SharedIndices.h"
#include "scanner/PooledSideBySide.h"
#include "scanner/ScoreRows.h"
#include "significance/DrawnWindows.h"

namespace {

// The fall is a + s / v between kFloor and 1.
struct Line {
    double a, v;
};

Line FallLine(const TailShape& shape) { return {1 - shape.offset - shape.mean / shape.variance, shape.variance}; }

// The mean and variance of the window scores s, the luck of the draw taken
// out: s is regressed on the windows' planted words and information
// x = (n, c), whose exact means and covariances are known, and
//   mean = mean(s) - b . (mean(x) - E[x]),
//   variance = b' Cov[x] b + the residuals' variance,
// b the regression's coefficients (a control variate). x explains 70 to
// 85 % of the scores' variance in practice, so the mean is as good as from
// three to six times the windows measured plainly (the variance gains
// less: what x does not explain has heavier tails). Without known
// moments, or with x that does not vary, the plain mean and variance.
void ShapeFromScores(const std::vector<double>& s, const std::vector<DrawnWindow>& drawn, const PlantedMoments& known,
                     TailShape& shape) {
    const size_t n = s.size();
    double ms = 0, mw = 0, mi = 0;
    for (size_t i = 0; i < n; i++) {
        ms += s[i];
        mw += drawn[i].words;
        mi += drawn[i].info;
    }
    ms /= static_cast<double>(n);
    mw /= static_cast<double>(n);
    mi /= static_cast<double>(n);
    double ss = 0, ww = 0, wi = 0, ii = 0, sw = 0, si = 0;
    for (size_t i = 0; i < n; i++) {
        const double ds = s[i] - ms, dw = drawn[i].words - mw, di = drawn[i].info - mi;
        ss += ds * ds;
        ww += dw * dw;
        wi += dw * di;
        ii += di * di;
        sw += ds * dw;
        si += ds * di;
    }
    const double dof = static_cast<double>(n) - 1;
    shape.mean = ms;
    shape.variance = std::max(0.0, ss / dof);
    const double det = ww * ii - wi * wi;
    if (!known.known || n < 8 || !(det > 1e-9 * ww * ii)) return;
    const double bw = (ii * sw - wi * si) / det, bi = (ww * si - wi * sw) / det;
    const double residuals = ss - (bw * sw + bi * si);
    const double explained = bw * bw * known.wordsWords + 2 * bw * bi * known.wordsInfo + bi * bi * known.infoInfo;
    shape.mean = ms - bw * (mw - known.words) - bi * (mi - known.info);
    shape.variance = std::max(0.0, explained + std::max(0.0, residuals) / (static_cast<double>(n) - 3));
}

// A chain's logs as a background model of the scanner's (shares, then
// the chance that b follows a at 4 + 4a + b), taken once.
Background ChainBackground(const FirstOrderChain& chain) {
    Background bg;
    for (int b = 0; b < 4; b++) bg.logs[b] = log(chain.shares[b]);
    for (int c = 0; c < 16; c++) bg.logs[4 + c] = log(chain.transitions[c]);
    return bg;
}

// A thread's own buffers for WindowScores.
struct ScoreBuffers {
    explicit ScoreBuffers(const ScanModel& model) : side(model) {}
    CString letters[PooledLanes::kLanes];
    PooledSideBySide side;
};

// The scores of up to four windows (x[l] under the background chain[l]),
// into score[l]: the module model's log-likelihood (motif words on both
// strands at half weight each, or the forward strand) less the
// background's, the first letter after a letter drawn from the shares.
// The windows' score rows are the scan's (ScoreRows, with the chain as the
// background model), and their forward passes the ones the null's decoy
// scans run, side by side.
void WindowScores(const ScanModel& model, const Background* const chain[], const std::vector<int>* const x[],
                  int count, ScoreBuffers& buf, double score[]) {
    std::vector<RecordView> windows;
    std::vector<const ScanModel*> models(static_cast<size_t>(count), &model);
    for (int l = 0; l < count; l++) {
        const int n = static_cast<int>(x[l]->size());
        buf.letters[l] = CString();
        char* letters = buf.letters[l].Extend(n);
        for (int i = 0; i < n; i++) letters[i] = "ACGT"[(*x[l])[static_cast<size_t>(i)]];
        windows.push_back({buf.letters[l], n, *chain[l]});
    }
    double background[PooledLanes::kLanes] = {};
    buf.side.ForEachRow(models, windows, [&](int l, int i, double backgroundScore, double value) {
        background[l] += backgroundScore;
        if (i == windows[l].length - 1) score[l] = value - background[l];
    });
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

TailShape MeasureTailShape(const ScanModel& model, const std::vector<FirstOrderChain>& chains, uint64_t seed,
                           int windows, int threads) {
    TailShape shape;
    if (chains.empty() || windows < 2) return shape;
    // The windows are drawn in turn from one stream, then scored side by
    // side, and their scores summed in window order: the same doubles for
    // any number of threads.
    NullRandom random(SplitMix64(seed ^ 0x7461696c73686170ULL));
    std::vector<DrawnWindow> drawn(static_cast<size_t>(windows));
    for (int i = 0; i < windows; i++)
        drawn[static_cast<size_t>(i)] = DrawWindow(model, chains[static_cast<size_t>(i) % chains.size()], random);
    std::vector<Background> logs;
    for (const FirstOrderChain& chain : chains) logs.push_back(ChainBackground(chain));
    std::vector<double> scores(static_cast<size_t>(windows));
    constexpr int kLanes = PooledLanes::kLanes;
    ForEachIndex(
        (windows + kLanes - 1) / kLanes, threads, [&model] { return ScoreBuffers(model); },
        [&](ScoreBuffers& buffers, int group) {
            const Background* chain[kLanes] = {};
            const std::vector<int>* x[kLanes] = {};
            const int first = group * kLanes, count = std::min(kLanes, windows - first);
            for (int l = 0; l < count; l++) {
                chain[l] = &logs[static_cast<size_t>(first + l) % logs.size()];
                x[l] = &drawn[static_cast<size_t>(first + l)].letters;
            }
            WindowScores(model, chain, x, count, buffers, &scores[static_cast<size_t>(first)]);
        });
    ShapeFromScores(scores, drawn, MeasurePlantedMoments(model), shape);
    return shape;
}
