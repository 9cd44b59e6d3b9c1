// TandemPeriods: the tandem-repeat search's first pass. For every period
// p = 1 .. kMaxPeriod it tells whether some run of letters matching the
// letter p before them, scored +1 a match and -3 a mismatch, reaches
// kRepeatScore anywhere in a stretch. Most periods of ordinary DNA reach
// nowhere near it, and only the periods that do are searched base by base
// for their runs. All periods are followed side by side, base by base,
// each score capped at a level that can only be reached after the mark, so
// the answer is exact; the AVX2 form follows 64 periods a step with the
// same integers.
#ifndef FEROLITH_SIGNIFICANCE_TANDEMPERIODS_H
#define FEROLITH_SIGNIFICANCE_TANDEMPERIODS_H

#include <cstdint>
#include <vector>

// codes: the stretch's letters as 0..3 for A, C, G, T and -1 for any other
// letter (which matches nothing). Returns kMaxPeriod + 1 flags, one for
// each period (index 0 unused): 1 where the period reaches the score.
std::vector<char> PeriodsReachingTheScore(const std::vector<int>& codes);

// The two forms, for tests: the plain one runs anywhere, the AVX2 one only
// where exactmath::Vectorised() holds.
std::vector<char> PeriodsReachingTheScorePlain(const std::vector<int>& codes);
std::vector<char> PeriodsReachingTheScoreAvx2(const std::vector<int>& codes);

// What the two forms share: the stretch's letters as 16-bit codes followed
// by padding codes that match nothing (-2), and the flags from each
// period's highest score (highest[q] for period q + 1).
std::vector<int16_t> TandemCodes(const std::vector<int>& codes, int padding);
std::vector<char> PeriodsReaching(const int16_t* highest);

#endif
