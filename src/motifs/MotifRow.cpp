// Words, numbers and the row check shared by the motif readers.
#include "motifs/MotifRow.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>

bool ParseNumber(const std::string& word, double& out) {
    if (word.empty() || IsBlank(word[0]) || word[0] == '\n') return false;
    const char* s = word.c_str();
    char* end = nullptr;
    out = strtod(s, &end);
    return end != s && static_cast<size_t>(end - s) == word.size();
}

void CheckMotifRow(const double v[4], const std::string& at, const std::string& noun) {
    for (int c = 0; c < 4; c++) {
        if (!std::isfinite(v[c])) throw std::runtime_error(at + "the " + noun + " holds a number that is not finite");
        if (v[c] < 0) throw std::runtime_error(at + "the " + noun + " holds a negative number");
    }
    double sum = 0;
    for (int c = 0; c < 4; c++) sum += v[c];
    if (!(sum > 0)) throw std::runtime_error(at + "the " + noun + "'s four numbers sum to 0");
    // The probabilities are (v + 0.0025 sum) / (1.01 sum): neither
    // product may overflow or lose its precision.
    if (!std::isfinite(1.01 * sum)) throw std::runtime_error(at + "the " + noun + "'s numbers are too large");
    if (!(0.0025 * sum >= std::numeric_limits<double>::min()))
        throw std::runtime_error(at + "the " + noun + "'s numbers are too small");
}

std::string AtLine(const std::string& where, int line) { return where + ", line " + std::to_string(line) + ": "; }

std::string Excerpt(const std::string& text) {
    std::string t = TrimBlanks(text);
    return t.size() > 40 ? t.substr(0, 40) + "..." : t;
}
