// The texts the program prints about itself: the historic usage text
// (printed when it is started without arguments) and the help (--help).
#ifndef FEROLITH_APP_HELP_H
#define FEROLITH_APP_HELP_H

// Writes the historic usage text to standard output.
void PrintUsage();
// Writes the help to standard output.
void PrintHelp();

#endif
