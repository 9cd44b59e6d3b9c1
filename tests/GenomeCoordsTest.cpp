// Genome coordinates read from record names: the region conventions of
// samtools faidx, UCSC and bedtools getfasta, reversed regions, and names
// that carry no region of the record's length.
#include <gtest/gtest.h>

#include <string>

#include "io/GenomeCoords.h"

namespace genome_coords_test {

struct Case {
    const char* name;
    long long length;
    const char* chrom;
    bool fromRange;
    bool reverse;
    long long recStart, recEnd;  // record positions, 0-based, end exclusive
    long long start, end;        // where they land, 0-based, end exclusive
};

TEST(GenomeCoords, MapsRecordPositionsOntoTheNamedRegion) {
    const Case cases[] = {
        // The eve example: 2000 bases named chr2R:5864824-5866823, so START
        // counts from 1 (5866823 - 5864824 + 1 = 2000). Its module [784,984]
        // holds record bases 785..984 counted from 1, which are chr2R bases
        // 5864824 + 784 = 5865608 .. 5864824 + 983 = 5865807 counted from 1:
        // 0-based, end exclusive, 5865607..5865807.
        {">NM_078946_up_2000_chr2R_5864824_f chr2R:5864824-5866823", 2000, "chr2R", true, false, 784, 984, 5865607,
         5865807},
        // bedtools getfasta: START counts from 0, END exclusive.
        {">chr1:100-200", 100, "chr1", true, false, 0, 10, 100, 110},
        {">chr1:100-200", 100, "chr1", true, false, 90, 100, 190, 200},
        // bedtools getfasta -s: the reverse strand, read backwards.
        {">chr1:100-200(-)", 100, "chr1", true, true, 0, 10, 190, 200},
        {">chr1:100-200(-)", 100, "chr1", true, true, 95, 100, 100, 105},
        {">chr1:100-200(+)", 100, "chr1", true, false, 0, 10, 100, 110},
        // bedtools getfasta -s of a region without a strand: forward.
        {">chr1:100-200(.)", 100, "chr1", true, false, 0, 10, 100, 110},
        {">eve::chr2R:5864823-5866823(.)", 2000, "chr2R", true, false, 0, 1, 5864823, 5864824},
        // bedtools getfasta -name: NAME::CHROM:START-END.
        {">eve::chr2R:5864823-5866823(-)", 2000, "chr2R", true, true, 0, 1, 5866822, 5866823},
        // samtools faidx, 1-based: plain, with a sign, and reverse-complemented.
        {">chr1:101-200", 100, "chr1", true, false, 0, 10, 100, 110},
        {">chr1:101-200(-)", 100, "chr1", true, true, 0, 10, 190, 200},
        {">chr1:101-200/rc", 100, "chr1", true, true, 0, 10, 190, 200},
        // UCSC table browser: range= counts from 1; strand=- reverses.
        {">hg38_knownGene_X range=chr1:11-20 5'pad=0 3'pad=0 strand=- repeatMasking=none", 10, "chr1", true, true, 0,
         1, 19, 20},
        {">hg38_knownGene_X range=chr1:11-20 strand=+", 10, "chr1", true, false, 0, 1, 10, 11},
        // UCSC upstream files: a first word ending in _r names the reverse
        // complement of the region (1-based), _f the region as it is.
        {">NM_136555_up_2000_chr2R_4515117_r chr2R:4515117-4517116", 2000, "chr2R", true, true, 0, 10, 4517106,
         4517116},
        {">NM_136555_up_2000_chr2R_4515117_r chr2R:4515117-4517116", 2000, "chr2R", true, true, 1990, 2000, 4515116,
         4515126},
        {">NM_136554_up_2000_chr2R_4510956_f chr2R:4510956-4512955", 2000, "chr2R", true, false, 0, 10, 4510955,
         4510965},
        // A sign on the region word itself wins over the first word's _r.
        {">x_r chr1:101-200(+)", 100, "chr1", true, false, 0, 10, 100, 110},
        {">x_f chr1:101-200(-)", 100, "chr1", true, true, 0, 10, 190, 200},
        // _r on a record whose name holds no region of its length changes nothing.
        {">gene_r chr1:101-300", 100, "gene_r", false, false, 0, 10, 0, 10},
        {">chr1:101-200_r", 100, "chr1:101-200_r", false, false, 0, 10, 0, 10},
        // A chromosome whose name holds ':' keeps everything before the last ':'.
        {">HLA:A:1-10", 10, "HLA:A", true, false, 2, 4, 2, 4},
        // The first word whose region fits the length wins.
        {">chr1:1-5 chr2:11-20", 10, "chr2", true, false, 0, 10, 10, 20},
        // No region of the record's length: the record is its own chromosome.
        {">chr1:100-200 other", 50, "chr1:100-200", false, false, 5, 10, 5, 10},
        {">chr1:0-9", 10, "chr1:0-9", false, false, 0, 1, 0, 1},
        {">chr1:1,001-2,000", 1000, "chr1:1,001-2,000", false, false, 0, 1, 0, 1},
        {">chr1:200-100", 100, "chr1:200-100", false, false, 0, 1, 0, 1},
        {">:1-10", 10, ":1-10", false, false, 0, 1, 0, 1},
        {">seq1 some description", 54, "seq1", false, false, 21, 35, 21, 35},
        {">  \tseq2", 54, "seq2", false, false, 0, 1, 0, 1},
        {">", 10, "unnamed", false, false, 0, 10, 0, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " length " + std::to_string(c.length));
        GenomeCoords g = GenomeCoords::FromRecord(c.name, c.length);
        EXPECT_EQ(g.Chrom(), c.chrom);
        EXPECT_EQ(g.FromRange(), c.fromRange);
        EXPECT_EQ(g.Reverse(), c.reverse);
        GenomeInterval iv = g.Map(c.recStart, c.recEnd);
        EXPECT_EQ(iv.start, c.start);
        EXPECT_EQ(iv.end, c.end);
        EXPECT_EQ(g.Strand(1), c.reverse ? '-' : '+');
        EXPECT_EQ(g.Strand(0), c.reverse ? '+' : '-');
    }
}

}  // namespace genome_coords_test
