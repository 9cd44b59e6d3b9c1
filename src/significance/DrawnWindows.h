// DrawnWindows: windows drawn from the module model, and what such a
// window holds by construction, known exactly rather than measured. A
// window is background letters (a first-order chain of the input) and
// motif words on either strand, each step a letter (at the background's
// weight) or a word of matrix k (at the module weight), the draw kept only
// when its steps end exactly at the window's end. Two numbers of a window
// follow from its draw alone: its number of planted words n, and their
// information c, the sum over the words' letters of log(4 p) (p the
// letter's chance in its matrix column). Their exact means and
// (co)variances over the kept draws let the tail shape take out of its
// measured window scores the part that is only the luck of the draw (a
// window with more or stronger words than usual scores high), so that
// fewer windows give its mean and variance as well.
#ifndef FEROLITH_SIGNIFICANCE_DRAWNWINDOWS_H
#define FEROLITH_SIGNIFICANCE_DRAWNWINDOWS_H

#include <vector>

#include "scanner/ScanModel.h"
#include "significance/NullRandom.h"

// A first-order chain: base shares and the chance that b follows a (4a + b).
struct FirstOrderChain {
    double shares[4] = {0.25, 0.25, 0.25, 0.25};
    double transitions[16] = {};

    // The chain of a background model as the scanner learns it (rows made
    // to sum to 1; a row or model without numbers becomes uniform).
    static FirstOrderChain FromBackground(const double* background);
};

// A drawn window: its letters (0 to 3 for A, C, G, T), its number of
// planted words and their information.
struct DrawnWindow {
    std::vector<int> letters;
    double words = 0, info = 0;
};

// One window of the module model: background letters after the previous
// letter, motif words on either strand at the module weights, until the
// window is full; a word that would run past its end starts the window
// over (so that the window ends where a segment ends).
DrawnWindow DrawWindow(const ScanModel& model, const FirstOrderChain& chain, NullRandom& random);

struct PlantedMoments {
    double words = 0, info = 0;                          // E[n], E[c]
    double wordsWords = 0, wordsInfo = 0, infoInfo = 0;  // Cov(n, n), Cov(n, c), Cov(c, c)
    bool known = false;                                  // false: no draw fits the window
};

// The information a letter of chance p adds to c (0 for a letter that
// cannot be drawn).
double LetterInfo(double p);

// The moments of n and c over the windows DrawWindow draws for the model.
PlantedMoments MeasurePlantedMoments(const ScanModel& model);

#endif
