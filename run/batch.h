// An output run from the command line, without a screen.
#pragma once

#include "run/command_line.h"

struct Environment;

// Opens and indexes the collection, makes the selection and writes the
// output as the Output Options menu would with the same settings, to
// standard output, a file or the print command.  No terminal is taken,
// nothing is drawn and standard input is not read.  Problems go to standard
// error, one line each.  Returns the exit status: 0 (also when nothing is
// selected), 1 for a failure or an output of only part of the collection
// (the index could not hold it all), 141 without a message when the reader of
// standard output has closed it; an ending signal ends the process with 128
// + the signal, the old output file kept.
// A standard output that was closed at start (held on /dev/null) is
// refused as the destination: "standard output: Bad file descriptor".
int runBatch(const CommandLine& line, const Environment& environment,
             bool standardOutputClosed = false);
