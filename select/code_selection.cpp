/*
 * Rebuilds the selection from the marked category codes in one pass that reads each recipe's
 * header line from the collection file, then recounts what is selected.
 */
#include "select/code_selection.h"

#include "collection/collection.h"
#include "collection/progress.h"
#include "format/macros.h"

namespace {

// Whether recipe r's codes carry one of the marked codes.
bool recipeMatchesCodes(Collection& c, int16_t r,
                        const bool (&marked)[RecipeCodeCount]) {
  char line[LineBufferSize];
  // Moves the collection's own reader, so a caller's earlier place in the file is lost.
  c.file.seek(recipeOffset(c.index, r));
  c.file.readLine(line);
  trimLineEnd(line);
  char codes[LineBufferSize];
  getField(line, 3, codes);
  for (int j = 0; j < RecipeCodeCount; ++j)
    if (marked[j] && recipeHasCode(codes, j)) return true;
  return false;
}

}  // namespace

bool selectRecipesWithCodes(Collection& c,
                            const bool (&marked)[RecipeCodeCount],
                            const Progress& progress) {
  bool any = false;
  for (bool m : marked) any = any || m;
  if (!any) return false;
  RecipeIndexState& index = c.index;
  for (int16_t r = 0; r < index.recipeCount; ++r) {
    if (r % 10 == 0) progress.count(r);
    // Assigned either way: a recipe without a marked code loses its earlier selection, so no
    // clearing comes first.
    index.selected[size_t(r)] = recipeMatchesCodes(c, r, marked);
  }
  countSelected(index);
  return true;
}
