// splitmix64 and xoshiro256** as their authors published them.
#include "significance/NullRandom.h"

uint64_t SplitMix64(uint64_t x) {
    uint64_t z = x + 0x9e3779b97f4a7c15ULL;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

NullRandom::NullRandom(uint64_t seed) {
    uint64_t x = seed;
    for (uint64_t& s : m_s) {
        x += 0x9e3779b97f4a7c15ULL;
        s = SplitMix64(x - 0x9e3779b97f4a7c15ULL);
    }
}

namespace {
uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

uint64_t NullRandom::Next() {
    const uint64_t result = Rotl(m_s[1] * 5, 7) * 9;
    const uint64_t t = m_s[1] << 17;
    m_s[2] ^= m_s[0];
    m_s[3] ^= m_s[1];
    m_s[1] ^= m_s[2];
    m_s[0] ^= m_s[3];
    m_s[2] ^= t;
    m_s[3] = Rotl(m_s[3], 45);
    return result;
}
