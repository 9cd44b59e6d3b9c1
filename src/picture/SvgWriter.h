// SvgWriter: the --svg output, a picture of the run's modules as one SVG
// file, written whole at the end of a successful run. It keeps in memory only
// the records it may draw (the maxRecords with the best module scores, and of
// them only modules and sites) and counts the others; known regions for the
// band under each record come from a BED file (--mark), read before the scan.
// With the run's significance (SignificanceView) modules are labelled with
// their E-value, and only those that pass --max-evalue are drawn.
#ifndef FEROLITH_PICTURE_SVGWRITER_H
#define FEROLITH_PICTURE_SVGWRITER_H

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "io/AtomicOutput.h"
#include "picture/MarkRegions.h"
#include "output/ResultWriter.h"
#include "output/SignificanceView.h"
#include "picture/SvgPicture.h"

class SvgWriter : public ResultWriter {
public:
    static constexpr size_t kDefaultMaxRecords = 20;

    // path: the picture's file, or "-" for standard output (--svg);
    // maxRecords: the most records drawn, at least 1 (--svg-max);
    // markPath: a BED file of known regions, or empty (--mark).
    SvgWriter(std::string path, size_t maxRecords = kDefaultMaxRecords, std::string markPath = "",
              SignificanceView significance = SignificanceView());

    // Opens the output (its temporary file) and reads the known regions;
    // throws when either fails.
    void BeginRun(const RunInfo& run) override;
    void Record(const RecordResult& record) override;
    // Draws the picture and puts the file in place.
    void EndRun() override;

private:
    std::string m_path;
    size_t m_maxRecords;
    std::string m_markPath;

    std::unique_ptr<AtomicOutput> m_out;
    MarkRegions m_marks;
    PictureRun m_run;
    std::vector<PictureRecord> m_kept;  // a heap whose top is the worst kept record
    SignificanceView m_significance;
    long long m_modules = 0;                     // modules of the records so far
    std::map<size_t, long long> m_firstModule;   // record index: its first module's number
};

#endif
