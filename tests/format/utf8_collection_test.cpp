// UTF-8 collections: the kind of a file as the scan tells it, lines read as
// code page 437 cells at byte offsets of the file, the layout's columns and
// cuts, and the pieces of long lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collection/collection_file.h"
#include "collection/recipe_index.h"
#include "collection/utf8_cells.h"
#include "format/layout.h"
#include "format/render.h"
#include "tests/format/format_support.h"
#include "tests/support/harness.h"

namespace {

using Rows = std::vector<std::string>;

class Utf8Collection : public ScreenTest {};

// Recipes of a few lines, with e acute (UTF-8: C3 A9) in their titles.
std::string recipes(int n, const std::string& accent = "\xC3\xA9") {
  std::string text;
  for (int i = 0; i < n; ++i)
    text += ".RH \"Pur" + accent + "e " + std::to_string(i) + "\" puree" +
            std::to_string(i) + " V \"1 Jan 25\"\n.RZ \"Pur" + accent +
            "e\" \"\"\nA line of text.\n";
  return text;
}

TEST_F(Utf8Collection, TheScanTellsTheKindOfTheFile) {
  // One line with a Latin-1 byte two thirds of the way in.
  std::string broken = recipes(2000) + "Caf\xE9.\n" + recipes(1000);
  struct Case {
    const char* name;
    std::string text;
    bool utf8;
    int recipes;
  } cases[] = {
      {"ASCII only", ".RH a b c d\n.RZ \"Pancakes\" \"\"\n", false, 1},
      {"an e acute", recipes(1), true, 1},
      {"one invalid byte in a long UTF-8 file", broken, false, 3000},
      {"a byte-order mark", "\xEF\xBB\xBF" + std::string(".RH a b c d\n"), true,
       1},
      {"a sequence cut by the end", recipes(2) + "\xC3", false, 2},
      {"Latin-1", ".RH a b c d\n.RZ \"Caf\xE9\" \"\"\n", false, 1},
  };
  for (const Case& c : cases) {
    resetTestState();
    loadCollectionText(c.text);
    EXPECT_EQ(testCollection().file.utf8, c.utf8) << c.name;
    EXPECT_EQ(testIndex().recipeCount, c.recipes) << c.name;
  }
}

TEST_F(Utf8Collection, AByteOrderMarkIsNotShown) {
  loadCollectionText(
      "\xEF\xBB\xBF.RH \"Title\" name M \"1 Jan 25\"\n"
      ".RZ \"Caf\xC3\xA9\" \"\"\n");
  ASSERT_EQ(testIndex().recipeCount, 1);
  EXPECT_EQ(testIndex().start[0], 0);  // the line begins the file
  Rows rows = renderRecipe(0);
  EXPECT_EQ(headerOnScreen().substr(0, 16), "name            ");
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0], "Caf\x82  ");
}

// The same recipe written in UTF-8, in code page 437 and in ASCII: the
// ingredient names start in the same column, the text is cut at the same
// columns, and UTF-8 and code page 437 give the same cells.
TEST_F(Utf8Collection, ColumnsHoldAsForAnAsciiRecipe) {
  auto recipe = [](const std::string& e, const std::string& a) {
    std::string paragraph;
    for (int i = 0; i < 12; ++i)
      paragraph += "The cr" + e + "me fra" + a + "che goes in last, ";
    return ".RH \"Cr" + e + "me\" creme D \"1 Jan 25\"\n" + ".RZ \"Cr" + e +
           "me br" + a + "l" + e + "e\" \"a custard\"\n" +
           ".IH \"serves 4\"\n.IG \"1 cup\" \"cr" + e + "me fra" + a +
           "che\" \"250 ml\"\n.IG \"2\" \"eggs\"\n.PH\n" + paragraph + "\n";
  };
  // e grave and i circumflex: UTF-8, code page 437, ASCII.
  loadCollectionText(recipe("\xC3\xA8", "\xC3\xAE"));
  ASSERT_TRUE(testCollection().file.utf8);
  std::vector<DisplayLine> utf8Lines = layoutRows(0);
  Rows utf8 = renderRows(0, 0);
  std::string header = headerOnScreen();

  resetTestState();
  loadCollectionText(recipe("\x8A", "\x8C"));
  ASSERT_FALSE(testCollection().file.utf8);
  Rows cp437 = renderRecipe(0);
  EXPECT_EQ(utf8, cp437);
  EXPECT_EQ(header, headerOnScreen());

  resetTestState();
  loadCollectionText(recipe("e", "i"));
  Rows ascii = renderRecipe(0);
  ASSERT_EQ(utf8.size(), ascii.size());
  for (size_t i = 0; i < ascii.size(); ++i)
    EXPECT_EQ(utf8[i].size(), ascii[i].size()) << i << ": " << ascii[i];
  // The ingredient name at column 20.
  EXPECT_EQ(utf8[4].substr(0, 24), "    1 cup           cr\x8Am");

  // A batch output renders each row as it is laid out, from the cells the
  // reader holds: the same rows as rendering each alone from its offsets.
  resetTestState();
  loadCollectionText(recipe("\xC3\xA8", "\xC3\xAE"));
  std::string out;
  RowOutput batch;
  batch.out = &out;
  HeaderLineText shown;
  ASSERT_TRUE(
      layoutRecipe(testCollection(), 0, testCollection().rows, shown, &batch));
  std::string alone;
  for (const std::string& r : utf8) alone += r + "\r\n";
  EXPECT_EQ(out, alone);
  EXPECT_EQ(size_t(testCollection().rows.displayLineCount), utf8Lines.size());
}

