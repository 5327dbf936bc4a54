// The shared corpus read as the kitchen sees it: per recipe its title,
// first keyword, yield and ingredient lines, the fields taken by the
// dialect's own field rules.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct CorpusIngredient {
  std::string imperial;  // field 1
  std::string name;      // field 2
  std::string metric;    // field 3
  int line;              // 1-based line of the file
};

struct CorpusRecipe {
  std::string title;
  std::string keyword;
  // Fields 1 and 2 of each ingredients heading.
  std::vector<std::pair<std::string, std::string>> yields;
  std::vector<CorpusIngredient> ingredients;
};

// The corpus file, or empty when it is not beside the repository.
std::string corpusPath();
// Every recipe of a collection file.
std::vector<CorpusRecipe> readCorpusRecipes(const std::string& path);
