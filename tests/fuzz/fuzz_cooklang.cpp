// The Cooklang reader on arbitrary bytes: every step holds items, no text
// item is empty and no two follow each other, every item that is marked has
// a name or (a timer) a quantity, and a title is always found.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "interchange/cooklang.h"

// The readers need no program state: a failed check aborts, which the
// fuzzer reports as a crash.
[[noreturn]] static void fuzzFailure(const std::string& message) {
  std::fprintf(stderr, "fuzz check failed: %s\n", message.c_str());
  std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CooklangRecipe recipe = readCooklang(bytes, "fuzz/Input Recipe.cook");
  if (recipe.title.empty()) fuzzFailure("no title");
  for (const CooklangBlock& block : recipe.blocks) {
    const auto* step = std::get_if<CooklangStep>(&block);
    if (!step) continue;
    if (step->items.empty()) fuzzFailure("an empty step");
    bool lastWasText = false;
    for (const CooklangItem& item : step->items) {
      const auto* text = std::get_if<CooklangText>(&item);
      if (text && text->value.empty()) fuzzFailure("an empty text");
      if (text && lastWasText) fuzzFailure("two texts in a row");
      lastWasText = text != nullptr;
      if (const auto* i = std::get_if<CooklangIngredient>(&item))
        if (i->name.empty()) fuzzFailure("an ingredient without a name");
      if (const auto* c = std::get_if<CooklangCookware>(&item))
        if (c->name.empty()) fuzzFailure("cookware without a name");
      if (const auto* t = std::get_if<CooklangTimer>(&item))
        if (t->name.empty() && t->quantity.empty())
          fuzzFailure("a timer with neither name nor quantity");
    }
  }
  return 0;
}
