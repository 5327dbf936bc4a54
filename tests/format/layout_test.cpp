// Shapes of laid-out recipes: which rows a recipe gives, their indents, cuts
// and font states, the blank rows, the header on row 0 and the table.
#include "format/layout.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "collection/allocator.h"
#include "collection/collection_file.h"
#include "collection/recipe_index.h"
#include "console/keyboard.h"
#include "console/video.h"
#include "screen/recipe_header.h"
#include "screen/screen_attributes.h"
#include "tests/format/format_support.h"
#include "tests/support/harness.h"

namespace {

class Layout : public ::testing::Test {
 protected:
  void SetUp() override { resetTestState(); }
  void TearDown() override { resetTestState(); }

  // Lays out the first recipe of ".RH" + body and renders it in style 0.
  std::vector<std::string> rowsOf(const std::string& body) {
    loadCollectionText(".RH GROUP name CODES \"1 Jan 90\"\n" + body);
    return renderRecipe(0);
  }
  std::vector<DisplayLine> table() {
    return std::vector<DisplayLine>(
        testCollection().rows.rows,
        testCollection().rows.rows + testCollection().rows.displayLineCount);
  }
  std::vector<int> indents() {
    std::vector<int> v;
    for (const DisplayLine& row : table()) v.push_back(row.indent);
    return v;
  }
};

using Rows = std::vector<std::string>;

// "w000 w001 ...": each word "w" and its number of at least three digits.
std::string words(int first, int count) {
  std::string text;
  for (int i = first; i < first + count; ++i) {
    if (!text.empty()) text += ' ';
    std::string number = std::to_string(i);
    text += 'w';
    text.append(number.size() < 3 ? 3 - number.size() : 0, '0');
    text += number;
  }
  return text;
}

TEST_F(Layout, TitleIngredientsProcedureAndAParagraph) {
  // Six source lines of eleven four-letter words: 329 columns of text.
  std::string paragraph;
  for (int line = 0; line < 6; ++line) paragraph += words(line * 11, 11) + "\n";
  Rows rows = rowsOf(
      ".RZ \"TITLE\" \"Subtitle\"\n"
      ".IH \"Serves 4\"\n"
      ".IG \"2 cups\" \"flour\" \"500 g\"\n"
      ".IG \"1 tsp\" \"salt\" \"5 g\"\n"
      ".IG \"3\" \"eggs\"\n"
      ".PH\n" +
      paragraph);
  Rows expected = {
      "TITLE  Subtitle",
      "",
      "",
      "INGREDIENTS (Serves 4)",
      "    2 cups          flour",
      "    1 tsp           salt",
      "    3               eggs",
      "",
      "PROCEDURE",
      // 54 columns of line 1, the joining blank, then line 2 cut after the
      // blank at column 79 (index 24 of line 2).
      words(0, 11) + " " + words(11, 5) + " ",
      // The rest of line 2 (29), line 3 whole (55 -> 84 > 80): cut after
      // the blank that ends at column 79.
      words(16, 6) + " " + words(22, 10) + " ",
      words(32, 1) + " " + words(33, 11) + " " + words(44, 4) + " ",
      words(48, 7) + " " + words(55, 9) + " ",
      words(64, 2),
  };
  EXPECT_EQ(rows, expected);
  EXPECT_EQ(indents(),
            (std::vector<int>{0, 0, 0, 0, 4, 4, 4, 20, 0, 0, 0, 0, 0, 0}));
  for (size_t i = 9; i < rows.size(); ++i) EXPECT_LE(rows[i].size(), 80u);
  std::vector<DisplayLine> t = table();
  EXPECT_EQ(t[1].lineCount, 0u);  // blank rows
  EXPECT_EQ(t[2].lineCount, 0u);
  EXPECT_EQ(t[7].lineCount, 0u);
  EXPECT_EQ(t[9].lineCount, 2u);
  EXPECT_EQ(t[9].splitColumn, 25);
  EXPECT_EQ(t[13].splitColumn, 255);  // the last line, whole
}

TEST_F(Layout, HeaderOnRowZeroInTheTitleAttribute) {
  ScreenAttributes.titleAttribute = 0xE0;
  loadCollectionText(
      ".RH MOD.RECIPES-SOURCE  ADVOKAAT L \"3 Nov 87\" 1988\n"
      ".RZ \"ADVOKAAT\" \"Egg-cognac\"\n"
      ".RH SECOND next X y\n");
  layoutRows(0);
  // The doubled blank of the line is single in the measured line.
  std::string header = std::string("ADVOKAAT        ") + "L         " +
                       "MOD.RECIPES-SOURCE" + std::string(25, ' ') +
                       "3 Nov 87 ";
  ASSERT_EQ(header.size(), 78u);
  EXPECT_EQ(headerOnScreen(), header);
  uint8_t ch = 0, attr = 0;
  scr_read_cell(1, 0, &ch, &attr, 0, 0);
  EXPECT_EQ(attr, 0xE0);
  scr_read_cell(78, 0, &ch, &attr, 0, 0);
  EXPECT_EQ(attr, 0xE0);
  scr_read_cell(0, 0, &ch, &attr, 0, 0);
  EXPECT_NE(attr, 0xE0);
  EXPECT_EQ(testCollection().rows.displayLineCount, 2);  // title and blank
}

TEST_F(Layout, HeaderLineFieldsCutOrPadded) {
  char out[79];
  buildHeaderLine(
      ".RH \"a group that is much longer than forty-three characters\" "
      "averyveryverylongname CODESCODESCODES \"12 December 1990\"\r\n",
      out);
  EXPECT_EQ(std::string(out),
            std::string("averyveryverylon") + "CODESCODES" +
                "a group that is much longer than forty-thre" + "12 Decemb");
  buildHeaderLine(".RH", out);
  EXPECT_EQ(std::string(out), std::string(78, ' '));
  char text[16] = "abc";
  padOrCut(text, 6, '.');
  EXPECT_STREQ(text, "abc...");
  padOrCut(text, 2, '.');
  EXPECT_STREQ(text, "ab");
}

TEST_F(Layout, ParagraphAfterAnIngredientJoinsItsRow) {
  Rows rows = rowsOf(
      ".IG \"1 cup\" \"sugar\"\n"
      "or honey, if you like it better, warmed until it runs and stirred\n"
      "into the rest of the batter at the very end\n");
  Rows expected = {
      "    1 cup           sugar or honey, if you like it better, warmed "
      "until it runs ",
      std::string(20, ' ') +
          "and stirred into the rest of the batter at "
          "the very end",
  };
  EXPECT_EQ(rows, expected);
  EXPECT_EQ(indents(), (std::vector<int>{4, 20}));
}

TEST_F(Layout, StepsNumberTheirRowAndIndentTheRest) {
  Rows rows = rowsOf(
      ".SK 1\n"
      "Mix the flour with the salt and the sugar in a large bowl, then make a "
      "well and\n"
      "in the middle.\n"
      ".SK 12\n"
      "Bake.\n");
  Rows expected = {
      "1)  Mix the flour with the salt and the sugar in a large bowl, then "
      "make a well ",
      "    and in the middle.",
      "12) Bake.",
  };
  EXPECT_EQ(rows, expected);
  EXPECT_EQ(indents(), (std::vector<int>{0, 4, 0}));
}

TEST_F(Layout, WordsWiderThanARow) {
  std::string word(90, 'x');
  Rows rows =
      rowsOf(".PP\nshort text\n" + word + "\nmore\n.PP\n" + word + "\n");
  EXPECT_EQ(rows, (Rows{"short text", word, "more", word}));
  // A 450-character line arrives as pieces of 199, 199 and 52 columns, each
  // a row of its own.
  std::string longLine(450, 'y');
  rows = rowsOf(longLine + "\n");
  EXPECT_EQ(rows, (Rows{std::string(199, 'y'), std::string(199, 'y'),
                        std::string(52, 'y')}));
  std::vector<DisplayLine> t = table();
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[1].fileOffset - t[0].fileOffset, 199);
  EXPECT_EQ(t[2].fileOffset - t[1].fileOffset, 199);
}