// A character that code page 437 lacks takes the cells of its
// transliteration; a row is never cut inside them, nor inside a character.
TEST_F(Utf8Collection, TransliterationsAreNeverCut) {
  std::string paragraph;
  for (int i = 0; i < 30; ++i) paragraph += "x\xC2\xBE y\xE2\x80\x94z ";
  loadCollectionText(".RH a b c d\n" + paragraph + "\n");
  Rows rows = renderRecipe(0);
  std::string joined;
  for (const std::string& r : rows) {
    EXPECT_LE(r.size(), 81u) << r;
    joined += r;
  }
  // Every three-quarters stands whole: " 3/4 " and the dash "--".
  size_t pieces = 0;
  for (size_t at = joined.find("3/4"); at != std::string::npos;
       at = joined.find("3/4", at + 1))
    ++pieces;
  EXPECT_EQ(pieces, 30u);
  size_t dashes = 0;
  for (size_t at = joined.find("y--z"); at != std::string::npos;
       at = joined.find("y--z", at + 1))
    ++dashes;
  EXPECT_EQ(dashes, 30u);
}

// Pieces of long lines are at most 199 cells and never cut a character,
// and every reader of the file cuts the same ones: a ".RH" that a cut by
// bytes would make the start of a piece is no recipe here.
TEST_F(Utf8Collection, LongLinesArriveInPiecesOfCells) {
  std::string accents;
  for (int i = 0; i < 99; ++i) accents += "\xC3\xA9";  // 198 bytes
  loadCollectionText(".RH a b c d\n" + accents + "x.RH not a recipe\n" +
                     std::string(300, 'w') + "\n");
  EXPECT_TRUE(testCollection().file.utf8);
  EXPECT_EQ(testIndex().recipeCount, 1);
  testCollection().file.seek(0);
  std::vector<size_t> cells;
  for (;;) {
    const LineView line = testCollection().file.nextLine();
    if (line.length == 0) break;
    cells.push_back(line.length);
  }
  // The header; 99 + 1 + 16 cells and the line feed; 300 w in pieces.
  EXPECT_EQ(cells, (std::vector<size_t>{12, 117, 199, 102}));
}

// A piece that ends where a character's cells would not fit ends there for
// every reader, those that copy lines as well: the keyword at the end of a
// long .KY line is "by", not "by" and half of the dash's "--".
TEST_F(Utf8Collection, APieceCutBeforeACharacterStaysCut) {
  std::string keywords = ".KY ";
  while (keywords.size() < 196) keywords += "a ";
  // 198 cells, then a dash of two cells.
  keywords += "by\xE2\x80\x94z\n";
  loadCollectionText(".RH a b c d\n" + keywords);
  ASSERT_TRUE(testCollection().file.utf8);
  bool foundY = false;
  for (int16_t k = 0; k < testCollection().keywords.keywordCount; ++k) {
    const std::string text = testCollection().keywords.keywords[k].text;
    EXPECT_NE(text, "by-");
    foundY = foundY || text == "by";
  }
  EXPECT_TRUE(foundY);
}

}  // namespace
