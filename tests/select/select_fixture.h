// Small generated collections and a scripted screen for the list, the
// pickers and the search.
#pragma once

#include <string>
#include <vector>

#include "tests/support/harness.h"

struct RecipeSpec {
  std::string name;
  std::string codes;
  std::string title;
  std::string subtitle;  // empty: the title line has no second argument
  std::vector<std::string> lines;  // the rest of the recipe
};

// The source of one recipe, lines ending in CR LF.
std::string recipeSource(const RecipeSpec& recipe);
// n recipes named NAME001 ... with titles "Title 1" ... and subtitles
// "Sub 1" ..., codes M.
std::string numberedCollection(int n);
// n recipes; recipe i carries keywords[i % keywords.size()] when given.
std::string keywordCollection(int n, const std::vector<std::string>& keywords);

class SelectTest : public ScreenTest {
 protected:
  void TearDown() override;
  // Writes the collection, opens and scans it; recipe 0 is current.
  void load(const std::string& text);
  void load(const std::vector<RecipeSpec>& recipes);
  void keyboardOnly();
  // Recipe numbers whose start mark is positive.
  static std::vector<int> selectedRecipes();
  // The four counters of the status row, as shown.
  static std::string counters();
  std::string path;
};
