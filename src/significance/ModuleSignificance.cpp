// E-, p- and q-values of a run's modules from the null of its input.
#include "significance/ModuleSignificance.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <numeric>
#include <stdexcept>

#include "io/GenomeCoords.h"
#include "scanner/Background.h"
#include "significance/LowComplexity.h"
#include "significance/NullCache.h"
#include "significance/NullSimulation.h"
#include "significance/RepeatCheck.h"
#include "significance/SelfCalibration.h"
#include "significance/TailShape.h"

std::string SignificanceText(double value) {
    char buf[64];
    snprintf(buf, sizeof buf, "%.3g", value);
    return buf;
}

std::vector<double> QValues(const std::vector<double>& e) {
    std::vector<size_t> order(e.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return e[a] < e[b]; });
    std::vector<double> q(e.size());
    double least = 1;
    for (size_t r = order.size(); r-- > 0;) {
        double v = e[order[r]] / static_cast<double>(r + 1);
        if (!(v < 1)) v = 1;
        least = std::min(least, v);
        q[order[r]] = least;
    }
    return q;
}

namespace {

// A record known only by its result (its letters were not handed over):
// the sample takes a stand-in record as long as it (at most 100 kb),
// walked from the record's first-order model with a fixed seed.
void AddStandIn(InputSample& sample, const RecordResult& record) {
    const long long n = std::min<long long>(record.length, 100000);
    if (n < 2) return;
    const double* bg = record.background;
    std::string letters(static_cast<size_t>(n), 'A');
    uint64_t state = 0x5eedULL + static_cast<uint64_t>(record.index);
    int a = 0;
    for (long long i = 0; i < n; i++) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        const double u = static_cast<double>(state >> 11) * (1.0 / 9007199254740992.0);
        const double* row = i == 0 ? bg : bg + 4 + 4 * a;
        double total = row[0] + row[1] + row[2] + row[3];
        if (!(total > 0)) row = bg, total = 1;
        int b = 0;
        double sum = row[0] / total;
        while (b < 3 && u >= sum) sum += row[++b] / total;
        letters[static_cast<size_t>(i)] = "ACGT"[b];
        a = b;
    }
    sample.AddRecord(letters.data(), n);
}

}  // namespace

ModuleSignificance::ModuleSignificance(const ScanModel& model, const SignificanceSettings& settings)
    : m_model(model),
      m_settings(settings),
      m_sample(settings.seed, std::max(kSampleBases, kMinNullBases)),
      m_space(settings.uniqueWindows) {}

void ModuleSignificance::AddSequence(const std::string& name, const CString& letters, bool scanned) {
    m_sequences = true;
    m_sample.AddRecord(letters.m_pBuf, letters.GetLength());
    m_space.AddRecord(name, letters.m_pBuf, letters.GetLength(), scanned);
}

ModuleCheckMaker ModuleSignificance::RepeatChecks() const { return ::RepeatChecks(m_model); }

void ModuleSignificance::AddRecord(const RecordResult& record) {
    m_bases += static_cast<double>(record.length);
    if (!m_sequences) AddStandIn(m_sample, record);
    if (record.modules.empty()) return;
    GenomeCoords coords = GenomeCoords::FromRecord(record.name, record.length);
    for (const ModuleResult& m : record.modules) {
        m_scores.push_back(EvalueScore(m, m_settings.discountRepeats));
        m_lowComplexity.push_back(m.lowComplexity);
        size_t first = m_firstOf.size();
        if (m_settings.uniqueWindows && coords.FromRange()) {
            GenomeInterval g = coords.Map(m.start, static_cast<long long>(m.start) + m.length);
            first = m_windows.emplace(std::make_tuple(coords.Chrom(), g.start, g.end), first).first->second;
        }
        m_firstOf.push_back(first);
    }
}

double NullRate(int L) {
    // -log x + L log(1 - x) falls as x grows: halve the interval around its zero.
    double low = 1e-9, high = 0.5;
    for (int i = 0; i < 100; i++) {
        const double x = std::sqrt(low * high);
        (ModuleEntryScore(L, x) > 0 ? low : high) = x;
    }
    return high;
}

double ModuleSignificance::NullBases() const {
    if (m_scores.empty()) return 0;
    return std::min(kMaxNullBases, std::max(kMinNullBases, kNullShare * m_sample.InputBases()));
}

std::string ModuleSignificance::NullKey(const ScanModel& simulated, const std::vector<SampleChunk>& chunks,
                                        double bases) const {
    std::string key = "null 7\n";
    char buf[512];
    snprintf(buf, sizeof buf,
             "K %d L %d x %a strands %d seed %llu bases %a repeats %d shape %d %a %a chunk %d low %d %d %d %d %d "
             "context %d\n",
             simulated.K(), simulated.moduleLen, simulated.moduleRate, simulated.bothStrands,
             static_cast<unsigned long long>(m_settings.seed), bases, m_settings.discountRepeats ? 1 : 0,
             kShapeWindows, TailShape::kOffset, TailShape::kFloor, InputSample::kChunkBases, kDustWindow, kDustLevel,
             kMaxPeriod, kRepeatScore, kRepeatMargin, kCompositionContext);
    key += buf;
    for (int k = 0; k < simulated.K(); k++) {
        key += "matrix";
        for (double p : simulated.matrix[k]) {
            snprintf(buf, sizeof buf, " %a", p);
            key += buf;
        }
        key += "\n";
    }
    for (const SampleChunk& c : chunks) key += "chunk " + NullCache::Digest(c.letters) + "\n";
    return key;
}

