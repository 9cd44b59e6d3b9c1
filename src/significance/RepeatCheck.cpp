// The low-complexity share, the repeat loss and the composition loss of
// each module window.
#include "significance/RepeatCheck.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/SharedIndices.h"
#include "fastmath/ExactMath.h"
#include "scanner/PooledForward.h"
#include "scanner/ScoreRows.h"
#include "significance/LowComplexity.h"

namespace {

// The module model's log-likelihood of a window's rows (count rows of the
// model's layout) less their background scores (backgroundSum), the
// window read on its own; rowExp is left holding the exp of the rows. The
// forward pass runs in linear space, as the null's decoy scans do: these
// scores are only weighed, never printed.
double WindowScore(PooledForward& forward, const std::vector<double>& rows, int count, double backgroundSum,
                   std::vector<double>& rowExp) {
    rowExp.resize(rows.size());
    exactmath::ExpEach(rows.data(), rowExp.data(), rows.size());
    return forward.LastOfExp(rowExp.data(), count) - backgroundSum;
}

// A thread's own buffers for CheckModule.
struct CheckBuffers {
    explicit CheckBuffers(const ScanModel& model) : forward(model) {}
    std::vector<double> rows, rowExp;
    PooledForward forward;
};

// One module of the record.
void CheckModule(const ScanModel& model, const RecordView& record, ModuleResult& module, CheckBuffers& buffers) {
    const int n = record.length;
    const size_t stride = model.layout.Stride();
    const int bgc = model.layout.Background();
    std::vector<double>& rows = buffers.rows;
    std::vector<double>& rowExp = buffers.rowExp;
    PooledForward& forward = buffers.forward;
    const int start = module.start, len = module.length;
    const int from = std::max(0, start - kRepeatMargin), to = std::min(n, start + len + kRepeatMargin);
    std::vector<char> mask = LowComplexityMask(record.letters.m_pBuf, from, to);
    int low = 0;
    for (int i = start; i < start + len; i++) low += mask[i - from];
    module.lowComplexity = len > 0 ? static_cast<double>(low) / len : 0;
    module.repeatLoss = 0;
    module.compositionLoss = 0;
    // A record no longer than a window and its surroundings is its own
    // surroundings: the window owes nothing to them.
    const bool surrounded = n > len + 2 * kCompositionContext;
    if (low == 0 && !surrounded) return;
    rows.assign(static_cast<size_t>(len) * stride, 0);
    ScoreRows(model, record, start, len, rows.data());
    double recordSum = 0;
    for (int t = 0; t < len; t++) recordSum += rows[t * stride + bgc];
    const double whole = WindowScore(forward, rows, len, recordSum, rowExp);
    if (surrounded) {
        // The window against the background of its surroundings: the
        // same rows but their background column, whose logs go into
        // the exp of the rows in place, so that one exp of the motif
        // columns serves both forward passes.
        const int near = std::max(0, start - kCompositionContext);
        const int far = std::min(n, start + len + kCompositionContext);
        const Background local = EstimateBackground(record.letters.m_pBuf + near, far - near);
        const RecordView surroundings{record.letters, n, local};
        BackgroundColumn(model, surroundings, start, len, rowExp.data());
        double localSum = 0;
        for (int t = 0; t < len; t++) {
            double& b = rowExp[t * stride + bgc];
            localSum += b;
            b = std::exp(b);
        }
        module.compositionLoss = std::max(0.0, whole - (forward.LastOfExp(rowExp.data(), len) - localSum));
    }
    if (low == 0) return;
    // Leave out every motif word that touches a low-complexity base.
    for (int t = 0; t < len; t++)
        for (int k = 0; k < model.K(); k++) {
            const int firstBase = std::max(from, start + t - model.width[k] + 1);
            bool touches = false;
            for (int i = firstBase; i <= start + t && !touches; i++) touches = mask[i - from];
            if (!touches) continue;
            rows[t * stride + RowLayout::Forward(k)] = -2000;
            rows[t * stride + RowLayout::Reverse(k)] = -2000;
        }
    module.repeatLoss = std::max(0.0, whole - WindowScore(forward, rows, len, recordSum, rowExp));
}

// Fewer modules than this are checked on the scanning thread alone.
constexpr size_t kModulesPerThread = 64;

}  // namespace

void CheckRepeats(const ScanModel& model, const RecordView& record, RecordResult& result, int threads) {
    std::vector<ModuleResult>& modules = result.modules;
    // Each module is checked as it would be alone, by whichever thread
    // takes it, and written by that thread only.
    const size_t most = static_cast<size_t>(std::max(1, threads));
    const size_t parts = std::max<size_t>(1, std::min(most, modules.size() / kModulesPerThread));
    ForEachIndex(
        static_cast<int>(modules.size()), static_cast<int>(parts), [&model] { return CheckBuffers(model); },
        [&](CheckBuffers& buffers, int i) { CheckModule(model, record, modules[static_cast<size_t>(i)], buffers); });
}
