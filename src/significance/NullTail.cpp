// The null's counted rates and the tail beyond them.
#include "significance/NullTail.h"

#include <algorithm>
#include <cmath>
#include <functional>

NullTail::NullTail(std::vector<double> scores, double bases, TailShape shape) : m_bases(bases), m_shape(shape) {
    for (double s : scores)
        if (!std::isnan(s)) m_scores.push_back(s);
    std::sort(m_scores.begin(), m_scores.end(), std::greater<double>());
    m_tail = std::min(Modules() / 2, kTailModules);
    if (m_tail < 1) m_tail = Modules();
    if (m_tail > 0) m_threshold = m_scores[m_tail - 1];
}

double NullTail::Rate(double s) const {
    const int n = Modules();
    if (n == 0) return 1 / m_bases;
    if (std::isnan(s)) return n / m_bases;
    if (s > m_threshold) return (m_tail / m_bases) * std::exp(-m_shape.FallBetween(m_threshold, s));
    // Counted: null modules with a score of at least s (upper_bound with
    // greater<> finds the first score below s).
    auto end = std::upper_bound(m_scores.begin(), m_scores.end(), s, std::greater<double>());
    return static_cast<double>(end - m_scores.begin()) / m_bases;
}