void ModuleSignificance::Finish(ScanWatch watch) {
    m_searchSpace = m_settings.searchSpace > 0 ? m_settings.searchSpace : m_sequences ? m_space.Bases() : m_bases;
    const double scanned = m_sequences ? m_space.ScannedBases() : m_bases;
    if (m_settings.searchSpace > 0 && m_settings.searchSpace < scanned) {
        char buf[256];
        snprintf(buf, sizeof buf,
                 "the search space (--search-space %.0f) is smaller than the %.0f bases this run scanned (not "
                 "counting N): give at least those, or the whole input's bases for a shard",
                 m_settings.searchSpace, scanned);
        throw std::runtime_error(buf);
    }
    m_values.assign(m_scores.size(), ModuleSignificanceValues());
    if (m_scores.empty()) return;

    std::vector<SampleChunk> chunks = m_sample.Chunks();
    ScanModel simulated = m_model;
    const double rate = NullRate(m_model.moduleLen);
    if (simulated.moduleRate < rate) {
        simulated.moduleRate = rate;
        simulated.logStay = log(1 - rate);
        simulated.logEnter = log(rate);
    }
    NullSettings ns;
    ns.seed = m_settings.seed;
    ns.threads = m_settings.threads;
    ns.bases = NullBases();
    ns.discountRepeats = m_settings.discountRepeats;
    ns.stop = watch.stop ? watch.stop : m_settings.stop;
    ns.simulated = &m_simulated;
    ns.alsoSimulated = watch.bases;
    double nullBases = 0;
    NullPieces(chunks, ns, &nullBases);

    NullCache cache(m_settings.cacheFolder);
    const std::string key = m_settings.cacheFolder.empty() ? "" : NullKey(simulated, chunks, nullBases);
    std::vector<double> scores;
    TailShape shape;
    if (!cache.Load(key, scores, shape)) {
        // The shape's windows and the null's decoy scans are independent
        // and each gives the same doubles for any number of threads: they
        // run at once, so that one fills the other's idle moments (the
        // chains are learned and the windows drawn on one thread). The
        // shape is done before the null's error, if any, is thrown on.
        std::future<TailShape> shaped = std::async(std::launch::async, [&] {
            std::vector<FirstOrderChain> chains;
            for (size_t c = 0; c < chunks.size() && c < static_cast<size_t>(kShapeWindows); c++) {
                const Background bg =
                    EstimateBackground(chunks[c].letters.data(), static_cast<int>(chunks[c].letters.size()));
                chains.push_back(FirstOrderChain::FromBackground(bg.probabilities));
            }
            return MeasureTailShape(m_model, chains, m_settings.seed, kShapeWindows, m_settings.threads);
        });
        scores = SimulateNull(simulated, chunks, ns);
        shape = shaped.get();
        cache.Store(key, scores, shape);
    }
    m_null = NullTail(std::move(scores), std::max(nullBases, 1.0), shape);
    m_hasNull = true;

    if (m_settings.selfCalibration) {
        std::vector<double> reported;
        for (size_t i = 0; i < m_scores.size(); i++)
            if (m_firstOf[i] == i) reported.push_back(m_scores[i]);
        m_calibration = CalibrateOnOwnModules(m_null, reported, scanned, m_model.moduleLen, m_model.moduleRate);
    }

    const double L = m_model.moduleLen;
    std::vector<double> printedE;
    std::vector<size_t> counted;
    for (size_t i = 0; i < m_scores.size(); i++) {
        double rate = RateAtLeast(m_scores[i]);
        ModuleSignificanceValues& v = m_values[i];
        v.e = rate * m_searchSpace;
        v.p = -std::expm1(-rate * L);
        v.eText = SignificanceText(v.e);
        v.pText = SignificanceText(v.p);
        v.lowComplexity = m_lowComplexity[i];
        v.reported = m_firstOf[i] == i;
        if (v.reported) {
            printedE.push_back(strtod(v.eText.c_str(), nullptr));
            counted.push_back(i);
        }
    }
    std::vector<double> q = QValues(printedE);
    for (size_t j = 0; j < counted.size(); j++) {
        m_values[counted[j]].q = q[j];
        m_values[counted[j]].qText = SignificanceText(q[j]);
    }
    // A repeated genome window has the q-value of its first report.
    for (size_t i = 0; i < m_values.size(); i++)
        if (!m_values[i].reported) {
            m_values[i].q = m_values[m_firstOf[i]].q;
            m_values[i].qText = m_values[m_firstOf[i]].qText;
        }
}

double ModuleSignificance::ExpectedModules(double score) const {
    if (!m_hasNull) return NAN;
    return RateAtLeast(score) * m_searchSpace;
}

double ModuleSignificance::RateAtLeast(double score) const { return m_calibration.factor * m_null.Rate(score); }
