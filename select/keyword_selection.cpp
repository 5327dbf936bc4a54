/*
 * Clears the selection, then sets the recipes listed under the marked keywords; one listed under
 * several is simply set again.
 */
#include "select/keyword_selection.h"

#include "collection/collection.h"
#include "collection/progress.h"

bool selectRecipesOfKeywords(Collection& c, const int8_t* marks,
                             const Progress& progress) {
  const KeywordTableState& table = c.keywords;
  bool any = false;
  for (int16_t k = 0; k < table.keywordCount && !any; ++k) any = marks[k] > 0;
  if (!any) return false;
  RecipeIndexState& index = c.index;
  setAllSelected(index, false);
  for (int16_t k = 0; k < table.keywordCount; ++k) {
    if (marks[k] < 0) continue;
    progress.count(k);
    const KeywordEntry& entry = table.keywords[k];
    for (int16_t e = 0; e < entry.count; ++e) {
      int16_t r = entry.recipes[e];
      // A recipe number outside the index is passed over, as it would write beyond the selection
      // flags.
      if (r >= 0 && r < index.recipeCount) index.selected[size_t(r)] = true;
    }
  }
  countSelected(index);
  return true;
}
