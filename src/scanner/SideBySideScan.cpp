// Records scanned side by side: up to four records at a time on one
// thread, each in a lane, their forward passes a row each per step. The
// chain of log-space sums of one record must run one sum after the other;
// four records' chains in the lanes of one vector run in about the time of
// one. Everything else (background, score rows, best path, traceback) is
// each record's own, as in ScanRecord, so the results are the same.
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "fastmath/ExactMath.h"
#include "scanner/BestPath.h"
#include "scanner/LaneFold.h"
#include "scanner/RecordScanner.h"

namespace {

// A record in a lane, and where its forward pass stands.
struct Lane {
    RecordResult result;
    CString letters;
    Background background;
    std::unique_ptr<RecordView> view;
    std::unique_ptr<RecordRows> rows;
    std::unique_ptr<BestPathPass> pass;
    int n = 0;
    int i = 0;                 // the next row
    int blockFirst = -1;       // the first row of the block in the buffer
    std::vector<double> block; // the score rows of that block
};

}  // namespace

bool RecordScanner::SideBySide() { return exactmath::Vectorised(); }

void RecordScanner::ScanSideBySide(std::vector<Pending>& records,
                                   const std::function<void(RecordResult&&)>& finished) {
    if (!SideBySide() || m_model.pooledSums) {
        for (Pending& p : records) finished(ScanRecord(p.index, std::move(p.name), std::move(p.seq)));
        return;
    }
    const RowLayout& layout = m_model.layout;
    const int blockRows = layout.BlockRows(), bgc = layout.Background();
    constexpr int kLanes = LaneRows::kLanes;
    std::unique_ptr<Lane> lanes[kLanes];
    size_t next = 0;
    // Puts the next record of at least two letters into an empty lane.
    auto load = [&](std::unique_ptr<Lane>& lane) {
        while (next < records.size()) {
            Pending& p = records[next++];
            auto in = std::make_unique<Lane>();
            in->letters = std::move(p.seq);
            in->n = in->letters.GetLength();
            in->result.index = p.index;
            in->result.name = std::move(p.name);
            in->result.length = in->n;
            if (in->n < 2) {  // as ScanRecord: no window of it can be weighed
                m_watch.Advance(in->n);
                finished(std::move(in->result));
                continue;
            }
            in->background = EstimateBackground(in->letters.m_pBuf, in->n);
            for (int j = 0; j < 20; j++) in->result.background[j] = in->background.probabilities[j];
            in->view = std::make_unique<RecordView>(RecordView{in->letters, in->n, in->background});
            in->rows = std::make_unique<RecordRows>(m_model, *in->view);
            in->pass = std::make_unique<BestPathPass>(m_model, in->n);
            in->block.resize(static_cast<size_t>(std::min(blockRows, in->n)) * layout.Stride());
            lane = std::move(in);
            return;
        }
        lane.reset();
    };
    // The score row of the lane's next row, its block computed when the
    // row begins one (the block before counted as scanned).
    auto row = [&](Lane& lane) {
        const int r = lane.i % blockRows;
        if (r == 0) {
            if (lane.blockFirst >= 0) m_watch.Advance(blockRows);
            lane.blockFirst = lane.i;
            lane.rows->Compute(lane.i, std::min(blockRows, lane.n - lane.i), lane.block.data());
        }
        return lane.block.data() + layout.Offset(r);
    };
    for (std::unique_ptr<Lane>& lane : lanes) load(lane);
    LaneRows step;
    double bgScores[kLanes];
    for (;;) {
        bool any = false;
        for (int l = 0; l < kLanes; l++) {
            step.row[l] = nullptr;
            if (!lanes[l]) continue;
            Lane& lane = *lanes[l];
            any = true;
            if (lane.i == 0) {  // row 0's A needs no fold
                const double bg = row(lane)[bgc];
                lane.pass->Advance(0, bg, lane.pass->FirstA(bg));
                lane.i = 1;
            }
            const double* scores = row(lane);
            bgScores[l] = scores[bgc];
            step.row[l] = scores;
            step.t[l] = lane.i;
            step.acc[l] = lane.pass->FoldStart(lane.i, bgScores[l]);
            step.prefix[l] = lane.pass->Prefix();
            step.mask[l] = lane.pass->Mask();
        }
        if (!any) return;
        FoldMotifTermsLanes(m_model, step);
        for (int l = 0; l < kLanes; l++) {
            if (!step.row[l]) continue;
            Lane& lane = *lanes[l];
            lane.pass->Advance(lane.i, bgScores[l], step.acc[l]);
            if (++lane.i < lane.n) continue;
            m_watch.Advance(lane.n - lane.blockFirst);
            finished(Finish(std::move(lane.result), *lane.view, lane.pass->TakeChoices()));
            load(lanes[l]);
        }
    }
}
