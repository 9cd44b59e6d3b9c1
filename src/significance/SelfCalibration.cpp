// The factor on the null's rates from the run's own modules at the anchor.
#include "significance/SelfCalibration.h"

#include <algorithm>
#include <cmath>

double ModuleEntryScore(int L, double x) { return -std::log(x) + L * std::log1p(-x); }

SelfCalibration CalibrateOnOwnModules(const NullTail& null, const std::vector<double>& scores, double bases, int L,
                                     double x) {
    SelfCalibration c;
    if (!(bases > 0) || null.Modules() == 0 || !(x > 0 && x < 1)) return c;
    const auto expected = [&](double s) { return null.Rate(s) * bases; };
    // From the margin above the score at which every window may become a
    // module up to where the null expects at most kAnchorModules (the
    // rate falls as the score grows: widen, then halve the interval).
    double low = std::max(0.0, ModuleEntryScore(L, x)) + SelfCalibration::kMargin;
    if (expected(low) > SelfCalibration::kAnchorModules) {
        double high = low + 1;
        while (expected(high) > SelfCalibration::kAnchorModules && high < low + 1000) high += high - low;
        for (int i = 0; i < 60; i++) {
            const double mid = 0.5 * (low + high);
            (expected(mid) > SelfCalibration::kAnchorModules ? low : high) = mid;
        }
        low = high;
    }
    c.score = low;
    c.expected = expected(low);
    c.observed = std::count_if(scores.begin(), scores.end(), [&](double s) { return s >= low; });
    if (c.expected < SelfCalibration::kLeastExpected) return c;
    const double ratio = (static_cast<double>(c.observed) + SelfCalibration::kPriorModules) /
                         (c.expected + SelfCalibration::kPriorModules);
    c.factor = std::min(1.0, ratio);
    return c;
}
