// The real collection, and the collections of this project: every recipe
// lays out and renders in every style, and in the text style no row is
// wider than 80 columns unless it has no blank to be cut at, or is one
// macro line that the layout never cuts (a title, a heading, an
// ingredient, an in-line amount shown whole).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "collection/collection_file.h"
#include "collection/recipe_index.h"
#include "format/macros.h"
#include "tests/format/format_support.h"
#include "tests/support/harness.h"

namespace {

class Corpus : public ::testing::Test {
 protected:
  void SetUp() override {
    resetTestState();
    path = corpusCollection();
    if (path.empty()) GTEST_SKIP() << "the corpus is not here";
    loadCollectionFile(path);
  }
  void TearDown() override { resetTestState(); }
  std::string path;
};

// The visible columns of a text-style row, without the blank a cut leaves
// at its end (it may stand in column 80, past the screen).
size_t usedColumns(const std::string& row) {
  size_t n = row.size();
  while (n > 0 && row[n - 1] == ' ') --n;
  return n;
}

// A row that may be wider than 80: nothing before column 80 to cut at
// after its indent, that is one word (with the text that follows it).
bool hasNoCutBefore81(const std::string& row, int indent) {
  for (size_t i = size_t(indent > 0 ? indent : 0); i < row.size() && i <= 80;
       ++i) {
    if (row[i] == ' ') return false;
  }
  return true;
}

// The macro code of a row that is a single source line, else -1.
int16_t singleLineMacro(const DisplayLine& row) {
  if (row.lineCount != 1) return -1;
  testCollection().file.seek(row.fileOffset);
  char line[LineBufferSize];
  testCollection().file.readLine(line);
  trimLineEnd(line);
  return classifyLine(line);
}

// Every recipe of the collection loaded fits 80 columns in the text
// style, or is one of the rows named above.
void expectEveryRecipeFitsEightyColumns() {
  int wide = 0;
  int unbreakable = 0;
  int wholeMacroLines = 0;
  for (int r = 0; r < testIndex().recipeCount; ++r) {
    std::vector<DisplayLine> table = layoutRows(r);
    ASSERT_GT(table.size(), 0u) << "recipe " << r;
    for (int metric = 0; metric <= 1; ++metric) {
      std::vector<std::string> rows = renderRows(0, metric);
      for (size_t i = 0; i < rows.size(); ++i) {
        if (usedColumns(rows[i]) <= 80) continue;
        ++wide;
        if (hasNoCutBefore81(rows[i], table[i].indent)) {
          ++unbreakable;
        } else if (singleLineMacro(table[i]) > 0) {
          ++wholeMacroLines;
        } else {
          ADD_FAILURE() << "recipe " << r << " row " << i << " metric "
                        << metric << " (" << rows[i].size() << "): \""
                        << rows[i] << '"';
        }
      }
    }
  }
  ::testing::Test::RecordProperty("wideRows", wide);
  ::testing::Test::RecordProperty("unbreakableRows", unbreakable);
  ::testing::Test::RecordProperty("wholeMacroLineRows", wholeMacroLines);
  std::printf("rows over 80 columns: %d (unbreakable %d, macro lines %d)\n",
              wide, unbreakable, wholeMacroLines);
}

// Every style of every recipe shows the characters of the text style.
void expectEveryStyleShowsTheSameCharacters() {
  for (int r = 0; r < testIndex().recipeCount; ++r) {
    layoutRows(r);
    std::vector<std::string> text = renderRows(0, 0);
    for (int style = 1; style <= 3; ++style) {
      std::vector<std::string> rows = renderRows(style, 0);
      ASSERT_EQ(rows.size(), text.size());
      for (size_t i = 0; i < rows.size(); ++i) {
        std::string visible;
        for (size_t k = 0; k < rows[i].size(); ++k) {
          if (style != 3 && rows[i][k] == '\x1B') {
            ++k;
          } else {
            visible += rows[i][k];
          }
        }
        EXPECT_EQ(visible, text[i])
            << "recipe " << r << " row " << i << " style " << style;
      }
    }
  }
}

TEST_F(Corpus, EveryRecipeFitsEightyColumnsInTheTextStyle) {
  ASSERT_GT(testIndex().recipeCount, 500);
  expectEveryRecipeFitsEightyColumns();
}

TEST_F(Corpus, EveryStyleShowsTheSameCharacters) {
  expectEveryStyleShowsTheSameCharacters();
}

// The same on the collections that come with the project.
class OwnCollection : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    resetTestState();
    loadCollectionFile(sourcePath(GetParam()));
    ASSERT_GT(testIndex().recipeCount, 3);
  }
  void TearDown() override { resetTestState(); }
};

TEST_P(OwnCollection, EveryRecipeFitsEightyColumnsInTheTextStyle) {
  expectEveryRecipeFitsEightyColumns();
}

INSTANTIATE_TEST_SUITE_P(Collections, OwnCollection,
                         ::testing::Values("data/sample.rcp",
                                           "data/sample-utf8.rcp",
                                           "tests/fixtures/team.rcp",
                                           "tests/fixtures/selection.rcp",
                                           "tests/output/output.rcp"));

// Not the team fixture: an ingredient's amount there changes the font, and
// the amount is padded to 20 bytes with its sequences counted, so the
// screen styles show fewer blanks after it than the text style.
class OwnCollectionStyles : public OwnCollection {};

TEST_P(OwnCollectionStyles, EveryStyleShowsTheSameCharacters) {
  expectEveryStyleShowsTheSameCharacters();
}

INSTANTIATE_TEST_SUITE_P(Collections, OwnCollectionStyles,
                         ::testing::Values("data/sample.rcp",
                                           "data/sample-utf8.rcp",
                                           "tests/fixtures/selection.rcp",
                                           "tests/output/output.rcp"));

}  // namespace
