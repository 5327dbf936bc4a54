// Layout of one recipe into display rows of at most 80 columns.  Only where
// each row's text lies in the collection file is kept (the DisplayLineTable
// of collection/display_lines.h); rendering reads it again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "collection/collection.h"
#include "collection/display_lines.h"
#include "format/render.h"

struct LayoutStateRecord {
  int8_t currentIndent = 0;
  uint8_t fillMode = 1;
  uint8_t savedFillMode = 0;
  uint8_t fontFlags = 0;
  // fontFlags as it was before the line the gathering measured last; a line
  // given back to the next row, or cut, starts again from it.
  uint8_t lineStartFlags = 0;
};

inline constexpr int HeaderLineLength = 78;
using HeaderLineText = char[HeaderLineLength + 1];

// What a batch output (TEXT, PRINTER) asks of a layout: every row rendered
// in options as soon as the layout has it, each followed by CR LF, appended
// to *out, while the row's lines are still in the reader's memory.  flush
// is called with context whenever *out has grown to flushAt bytes or more.
struct RowOutput {
  RenderOptions options;
  std::string* out = nullptr;
  size_t flushAt = SIZE_MAX;
  void (*flush)(void* context) = nullptr;
  void* context = nullptr;
  // The header line built by the writer from the recipe's ".RH" line as
  // read, or nullptr.  When that line needs no escape rule its measured
  // form is the same, and the layout gives this header back instead of
  // building it again.
  const char* knownHeader = nullptr;
};

// Lays out recipe `recipe` of the collection's index into table, reading
// the collection file from the recipe's start.  header receives the
// recipe's HeaderLine, built from its ".RH" line as measured; returns
// whether that line was met.  A recipe outside the index or deselected
// changes nothing (the table keeps its rows) and gives false.  With output,
// every row of the table is also rendered into it, as renderDisplayLine
// renders it.
bool layoutRecipe(Collection& collection, RecipeNumber recipe,
                  DisplayLineTableState& table, HeaderLineText& header,
                  RowOutput* output = nullptr);
// layoutRecipe for the recipe whose ".RH" line starts at offset of file.
bool layoutRecipeAt(LineReader& file, int32_t offset,
                    DisplayLineTableState& table, HeaderLineText& header,
                    RowOutput* output = nullptr);

// The 78 characters of the header line of a ".RH" line: its UNIX name cut
// or padded to 16, codes to 10, field 1 to 43 and field 4 to 9.  out holds
// at least 79 bytes.
void buildHeaderLine(const char* rhLine, char* out);
// buildHeaderLine for the first length bytes of text (no NUL among them,
// line end already trimmed).
void buildHeaderLineOf(const char* text, size_t length, char* out);
// Pads text with fill up to length, then ends it there (cutting a longer
// one).
void padOrCut(char* text, int length, char fill);
