// The four-lane linear-space forward pass: exp of each lane's rows, the
// four chains, then the log of every entry, as PooledForward takes them
// for one stretch; or each lane through its own PooledForward.
#include "scanner/PooledLanes.h"

#include <algorithm>
#include <cmath>

#include "fastmath/ExactMath.h"
#include "scanner/PooledNumbers.h"

PooledLanes::PooledLanes(const ScanModel& model) : m_model(model) {
    size_t ring = 1;
    while (ring <= static_cast<size_t>(model.maxWidth)) ring <<= 1;
    m_mask = static_cast<int>(ring - 1);
    // One ring for each of the four lanes, interleaved: the lane l copy of ring slot u is at u *
    // kLanes + l.
    m_mantissa.assign(ring * kLanes, 0.0);
    m_exponent.assign(ring * kLanes, 0);
    const int K = model.motifCount;
    for (int k = 0; k < K; k++) m_weight.push_back(model.bothStrands ? model.weight[k] * 0.5 : model.weight[k]);
    m_weight.push_back(model.weight[K]);
    // Without the vector routines each lane runs through its own PooledForward, which gives the
    // same doubles one lane at a time.
    if (!exactmath::Vectorised())
        for (int l = 0; l < kLanes; l++) m_alone.emplace_back(model);
}

const double* PooledLanes::Block(double* const rows[], const int have[], int first, int count) {
    // The exp of each lane's rows in place (the doubles PooledForward::Block
    // takes the exp into its own buffer).
    const size_t stride = m_model.layout.Stride();
    for (int l = 0; l < kLanes; l++)
        if (rows[l]) exactmath::ExpEach(rows[l], rows[l], stride * static_cast<size_t>(std::max(0, have[l])));
    return BlockOfExp(rows, have, first, count);
}

const double* PooledLanes::BlockOfExp(double* const rowExp[], const int have[], int first, int count) {
    const size_t stride = m_model.layout.Stride();
    const size_t entries = static_cast<size_t>(count) * kLanes;
    // Values are laid out row by row, four lanes a row: lane l's row r is at r * kLanes + l.
    m_values.resize(entries);
    if (!m_alone.empty()) {
        for (int l = 0; l < kLanes; l++) {
            // A lane with no rows is skipped, and its entries in m_values are not written in this
            // call.
            if (have[l] <= 0) continue;
            const double* values = m_alone[l].BlockOfExp(rowExp[l], first, have[l]);
            for (int r = 0; r < have[l]; r++) m_values[static_cast<size_t>(r) * kLanes + l] = values[r];
        }
        return m_values.data();
    }
    const double* lanes[kLanes];
    for (int l = 0; l < kLanes; l++) {
        const size_t own = stride * static_cast<size_t>(std::max(0, have[l])), all = stride * count;
        if (!rowExp[l]) {
            // m_idle only grows and holds ones, so a lane without rows chains through products of
            // 1 and no lane needs a test inside ChainLanes.
            if (m_idle.size() < all) m_idle.assign(all, 1.0);
            lanes[l] = m_idle.data();
            continue;
        }
        // Past a lane's rows, ones (see m_idle).
        std::fill(rowExp[l] + own, rowExp[l] + all, 1.0);
        lanes[l] = rowExp[l];
    }
    m_blockMantissa.resize(entries);
    m_blockExponent.resize(entries);
    ChainLanes({&m_model, m_weight.data(), m_mantissa.data(), m_exponent.data(), m_mask, m_blockMantissa.data(),
                m_blockExponent.data()},
               lanes, first, count);
    exactmath::LogEach(m_blockMantissa.data(), m_values.data(), entries);
    for (size_t e = 0; e < entries; e++)
        m_values[e] = m_values[e] + static_cast<double>(m_blockExponent[e]) * pooled::kLn2;
    return m_values.data();
}

void PooledLanes::ChainOfExp(const double* const rowExp[], int first, int count, double last[]) {
    if (!m_alone.empty()) {
        for (int l = 0; l < kLanes; l++)
            if (rowExp[l]) last[l] = m_alone[l].ChainOfExp(rowExp[l], first, count);
        return;
    }
    const size_t all = m_model.layout.Stride() * static_cast<size_t>(count);
    const double* lanes[kLanes];
    for (int l = 0; l < kLanes; l++) {
        if (!rowExp[l] && m_idle.size() < all) m_idle.assign(all, 1.0);
        lanes[l] = rowExp[l] ? rowExp[l] : m_idle.data();
    }
    // No block outputs are given, so only the rings are updated, and the last entry is read from
    // them below.
    ChainLanes({&m_model, m_weight.data(), m_mantissa.data(), m_exponent.data(), m_mask, nullptr, nullptr}, lanes,
               first, count);
    // The library's log: the same double as LogEach's.
    const size_t at = static_cast<size_t>((first + count - 1) & m_mask) * kLanes;
    for (int l = 0; l < kLanes; l++)
        if (rowExp[l])
            last[l] = std::log(m_mantissa[at + l]) + static_cast<double>(m_exponent[at + l]) * pooled::kLn2;
}
