// The recipe index and the keyword table, built by one pass over the
// collection file.  A recipe is its start mark: offset of its .RH line + 1,
// positive while selected, negated while deselected.
#pragma once

#include <cstdint>

inline constexpr int16_t MaxRecipes = 32767;
inline constexpr int16_t MaxKeywords = 32767;

struct RecipeIndexState {
  int32_t* start = nullptr;
  int16_t recipeCount = 0;
  int16_t selectedCount = 0;
  int16_t currentRecipe = -1;
  int16_t currentOrdinal = 0;
  // The last scan met more recipes or keywords than the counts can hold,
  // or a recipe past the offsets a start mark can hold.
  bool incomplete = false;
  // The scan stopped at a recipe beyond 2 GiB into the file (incomplete is
  // then set as well).
  bool tooLarge = false;
};
extern RecipeIndexState RecipeIndex;

struct KeywordEntry {
  char* text;
  int16_t count;
  int16_t* recipes;
};

struct KeywordTableState {
  KeywordEntry* keywords = nullptr;
  int16_t keywordCount = 0;
};
extern KeywordTableState KeywordTable;

// The six bytes 0xFE 'N' 'o' 'n' 'e' 0xFE, NUL-terminated.
inline constexpr char NoneKeyword[] = "\xFENone\xFE";

inline bool isSelected(int16_t recipe) { return RecipeIndex.start[recipe] > 0; }
inline int32_t recipeOffset(int16_t recipe) {
  int32_t mark = RecipeIndex.start[recipe];
  return (mark < 0 ? -mark : mark) - 1;
}

void scanCollection();
void addKeyword(const char* text, int16_t recipe);
int compareKeywordEntries(const KeywordEntry& a, const KeywordEntry& b);
void setAllSelected(int sign);
void countSelected();
void releaseKeywordTable();
void releaseCollection();
// Empties both tables without touching the file (tests).
void resetRecipeIndex();
