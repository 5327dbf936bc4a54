#include "select/recipe_codes.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(RecipeCodeTable, HoldsTheThirteenLinesUnmarked) {
  resetRecipeCodeTable();
  const char* expected[RecipeCodeCount] = {" A  - appetizer or snack",
                                           " B  - bread/pasta",
                                           " C  - cake or cookie",
                                           " D  - dessert",
                                           " L  - beverage (liquid)",
                                           " M  - main dish",
                                           " O  - other (misc)",
                                           " S  - sauce",
                                           " SL - salad",
                                           " SP - soup",
                                           " V  - vegetarian",
                                           " l  - lacto (milk)",
                                           " o  - ovo (eggs)"};
  for (int j = 0; j < RecipeCodeCount; ++j)
    EXPECT_STREQ(RecipeCodeTable.line[j], expected[j]) << j;
}

TEST(RecipeCodeTable, ResetClearsMarks) {
  RecipeCodeTable.line[3][0] = '\x10';
  resetRecipeCodeTable();
  EXPECT_EQ(RecipeCodeTable.line[3][0], ' ');
}

enum Code { A, B, C, D, L, M, O, S, SL, SP, V, l, o };

struct CodeCase {
  const char* codes;
  int code;
  bool expected;
};

// The first occurrence of a letter decides; letters are case-sensitive.
const CodeCase Cases[] = {
    {"MV", M, true},   {"MV", V, true},    {"V", V, true},    {"D", M, false},
    {"D", V, false},   {"S", S, true},     {"SL", S, false},  {"SP", S, false},
    {"SL", SL, true},  {"SP", SP, true},   {"S", SP, false},  {"S", SL, false},
    {"SPS", S, false}, {"SSL", SL, false}, {"MSL", SL, true}, {"SD", S, true},
    {"L", l, false},   {"Ml", l, true},    {"l", L, false},   {"o", O, false},
    {"O", o, false},   {"Mo", o, true},    {"", A, false},    {"", S, false},
    {"ABCD", C, true}, {"VSP", SP, true},  {"MVo", M, true},
};

TEST(RecipeHasCode, FirstOccurrenceRule) {
  resetRecipeCodeTable();
  for (const CodeCase& c : Cases)
    EXPECT_EQ(recipeHasCode(c.codes, c.code), c.expected)
        << "codes \"" << c.codes << "\" code " << c.code;
}

TEST(RecipeHasCode, MarkDoesNotMatter) {
  resetRecipeCodeTable();
  RecipeCodeTable.line[M][0] = '\x10';
  EXPECT_TRUE(recipeHasCode("M", M));
  EXPECT_FALSE(recipeHasCode("\x10", M));
  resetRecipeCodeTable();
}

}  // namespace
