// The printer description file CUISINOR.PRN.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

struct PrinterDescriptionState {
  int16_t printerWidth = 80;
  std::string printerInit;
  bool printerFileLoaded = false;
};
extern PrinterDescriptionState PrinterDescription;

// Reads the open description file: comments, width, init text and the
// eight sequences into the printer column of the AttributeTable.
void readPrinterDescription(FILE* file);
void resetPrinterDescription();
