// Selection by recipe category code.
#pragma once

#include <cstdint>

struct CodePickerState {
  int16_t cursorRow = 23;
};
extern CodePickerState CodePicker;

void selectByCodes();
void toggleCodeAtRow(int16_t row);
void markAllOrNoCodes();
// The ending pass: the selection becomes the recipes that carry a marked
// code (WAIT tag, progress, recount, counters); with nothing marked it
// stays as it was.
void selectByMarkedCodes();
void resetCodePicker();
