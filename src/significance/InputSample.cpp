// Cutting records into chunks and keeping those of lowest priority.
#include "significance/InputSample.h"

#include <algorithm>

#include "significance/NullRandom.h"
#include "significance/SearchSpace.h"

void InputSample::AddRecord(const char* letters, long long length) {
    const size_t record = m_records++;
    if (length < 2) return;
    for (long long from = 0, part = 0; from < length; from += kChunkBases, part++) {
        const long long to = std::min(length, from + kChunkBases);
        SampleChunk chunk;
        chunk.bases = static_cast<double>(BasesNotN(letters + from, to - from));
        m_inputBases += chunk.bases;
        if (chunk.bases < 2) continue;
        chunk.priority =
            SplitMix64(SplitMix64(m_seed ^ 0x73616d706c65ULL) ^ SplitMix64(record) ^ static_cast<uint64_t>(part));
        if (m_keptBases + chunk.bases > m_maxBases && (m_kept.empty() || chunk.priority >= m_kept.top().priority))
            continue;
        chunk.letters.assign(letters + from, letters + to);
        m_keptBases += chunk.bases;
        m_kept.push(std::move(chunk));
        while (m_keptBases > m_maxBases && m_kept.size() > 1) {
            m_keptBases -= m_kept.top().bases;
            m_kept.pop();
        }
    }
}

std::vector<SampleChunk> InputSample::Chunks() const {
    auto copy = m_kept;
    std::vector<SampleChunk> chunks;
    while (!copy.empty()) {
        chunks.push_back(copy.top());
        copy.pop();
    }
    std::reverse(chunks.begin(), chunks.end());
    return chunks;
}
