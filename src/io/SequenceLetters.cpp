// The letter tables, built at compile time.
#include "io/SequenceLetters.h"

#include <array>

namespace {

constexpr std::array<unsigned char, 256> MakeLetters(bool ambiguousAsN, bool maskLowercase) {
    std::array<unsigned char, 256> t{};
    for (int c = 'A'; c <= 'Z'; c++) t[c] = static_cast<unsigned char>(c);
    for (int c = 'a'; c <= 'z'; c++) t[c] = static_cast<unsigned char>(c - 'a' + 'A');
    for (int c = 0; c < 256; c++) {
        if (t[c] == 0) continue;
        bool acgt = t[c] == 'A' || t[c] == 'C' || t[c] == 'G' || t[c] == 'T';
        if ((ambiguousAsN && !acgt) || (maskLowercase && c >= 'a' && c <= 'z')) t[c] = 'N';
    }
    return t;
}

constexpr std::array<unsigned char, 256> g_letters[2][2] = {
    {MakeLetters(false, false), MakeLetters(false, true)},
    {MakeLetters(true, false), MakeLetters(true, true)},
};

}  // namespace

const unsigned char* SequenceLetters(bool ambiguousAsN, bool maskLowercase) {
    return g_letters[ambiguousAsN][maskLowercase].data();
}
