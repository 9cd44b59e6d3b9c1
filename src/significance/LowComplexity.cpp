// The triplet score and the tandem-repeat runs that mark low complexity.
#include "significance/LowComplexity.h"

#include <algorithm>

#include "significance/TandemPeriods.h"

namespace {

int Code(char c) {
    switch (c) {
        case 'A': return 0;
        case 'C': return 1;
        case 'G': return 2;
        case 'T': return 3;
        default: return -1;
    }
}

// The fewest triplets an interval needs to score above the level: l
// triplets make at most l (l - 1) / 2 pairs.
constexpr int kDustTriplets = 2 * kDustLevel + 1;

// Marks every interval ending at e whose triplet score is above the level:
// the longest such interval ending at e holds all the shorter ones. The
// counts of the longest interval are kept as e moves on; the shorter
// intervals ending at e are reached by taking triplets off its left end.
void MarkDust(const std::vector<int>& codes, std::vector<char>& mask) {
    const int n = static_cast<int>(codes.size());
    std::vector<int> triplet(n, -1);  // the triplet starting at i, -1 when it holds another letter
    for (int i = 0; i + 2 < n; i++)
        if (codes[i] >= 0 && codes[i + 1] >= 0 && codes[i + 2] >= 0)
            triplet[i] = 16 * codes[i] + 4 * codes[i + 1] + codes[i + 2];
    int counts[64] = {};
    long pairs = 0;
    int first = 0;  // the window's first triplet: triplets first .. e - 2, all whole
    for (int e = 2; e < n; e++) {
        const int t = triplet[e - 2];
        if (t < 0) {  // a letter other than A, C, G, T: start again after it
            for (int i = first; i < e - 2; i++) counts[triplet[i]]--;
            pairs = 0;
            first = e - 1;
            continue;
        }
        pairs += counts[t]++;
        if (e - first + 1 > kDustWindow) pairs -= --counts[triplet[first++]];
        const long triplets = e - first - 1;
        // An interval of l >= kDustTriplets triplets qualifies only with more
        // than kDustLevel (l - 1) pairs, and none holds more pairs than the window.
        if (triplets < kDustTriplets || pairs <= static_cast<long>(kDustLevel) * (kDustTriplets - 1)) continue;
        // Shorten from the left while the interval is long enough to qualify.
        long p = pairs;
        int longest = -1;
        for (int s = first; e - s - 1 >= kDustTriplets; s++) {
            if (p > static_cast<long>(kDustLevel) * (e - s - 2)) {
                longest = s;
                break;
            }
            p -= counts[triplet[s]] - 1;  // the pairs the triplet at s makes with the others
            counts[triplet[s]]--;
        }
        for (int s = first; s < (longest >= 0 ? longest : e - kDustTriplets); s++) counts[triplet[s]]++;
        if (longest >= 0) std::fill(mask.begin() + longest, mask.begin() + e + 1, 1);
    }
}

// Marks the runs in which letters match the letter a period before them.
void MarkTandem(const std::vector<int>& codes, std::vector<char>& mask) {
    const int n = static_cast<int>(codes.size());
    const std::vector<char> reaches = PeriodsReachingTheScore(codes);
    for (int p = 1; p <= kMaxPeriod && p < n; p++) {
        if (!reaches[static_cast<size_t>(p)]) continue;
        int score = 0, best = 0, start = 0, bestEnd = 0;
        for (int i = 0; i + p <= n; i++) {
            const bool end = i + p == n;
            if (!end) {
                bool match = codes[i] >= 0 && codes[i] == codes[i + p];
                if (score == 0 && match) {
                    start = i;
                    best = 0;
                }
                score = std::max(0, score + (match ? 1 : -3));
                if (score > best) {
                    best = score;
                    bestEnd = i;
                }
            }
            if ((score == 0 || end) && best >= kRepeatScore) {
                std::fill(mask.begin() + start, mask.begin() + bestEnd + p + 1, 1);
                best = 0;
            }
            if (score == 0) best = 0;
        }
    }
}

}  // namespace

namespace {

std::vector<int> Codes(const char* letters, int from, int to) {
    const int n = std::max(0, to - from);
    std::vector<int> codes(n);
    for (int i = 0; i < n; i++) codes[i] = Code(letters[from + i]);
    return codes;
}

}  // namespace

std::vector<char> LowComplexityMask(const char* letters, int from, int to) {
    const std::vector<int> codes = Codes(letters, from, to);
    std::vector<char> mask(codes.size(), 0);
    MarkDust(codes, mask);
    MarkTandem(codes, mask);
    return mask;
}

std::vector<char> DustMask(const char* letters, int from, int to) {
    const std::vector<int> codes = Codes(letters, from, to);
    std::vector<char> mask(codes.size(), 0);
    MarkDust(codes, mask);
    return mask;
}

std::vector<char> TandemMask(const char* letters, int from, int to) {
    const std::vector<int> codes = Codes(letters, from, to);
    std::vector<char> mask(codes.size(), 0);
    MarkTandem(codes, mask);
    return mask;
}
