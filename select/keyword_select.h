// Selection by keyword.
#pragma once

#include <cstdint>

struct KeywordPickerState {
  int8_t* marks = nullptr;  // KeywordMarks: -1 not marked, +1 marked
  int16_t pageTop = -1;
  int16_t cursorRow = 23;
};
extern KeywordPickerState KeywordPicker;

void selectByKeywords();
void showKeywordPage(int16_t top);
void toggleKeywordAtRow(int16_t row);
void markAllOrNoKeywords(int16_t cursorRow);
// Frees the marks if a run was cut short (tests).
void resetKeywordPicker();
