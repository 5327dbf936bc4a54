// The recipe index and the keyword table, built by one pass over the
// collection file.  A recipe is where its .RH line starts in the file; the
// selection is a flag per recipe kept beside those offsets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A recipe's place in the index, 0-based.
using RecipeNumber = int16_t;

inline constexpr RecipeNumber MaxRecipes = 32767;
inline constexpr int16_t MaxKeywords = 32767;

struct RecipeIndexState {
  int32_t* start = nullptr;  // file offset of each recipe's .RH line
  // Whether each recipe is selected (as many entries as recipes).
  std::vector<bool> selected;
  RecipeNumber recipeCount = 0;
  RecipeNumber selectedCount = 0;
  RecipeNumber currentRecipe = -1;
  // The current recipe's place among the selected ones, 1-based.
  RecipeNumber currentOrdinal = 0;
  // The current recipe while the recipe list has put it aside (the list
  // shows no current recipe); -1 otherwise.  Following the file moves it
  // along with the current recipe.
  RecipeNumber savedRecipe = -1;
  // The last scan met more recipes or keywords than the counts can hold,
  // or a recipe past the offsets a start can hold.
  bool incomplete = false;
  // The scan stopped at a recipe beyond 2 GiB into the file (incomplete is
  // then set as well).
  bool tooLarge = false;
  // What an incomplete scan left out: the recipes from the one it stopped
  // at to the end of the file, and the recipes that carry a keyword the
  // table had no row for.
  int64_t recipesLeftOut = 0;
  int32_t recipesMissingKeywords = 0;
  int16_t lastRecipeMissingKeywords = -1;
  // The file was read as code page 437 as found, but its bytes look like
  // Latin-1 text (Latin1Look).
  bool looksLatin1 = false;
};

struct KeywordEntry {
  char* text;
  int16_t count;
  RecipeNumber* recipes;
};

struct KeywordTableState {
  KeywordEntry* keywords = nullptr;
  int16_t keywordCount = 0;
};

// The six bytes 0xFE 'N' 'o' 'n' 'e' 0xFE, NUL-terminated.
inline constexpr char NoneKeyword[] = "\xFENone\xFE";

inline bool isSelected(const RecipeIndexState& index, RecipeNumber recipe) {
  return index.selected[size_t(recipe)];
}
inline int32_t recipeOffset(const RecipeIndexState& index,
                            RecipeNumber recipe) {
  return index.start[recipe];
}
// Selects or deselects one recipe, keeping selectedCount.
inline void setSelected(RecipeIndexState& index, RecipeNumber recipe, bool on) {
  if (index.selected[size_t(recipe)] == on) return;
  index.selected[size_t(recipe)] = on;
  index.selectedCount = RecipeNumber(index.selectedCount + (on ? 1 : -1));
}
// The place of recipe among the selected ones: the selected recipes up to
// and including it.
RecipeNumber selectedOrdinal(const RecipeIndexState& index,
                             RecipeNumber recipe);

// Adds a keyword row or a recipe to one (tests and the scan).
void addKeyword(RecipeIndexState& index, KeywordTableState& keywords,
                const char* text, RecipeNumber recipe);
int compareKeywordEntries(const KeywordEntry& a, const KeywordEntry& b);
// Every recipe selected (on) or deselected; the count is left as it is.
void setAllSelected(RecipeIndexState& index, bool on);
// selectedCount counted again from the flags.
void countSelected(RecipeIndexState& index);
void releaseKeywordTable(KeywordTableState& keywords);
// Frees the start offsets and forgets the index.
void releaseRecipeIndex(RecipeIndexState& index);
