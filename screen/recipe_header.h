// The recipe's header line on row 0, where the viewer and the output runs
// show the recipe they have laid out.
#pragma once

#include <cstdint>

#include "format/layout.h"

// Writes the header at column 1 of row 0 in the title attribute.
void showRecipeHeader(const HeaderLineText& header);
// Lays recipe out into the viewer's DisplayLineTable and shows its header
// on row 0 (a deselected recipe changes neither).  A batch output passes
// output to have every row rendered as it is laid out.
void layoutRecipeOnScreen(int16_t recipe, RowOutput* output = nullptr);
// Row 0 blank in the title attribute, as the screen mask has it: no
// recipe's header.
void clearRecipeHeader();
