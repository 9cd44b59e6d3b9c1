// The background model of one sequence: base frequencies and the
// transition probabilities, each pair count divided by the raw count of
// its first letter; then their logarithms for the score rows.
#include "scanner/Background.h"

#include <cmath>

#include "base/Nucleotide.h"

namespace {

// A letter's row or column among the pair counts: its base code (an
// ambiguity letter codes as A), or 4 for N, whose pairs are not counted.
struct PairCodes {
    unsigned char code[256];
    PairCodes() {
        for (int c = 0; c < 256; c++) code[c] = static_cast<unsigned char>(BaseCode(static_cast<char>(c)));
        code[static_cast<unsigned char>('N')] = 4;
    }
};

}  // namespace

Background EstimateBackground(const char* s, int n) {
    static const PairCodes kPairs;
    const unsigned char* pairCode = kPairs.code;
    const unsigned char* u = reinterpret_cast<const unsigned char*>(s);
    Background bg;
    double* p = bg.probabilities;
    // Counted as integers, which give the same doubles as adding 1 at a
    // time (counts stay far below 2^53) without a chain of additions:
    // every letter, and the pairs in two tables (the pairs that start at
    // even and at odd positions), so that a run of one letter does not
    // make each count wait for the one before.
    long long letters[256] = {};
    long long pairs[2][25] = {};
    int i = 0;
    for (; i + 2 < n; i += 2) {
        const unsigned char a = u[i], b = u[i + 1], c = u[i + 2];
        letters[a]++;
        letters[b]++;
        pairs[0][pairCode[a] * 5 + pairCode[b]]++;
        pairs[1][pairCode[b] * 5 + pairCode[c]]++;
    }
    for (; i < n; i++) {
        letters[u[i]]++;
        if (i < n - 1) pairs[0][pairCode[u[i]] * 5 + pairCode[u[i + 1]]]++;
    }
    long long count[20];
    const char bases[4] = {'A', 'C', 'G', 'T'};
    for (int a = 0; a < 4; a++) {
        count[a] = letters[static_cast<unsigned char>(bases[a])];
        for (int b = 0; b < 4; b++) count[4 + 4 * a + b] = pairs[0][a * 5 + b] + pairs[1][a * 5 + b];
    }
    for (int j = 0; j < 20; j++) p[j] = static_cast<double>(count[j]);
    for (int a = 0; a < 4; a++)
        for (int b = 0; b < 4; b++) p[4 + 4 * a + b] /= p[a];
    double sum = 0;
    for (int a = 0; a < 4; a++) sum += p[a];
    for (int a = 0; a < 4; a++) p[a] /= sum;
    // An entry of 0, an infinite one or one that is not a number (a zero
    // count or divisor, possible only around ambiguity letters) would
    // poison every later sum: such a position scores like an N.
    for (int j = 0; j < 20; j++) {
        double v = p[j];
        bg.logs[j] = (v > 0 && std::isfinite(v)) ? log(v) : N_BACKGROUND;
    }
    return bg;
}
