// The printer description file CUISINOR.PRN: comment lines (";" first), the
// printer width, the initialisation text and the eight type-style sequences
// that make the printer column of the attribute table.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "format/attributes.h"

// What the printer description gave; an output run is given it.
struct PrinterDescriptionState {
  int16_t printerWidth = 80;
  std::string printerInit;
  PrinterSequences sequences;
  bool printerFileLoaded = false;
};

// Lines are read in pieces of at most this many bytes.
inline constexpr int PrinterLineLimit = 99;

// Reads the open description file into description: comments, width, init
// text and the eight sequences.  False when storage for a text could not
// be had (what was read before stays).
bool readPrinterDescription(FILE* file, PrinterDescriptionState& description);
// The printer width given by a data line: a decimal number at its start
// (leading blanks, an optional sign); `fallback` when there is none.
int16_t parsePrinterWidth(const char* line, int16_t fallback);
// The initialisation text and the eight sequences of the printer column:
// what an output converted to UTF-8 passes through as bytes.
std::vector<std::string> printerSequences(
    const PrinterDescriptionState& description);
