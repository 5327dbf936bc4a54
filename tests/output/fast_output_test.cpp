// TEXT and PRINTER output by the batch path (every row rendered as it is
// laid out, straight into the output buffer, the header line built once)
// against the general path (FormatPaths.fast off: every row rendered alone
// from the file, every rule applied step by step): the same bytes for the
// fixture and for every recipe of the corpus, read through windows that put
// line ends and cuts across window edges, imperial and metric, with
// recipes left out.
#include <gtest/gtest.h>

#include <string>

#include "collection/collection_file.h"
#include "collection/recipe_index.h"
#include "format/escapes.h"
#include "screen/settings.h"
#include "tests/output/output_support.h"

namespace {

class FastOutput : public OutputTest {
 protected:
  // Opens path as the collection through a window of `window` bytes.
  void openThrough(const std::string& path, size_t window) {
    testCollection().file.close();
    resetTestIndex();
    testCollection().file.windowCapacity = window;
    ASSERT_TRUE(testCollection().file.open(path.c_str())) << path;
    testCollection().name = "COLLECTION";
    scanCollection(testCollection(), testProgress());
    testIndex().currentRecipe = 0;
  }
  // The output of one function both ways; they must be the same bytes.
  void expectSameBothWays(OutputFunctionKind function,
                          const std::string& what) {
    FormatPaths.fast = false;
    const std::string general = runToFile(function, "general.txt");
    FormatPaths.fast = true;
    const std::string fast = runToFile(function, "fast.txt");
    ASSERT_GT(general.size(), 0u) << what;
    EXPECT_EQ(fast.size(), general.size()) << what;
    if (fast == general) return;
    size_t at = 0;
    while (at < fast.size() && at < general.size() && fast[at] == general[at])
      ++at;
    ADD_FAILURE() << what << " differs from byte " << at << ": \""
                  << fast.substr(at, 60) << "\" for \""
                  << general.substr(at, 60) << '"';
  }
  void compareCollection(const std::string& path, const std::string& what) {
    writePrinterFile(TestPrinterFile);
    for (size_t window : {size_t{0}, size_t{256}}) {
      openThrough(path, window);
      for (int metric : {0, 1}) {
        testProgram().settings.metric = uint8_t(metric);
        const std::string how = what + " window " + std::to_string(window) +
                                (metric ? " metric" : " imperial");
        expectSameBothWays(OutputFunctionKind::Text, how + " TEXT");
        expectSameBothWays(OutputFunctionKind::Printer, how + " PRINTER");
      }
    }
    // Recipes left out, the first and the last among them.
    deselect({0, 2, testIndex().recipeCount - 1});
    expectSameBothWays(OutputFunctionKind::Text, what + " some left out");
  }
};

TEST_F(FastOutput, TheFixture) {
  compareCollection(outputFixturePath(), "fixture");
}

TEST_F(FastOutput, HeaderLinesThatNeedTheEscapeRules) {
  // The page's header line is built from the ".RH" line as read, the one on
  // screen from its measured form: they differ when the line needs a rule.
  const std::string headers[] = {
      ".RH \"Two  blanks\" name CODES \"1 Jan\"",
      ".RH \"A \\fBbold\\fR source\" bold-name B \"2 Feb\"",
      ".RH src ''quoted'' Q \"3\tMar\"",
      std::string(".RH nul\0after name N date", 26),
      ".RH plain name P \"4 Apr\"",
  };
  std::string text;
  for (const std::string& header : headers)
    text += header + "\n.RZ \"TITLE\" \"sub\"\nSome text \\(12 and more.\n";
  compareCollection(writeFile(dir, "headers.rcp", text), "headers");
}

TEST_F(FastOutput, EveryRecipeOfTheCorpus) {
  const std::string path = corpusCollection();
  if (path.empty()) GTEST_SKIP() << "the corpus is not here";
  compareCollection(path, "corpus");
}

}  // namespace
