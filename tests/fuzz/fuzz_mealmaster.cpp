// The MealMaster reader on arbitrary bytes: the text read whole and read in
// pieces of a size taken from the input gives the same recipes and
// warnings, and every ingredient it gives has an amount and a unit of the
// format.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "interchange/mealmaster.h"

// The readers need no program state: a failed check aborts, which the
// fuzzer reports as a crash.
[[noreturn]] static void fuzzFailure(const std::string& message) {
  std::fprintf(stderr, "fuzz check failed: %s\n", message.c_str());
  std::abort();
}

namespace {

std::string describe(const MealMasterRecipe& r) {
  std::string out = std::to_string(r.line) + "|" + r.title + "|" + r.yield;
  for (const std::string& c : r.categories) out += "|c:" + c;
  for (const MealMasterItem& item : r.body) {
    if (const auto* i = std::get_if<MealMasterIngredient>(&item)) {
      if (!i->amount.empty() && !isMealMasterAmount(i->amount))
        fuzzFailure("an ingredient amount that is none: " + i->amount);
      if (!i->unit.empty() && !findMealMasterUnit(i->unit))
        fuzzFailure("an ingredient unit that is none: " + i->unit);
      if (i->text.empty()) fuzzFailure("an ingredient without text");
      out += "|I:" + i->amount + "/" + i->unit + "/" + i->text;
    } else if (const auto* h = std::get_if<MealMasterHeading>(&item)) {
      out += "|H:" + h->name;
    } else {
      const auto& p = std::get<MealMasterParagraph>(item);
      if (p.text.empty()) fuzzFailure("an empty paragraph");
      out += "|P:" + p.text;
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  MealMasterFile whole = readMealMaster(bytes);

  const size_t piece = 1 + (size > 0 ? data[0] % 13 : 0);
  MealMasterReader reader;
  std::vector<MealMasterRecipe> recipes;
  for (size_t i = 0; i < size; i += piece) {
    reader.take(bytes.substr(i, piece));
    for (auto& r : reader.takeRecipes()) recipes.push_back(std::move(r));
  }
  reader.finish();
  for (auto& r : reader.takeRecipes()) recipes.push_back(std::move(r));

  if (recipes.size() != whole.recipes.size())
    fuzzFailure("recipe count in pieces of " + std::to_string(piece));
  for (size_t i = 0; i < recipes.size(); ++i)
    if (describe(recipes[i]) != describe(whole.recipes[i]))
      fuzzFailure("recipe " + std::to_string(i) + " differs in pieces of " +
                  std::to_string(piece));
  if (reader.takeWarnings() != whole.warnings)
    fuzzFailure("warnings differ in pieces of " + std::to_string(piece));
  return 0;
}
