// The tandem-repeat search's first pass, in plain C++; the AVX2 form is in
// TandemPeriodsAvx2.cpp.
#include "significance/TandemPeriods.h"

#include <algorithm>
#include <cstdint>

#include "fastmath/ExactMath.h"
#include "significance/LowComplexity.h"

// Each code is narrowed to 16 bits and followed by padding entries of -2; no real letter has that
// code, and neither does the -3 that other letters look for, so a comparison that reads past the
// last letter always mismatches.
std::vector<int16_t> TandemCodes(const std::vector<int>& codes, int padding) {
    std::vector<int16_t> code(codes.size() + static_cast<size_t>(padding), -2);
    for (size_t i = 0; i < codes.size(); i++) code[i] = static_cast<int16_t>(codes[i]);
    return code;
}

// Slot q + 1 takes highest[q], because highest[q] belongs to period q + 1; slot 0 stays 0.
std::vector<char> PeriodsReaching(const int16_t* highest) {
    std::vector<char> reaches(kMaxPeriod + 1, 0);
    for (int q = 0; q < kMaxPeriod; q++) reaches[static_cast<size_t>(q) + 1] = highest[q] >= kRepeatScore;
    return reaches;
}

std::vector<char> PeriodsReachingTheScorePlain(const std::vector<int>& codes) {
    // The running score never rises past kCap, which keeps it inside int16_t; the assert shows a
    // capped score has already reached kRepeatScore, so capping cannot change a flag.
    constexpr int kCap = 1000;
    static_assert(kCap >= kRepeatScore, "a capped score must have reached the mark");
    const int n = static_cast<int>(codes.size());
    // kMaxPeriod codes of padding keep after[q] in bounds for every q even at the last letter, i =
    // n - 1.
    const std::vector<int16_t> code = TandemCodes(codes, kMaxPeriod);
    int16_t running[kMaxPeriod] = {}, highest[kMaxPeriod] = {};
    for (int i = 0; i < n; i++) {
        // A letter other than A, C, G, T matches nothing: -3 is no code.
        const int16_t a = code[static_cast<size_t>(i)] < 0 ? -3 : code[static_cast<size_t>(i)];
        const int16_t* after = &code[static_cast<size_t>(i) + 1];
        for (int q = 0; q < kMaxPeriod; q++) {
            // Letter i is compared with letter i + q + 1, the period q + 1. For "ACAC" and period
            // 2: A = A, then C = C, then A meets padding, so the score goes 1, 2, 0 and the
            // highest is 2.
            const int step = after[q] == a ? 1 : -3;
            // Clamping at 0 restarts a run after mismatches, so highest holds the best score of
            // any run, not of the whole stretch.
            running[q] = static_cast<int16_t>(std::min(kCap, std::max(0, running[q] + step)));
            highest[q] = std::max(highest[q], running[q]);
        }
    }
    return PeriodsReaching(highest);
}

std::vector<char> PeriodsReachingTheScore(const std::vector<int>& codes) {
    if (exactmath::Vectorised()) return PeriodsReachingTheScoreAvx2(codes);
    return PeriodsReachingTheScorePlain(codes);
}
