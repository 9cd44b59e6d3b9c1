// The scan of one record, stage after stage: background model, forward
// pass and best path, traceback and site decoding.
#include "scanner/RecordScanner.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "scanner/Background.h"

namespace {

// Score rows computed on the spot, one block at a time, into the
// scanner's buffer.
class LocalBlocks : public BlockSource {
public:
    LocalBlocks(const RecordRows& rows, std::vector<double>& block)
        : m_rows(rows), m_blockRows(rows.Layout().BlockRows()), m_block(block) {
        size_t size = static_cast<size_t>(m_blockRows) * rows.Layout().Stride();
        if (m_block.size() < size) m_block.resize(size);
    }
    ScoreBlock Get(int block) override {
        int first = block * m_blockRows;
        m_rows.Compute(first, std::min(m_blockRows, m_rows.Length() - first), m_block.data());
        ScoreBlock b;
        b.rows = m_block.data();
        return b;
    }
    void Done(int) override {}

private:
    const RecordRows& m_rows;
    int m_blockRows;
    std::vector<double>& m_block;
};

}  // namespace

RecordResult RecordScanner::ScanRecord(size_t index, std::string name, CString&& seq) {
    return ScanRecord(index, std::move(name), std::move(seq),
                      [this](const RecordRows& rows) { return std::make_unique<LocalBlocks>(rows, m_block); });
}

RecordResult RecordScanner::ScanRecord(size_t index, std::string name, CString&& seq,
                                       const BlockSourceMaker& makeBlocks, int tracebackThreads) {
    CString letters = std::move(seq);
    const int n = letters.GetLength();
    RecordResult result;
    result.index = index;
    result.name = std::move(name);
    result.length = n;
    if (n < 2) {  // no window of a sequence this short can be weighed
        m_watch.Advance(n);
        return result;
    }
    const Background background = EstimateBackground(letters.m_pBuf, n);
    for (int j = 0; j < 20; j++) result.background[j] = background.probabilities[j];
    const RecordView record{letters, n, background};
    const RecordRows rows(m_model, record);
    ModuleChoices choices = [&] {
        // The block source (and any helper threads it runs) is gone before
        // the traceback, and before the letters are released.
        std::unique_ptr<BlockSource> blocks = makeBlocks(rows);
        return FindModules(m_model, record, *blocks, m_watch);
    }();
    return Finish(std::move(result), record, std::move(choices), tracebackThreads);
}

RecordResult RecordScanner::Finish(RecordResult result, const RecordView& record, ModuleChoices choices,
                                   int tracebackThreads) {
    TracedModules traced = TraceModulesBack(m_model, record, choices, m_sitesWanted, tracebackThreads, m_makeCheck);
    result.windows = traced.windows;
    result.modules = std::move(traced.modules);
    return result;
}
