// Writing the selected recipes: laid out (PRINTER, TEXT) or as source (TROFF).
#pragma once

#include "format/render.h"
#include "output/output_options.h"
#include "output/output_progress.h"

struct OutputStream;
// Writes every selected recipe in file order to stream: its source for
// TROFF, else one page laid out and rendered with options (the printer's
// sequences for PRINTER, none for TEXT).  Each recipe written is laid out
// in the viewer's DisplayLineTable; progress hears of it (the screen's shows
// its header on row 0) and of the running count.
void printRecipes(OutputStream& stream, OutputFunctionKind function,
                  const RenderOptions& options,
                  const OutputProgress& progress = ScreenOutputProgress);
