/*
 * Gathers a collection file into recipes in one pass, choosing by the macro that classifyLine
 * finds on each line. An RH line opens a recipe, and the lines after it fill the one opened last,
 * so the order of the file decides what belongs together.
 */
#include "tests/kitchen/corpus_lines.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "format/macros.h"

std::string corpusPath() {
  const std::string path =
      CUISINOR_SOURCE_DIR "/../shared/corpus/collection.rcp";
  return std::filesystem::exists(path) ? path : std::string();
}

std::vector<CorpusRecipe> readCorpusRecipes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<CorpusRecipe> recipes;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    line.resize(trimmedLength(line.data(), line.size()));
    const char* text = line.c_str();
    auto field = [&](int16_t n) { return std::string(fieldView(text, n)); };
    const int16_t code = classifyLine(text);
    if (code == Macro::RH) recipes.emplace_back();
    // Lines before the first RH belong to no recipe, and back() on an empty vector is undefined.
    if (recipes.empty()) continue;
    CorpusRecipe& r = recipes.back();
    if (code == Macro::RZ) r.title = field(1);
    if (code == Macro::KY && r.keyword.empty()) r.keyword = field(1);
    if (code == Macro::IH) r.yields.emplace_back(field(1), field(2));
    if (code == Macro::IG) {
      r.ingredients.push_back({field(1), field(2), field(3), number});
    }
  }
  return recipes;
}
