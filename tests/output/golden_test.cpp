// Byte-exact outputs of the fixture: recipes as TEXT, PRINTER and TROFF, and
// the index in every grouping and ordering.  Besides the golden files, each
// case checks the rules the bytes must follow, so that a golden file cannot
// silently hold a wrong output.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "collection/recipe_index.h"
#include "output/index.h"
#include "output/printer.h"
#include "screen/settings.h"
#include "tests/output/output_support.h"

namespace {

std::vector<std::string> splitPages(const std::string& text) {
  std::vector<std::string> pages;
  size_t from = 0, at;
  while ((at = text.find('\x0C', from)) != std::string::npos) {
    pages.push_back(text.substr(from, at - from));
    from = at + 1;
  }
  EXPECT_EQ(from, text.size()) << "output must end with a form feed";
  return pages;
}

// The recipes' source texts, cut at every line that starts with ".RH".
std::vector<std::string> sourceRecipes() {
  std::string source = readFile(outputFixturePath());
  std::vector<size_t> starts;
  for (size_t at = 0; at < source.size();
       at = source.find('\n', at) == std::string::npos
                ? source.size()
                : source.find('\n', at) + 1) {
    if (source.compare(at, 3, ".RH") == 0) starts.push_back(at);
  }
  std::vector<std::string> recipes;
  for (size_t i = 0; i < starts.size(); ++i) {
    size_t end = i + 1 < starts.size() ? starts[i + 1] : source.size();
    recipes.push_back(source.substr(starts[i], end - starts[i]));
  }
  return recipes;
}

class GoldenOutput : public OutputTest {
 protected:
  // Recipes 1 (APPLESAUCE) and 5 (CHEESE PIE) are left out.
  void SetUp() override {
    OutputTest::SetUp();
    deselect({1, 5});
  }
};

// Selected recipes printed in file order: the page number counts pages,
// not recipes.
const int PrintedRecipes[] = {0, 2, 3, 4, 6, 7};

void checkPages(const std::string& out, const std::string& prefix) {
  ASSERT_EQ(out.compare(0, prefix.size(), prefix), 0);
  std::vector<std::string> pages = splitPages(out.substr(prefix.size()));
  ASSERT_EQ(pages.size(), std::size(PrintedRecipes));
  for (size_t p = 0; p < pages.size(); ++p) {
    char head[80];
    std::snprintf(
        head, sizeof head,
        "Page: %4d     CUISINOR v2.33     Input: OUTPUT.RCP\r\n\r\n\r\n",
        int(p + 1));
    ASSERT_EQ(pages[p].compare(0, std::strlen(head), head), 0) << p;
    std::string rest = pages[p].substr(std::strlen(head));
    // The 78-column header line, two line ends, then rows ending in CR LF.
    ASSERT_GE(rest.size(), 82u);
    EXPECT_EQ(rest.substr(78, 4), "\r\n\r\n") << p;
    EXPECT_EQ(rest.substr(rest.size() - 2), "\r\n") << p;
    for (size_t i = 0; i + 1 < rest.size(); ++i) {
      if (rest[i] == '\n') {
        EXPECT_EQ(rest[i - 1], '\r') << p;
      }
    }
  }
}

TEST_F(GoldenOutput, TextImperialAndMetric) {
  for (int metric : {0, 1}) {
    testProgram().settings.metric = uint8_t(metric);
    std::string out = runToFile(OutputFunctionKind::Text, "text.txt");
    checkPages(out, "");
    EXPECT_EQ(out.find('\x1B'), std::string::npos) << "no attribute bytes";
    expectGolden(metric ? "text-metric.txt" : "text-imperial.txt", out);
  }
  std::string imperial =
      readFile(sourcePath("tests/output/golden/text-imperial.txt"));
  std::string metric =
      readFile(sourcePath("tests/output/golden/text-metric.txt"));
  // The amount fills columns 4-19, the ingredient starts at column 20.
  EXPECT_NE(imperial.find("\r\n    2 cups          grated zucchini\r\n"),
            std::string::npos);
  EXPECT_NE(metric.find("\r\n    300 g           grated zucchini\r\n"),
            std::string::npos);
  EXPECT_NE(imperial.find("350\xF8"
                          "F and butter"),
            std::string::npos);
  EXPECT_NE(metric.find("175\xF8"
                        "C and butter"),
            std::string::npos);
}

TEST_F(GoldenOutput, PrinterWithItsSequences) {
  writePrinterFile(TestPrinterFile);
  for (int metric : {0, 1}) {
    testProgram().settings.metric = uint8_t(metric);
    std::string out = runToFile(OutputFunctionKind::Printer, "printer.txt");
    checkPages(out, "<INIT>");
    EXPECT_NE(out.find("<t>ZUCCHINI BREAD"), std::string::npos);
    EXPECT_NE(out.find("<h>INGREDIENTS<n>"), std::string::npos);
    EXPECT_NE(out.find("<b>grated zucchini<n>"), std::string::npos);
    EXPECT_NE(out.find("\r\n<#>1) <n> Heat the oven"), std::string::npos);
    EXPECT_EQ(out.find("<spare>"), std::string::npos) << "Spare is never sent";
    EXPECT_EQ(out.find('\x1B'), std::string::npos) << "no screen attributes";
    expectGolden(metric ? "printer-metric.txt" : "printer-imperial.txt", out);
  }
  EXPECT_EQ(testProgram().output.printer.printerWidth, 132);
  // The output style and the screen's sequences are back after the run.
  EXPECT_EQ(testProgram().settings.outputStyle, OutputStyle::Colour);
}

TEST_F(GoldenOutput, TroffCopiesTheSourceExactly) {
  std::string out = runToFile(OutputFunctionKind::Troff, "troff.txt");
  std::vector<std::string> sources = sourceRecipes();
  ASSERT_EQ(sources.size(), 8u);
  std::string expected;
  for (int r : PrintedRecipes) {
    expected += "CUISINOR v2.33     Input: OUTPUT.RCP\r\n\r\n\r\n" + sources[r];
  }
  EXPECT_EQ(out, expected);
  expectGolden("troff.txt", out);
}

// A piece of a long line that begins with ".RH" starts a recipe for the
// scan, and ends the copy of the recipe before it.
TEST_F(GoldenOutput, TroffStopsAtARecipeThatStartsInsideALongLine) {
  std::string first = ".RH A one M\n.RZ \"ONE\" \"\"\n" + std::string(199, 'x');
  std::string second = ".RH A two M \"in the same line\"\nlast line\n";
  writeFile(dir, "pieces.rcp", first + second);
  loadCollection(dir + "/pieces.rcp", "P");
  ASSERT_EQ(testIndex().recipeCount, 2);
  std::string banner = "CUISINOR v2.33     Input: P\r\n\r\n\r\n";
  EXPECT_EQ(runToFile(OutputFunctionKind::Troff, "t.txt"),
            banner + first + banner + second);
}

// A file changed since the scan is indexed again before the run, so that
// nothing is copied from offsets of the old file: here recipe 3 has lost
// its .RH line, so recipe 2 now runs on to recipe 4, and recipe 4 (which
// was deselected) stays deselected.
TEST_F(GoldenOutput, TroffOfAFileChangedSinceTheScanIsIndexedAgain) {
  std::string source = readFile(outputFixturePath());
  writeFile(dir, "changed.rcp", source);
  loadCollection(dir + "/changed.rcp", "C");
  std::vector<std::string> recipes = sourceRecipes();
  size_t at = source.find(recipes[3]);
  source.replace(at, 3, ".XX");
  writeFile(dir, "changed.rcp", source);  // same size, rewritten in place
  touchLater(dir + "/changed.rcp");
  deselect({0, 1, 4, 5, 6, 7});
  std::string banner = "CUISINOR v2.33     Input: C\r\n\r\n\r\n";
  std::string changed3 = ".XX" + recipes[3].substr(3);
  EXPECT_EQ(runToFile(OutputFunctionKind::Troff, "t.txt"),
            banner + recipes[2] + changed3);
  EXPECT_EQ(testIndex().recipeCount, int16_t(recipes.size() - 1));
}

struct IndexCase {
  uint8_t groupBy;
  uint8_t orderBy;
  const char* golden;
};

class GoldenIndex : public OutputTest,
                    public ::testing::WithParamInterface<IndexCase> {};

TEST_P(GoldenIndex, Bytes) {
  deselect({5});
  testProgram().output.index.groupBy = GetParam().groupBy;
  testProgram().output.index.orderBy = GetParam().orderBy;
  std::string out = runToFile(OutputFunctionKind::Index, "index.txt");
  static const char* Headers[3][3] = {
      {"no ordering)", "order by TITLE)", "order by UNIX NAME)"},
      {"group by KEYWORD, no ordering)", "group by KEYWORD, order by TITLE)",
       "group by KEYWORD, order by UNIX NAME)"},
      {"group by RECIPE CODE, no ordering)",
       "group by RECIPE CODE, order by TITLE)",
       "group by RECIPE CODE, order by UNIX NAME)"}};
  std::string header = std::string("CUISINOR v2.33     INDEX (") +
                       Headers[GetParam().groupBy][GetParam().orderBy] +
                       "\r\n\r\n\r\n";
  ASSERT_EQ(out.compare(0, header.size(), header), 0);
  if (GetParam().groupBy == 2) {
    // The last code has no recipe: its heading's own line end ends it.
    EXPECT_EQ(out.substr(out.size() - 32),
              "\r\nRECIPE CODE: o  - ovo (eggs)\r\n");
  } else {
    EXPECT_NE(out.substr(out.size() - 2), "\r\n") << "no final line end";
  }
  expectGolden(GetParam().golden, out);
}

INSTANTIATE_TEST_SUITE_P(
    EveryGroupingAndOrder, GoldenIndex,
    ::testing::Values(IndexCase{0, 0, "index-none-file.txt"},
                      IndexCase{0, 1, "index-none-title.txt"},
                      IndexCase{0, 2, "index-none-unix.txt"},
                      IndexCase{1, 0, "index-keyword-file.txt"},
                      IndexCase{1, 1, "index-keyword-title.txt"},
                      IndexCase{1, 2, "index-keyword-unix.txt"},
                      IndexCase{2, 0, "index-code-file.txt"},
                      IndexCase{2, 1, "index-code-title.txt"},
                      IndexCase{2, 2, "index-code-unix.txt"}),
    [](const auto& test) {
      std::string name = test.param.golden;
      name = name.substr(0, name.size() - 4);
      for (char& c : name) {
        if (c == '-') c = '_';
      }
      return name;
    });

}  // namespace
