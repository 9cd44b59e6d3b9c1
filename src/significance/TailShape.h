// TailShape: the shape of the null's upper tail beyond what the null
// itself shows, from what modules look like rather than from the null's
// few highest scores. A module's window score is a log-likelihood ratio of
// the module model against the background, so background DNA exceeds a
// score s as often as the integral from s of exp(-w) f(w) dw, f the
// density of window scores in DNA that the module model itself writes.
// Taking f near normal, of mean m and variance v, the log of that rate
// falls at the rate
//   h(s) = 1 + (s - m) / v
// per unit of score: slower than exp(-s) below m, faster above. A module
// is the best window of its neighbourhood, and real DNA (patches of
// composition, repeats) has heavier tails than a chain: both lower the
// fall (kOffset, chosen from long simulations and real DNA over K, L and
// x). The fall is kept between kFloor and 1, never faster than exp(-s),
// so that the tail stays conservative beyond what was seen. m and v are
// measured on windows drawn from the module model (DrawnWindows): motif
// words from the matrices at the module weights, background letters from
// first-order chains of the input (the models the scanner learns from
// stretches of it), with what each window owes to the luck of its draw
// (more or stronger planted words than usual) taken out by the exactly
// known moments of its planted words.
#ifndef FEROLITH_SIGNIFICANCE_TAILSHAPE_H
#define FEROLITH_SIGNIFICANCE_TAILSHAPE_H

#include <cstdint>
#include <vector>

#include "scanner/ScanModel.h"
#include "significance/DrawnWindows.h"

struct TailShape {
    static constexpr double kOffset = 0.1;
    static constexpr double kFloor = 0.3;

    double mean = 0;          // m
    double variance = 0;      // v; 0: the fall is 1 everywhere
    double offset = kOffset;  // taken off the fall

    // h(s) as above.
    double Fall(double s) const;
    // The integral of h from a to b (a <= b).
    double FallBetween(double a, double b) const;
};

// Windows drawn from the module model, window i from chain i modulo their
// number, scored on threads threads; the same for the same seed, whatever
// the threads.
TailShape MeasureTailShape(const ScanModel& model, const std::vector<FirstOrderChain>& chains, uint64_t seed,
                           int windows, int threads = 1);

#endif
