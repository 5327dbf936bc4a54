// Rendering one display row into its text with attribute sequences.
#pragma once

#include <cstdint>
#include <string>

// The rendered row: NUL-free bytes in which ESC + one byte switches the
// attribute.  Grows as long printer sequences need; never cut.
extern std::string RenderedRow;

// Storage the renderer reuses so that a row is rendered without allocating;
// it carries nothing from one call to the next.
struct RenderScratchState {
  std::string line;  // a translated source line
};
extern RenderScratchState RenderScratch;

// Renders row i of the DisplayLineTable into RenderedRow.
void renderDisplayLine(int32_t i);
// Appends the rendering of source line a of row i (now in LineBuffer).
void renderSourceLine(std::string& out, int32_t i, uint32_t a);
