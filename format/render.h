// Rendering one display row into its text with attribute sequences.
#pragma once

#include <cstdint>
#include <string>

#include "collection/display_lines.h"
#include "format/attributes.h"

// How rows are rendered: the output style and the units of the figures.
struct RenderOptions {
  OutputStyle style = OutputStyle::Text;
  bool metric = false;
};

// Storage the renderer reuses so that a row is rendered without allocating;
// it carries nothing from one call to the next.
struct RenderScratchState {
  std::string line;  // a translated source line
};
extern RenderScratchState RenderScratch;

// Renders row i of table into out (emptied first): NUL-free bytes in which
// ESC + one byte switches the attribute.  Grows as long printer sequences
// need; never cut.  A blank row, or a row outside the table, renders empty.
void renderDisplayLine(const DisplayLineTableState& table, int32_t i,
                       const RenderOptions& options, std::string& out);
// Appends the rendering of source line a (in line, as read) of row to out.
void renderSourceLine(std::string& out, const DisplayLine& row, uint32_t a,
                      char* line, const RenderOptions& options);
