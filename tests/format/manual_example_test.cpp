// The example of the file-format manual page, man/cuisinor.5: its recipe
// source, taken from the page, laid out and rendered, gives the screen the
// page shows, so that the manual and the program cannot drift apart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collection/recipe_index.h"
#include "tests/format/format_support.h"
#include "tests/support/harness.h"

namespace {

class ManualExample : public ::testing::Test {
 protected:
  void SetUp() override { resetProgramState(); }
  void TearDown() override { resetProgramState(); }
};

// The lines of the .EX block that follows `marker` in the page.
std::string exampleAfter(const std::string& page, const std::string& marker) {
  size_t at = page.find(marker);
  if (at == std::string::npos) return {};
  size_t start = page.find(".EX\n", at);
  size_t end = page.find(".EE\n", start);
  if (start == std::string::npos || end == std::string::npos) return {};
  start += 4;
  return page.substr(start, end - start);
}

// The text that the roff escapes of the examples stand for, in the code page
// 437 bytes the program writes.
std::string unescape(const std::string& roff) {
  struct Escape {
    const char* roff;
    const char* text;
  };
  static const Escape Escapes[] = {
      {"\\&", ""},       {"\\e", "\\"},     {"\\-", "-"},
      {"\\(12", "\xAB"}, {"\\(14", "\xAC"}, {"\\(de", "\xF8"},
  };
  std::string text;
  for (size_t i = 0; i < roff.size();) {
    bool replaced = false;
    for (const Escape& e : Escapes) {
      std::string from = e.roff;
      if (roff.compare(i, from.size(), from) == 0) {
        text += e.text;
        i += from.size();
        replaced = true;
        break;
      }
    }
    if (!replaced) text += roff[i++];
  }
  return text;
}

std::string padded(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

TEST_F(ManualExample, RendersAsThePageShows) {
  std::string page = readFile(sourcePath("man/cuisinor.5"));
  std::string source = unescape(
      exampleAfter(page, "A complete small collection with one recipe:"));
  std::string screen =
      unescape(exampleAfter(page, "With imperial figures the viewer shows"));
  ASSERT_NE(source.find(".RH "), std::string::npos);
  ASSERT_FALSE(screen.empty());

  loadCollectionText(source);
  ASSERT_EQ(testIndex().recipeCount, 1);
  std::string rendered;
  for (const std::string& row : renderRecipe(0, 0, 0)) rendered += row + "\n";
  EXPECT_EQ(rendered, screen);

  // The header row as the page describes it: the UNIX name in 16 columns,
  // the codes in 10, the source in 43 and the date in 9.
  EXPECT_EQ(headerOnScreen(), padded("pea-soup", 16) + padded("SPVl", 10) +
                                  padded("Kitchen notebook", 43) +
                                  padded("21 Dec 26", 9));
}

TEST_F(ManualExample, MetricFiguresAreThoseThePageNames) {
  std::string page = readFile(sourcePath("man/cuisinor.5"));
  loadCollectionText(unescape(
      exampleAfter(page, "A complete small collection with one recipe:")));
  std::vector<std::string> rows = renderRecipe(0, 0, 1);
  auto shown = [&rows](const std::string& row) {
    for (const std::string& r : rows)
      if (r == row) return true;
    return false;
  };
  EXPECT_TRUE(shown("    15 g            butter"));
  EXPECT_TRUE(shown("    350 g           frozen peas"));
  EXPECT_TRUE(shown("    500 ml          vegetable stock"));
  // No metric figure: the imperial one.
  EXPECT_TRUE(shown("    1 sprig         mint"));
  EXPECT_TRUE(
      shown("Keep it warm in the oven at 95\xF8"
            "C."));
  EXPECT_TRUE(shown("Reheat it gently with 60 ml of water."));
}

}  // namespace
