// Finding text in the rows the viewer shows: "/" asks for a text on the
// status row, "n" and "N" find the next and the previous row again.
#pragma once

#include <cstdint>

#include "app/program.h"

// Where a text was found: a recipe of the collection and one of its
// display rows (recipe -1: nowhere).
struct FoundRow {
  RecipeNumber recipe = -1;
  int32_t line = 0;
  RecipeNumber ordinal = 0;  // its place among the selected recipes
  bool operator==(const FoundRow&) const = default;
};

// The first display row holding text (its shown characters, letters in
// capitals), going forward (direction +1) from the row after the top row
// of the recipe shown, on through the following selected recipes, or back
// (-1) from the row before the top row through the selected recipes before
// it, their rows from the last.  Nowhere while no recipe is shown.
FoundRow findRow(Program& program, const char* text, int direction);

// Shows found: its recipe from its row, the row at the top, its matches of
// text highlighted.
void showFoundRow(Program& program, const FoundRow& found, const char* text);

// "/": the find field on the status row, then the next row that holds its
// text; "n" and "N": the next and the previous row that holds the text
// found last.  Where none does, the view stays and the status row says
// "not found".
void findCommand(Program& program);
void findNext(Program& program);
void findPrevious(Program& program);
