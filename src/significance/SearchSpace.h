// SearchSpace: the bases a run's E-values count over, by default: every
// base of the input that can hold a module, that is every letter but N
// (gaps, and bases masked by --mask-lowercase or --ambiguous-as-n, read as
// N), over every record of the input, also those another shard scans. With
// unique windows, records whose names place them in a genome count the
// genome bases they cover once: bases already covered by an earlier record
// of the input are not counted again (the record's N share is taken to be
// the same over its new bases).
#ifndef FEROLITH_SIGNIFICANCE_SEARCHSPACE_H
#define FEROLITH_SIGNIFICANCE_SEARCHSPACE_H

#include <map>
#include <string>

// The letters of letters[0] .. letters[length - 1] other than N.
long long BasesNotN(const char* letters, long long length);

class SearchSpace {
public:
    explicit SearchSpace(bool uniqueWindows = false) : m_unique(uniqueWindows) {}

    // One record of the input in input order: its name (header line with
    // its '>'), letters as the scan reads them, and whether this run scans it.
    void AddRecord(const std::string& name, const char* letters, long long length, bool scanned);

    double Bases() const { return m_bases; }                 // of the whole input
    double ScannedBases() const { return m_scanned; }        // of the records this run scans, not N

private:
    bool m_unique;
    double m_bases = 0;
    double m_scanned = 0;
    // Per chromosome, the genome intervals covered so far: start -> end.
    std::map<std::string, std::map<long long, long long>> m_covered;

    // Adds [start, end) to the chromosome's cover; returns the bases it newly covers.
    long long Cover(const std::string& chrom, long long start, long long end);
};

#endif
