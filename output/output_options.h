// The Output Options menu and one output run.
#pragma once

#include <cstdint>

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

void outputOptionsMenu();
void showOutputValues(int16_t column, int16_t row);
void startOutput();
void resetOutputOptions();
