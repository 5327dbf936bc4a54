// Selection by keyword.
#pragma once

#include <cstdint>

#include "select/selection_progress.h"

struct KeywordPickerState {
  int8_t* marks = nullptr;  // KeywordMarks: -1 not marked, +1 marked
  int16_t pageTop = -1;
  int16_t cursorRow = 23;
};
extern KeywordPickerState KeywordPicker;

void selectByKeywords();
// The selection becomes the union of the recipes of the KeywordTable rows
// marked in marks (one byte per row, +1 marked), each marked row reported to
// progress by its number as it is taken.  False, with the selection as it
// was, when no row is marked.
bool selectRecipesOfKeywords(const int8_t* marks, SelectionProgress progress);
void showKeywordPage(int16_t top);
void toggleKeywordAtRow(int16_t row);
void markAllOrNoKeywords(int16_t cursorRow);
// Frees the marks if a run was cut short (tests).
void resetKeywordPicker();
