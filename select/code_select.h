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
void resetCodePicker();
