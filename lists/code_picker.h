// Selection by recipe category code.
#pragma once

#include <cstdint>

#include "select/recipe_codes.h"
#include "select/selection_progress.h"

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
// The selection becomes the recipes whose codes (argument 3 of the .RH
// line) carry one of the codes marked (indexed as the RecipeCodeTable),
// every tenth recipe number reported to progress as the pass goes.  False,
// with the selection as it was, when no code is marked.
bool selectRecipesWithCodes(const bool (&marked)[RecipeCodeCount],
                            SelectionProgress progress);
void resetCodePicker();