TEST_F(Layout, BlankRowsComeOnlyFromTheirMacros) {
  Rows rows = rowsOf(
      "one\n"
      "\n"
      "\n"
      "two\n"
      ".PD 3\n"
      "three\n"
      ".PD\n"
      "four\n"
      ".PD x\n"
      ".PD -2\n"
      ".PD \"2 rows\"\n"
      "five\n");
  // "PD" is a break: it ends the row before it, with or without a count.
  EXPECT_EQ(rows,
            (Rows{"one   two", "", "", "", "three", "four", "", "", "five"}));
  // The empty lines stay inside the row and render as joining blanks.
  EXPECT_EQ(table()[0].lineCount, 4u);
}

class LayoutOnScreen : public ScreenTest {};

TEST_F(LayoutOnScreen, HugeBlankRowCountRunsOutOfMemory) {
  // The count is clamped to the largest int; growing the table by that many
  // rows meets the memory budget like any other growth, with the site of
  // the extra rows.
  loadCollectionText(".RH a b c d\n.PD 99999999999999999999\ntext\n");
  testIndex().currentRecipe = 0;
  script().key(Key::Enter);
  EXPECT_EQ(runUntilEnd([] { layoutRecipeOnScreen(testCollection(), 0); }), 1);
  EXPECT_EQ(AllocationBudget.failedSite, AllocationSite::ExtraDisplayRow);
}

