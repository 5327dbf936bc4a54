// The recipe list window, and the conventions the keyword and code pickers
// share with it (control column, cursor, range indicator).
#pragma once

#include <cstdint>

struct RecipeListState {
  int16_t pageTop = -1;
  int16_t cursorRow = 23;
  int16_t savedCurrentRecipe = 0;
  bool leave = false;
};
extern RecipeListState RecipeList;

void showRecipeList();
void showRecipePage(int16_t top);
void drawRecipeRow(int16_t recipe, int16_t slot);
void toggleRecipeAtRow(int16_t row);
void selectAllOrNone(int16_t row);
void invertSelection();
void showRangeIndicator(int32_t first, int32_t last);
void moveListCursor(int16_t fromRow, int16_t toRow);
