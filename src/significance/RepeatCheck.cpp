// The low-complexity share, the repeat loss and the composition loss of
// each module window.
#include "significance/RepeatCheck.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "fastmath/ExactMath.h"
#include "scanner/PooledLanes.h"
#include "scanner/ScoreRows.h"
#include "significance/LowComplexity.h"

namespace {

// The check of the modules one thread decodes, with its own buffers.
class RepeatCheck final : public ModuleCheck {
public:
    explicit RepeatCheck(const ScanModel& model) : m_model(model), m_lanes(model) {}
    void Check(const RecordView& record, ModuleResult& module, const double* windowRows) override;

private:
    const ScanModel& m_model;
    std::vector<double> m_rows;
    std::vector<double> m_exp[3];  // a block of each pass's rows, their exp
    std::vector<double> m_column;  // the surroundings' background column
    PooledLanes m_lanes;
};

void RepeatCheck::Check(const RecordView& record, ModuleResult& module, const double* windowRows) {
    const ScanModel& model = m_model;
    const int n = record.length;
    const size_t stride = model.layout.Stride();
    const int bgc = model.layout.Background();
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
    Background local;
    if (surrounded) {
        const int near = std::max(0, start - kCompositionContext);
        const int far = std::min(n, start + len + kCompositionContext);
        local = EstimateBackground(record.letters.m_pBuf + near, far - near);
    }
    const RecordView surroundings{record.letters, n, local};
    // The window's module-model scores, each the window read on its own
    // with the forward pass of the null's decoy scans: against the
    // record's background (lane 0), against its surroundings' (lane 1,
    // when surrounded) and without every motif word that touches a
    // low-complexity base (lane 2, when there is one). The three passes
    // run side by side, a block of rows at a time, and one exp of the rows
    // serves them all: the surroundings' lane takes the exp of its own
    // background column, and a word left out gets the exp of the score of
    // a word that cannot be.
    static const double kLeftOut = std::exp(-2000.0);
    const int blockRows = model.layout.BlockRows();
    for (std::vector<double>& e : m_exp) e.resize(static_cast<size_t>(blockRows) * stride);
    double localSum = 0, last[PooledLanes::kLanes] = {};
    for (int first = 0; first < len; first += blockRows) {
        const int count = std::min(blockRows, len - first);
        const size_t numbers = static_cast<size_t>(count) * stride;
        exactmath::ExpEach(windowRows + static_cast<size_t>(first) * stride, m_exp[0].data(), numbers);
        const double* lanes[PooledLanes::kLanes] = {m_exp[0].data(), nullptr, nullptr, nullptr};
        if (surrounded) {
            double* e = m_exp[1].data();
            std::copy(m_exp[0].data(), m_exp[0].data() + numbers, e);
            BackgroundColumn(model, surroundings, start + first, count, e);
            m_column.resize(static_cast<size_t>(count));
            for (int t = 0; t < count; t++) {
                m_column[t] = e[t * stride + bgc];
                localSum += m_column[t];
            }
            exactmath::ExpEach(m_column.data(), m_column.data(), m_column.size());
            for (int t = 0; t < count; t++) e[t * stride + bgc] = m_column[t];
            lanes[1] = e;
        }
        if (low > 0) {
            double* e = m_exp[2].data();
            std::copy(m_exp[0].data(), m_exp[0].data() + numbers, e);
            for (int t = 0; t < count; t++)
                for (int k = 0; k < model.K(); k++) {
                    const int end = start + first + t;
                    const int firstBase = std::max(from, end - model.width[k] + 1);
                    bool touches = false;
                    for (int i = firstBase; i <= end && !touches; i++) touches = mask[i - from];
                    if (!touches) continue;
                    e[t * stride + RowLayout::Forward(k)] = kLeftOut;
                    e[t * stride + RowLayout::Reverse(k)] = kLeftOut;
                }
            lanes[2] = e;
        }
        m_lanes.ChainOfExp(lanes, first, count, last);
    }
    const double whole = last[0] - recordSum;
    if (surrounded) module.compositionLoss = std::max(0.0, whole - (last[1] - localSum));
    if (low > 0) module.repeatLoss = std::max(0.0, whole - (last[2] - recordSum));
}

}  // namespace

ModuleCheckMaker RepeatChecks(const ScanModel& model) {
    return [&model] { return std::make_unique<RepeatCheck>(model); };
}
