// Layout of one recipe into display rows of at most 80 columns.  Only where
// each row's text lies in the collection file is kept (the DisplayLineTable
// of collection/display_lines.h); rendering reads it again.
#pragma once

#include <cstdint>

#include "collection/display_lines.h"

struct LayoutStateRecord {
  int8_t currentIndent = 0;
  uint8_t fillMode = 1;
  uint8_t savedFillMode = 0;
  uint8_t fontFlags = 0;
  // fontFlags as it was before the line the gathering measured last; a line
  // given back to the next row, or cut, starts again from it.
  uint8_t lineStartFlags = 0;
};
// Kept from one layout to the next; the ".RH" line of every recipe resets
// what matters.
extern LayoutStateRecord LayoutState;
void resetLayoutState();

inline constexpr int HeaderLineLength = 78;
using HeaderLineText = char[HeaderLineLength + 1];

// Lays out recipe `recipe` of the RecipeIndex into table, reading the
// CollectionFile from its start mark.  header receives the recipe's
// HeaderLine, built from its ".RH" line as measured; returns whether that
// line was met.  A recipe outside the index or deselected changes nothing
// (the table keeps its rows) and gives false.
bool layoutRecipe(int16_t recipe, DisplayLineTableState& table,
                  HeaderLineText& header);

// The 78 characters of the header line of a ".RH" line: its UNIX name cut
// or padded to 16, codes to 10, field 1 to 43 and field 4 to 9.  out holds
// at least 79 bytes.
void buildHeaderLine(const char* rhLine, char* out);
// Pads text with fill up to length, then ends it there (cutting a longer
// one).
void padOrCut(char* text, int length, char fill);
