// Rendering one display row into its text with attribute sequences.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "collection/collection_file.h"
#include "collection/display_lines.h"
#include "format/attributes.h"

struct SourceLine;

// How rows are rendered: the output style and the units of the figures.
struct RenderOptions {
  OutputStyle style = OutputStyle::Text;
  bool metric = false;
  // The sequences of the printer description, for the printer style.
  const PrinterSequences* printer = nullptr;
  // 0: the whole row.  Else the cells that are shown of a row (a screen
  // row's 80): its rendering ends once it has them, since what its later
  // source lines add comes after them (a row of a great many empty lines
  // is not read to its end).
  size_t shownCells = 0;
};

// Renders row i of table, laid out from file, into out (emptied first):
// NUL-free bytes in which ESC + one byte switches the attribute.  Grows as
// long printer sequences need; never cut.  A blank row, or a row outside
// the table, renders empty.
void renderDisplayLine(LineReader& file, const DisplayLineTableState& table,
                       int32_t i, const RenderOptions& options,
                       std::string& out);
// renderDisplayLine appending to out instead of replacing it.
void appendRenderedRow(LineReader& file, const DisplayLineTableState& table,
                       int32_t i, const RenderOptions& options,
                       std::string& out);
// Appends the rendering of row to out from lines, the source lines the
// layout read for it (in file order, the row's first line among them), as
// renderDisplayLine would render it from the file; their text must still
// be where the reader holds it.  False, with out as it was, when they do
// not hold all of the row's lines.
bool renderRowFromLines(const DisplayLine& row, const SourceLine* lines,
                        size_t count, const RenderOptions& options,
                        std::string& out);
// Appends the rendering of source line a (in line, as read) of row to out,
// where the row's rendering began at out[rowStart].
void renderSourceLine(std::string& out, size_t rowStart, const DisplayLine& row,
                      uint32_t a, char* line, const RenderOptions& options);
