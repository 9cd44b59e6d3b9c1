// NullDistribution: how often background-only DNA of one composition bin
// holds a module of at least a given score, per scanned base. Built from
// the module scores of a simulated background of known length: within the
// bulk of the simulated scores the rate is counted; above them it comes
// from an exponential tail fitted to the highest scores. The fit is checked
// (enough points, a plausible slope, a Kolmogorov-Smirnov test of the
// excesses against the fitted exponential); a tail that fails the check
// falls back to the slope 1, the decay the module score, a log-likelihood
// ratio, has at least in background that follows its model.
#ifndef FEROLITH_SIGNIFICANCE_NULLDISTRIBUTION_H
#define FEROLITH_SIGNIFICANCE_NULLDISTRIBUTION_H

#include <vector>

class NullDistribution {
public:
    // Highest scores the tail is fitted to, and the fewest excesses over the
    // threshold that make a fit.
    static constexpr int kTailPoints = 100;
    static constexpr int kMinExcesses = 10;

    // scores: the module scores found in bases bases of simulated
    // background, in any order.
    NullDistribution(std::vector<double> scores, double bases);

    // Null modules per base with score at least s. Without any null module
    // the rate is one module in the simulated bases, whatever the score.
    double Rate(double s) const;

    int Modules() const { return static_cast<int>(m_scores.size()); }
    double Bases() const { return m_bases; }
    bool Fitted() const { return m_fitted; }   // the tail's slope is the fitted one
    double Slope() const { return m_slope; }   // beta of exp(-beta (s - u))
    double Threshold() const { return m_threshold; }  // u, where the tail starts
    int TailModules() const { return m_tail; }  // modules with score >= u

private:
    std::vector<double> m_scores;  // descending
    double m_bases;
    double m_threshold = 0;
    int m_tail = 0;
    double m_slope = 1;
    bool m_fitted = false;
};

// The Kolmogorov-Smirnov distance between the sample (ascending) and an
// exponential distribution of rate beta.
double ExponentialKsDistance(const std::vector<double>& ascending, double beta);

#endif
