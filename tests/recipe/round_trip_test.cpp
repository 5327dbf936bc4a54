// Round trips: read, write, read again.
#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "recipe/recipe_reader.h"
#include "recipe/recipe_writer.h"
#include "recipe/source_text.h"
#include "tests/recipe/model_dump.h"
#include "tests/support/harness.h"

namespace {

// The text of every recipe of a collection: from each .RH line to before
// the next.
std::vector<std::string> recipeTexts(const std::string& collection,
                                     TextEncoding encoding) {
  std::vector<std::string> out;
  for (std::string_view line : cutLines(collection, encoding)) {
    if (line.starts_with(".RH")) out.emplace_back();
    if (!out.empty()) out.back() += line;
  }
  return out;
}

TEST(Scratch, CorpusModelRoundTrip) {
  const std::string path = corpusCollection();
  if (path.empty()) GTEST_SKIP() << "the corpus is not here";
  const std::string text = readFile(path);
  int failures = 0, textDiffs = 0;
  for (const std::string& r : recipeTexts(text, TextEncoding::Cp437)) {
    auto a = readRecipe(r, TextEncoding::Cp437);
    ASSERT_TRUE(a);
    const std::string w = writeRecipe(*a, {TextEncoding::Cp437, LineEnd::Lf});
    auto b = readRecipe(w, TextEncoding::Cp437);
    ASSERT_TRUE(b);
    if (!(*a == *b) && failures++ < 5) {
      const std::string da = dump(*a), db = dump(*b);
      auto la = cutLines(da, TextEncoding::Utf8), lb = cutLines(db, TextEncoding::Utf8);
      for (size_t i = 0; i < std::min(la.size(), lb.size()); ++i)
        if (la[i] != lb[i]) { ADD_FAILURE() << "model a: " << la[i] << "model b: " << lb[i]; break; }
    }
    if (w != r && textDiffs++ < 30) {
      // show first differing line
      auto la = cutLines(r, TextEncoding::Cp437), lb = cutLines(w, TextEncoding::Cp437);
      for (size_t i = 0; i < std::min(la.size(), lb.size()); ++i)
        if (la[i] != lb[i]) { std::cout << "orig: " << la[i] << "new:  " << lb[i]; break; }
    }
  }
  EXPECT_EQ(failures, 0);
}

}  // namespace
