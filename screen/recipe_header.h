// The recipe's header line on row 0, where the viewer and the output runs
// show the recipe they have laid out.
#pragma once

#include <cstdint>

#include "format/layout.h"

// Writes the header at column 1 of row 0 in the title attribute; the cells
// beside it (columns 0 and 79) are left blank.
void showRecipeHeader(const HeaderLineText& header);
// showRecipeHeader for a header given as a terminated text.
void showRecipeHeaderText(const char* header);
// Lays recipe out into the collection's rows and shows its header on row 0
// (a deselected recipe changes neither).
void layoutRecipeOnScreen(Collection& collection, RecipeNumber recipe);
// Row 0 blank in the title attribute, as the screen mask has it: no
// recipe's header.
void clearRecipeHeader();
