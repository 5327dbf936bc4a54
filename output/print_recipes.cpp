// Writing the selected recipes in file order.  PRINTER and TEXT write one
// page per recipe: a page line, the 78-column header line, every display row
// rendered in the output style set by startOutput, and a form feed.  TROFF
// copies the recipe's source lines exactly as read, from its .RH line up to
// the next .RH line or the end of the file.  Every line written ends in CR LF
// except the copied source lines, which keep their own ends.
#include "output/print_recipes.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "app/settings.h"
#include "app/status_line.h"
#include "collection/collection_file.h"
#include "collection/recipe_index.h"
#include "console/backend.h"
#include "format/layout.h"
#include "format/macros.h"
#include "format/render.h"
#include "output/output_options.h"
#include "output/output_stream.h"

namespace {
bool startsRecipe(const char* line) { return std::strncmp(line, ".RH", 3) == 0; }

void writeInputLine(OutputStream& stream) {
  outputWrite(stream, "     Input: ", 12);
  outputWrite(stream, CollectionFileName);
  outputWrite(stream, "\r\n\r\n\r\n", 6);
}

void copySource(OutputStream& stream, int16_t r) {
  outputWrite(stream, VersionText, sizeof VersionText - 1);
  writeInputLine(stream);
  CollectionFile.seek(recipeOffset(r));
  int headers = 0;
  size_t length;
  // Long lines arrive in pieces of at most 199 bytes and are copied piece
  // by piece, NUL bytes included.
  while ((length = readCollectionLine()) != 0) {
    if (startsRecipe(LineBuffer) && ++headers >= 2) break;
    if (headers == 1 && !outputWrite(stream, LineBuffer, length)) break;
  }
}

void writePage(OutputStream& stream, int16_t r, int32_t page) {
  showProgressCount(r + 1);
  CollectionFile.seek(recipeOffset(r));
  readCollectionLine();
  trimLineEnd(LineBuffer);
  char header[HeaderLineLength + 1];
  buildHeaderLine(LineBuffer, header);

  char pageText[32];
  int n = std::snprintf(pageText, sizeof pageText, "Page: %4d     ", int(page));
  outputWrite(stream, pageText, size_t(n));
  outputWrite(stream, VersionText, sizeof VersionText - 1);
  writeInputLine(stream);
  outputWrite(stream, header, std::strlen(header));
  outputWrite(stream, "\r\n\r\n", 4);

  layoutRecipe();
  showFreeMemory();
  for (int32_t j = 0; j < DisplayLineTable.displayLineCount; ++j) {
    renderDisplayLine(j);
    RenderedRow.append("\r\n", 2);
    if (!outputWrite(stream, RenderedRow)) return;
  }
  outputWrite(stream, "\x0C", 1);
}
}  // namespace

void printRecipes(OutputStream& stream) {
  const bool troff = OutputOptions.function == OutputFunctionKind::Troff;
  int32_t page = 0;
  for (int16_t r = 0; r < RecipeIndex.recipeCount; ++r) {
    RecipeIndex.currentRecipe = r;
    if (isSelected(r)) {
      if (troff) {
        copySource(stream, r);
      } else {
        writePage(stream, r, ++page);
      }
    }
    if (r % 10 == 0) showProgressCount(r + 1);
    // A failed write ends the run; startOutput reports it.
    if (outputFailed(stream)) return;
  }
}
