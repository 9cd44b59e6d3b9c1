// Decoy matrices, and scanning the sample's chunks with them.
#include "significance/NullSimulation.h"

#include <algorithm>
#include <utility>

#include "base/SharedIndices.h"
#include "motifs/MotifMatrix.h"
#include "scanner/RecordScanner.h"
#include "scanner/ScanWatch.h"
#include "significance/NullRandom.h"
#include "significance/RepeatCheck.h"

uint64_t PieceSeed(uint64_t seed, int piece) { return SplitMix64(SplitMix64(seed) ^ static_cast<uint64_t>(piece)); }

ScanModel DecoyModel(const ScanModel& model, uint64_t seed) {
    NullRandom random(seed);
    std::vector<MotifMatrix> decoys;
    for (int k = 0; k < model.K(); k++) {
        MotifMatrix m;
        m.id = model.motifId[k];
        m.name = model.motifName[k];
        m.width = model.width[k];
        std::vector<int> order(m.width);
        for (int j = 0; j < m.width; j++) order[j] = j;
        for (int j = m.width - 1; j > 0; j--) std::swap(order[j], order[random.Next() % static_cast<uint64_t>(j + 1)]);
        for (int j = 0; j < m.width; j++)
            m.rows.insert(m.rows.end(), model.matrix[k].begin() + 4 * order[j],
                          model.matrix[k].begin() + 4 * order[j] + 4);
        decoys.push_back(std::move(m));
    }
    ScanModel decoy = ScanModel::FromProbabilities(decoys, model.moduleLen, model.moduleRate, model.bothStrands);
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
    // Each piece scanned with a scanner of its own decoys, by whichever
    // thread takes it.
    ForEachIndex(
        pieces, settings.threads, [] { return 0; },
        [&](int, int i) {
            if (settings.stop && settings.stop->load()) throw ScanStopped();
            const ScanModel decoy = DecoyModel(model, PieceSeed(settings.seed, i));
            RecordScanner scanner(decoy);
            scanner.SetSitesWanted(false);  // only the modules' scores count
            if (settings.discountRepeats) scanner.SetModuleCheck(RepeatChecks(decoy));
            const SampleChunk& chunk = chunks[static_cast<size_t>(i) % chunks.size()];
            CString letters;
            std::copy(chunk.letters.begin(), chunk.letters.end(),
                      letters.Extend(static_cast<int>(chunk.letters.size())));
            RecordResult r = scanner.ScanRecord(0, "null", std::move(letters));
            for (const ModuleResult& m : r.modules) scores[i].push_back(EvalueScore(m, settings.discountRepeats));
            for (std::atomic<long long>* count : {settings.simulated, settings.alsoSimulated})
                if (count) count->fetch_add(static_cast<long long>(chunk.bases), std::memory_order_relaxed);
        });
    std::vector<double> all;
    for (const std::vector<double>& s : scores) all.insert(all.end(), s.begin(), s.end());
    return all;
}