TEST_F(Layout, RelativeIndents) {
  Rows rows = rowsOf(
      ".RS\n.RS\neight\n.RE\nfour\n.RE\nstill four\n.RS\n.RE\n.RE\nfour "
      "again\n");
  EXPECT_EQ(indents(), (std::vector<int>{8, 4, 4, 4}));
  loadCollectionText(".RH a b c d\n.RE\nzero\n");
  layoutRows(0);
  EXPECT_EQ(indents(), (std::vector<int>{0}));
  loadCollectionText(".RH a b c d\n.RS\n.IP \"(a)\"\nlabelled\n");
  rows = renderRecipe(0);
  EXPECT_EQ(rows, (Rows{"        (a)", "    labelled"}));
}

TEST_F(Layout, RatingSectionStartsARowForEveryItalicLine) {
  Rows rows = rowsOf(
      ".I Outside:\n"
      "the rating section\n"
      ".I joins.\n"
      ".SH RATING\n"
      ".I Difficulty:\n"
      "easy.\n"
      ".I Time:\n"
      "5 minutes.\n"
      ".I Precision:\n"
      ".I Taste:\n");
  EXPECT_EQ(rows, (Rows{"Outside: the rating section joins.", "", "RATING",
                        "Difficulty: easy.", "Time: 5 minutes.",
                        "Precision:", "Taste:"}));
}

TEST_F(Layout, TheNextHeaderEndsTheRecipe) {
  loadCollectionText(
      ".RH a one c d\ntext of one\n.PP\n"
      ".RH a two c d\ntext of two\n.KY word\n"
      ".RH a three c d\nlast line without an end");
  ASSERT_EQ(testIndex().recipeCount, 3);
  EXPECT_EQ(renderRecipe(0), (Rows{"text of one"}));
  EXPECT_EQ(renderRecipe(1), (Rows{"text of two"}));
  EXPECT_EQ(renderRecipe(2), (Rows{"last line without an end"}));
  EXPECT_EQ(table()[0].splitColumn, 255);
  EXPECT_EQ(table()[0].lineCount, 1u);
  EXPECT_EQ(headerOnScreen().substr(0, 16), "three           ");
}

TEST_F(Layout, KeywordLineInsideARowEndsIt) {
  Rows rows = rowsOf("before\n.KY cake\nafter\n");
  EXPECT_EQ(rows, (Rows{"before", "after"}));
}

TEST_F(Layout, NoFillLastsUntilTheNextBreak) {
  Rows rows = rowsOf(
      ".nf\none\ntwo\n.br\nthree\nfour\n.WR\nSome One\nsome@where\n.PP\n"
      "filled\nagain\n");
  EXPECT_EQ(rows, (Rows{"one", "two", "three four", "", "CONTRIBUTOR",
                        "Some One", "some@where", "filled again"}));
}

