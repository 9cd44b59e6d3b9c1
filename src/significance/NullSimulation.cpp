// Decoy matrices, and scanning the sample's chunks with them.
#include "significance/NullSimulation.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <utility>

#include "base/SharedIndices.h"
#include "scanner/BestPath.h"
#include "scanner/PooledSideBySide.h"
#include "scanner/ScanWatch.h"
#include "significance/NullRandom.h"
#include "significance/RepeatCheck.h"

uint64_t PieceSeed(uint64_t seed, int piece) { return SplitMix64(SplitMix64(seed) ^ static_cast<uint64_t>(piece)); }

ScanModel DecoyModel(const ScanModel& model, uint64_t seed) {
    // The model itself with each matrix's positions, and the logs of their
    // entries (the same doubles in another order), as the seed draws them.
    NullRandom random(seed);
    ScanModel decoy = model;
    for (int k = 0; k < model.K(); k++) {
        const int W = model.width[k];
        std::vector<int> order(W);
        for (int j = 0; j < W; j++) order[j] = j;
        for (int j = W - 1; j > 0; j--) std::swap(order[j], order[random.Next() % static_cast<uint64_t>(j + 1)]);
        const double* logs = model.LogMatrix(k);
        double* decoyLogs = &decoy.logMatrix[decoy.logMatrixStart[k]];
        for (int j = 0; j < W; j++)
            for (int b = 0; b < 4; b++) {
                decoy.matrix[k][4 * j + b] = model.matrix[k][4 * order[j] + b];
                decoyLogs[4 * j + b] = logs[4 * order[j] + b];
            }
    }
    decoy.pooledSums = true;
    return decoy;
}

int NullPieces(const std::vector<SampleChunk>& chunks, const NullSettings& settings, double* bases) {
    double sum = 0;
    int pieces = 0;
    if (!chunks.empty())
        while (pieces == 0 || sum < settings.bases) sum += chunks[static_cast<size_t>(pieces++) % chunks.size()].bases;
    if (bases) *bases = sum;
    return pieces;
}

std::vector<double> SimulateNull(const ScanModel& model, const std::vector<SampleChunk>& chunks,
                                 const NullSettings& settings) {
    const int pieces = NullPieces(chunks, settings);
    std::vector<std::vector<double>> scores(pieces);
    auto chunkOf = [&](int i) -> const SampleChunk& { return chunks[static_cast<size_t>(i) % chunks.size()]; };
    // Pieces go four to a group, whose forward passes run side by side,
    // the pieces of like length together so that a group's lanes end near
    // each other. Each piece is scanned with a scanner of its own decoys,
    // by whichever thread takes its group.
    std::vector<int> order(static_cast<size_t>(pieces));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return chunkOf(a).letters.size() < chunkOf(b).letters.size(); });
    constexpr int kGroup = PooledLanes::kLanes;
    struct Piece {
        int index;
        ScanModel decoy;
        CString letters;
        Background background;
    };
    ForEachIndex(
        (pieces + kGroup - 1) / kGroup, settings.threads, [&model] { return PooledSideBySide(model); },
        [&](PooledSideBySide& pass, int g) {
            if (settings.stop && settings.stop->load()) throw ScanStopped();
            std::vector<Piece> group;
            for (int p = g * kGroup; p < std::min(pieces, (g + 1) * kGroup); p++) {
                const int i = order[static_cast<size_t>(p)];
                const std::string& letters = chunkOf(i).letters;
                if (letters.size() < 2) continue;  // no window of it can be weighed
                Piece& piece = group.emplace_back(Piece{i, DecoyModel(model, PieceSeed(settings.seed, i)), {}, {}});
                std::copy(letters.begin(), letters.end(), piece.letters.Extend(static_cast<int>(letters.size())));
                piece.background = EstimateBackground(piece.letters.m_pBuf, piece.letters.GetLength());
            }
            std::vector<RecordView> views;
            std::vector<const ScanModel*> models;
            for (const Piece& piece : group) {
                views.push_back({piece.letters, piece.letters.GetLength(), piece.background});
                models.push_back(&piece.decoy);
            }
            std::vector<ModuleChoices> choices;
            if (!group.empty()) choices = pass.FindModules(models, views);
            for (size_t l = 0; l < group.size(); l++) {
                const Piece& piece = group[l];
                // Only the modules' scores count: no sites.
                const TracedModules traced =
                    TraceModulesBack(piece.decoy, views[l], choices[l], false, 1,
                                     settings.discountRepeats ? RepeatChecks(piece.decoy) : ModuleCheckMaker());
                for (const ModuleResult& m : traced.modules)
                    scores[static_cast<size_t>(piece.index)].push_back(EvalueScore(m, settings.discountRepeats));
            }
            for (int p = g * kGroup; p < std::min(pieces, (g + 1) * kGroup); p++)
                for (std::atomic<long long>* count : {settings.simulated, settings.alsoSimulated})
                    if (count)
                        count->fetch_add(static_cast<long long>(chunkOf(order[static_cast<size_t>(p)]).bases),
                                         std::memory_order_relaxed);
        });
    std::vector<double> all;
    for (const std::vector<double>& s : scores) all.insert(all.end(), s.begin(), s.end());
    return all;
}
