// LowComplexity: which bases of a stretch of DNA lie in low-complexity
// sequence, where clusters of binding-site-like words arise without any
// binding site: stretches whose triplets repeat far more than chance lets
// them (the triplet score of symmetric DUST: over an interval of at most
// kDustWindow bases with l triplets, of which c_t are triplet t, the sum of
// c_t (c_t - 1) / 2 over l - 1 above kDustLevel), and tandem repeats (a
// letter matching the one a period p before it, 1 <= p <= kMaxPeriod, for
// a run scored +1 a match and -3 a mismatch that reaches kRepeatScore:
// poly-A, (CA)n, satellites). N and any letter other than A, C, G, T
// belong to neither.
#ifndef FEROLITH_SIGNIFICANCE_LOWCOMPLEXITY_H
#define FEROLITH_SIGNIFICANCE_LOWCOMPLEXITY_H

#include <vector>

constexpr int kDustWindow = 64;
constexpr int kDustLevel = 20;
constexpr int kMaxPeriod = 50;
constexpr int kRepeatScore = 14;

// For letters[from] .. letters[to - 1] (upper case): 1 for a base in
// low-complexity sequence, else 0; what lies outside the stretch is not looked at.
std::vector<char> LowComplexityMask(const char* letters, int from, int to);
// Its two parts alone: the triplet score and the tandem repeats.
std::vector<char> DustMask(const char* letters, int from, int to);
std::vector<char> TandemMask(const char* letters, int from, int to);

#endif
