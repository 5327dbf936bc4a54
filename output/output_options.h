// The Output Options menu and one output run.
#pragma once

#include <cstdint>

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
  char outputFileName[34] = {};
};
extern OutputOptionsState OutputOptions;

void outputOptionsMenu();
void showOutputValues(int16_t column, int16_t row);
void startOutput();
void resetOutputOptions();
