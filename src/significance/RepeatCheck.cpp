// The low-complexity share, the repeat loss and the composition loss of
// each module window.
#include "significance/RepeatCheck.h"

#include <algorithm>
#include <memory>
#include <vector>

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
double WindowScore(PooledForward& forward, const double* rows, int count, size_t size, double backgroundSum,
                   std::vector<double>& rowExp) {
    rowExp.resize(size);
    exactmath::ExpEach(rows, rowExp.data(), size);
    return forward.LastOfExp(rowExp.data(), count) - backgroundSum;
}

// The check of the modules one thread decodes, with its own buffers.
class RepeatCheck final : public ModuleCheck {
public:
    explicit RepeatCheck(const ScanModel& model) : m_model(model), m_forward(model) {}
    void Check(const RecordView& record, ModuleResult& module, const double* windowRows) override;

private:
    const ScanModel& m_model;
    std::vector<double> m_rows, m_rowExp;
    std::vector<double> m_column;  // the surroundings' background column
    PooledForward m_forward;
};

void RepeatCheck::Check(const RecordView& record, ModuleResult& module, const double* windowRows) {
    const ScanModel& model = m_model;
    const int n = record.length;
    const size_t stride = model.layout.Stride();
    const int bgc = model.layout.Background();
    std::vector<double>& rowExp = m_rowExp;
    const int start = module.start, len = module.length;
    const size_t size = static_cast<size_t>(len) * stride;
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
    if (!windowRows) {
        m_rows.resize(size);
        ScoreRows(model, record, start, len, m_rows.data());
        windowRows = m_rows.data();
    }
    double recordSum = 0;
    for (int t = 0; t < len; t++) recordSum += windowRows[t * stride + bgc];
    const double whole = WindowScore(m_forward, windowRows, len, size, recordSum, rowExp);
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
        m_column.resize(static_cast<size_t>(len));
        for (int t = 0; t < len; t++) {
            m_column[t] = rowExp[t * stride + bgc];
            localSum += m_column[t];
        }
        exactmath::ExpEach(m_column.data(), m_column.data(), m_column.size());
        for (int t = 0; t < len; t++) rowExp[t * stride + bgc] = m_column[t];
        module.compositionLoss = std::max(0.0, whole - (m_forward.LastOfExp(rowExp.data(), len) - localSum));
    }
    if (low == 0) return;
    // Leave out every motif word that touches a low-complexity base.
    std::vector<double>& rows = m_rows;
    if (windowRows != rows.data()) rows.assign(windowRows, windowRows + size);
    for (int t = 0; t < len; t++)
        for (int k = 0; k < model.K(); k++) {
            const int firstBase = std::max(from, start + t - model.width[k] + 1);
            bool touches = false;
            for (int i = firstBase; i <= start + t && !touches; i++) touches = mask[i - from];
            if (!touches) continue;
            rows[t * stride + RowLayout::Forward(k)] = -2000;
            rows[t * stride + RowLayout::Reverse(k)] = -2000;
        }
    module.repeatLoss = std::max(0.0, whole - WindowScore(m_forward, rows.data(), len, size, recordSum, rowExp));
}

}  // namespace

ModuleCheckMaker RepeatChecks(const ScanModel& model) {
    return [&model] { return std::make_unique<RepeatCheck>(model); };
}
