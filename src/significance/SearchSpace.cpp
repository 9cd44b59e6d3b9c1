// Counting the bases that can hold a module, once per genome base when asked.
#include "significance/SearchSpace.h"

#include <algorithm>

#include "io/GenomeCoords.h"

long long BasesNotN(const char* letters, long long length) {
    // N counted in blocks of at most 255 letters into one byte, a loop the
    // compiler turns into vector steps.
    long long n = 0;
    for (long long from = 0; from < length; from += 255) {
        const long long to = std::min(length, from + 255);
        unsigned char block = 0;
        for (long long i = from; i < to; i++) block = static_cast<unsigned char>(block + (letters[i] == 'N'));
        n += block;
    }
    return length - n;
}

void SearchSpace::AddRecord(const std::string& name, const char* letters, long long length, bool scanned) {
    long long bases = BasesNotN(letters, length);
    if (length < 2) bases = 0;  // no window of such a record can be weighed
    if (scanned) m_scanned += static_cast<double>(bases);
    double counted = static_cast<double>(bases);
    if (m_unique && bases > 0) {
        GenomeCoords coords = GenomeCoords::FromRecord(name, length);
        if (coords.FromRange()) {
            GenomeInterval g = coords.Map(0, length);
            long long fresh = Cover(coords.Chrom(), g.start, g.end);
            counted = static_cast<double>(bases) * static_cast<double>(fresh) / static_cast<double>(length);
        }
    }
    m_bases += counted;
}

long long SearchSpace::Cover(const std::string& chrom, long long start, long long end) {
    std::map<long long, long long>& cover = m_covered[chrom];
    const long long from = start, to = end;
    long long fresh = to - from;
    // Merge every interval that overlaps or touches [from, to).
    auto it = cover.upper_bound(from);
    if (it != cover.begin() && std::prev(it)->second >= from) --it;
    while (it != cover.end() && it->first <= to) {
        long long overlap = std::min(to, it->second) - std::max(from, it->first);
        if (overlap > 0) fresh -= overlap;
        start = std::min(start, it->first);
        end = std::max(end, it->second);
        it = cover.erase(it);
    }
    cover.emplace(start, end);
    return fresh;
}
