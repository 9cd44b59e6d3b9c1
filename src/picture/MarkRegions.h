// MarkRegions: the known regions a user asks to see beside the modules
// (--mark), read from a BED file (plain or gzip): chromosome, start and end
// (0-based, end exclusive) and, when given, the name in the fourth column.
// Lines starting with "track", "browser" or '#', and empty lines, are
// skipped. The regions are kept by chromosome for the look-up of those
// that fall on a record.
#ifndef FEROLITH_PICTURE_MARKREGIONS_H
#define FEROLITH_PICTURE_MARKREGIONS_H

#include <map>
#include <string>
#include <vector>

struct MarkRegion {
    std::string chrom;
    long long start = 0;
    long long end = 0;
    std::string name;  // empty when the line has no fourth column
};

class MarkRegions {
public:
    // Reads the BED file; throws std::runtime_error naming the file and the
    // line when it cannot be read or a line is not a BED interval.
    static MarkRegions Read(const std::string& path);

    void Add(const MarkRegion& region);
    // The regions on chrom that overlap [start, end), in file order.
    std::vector<MarkRegion> Overlapping(const std::string& chrom, long long start, long long end) const;
    bool Empty() const { return m_byChrom.empty(); }

private:
    std::map<std::string, std::vector<MarkRegion>> m_byChrom;
};

#endif
