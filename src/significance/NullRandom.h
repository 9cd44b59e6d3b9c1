// NullRandom: the pseudo-random numbers of the simulated background, a
// xoshiro256** generator seeded through splitmix64. Its numbers depend only
// on the seed, on every platform and library, so a null drawn from a given
// seed is the same everywhere.
#ifndef FEROLITH_SIGNIFICANCE_NULLRANDOM_H
#define FEROLITH_SIGNIFICANCE_NULLRANDOM_H

#include <cstdint>

// splitmix64's step: a well-mixed 64-bit value of x.
uint64_t SplitMix64(uint64_t x);

class NullRandom {
public:
    explicit NullRandom(uint64_t seed);
    uint64_t Next();
    // A number in [0, 1) with 53 random bits.
    double Uniform() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }

private:
    uint64_t m_s[4];
};

#endif
