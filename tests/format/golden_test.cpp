// The team's fixture collection rendered in the text style, imperial and
// metric, against golden files that were checked by reading them against
// the layout and rendering rules.  CUISINOR_REGENERATE_GOLDEN=1 rewrites
// them; a rewritten file has to be read again before it is committed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <string>

#include "collection/collection_file.h"
#include "collection/recipe_index.h"
#include "format/macros.h"
#include "tests/format/format_support.h"
#include "tests/support/harness.h"

namespace {

class Golden : public ::testing::Test {
 protected:
  void SetUp() override { resetTestState(); }
  void TearDown() override { resetTestState(); }
};

const char* const Fixture = "tests/fixtures/team.rcp";

// Every recipe: its header line, then its rows, one per line.
std::string renderCollection(int style, int metric) {
  loadCollectionFile(sourcePath(Fixture));
  std::string text;
  for (int r = 0; r < testIndex().recipeCount; ++r) {
    std::vector<std::string> rows = renderRecipe(r, style, metric);
    text += headerOnScreen() + "\n";
    for (const std::string& row : rows) text += row + "\n";
  }
  return text;
}

void compareWithGolden(const std::string& name, const std::string& text) {
  std::string path = sourcePath("tests/fixtures/" + name);
  const char* regenerate = std::getenv("CUISINOR_REGENERATE_GOLDEN");
  if (regenerate != nullptr && regenerate[0] != '\0') {
    std::ofstream(path, std::ios::binary) << text;
    GTEST_SKIP() << "rewrote " << path;
  }
  std::string golden = readFile(path);
  ASSERT_FALSE(golden.empty()) << path;
  EXPECT_EQ(text, golden) << name;
}

TEST_F(Golden, TextStyleImperial) {
  compareWithGolden("team.style0.imperial.txt", renderCollection(0, 0));
}

TEST_F(Golden, TextStyleMetric) {
  compareWithGolden("team.style0.metric.txt", renderCollection(0, 1));
}

TEST_F(Golden, FixtureUsesEveryMacroAndEscape) {
  std::string source = readFile(sourcePath(Fixture));
  std::set<int> codes;
  size_t start = 0;
  while (start < source.size()) {
    size_t end = source.find('\n', start);
    if (end == std::string::npos) end = source.size();
    std::string line = source.substr(start, end - start);
    trimLineEnd(line.data());
    codes.insert(classifyLine(line.c_str()));
    start = end + 1;
  }
  for (int code = 1; code <= 23; ++code) {
    EXPECT_TRUE(codes.count(code)) << "no line with macro " << code;
  }
  const char* escapes[] = {
      "\\(12", "\\(14",     "1\\(34",    " \\(34", "\\(em", "\\(mu", "\\(de",
      "\\-",   "\\z\\(aae", "\\z\\(gaa", "\\*:o",  "\\fB",  "\\fI",  "\\fR",
      "\\fP",  "\\fX",      "\\f\n",     "\t",     "  ",    "''",    "``"};
  for (const char* escape : escapes) {
    EXPECT_NE(source.find(escape), std::string::npos) << escape;
  }
  EXPECT_EQ(source.find('\r'), std::string::npos);
}

}  // namespace
