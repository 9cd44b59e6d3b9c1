// NullTail: how often background-only DNA holds a module of at least a
// given score, per base, from the module scores of a simulated background
// of known length. Up to the score of its kTailModules-th best module (of
// the best half at most: away from the scan's own threshold, where
// modules are cut short) the rate is counted; above it the rate falls as
// the TailShape says, from the count there. Only the tail's level comes
// from the simulation's highest scores, its shape from the module model,
// so that a second simulation (a second seed) moves the rate of a rare
// score by the count's sampling error (about 1 / sqrt of the modules
// counted), not by a slope fitted to a few points. A null of 1 Mb at
// L = 500 holds about 200 modules, so its best half gives the level to
// within about a tenth.
#ifndef FEROLITH_SIGNIFICANCE_NULLTAIL_H
#define FEROLITH_SIGNIFICANCE_NULLTAIL_H

#include <vector>

#include "significance/TailShape.h"

class NullTail {
public:
    static constexpr int kTailModules = 300;

    NullTail() = default;
    // scores: the module scores found in bases bases of simulated
    // background, in any order (scores that are not numbers are left out).
    NullTail(std::vector<double> scores, double bases, TailShape shape);

    // Null modules per base with score at least s. Without any null module
    // the rate is one module in the simulated bases, whatever the score.
    double Rate(double s) const;

    int Modules() const { return static_cast<int>(m_scores.size()); }
    double Bases() const { return m_bases; }
    const TailShape& Shape() const { return m_shape; }
    double Threshold() const { return m_threshold; }  // where the counted part ends
    int TailModules() const { return m_tail; }         // modules at or above it
    const std::vector<double>& Scores() const { return m_scores; }  // descending

private:
    std::vector<double> m_scores;  // descending
    double m_bases = 1;
    TailShape m_shape;
    double m_threshold = 0;
    int m_tail = 0;
};

#endif
