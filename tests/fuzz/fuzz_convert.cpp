// Recipes of other formats on the model and in the collection, from
// arbitrary bytes: the input is read as MealMaster, Cooklang and JSON-LD in
// turn, each recipe mapped and written, and the collection written must
// read back through the model to as many recipes, each with its title.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "collection/utf8_cells.h"
#include "interchange/convert.h"
#include "recipe/recipe_reader.h"
#include "recipe/recipe_views.h"

// A failed check aborts, which the fuzzer reports as a crash.
[[noreturn]] static void fuzzFailure(const std::string& message) {
  std::fprintf(stderr, "fuzz check failed: %s\n", message.c_str());
  std::abort();
}

// The recipes of a UTF-8 collection as its reader finds them: lines end at
// a line feed or after 199 cells, a recipe starts at a line that starts
// with ".RH".
static std::vector<std::string> recipeTexts(const std::string& text) {
  std::vector<std::string> recipes;
  std::string line;
  size_t cells = 0;
  auto endLine = [&] {
    if (line.compare(0, 3, ".RH") == 0) recipes.emplace_back();
    if (!recipes.empty()) recipes.back() += line;
    line.clear();
    cells = 0;
  };
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  for (size_t i = 0; i < text.size();) {
    char32_t c = p[i];
    size_t n = p[i] < 0x80 ? 1 : decodeUtf8(p + i, text.size() - i, c);
    if (n == 0) n = 1;
    size_t width = p[i] < 0x80 ? 1 : cellsOfCharacter(c).size();
    if (cells + width > 199) endLine();
    line.append(text, i, n);
    cells += width;
    i += n;
    if (c == '\n') endLine();
  }
  endLine();
  return recipes;
}

static void checkReadsBack(const std::string& text,
                           const std::vector<std::string>& titles) {
  std::vector<std::string> recipes = recipeTexts(text);
  if (recipes.size() != titles.size())
    fuzzFailure("wrote " + std::to_string(titles.size()) + " recipes, read " +
                std::to_string(recipes.size()));
  for (const std::string& one : recipes) {
    auto recipe = readRecipe(one, TextEncoding::Utf8);
    if (!recipe) fuzzFailure("a written recipe does not read back");
    if (title(*recipe).empty())
      fuzzFailure("a recipe read back without its title");
  }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::ostringstream out;
  CollectionWriter writer(out);
  std::vector<std::string> titles;
  auto add = [&](RecipeDraft draft) {
    titles.push_back(draft.title);
    writer.add(std::move(draft));
  };
  for (const MealMasterRecipe& r : readMealMaster(bytes).recipes)
    add(draftOf(r, "fuzz.mmf"));
  add(draftOf(readCooklang(bytes, "fuzz.cook"), "fuzz.cook"));
  for (const JsonLdRecipe& r : readJsonLd(bytes).recipes)
    add(draftOf(r, "fuzz.html"));
  checkReadsBack(out.str(), titles);
  return 0;
}
