// The low-complexity share and the repeat loss of each module window.
#include "significance/RepeatCheck.h"

#include <algorithm>
#include <vector>

#include "scanner/ModuleRecursion.h"
#include "scanner/PooledForward.h"
#include "scanner/ScoreRows.h"
#include "significance/LowComplexity.h"

namespace {

// The module model's log-likelihood of the window's rows (count rows of
// the model's layout) less their background scores, the window read on
// its own (in linear space for the null's decoy scans, as their forward
// pass).
double WindowScore(const ScanModel& model, const std::vector<double>& rows, int count) {
    const size_t stride = model.layout.Stride();
    const int bgc = model.layout.Background();
    const double logBg = model.logWeight[model.K()];
    if (model.pooledSums) {
        double background = 0;
        for (int t = 0; t < count; t++) background += rows[t * stride + bgc];
        return PooledForward(model).Block(rows.data(), 0, count)[count - 1] - background;
    }
    std::vector<double> A(count);
    double background = rows[bgc];
    A[0] = rows[bgc] + logBg;
    for (int t = 1; t < count; t++) {
        const double* row = &rows[t * stride];
        background += row[bgc];
        A[t] = FoldMotifTerms(model, row, t, (A[t - 1] + row[bgc]) + logBg, A.data(), -1);
    }
    return A[count - 1] - background;
}

}  // namespace

void CheckRepeats(const ScanModel& model, const RecordView& record, RecordResult& result) {
    const int n = record.length;
    const size_t stride = model.layout.Stride();
    std::vector<double> rows;
    for (ModuleResult& module : result.modules) {
        const int start = module.start, len = module.length;
        const int from = std::max(0, start - kRepeatMargin), to = std::min(n, start + len + kRepeatMargin);
        std::vector<char> mask = LowComplexityMask(record.letters.m_pBuf, from, to);
        int low = 0;
        for (int i = start; i < start + len; i++) low += mask[i - from];
        module.lowComplexity = len > 0 ? static_cast<double>(low) / len : 0;
        module.repeatLoss = 0;
        if (low == 0) continue;
        rows.assign(static_cast<size_t>(len) * stride, 0);
        ScoreRows(model, record, start, len, rows.data());
        const double whole = WindowScore(model, rows, len);
        // Leave out every motif word that touches a low-complexity base.
        for (int t = 0; t < len; t++)
            for (int k = 0; k < model.K(); k++) {
                const int first = std::max(from, start + t - model.width[k] + 1);
                bool touches = false;
                for (int i = first; i <= start + t && !touches; i++) touches = mask[i - from];
                if (!touches) continue;
                rows[t * stride + RowLayout::Forward(k)] = -2000;
                rows[t * stride + RowLayout::Reverse(k)] = -2000;
            }
        module.repeatLoss = std::max(0.0, whole - WindowScore(model, rows, len));
    }
}
