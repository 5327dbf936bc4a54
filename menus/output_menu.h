// The Output Options menu and one output run started from it.
#pragma once

#include <cstdint>
#include <string>

#include "menus/entry_field.h"
#include "output/output_functions.h"
#include "output/printer.h"

struct ScreenContext;

// What the output menus keep from one opening to the next.
struct OutputMenuState {
  OutputFunctionKind function = OutputFunctionKind::Printer;
  OutputDestinationKind destination = OutputDestinationKind::Printer;
  // Any path the system takes, edited in the 32 cells of the dialog.
  char outputFileName[FileNameCapacity + 1] = {};
  IndexOptionsState index;
  // Read once, at the first PRINTER run.
  PrinterDescriptionState printer;
};

void outputOptionsMenu(ScreenContext& ui, OutputMenuState& state);
void showOutputValues(const OutputMenuState& state, int16_t column,
                      int16_t row);
// One complete output run as the menu chose it, reported on the screen.
void startOutput(ScreenContext& ui, OutputMenuState& state);