TEST_F(Layout, ARowMayGatherMoreThan255Lines) {
  // Empty lines inside a paragraph stay in its row, each adding its
  // joining blank when rendered.
  Rows rows = rowsOf("first\n" + std::string(300, '\n') + "last\n");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(table()[0].lineCount, 302u);
  EXPECT_EQ(rows[0], "first" + std::string(301, ' ') + "last");
}

TEST_F(Layout, ANulByteEndsTheTextOfItsLine) {
  Rows rows = rowsOf(std::string("text\0hidden words\nmore\n", 23));
  EXPECT_EQ(rows, (Rows{"text more"}));
}

TEST_F(Layout, ARowEndsAtColumn79Or80) {
  std::string seventyNine(79, 'a');
  Rows rows = rowsOf(seventyNine + "\nnext\n");
  EXPECT_EQ(rows, (Rows{seventyNine, "next"}));
}

TEST_F(Layout, ACutLineKeepsItsFontsAcrossRows) {
  // Bold opens in the middle of a line that is cut before it closes: the
  // rest starts bold; the row after the close starts roman.
  std::string line = "\\fB" + words(0, 15) + " " + words(100, 3) + "\\fR end";
  loadCollectionText(".RH a b c d\n" + line + "\n.br\nafter\n");
  Rows rows = renderRecipe(0, 2);
  std::vector<DisplayLine> t = table();
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[0].fontFlags, 0);
  EXPECT_EQ(t[1].fontFlags, 2);
  EXPECT_EQ(t[2].fontFlags, 0);
  // Cut after the blank at column 79: the escape and 80 columns.
  EXPECT_EQ(rows[0], "\x1B\x0F" + words(0, 15) + " " + words(100, 1) + " ");
  EXPECT_EQ(rows[1], "\x1B\x0F" + words(101, 2) + "\x1B\x07 end");
  EXPECT_EQ(rows[2], "after");
  EXPECT_EQ(t[1].fileOffset - t[0].fileOffset, 3 + 80);
  EXPECT_EQ(t[0].splitColumn, 3 + 80);
}

TEST_F(Layout, ALineGivenBackTakesItsFontsAlong) {
  // In no-fill mode the second line is given back to the next row; its
  // bold escape counts for that row only.
  loadCollectionText(".RH a b c d\n.nf\nfirst\n\\fBsecond\nthird\n");
  Rows rows = renderRecipe(0, 2);
  std::vector<DisplayLine> t = table();
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[1].fontFlags, 0);
  EXPECT_EQ(t[2].fontFlags, 2);
  EXPECT_EQ(rows, (Rows{"first",
                        "\x1B\x0F"
                        "second",
                        "\x1B\x0F"
                        "third"}));
}

TEST_F(Layout, NeverCutsInsideAThreeQuarterEscape) {
  // After a digit, "\(34" measures as a blank and "(34"; that blank is not
  // a place to cut.
  std::string line = std::string(75, 'a') + " 1\\(34 cups";
  Rows rows = rowsOf(line + "\n");
  EXPECT_EQ(rows, (Rows{std::string(75, 'a') + " ", "1 3/4 cups"}));
}

TEST_F(Layout, DeselectedRecipeKeepsThePreviousTable) {
  loadCollectionText(".RH a b c d\none\n.RH a c c d\ntwo\nthree\n.br\nx\n");
  layoutRows(0);
  ASSERT_EQ(testCollection().rows.displayLineCount, 1);
  testIndex().selected[size_t(1)] = !testIndex().selected[size_t(1)];
  layoutRows(1);
  EXPECT_EQ(testCollection().rows.displayLineCount, 1);
  EXPECT_EQ(renderRows(0, 0), (Rows{"one"}));
}

TEST_F(Layout, TableGrowsToTheLargestRecipeAndNeverShrinks) {
  loadCollectionText(".RH a b c d\none\n.PD 5\n.RH a c c d\ntwo\n");
  EXPECT_EQ(testCollection().rows.capacity, 1);
  layoutRows(0);
  EXPECT_EQ(testCollection().rows.displayLineCount, 6);
  EXPECT_EQ(testCollection().rows.capacity, 6);
  layoutRows(1);
  EXPECT_EQ(testCollection().rows.displayLineCount, 1);
  EXPECT_EQ(testCollection().rows.capacity, 6);
}

