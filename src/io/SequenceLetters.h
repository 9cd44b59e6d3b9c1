// SequenceLetters: the letter every byte of a sequence is read as, 0 for a
// byte that is not a letter. Letters are read in upper case; the switches
// turn ambiguity letters (--ambiguous-as-n) and lower-case letters
// (--mask-lowercase) into N. The FASTA reader and the Python module's
// record reader read sequences through the same tables.
#ifndef FEROLITH_IO_SEQUENCELETTERS_H
#define FEROLITH_IO_SEQUENCELETTERS_H

// A table of 256 entries, one for every byte value; with both switches off
// it is the plain upper-case table, which also tells letters from the rest.
const unsigned char* SequenceLetters(bool ambiguousAsN, bool maskLowercase);

#endif
