// The Output Options menu and one output run.
#pragma once

#include <cstdint>
#include <string>

#include "menus/entry_field.h"

enum class OutputFunctionKind : uint8_t {
  Printer = 0,
  Index = 1,
  Troff = 2,
  Text = 3
};
enum class OutputDestinationKind : uint8_t { Printer = 0, File = 1 };

struct OutputOptionsState {
  OutputFunctionKind function = OutputFunctionKind::Printer;
  OutputDestinationKind destination = OutputDestinationKind::Printer;
  // Any path the system takes, edited in the 32 cells of the dialog.
  char outputFileName[FileNameCapacity + 1] = {};
};
extern OutputOptionsState OutputOptions;

struct OutputStream;
struct OutputProgress;

void outputOptionsMenu();
void showOutputValues(int16_t column, int16_t row);
// One complete output run as the menu chose it, reported on the screen.
void startOutput();
void resetOutputOptions();

enum class PrinterFileResult : uint8_t {
  Loaded,
  CannotOpen,  // errno tells why; the sequences stay as they were
  NoMemory,    // what was read before the failure stays
};
// Reads the printer description CUISINOR.PRN from the data directory; path
// receives where it was looked for.
PrinterFileResult loadPrinterFile(std::string& path);
// The bytes of one output run onto an open stream, in imperial or metric
// figures: the printer's initialisation text for PRINTER, then the index or
// the selected recipes.  False when the run was abandoned for want of
// memory (the index).
bool writeOutput(OutputStream& stream, OutputFunctionKind function, bool metric,
                 const OutputProgress& progress);
