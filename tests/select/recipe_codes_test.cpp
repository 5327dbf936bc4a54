#include "select/recipe_codes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <vector>

namespace {

// The first column of every line is where the picker shows the mark.
TEST(RecipeCodeTable, LinesLeaveTheMarkColumnBlank) {
  for (const auto& line : RecipeCodeTable.line) EXPECT_EQ(line[0], ' ');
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
  for (const CodeCase& c : Cases)
    EXPECT_EQ(recipeHasCode(c.codes, c.code), c.expected)
        << "codes \"" << c.codes << "\" code " << c.code;
}

// Fourteen recipes: one for each code, and one with three codes.  Each
// code of the table picks exactly its recipes (the salad's L is also the
// beverage letter).
TEST(RecipeCodeTable, EachCodePicksItsRecipes) {
  const char* recipes[] = {"A", "B",  "C",  "D", "L", "M", "O",
                           "S", "SL", "SP", "V", "l", "o", "MVo"};
  const std::vector<int> expected[RecipeCodeCount] = {
      {0}, {1}, {2}, {3},      {4, 8}, {5, 13}, {6},
      {7}, {8}, {9}, {10, 13}, {11},   {12, 13}};
  for (int j = 0; j < RecipeCodeCount; ++j) {
    std::vector<int> picked;
    for (int r = 0; r < int(std::size(recipes)); ++r)
      if (recipeHasCode(recipes[r], j)) picked.push_back(r);
    EXPECT_EQ(picked, expected[j]) << RecipeCodeTable.line[j];
  }
}

TEST(RecipeHasCode, TheMarkByteIsNoCode) {
  EXPECT_TRUE(recipeHasCode("M", M));
  EXPECT_FALSE(recipeHasCode("\x10", M));
}

}  // namespace
