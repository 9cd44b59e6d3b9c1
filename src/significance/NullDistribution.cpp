// The null's counted bulk and its fitted exponential tail.
#include "significance/NullDistribution.h"

#include <algorithm>
#include <cmath>
#include <functional>

double ExponentialKsDistance(const std::vector<double>& x, double beta) {
    double d = 0;
    const double n = static_cast<double>(x.size());
    for (size_t i = 0; i < x.size(); i++) {
        double f = -std::expm1(-beta * x[i]);
        d = std::max(d, std::max(f - i / n, (i + 1) / n - f));
    }
    return d;
}

NullDistribution::NullDistribution(std::vector<double> scores, double bases) : m_bases(bases) {
    for (double s : scores)
        if (!std::isnan(s)) m_scores.push_back(s);
    std::sort(m_scores.begin(), m_scores.end(), std::greater<double>());
    const int n = Modules();
    if (n == 0) return;
    // The tail: the highest kTailPoints scores (all, when fewer); its
    // threshold the lowest of them.
    m_tail = std::min(n, kTailPoints);
    m_threshold = m_scores[m_tail - 1];
    std::vector<double> excess;
    for (int i = m_tail - 2; i >= 0; i--) excess.push_back(m_scores[i] - m_threshold);
    double sum = 0;
    for (double e : excess) sum += e;
    const int k = static_cast<int>(excess.size());
    if (k < kMinExcesses || !(sum > 0)) return;
    double beta = k / sum;
    // A slope outside what module scores show, or excesses that do not
    // look exponential (5 % level), leave the fallback slope.
    if (!(beta >= 0.2 && beta <= 5)) return;
    if (ExponentialKsDistance(excess, beta) > 1.36 / std::sqrt(static_cast<double>(k))) return;
    m_slope = beta;
    m_fitted = true;
}

double NullDistribution::Rate(double s) const {
    const int n = Modules();
    if (n == 0) return 1 / m_bases;
    if (std::isnan(s)) return n / m_bases;
    if (s > m_threshold) return (m_tail / m_bases) * std::exp(-m_slope * (s - m_threshold));
    // Counted: null modules with a score of at least s.
    auto end = std::upper_bound(m_scores.begin(), m_scores.end(), s, std::greater<double>());
    // upper_bound with greater<> finds the first score < s.
    return static_cast<double>(end - m_scores.begin()) / m_bases;
}
