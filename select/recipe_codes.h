// The thirteen recipe category codes, shared by code selection and the
// index.  Character 0 of a line is a blank where the code picker shows its
// mark, character 1 the letter looked up in a recipe's codes.
#pragma once

#include <cstdint>

inline constexpr int RecipeCodeCount = 13;

struct RecipeCodeTableState {
  char line[RecipeCodeCount][32];
};
extern const RecipeCodeTableState RecipeCodeTable;

// Whether a recipe's codes (argument 3 of its .RH line) carry code j,
// judged at the first occurrence of the code's letter: S needs neither L nor
// P after it, SL needs L, SP needs P.
bool recipeHasCode(const char* codes, int j);