// Recipes of random lines: text with escapes, doubled characters and tabs,
// long lines, macro lines and empty lines, in no-fill parts too.
std::string randomRecipes(unsigned seed) {
  const char* pieces[] = {"\\(12", "\\(34",  "\\(em", "\\-", "\\z\\(aae",
                          "\\fB",  "\\fI",   "\\fR",  "\\f", "''",
                          "``",    "  ",     "\t",    " ",   " ",
                          "word",  "longer", "1",     "x",   "\""};
  const char* macros[] = {".IG \"2 cups\" flour \"500 g\"",
                          ".SK 3",
                          ".PP",
                          ".I Time:",
                          ".B bold",
                          ".AB 1 2 \" x\"",
                          ".nf",
                          ".fi",
                          ".br",
                          ".RS",
                          ".RE",
                          ".SH RATING",
                          ".WR",
                          ".KY word",
                          ".PD 2",
                          ".IH 4",
                          ".TE 350 175 oven"};
  std::mt19937 random(seed);
  std::uniform_int_distribution<size_t> piece(0, std::size(pieces) - 1);
  std::uniform_int_distribution<size_t> macro(0, std::size(macros) - 1);
  std::uniform_int_distribution<int> percent(0, 99);
  std::string text;
  for (int recipe = 0; recipe < 40; ++recipe) {
    text += ".RH GROUP name CODES \"1 Jan 90\"\n.RZ \"TITLE\" \"sub\"\n";
    for (int line = 0; line < 40; ++line) {
      const int kind = percent(random);
      if (kind < 20) {
        text += macros[macro(random)];
      } else if (kind < 25) {
        text += percent(random) < 50 ? "" : "  \t";
      } else {
        // Half the text lines without escapes: words and single blanks.
        const bool plain = percent(random) < 50;
        const size_t length = kind < 30 ? 150 : size_t(percent(random));
        std::string words;
        while (words.size() < length) {
          words += plain ? (percent(random) < 30 ? " " : "word")
                         : pieces[piece(random)];
        }
        if (plain) words.erase(words.find_last_not_of(' ') + 1);
        text += words;
      }
      text += percent(random) < 20 ? "\r\n" : "\n";
    }
  }
  return text;
}

TEST_F(Layout, TheReadersWindowSizeChangesNoRow) {
  // Small windows put line ends and cuts across window edges, where the
  // layout reads lines again instead of reusing what it read.
  for (unsigned seed = 1; seed <= 3; ++seed) {
    const std::string text = randomRecipes(seed);
    std::vector<std::vector<DisplayLine>> tables[2];
    std::vector<Rows> rendered[2];
    const size_t windows[] = {0, 64};
    for (int w = 0; w < 2; ++w) {
      resetTestState();
      testCollection().file.windowCapacity = windows[w];
      loadCollectionText(text);
      for (int r = 0; r < testIndex().recipeCount; ++r) {
        rendered[w].push_back(renderRecipe(r, 2));
        tables[w].push_back(table());
      }
    }
    ASSERT_EQ(rendered[0].size(), 40u);
    for (size_t r = 0; r < tables[0].size(); ++r) {
      ASSERT_EQ(rendered[0][r], rendered[1][r]) << "seed " << seed << " " << r;
      ASSERT_EQ(tables[0][r].size(), tables[1][r].size());
      for (size_t i = 0; i < tables[0][r].size(); ++i) {
        const DisplayLine& a = tables[0][r][i];
        const DisplayLine& b = tables[1][r][i];
        EXPECT_TRUE(a.fileOffset == b.fileOffset &&
                    a.lineCount == b.lineCount && a.indent == b.indent &&
                    a.splitColumn == b.splitColumn &&
                    a.fontFlags == b.fontFlags)
            << "seed " << seed << " recipe " << r << " row " << i;
      }
    }
  }
}

}  // namespace
