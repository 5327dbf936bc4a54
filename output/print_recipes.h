// Writing the selected recipes: laid out (PRINTER, TEXT) or as source (TROFF).
#pragma once

#include "format/render.h"
#include "output/output_functions.h"

// Writes every selected recipe of the job's collection in file order to its
// stream: its source for TROFF, else one page laid out and rendered with
// options (the printer's sequences for PRINTER, none for TEXT).  Each
// recipe written is laid out in the collection's row table; progress hears
// of its header and of the running count.
void printRecipes(OutputJob& job, OutputFunctionKind function,
                  const RenderOptions& options);
