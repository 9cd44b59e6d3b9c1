// Site decoding inside one module window: a forward pass of the module
// model over the window, then a walk back from the window's end that takes
// at each position the most probable last segment (a motif word on one
// strand, or one background position) and jumps back over it.
#ifndef FEROLITH_SCANNER_SITEDECODING_H
#define FEROLITH_SCANNER_SITEDECODING_H

#include <vector>

#include "scanner/Background.h"
#include "scanner/RecordResult.h"
#include "scanner/ScanModel.h"

// The score rows of one window, row t (counted from the window's first
// row) at Row(t); asked for forwards, then backwards.
class WindowRows {
public:
    virtual ~WindowRows() = default;
    virtual const double* Row(int t) = 0;
    // All of the window's rows one after the other, or null when they are
    // not kept together.
    virtual const double* All() { return nullptr; }
};

// What the decoding of one window found.
struct DecodedWindow {
    std::vector<SiteResult> sites;  // in order of position
    double backgroundSum = 0.0;     // the window's background scores summed in row order
};

// Decodes the window of rows end - len + 1 .. end of the record. With
// allSites false the walk stops at the first site it meets from the
// window's end, so that sites holds that one only: whether the window has
// a site at all is the same.
DecodedWindow DecodeSites(const ScanModel& model, const RecordView& record, WindowRows& rows, int end, int len,
                          bool allSites = true);

#endif
