// Rendering of each macro in imperial and metric, the attribute sequences of
// styles 0-3, and rows that start in a font.
#include "format/render.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collection/collection_file.h"
#include "collection/display_lines.h"
#include "format/attributes.h"
#include "format/layout.h"
#include "tests/format/format_support.h"
#include "tests/support/harness.h"

namespace {

using Rows = std::vector<std::string>;

// Each test starts and ends with a state reset, because collection and printer sequences live in
// state shared between tests. Within one test nothing resets between calls of rowsOf, so a printer
// sequence set there stays in force for the calls after it.
class Render : public ::testing::Test {
 protected:
  void SetUp() override { resetTestState(); }
  void TearDown() override { resetTestState(); }

  // Puts a header line in front of the body, so that the body becomes recipe 0, and renders that
  // recipe. The header is not among the rows returned. A test may call this repeatedly: each load
  // takes the place of the one before, and index 0 then means the new body.
  Rows rowsOf(const std::string& body, int style, int metric) {
    loadCollectionText(".RH a b c d\n" + body);
    return renderRecipe(0, style, metric);
  }
};

// One body with the exact rows expected of it. The whole vector is compared, so blank rows count:
// a heading such as .PH is listed as "" and then its text.
struct RenderCase {
  const char* body;
  int style;
  // 0 takes the imperial field, 1 the metric one. In the table, .IG and .IH fall back to the
  // imperial field when the metric one is missing, and .IG also when it is empty. An empty metric
  // field of .AB stays empty: "1 cup" "" " of milk" gives " of milk".
  int metric;
  // Literals are split after an escape where the next character is a hex digit, since a hex escape
  // takes in all the digits that follow: "\x0F" joined to "flour" would be read as \x0Ff.
  Rows rows;
};

// Macro lines, each shown as the first (or only) line of its row.
const RenderCase Cases[] = {
    {".IG \"2 cups\" \"flour\" \"500 g\"\n",
     0,
     0,
     {"    2 cups          flour"}},
    {".IG \"2 cups\" \"flour\" \"500 g\"\n",
     0,
     1,
     {"    500 g           flour"}},
    {".IG \"2 cups\" \"flour\"\n", 0, 1, {"    2 cups          flour"}},
    {".IG \"2 cups\" \"flour\" \"\"\n", 0, 1, {"    2 cups          flour"}},
    {".IG \"2 cups\" \"flour\" \"500 g\"\n",
     2,
     0,
     {"    2 cups          \x1B\x0F"
      "flour\x1B\x07"}},
    {".IG \"a very long amount text\" \"x\"\n",
     0,
     0,
     {"    a very long amoux"}},
    {".IH \"Serves 4\"\n", 0, 0, {"", "INGREDIENTS (Serves 4)"}},
    {".IH \"Serves 4\"\n", 0, 1, {"", "INGREDIENTS (Serves 4)"}},
    {".IH \"Serves 4\" \"4 portions\"\n",
     0,
     1,
     {"", "INGREDIENTS (4 portions)"}},
    {".IH \"Serves 4\" \"4 portions\"\n", 0, 0, {"", "INGREDIENTS (Serves 4)"}},
    {".IH\n", 0, 1, {"", "INGREDIENTS"}},
    {".IH \"Serves 4\"\n",
     2,
     0,
     {"", "\x1B\x0EINGREDIENTS\x1B\x07 (Serves 4)"}},
    {".IH \"Serves 4\"\n",
     1,
     0,
     {"", "\x1B\x09INGREDIENTS\x1B\x07 (Serves 4)"}},
    {".TE 350 175 \" oven\"\n",
     0,
     0,
     {"350\xF8"
      "F oven"}},
    {".TE 350 175 \" oven\"\n",
     0,
     1,
     {"175\xF8"
      "C oven"}},
    {".AB \"1 cup\" \"\" \" of milk\"\n", 0, 1, {" of milk"}},
    {".AB \"1 cup\" \"\" \" of milk\"\n", 0, 0, {"1 cup of milk"}},
    {".AB \"1 cup\" \"250 ml\" \" of milk\"\n", 0, 1, {"250 ml of milk"}},
    {"Add\n.AB \"1 cup\" \"250 ml\" \" milk\"\nslowly.\n",
     0,
     0,
     {"Add 1 cup milk slowly."}},
    {"Heat to\n.TE 350 175 \"\"\nfor\n.B ten\nminutes.\n",
     0,
     1,
     {"Heat to 175\xF8"
      "C for ten minutes."}},
    {".SK 12\nMix.\n", 0, 0, {"12) Mix."}},
    {".SK 1\nMix.\n", 0, 0, {"1)  Mix."}},
    {".SK 1234\nMix.\n", 0, 0, {"123 Mix."}},
    {".SK 12\nMix.\n",
     2,
     0,
     {"\x1B\x0B"
      "12)\x1B\x07 Mix."}},
    {".B bold\n.I italic\n.SM small\n",
     2,
     0,
     {"\x1B\x0F"
      "bold\x1B\x07 \x1B\x09italic\x1B\x07 \x1B\x06small\x1B\x07"}},
    {".B bold\n.I italic\n.SM small\n",
     1,
     0,
     {"\x1B\x0F"
      "bold\x1B\x07 \x1B\x0Fitalic\x1B\x07 \x1B\x01small\x1B\x07"}},
    {".B bold\n.I italic\n.SM small\n", 0, 0, {"bold italic small"}},
    {".NX\n", 0, 0, {"", "NOTES"}},
    {".NX \"-ish\"\n", 0, 0, {"", "NOTES-ish"}},
    {".PH\n", 0, 0, {"", "PROCEDURE"}},
    {".PH \"(for 4)\"\n", 0, 0, {"", "PROCEDURE (for 4)"}},
    {".PH\n", 2, 0, {"", "\x1B\x0EPROCEDURE\x1B\x07"}},
    {".RZ \"TITLE\" \"Sub title\"\n", 0, 0, {"TITLE  Sub title", ""}},
    {".RZ \"TITLE\" \"Sub title\"\n",
     2,
     0,
     {"\x1B\x0CTITLE  Sub title\x1B\x07", ""}},
    {".SH RATING\n", 0, 0, {"", "RATING"}},
    {".SH \"TWO WORDS\" more\n", 0, 0, {"", "TWO WORDS"}},
    {".SH the rest of the line\n", 0, 0, {"", "the rest of the line"}},
    {".SH ab\n", 0, 0, {"", "ab"}},
    {".SH\n", 0, 0, {"", ""}},
    {".SH SERVING\n", 2, 0, {"", "\x1B\x0ESERVING\x1B\x07"}},
    {".WR\nA. Cook\n", 0, 0, {"", "CONTRIBUTOR", "A. Cook"}},
    {".WR\n",
     1,
     0,
     {"",
      "\x1B\x09"
      "CONTRIBUTOR\x1B\x07"}},
    {".IP \"(a)\"\ntext\n", 0, 0, {"    (a)", "text"}},
    {"a\n.br\n.fi\n.nf\n.PP\n.KY k\n.PD 0\nb\n", 0, 0, {"a", "b"}},
    // Apostrophe pairs turn into a double quote before fields are taken.
    {".B \"say ''hi''\"\n", 0, 0, {"say "}},
    {".ce\n.sp 2\n", 0, 0, {".ce .sp 2"}},
};

TEST_F(Render, MacrosInEveryStyleAndUnit) {
  for (const RenderCase& c : Cases) {
    // A mismatch does not end the loop, so one run reports all failing cases; the message tells
    // them apart by body, style and metric.
    EXPECT_EQ(rowsOf(c.body, c.style, c.metric), c.rows)
        << c.body << " style " << c.style << " metric " << c.metric;
  }
}

TEST_F(Render, RowsStartingInAFont) {
  const std::string body = "\\fBbold opens\n.br\nstill bold\\fI\n.br\nboth\n";
  EXPECT_EQ(rowsOf(body, 0, 0), (Rows{"bold opens", "still bold", "both"}));
  // A font left open carries over a .br, and the next row sends its sequence again at the start.
  // \fI adds to bold here instead of replacing it, so the third row opens with Bold and then
  // Italic. No Normal is sent at the end of a row whose font is still open.
  EXPECT_EQ(rowsOf(body, 2, 0), (Rows{"\x1B\x0F"
                                      "bold opens",
                                      "\x1B\x0Fstill bold\x1B\x09",
                                      "\x1B\x0F\x1B\x09"
                                      "both"}));
  // Indent first, then the font.
  EXPECT_EQ(rowsOf(".IG 1 egg\n\\fBwhole\n.br\nnext\n", 2, 0),
            (Rows{"    1               \x1B\x0F"
                  "egg\x1B\x07 \x1B\x0Fwhole",
                  std::string(20, ' ') + "\x1B\x0Fnext"}));
}

// In the first case 4 of indent, 2 of Bold, 6 of "2 cups" and 8 spaces make 20. In the second, 4 +
// 2 + 13 digits make 19; the two bytes of Normal would not fit in the one left, so a space fills
// it.
TEST_F(Render, IngredientColumnCountsEveryByteOfTheRow) {
  // The row starts bold: the Bold sequence is part of the 20 bytes.
  EXPECT_EQ(rowsOf("\\fBx\n.IG \"2 cups\" \"flour\"\n", 2, 0),
            (Rows{"\x1B\x0Fx",
                  "    \x1B\x0F"
                  "2 cups        \x1B\x0F"
                  "flour\x1B\x07"}));
  // A cut never leaves half of an attribute pair behind.
  EXPECT_EQ(rowsOf(".IG \"\\fB1234567890123\\fR4\" \"x\"\n", 2, 0),
            (Rows{"    \x1B\x0F"
                  "1234567890123 \x1B\x0Fx\x1B\x07"}));
}

TEST_F(Render, StylesZeroToThree) {
  const std::string body =
      ".RZ \"SOUP\" \"hot\"\n.SH NOTES\n\\fIgently\\fR simmered\n.SK 1\n"
      "Stir.\n";
  // The two blank rows are the one after the .RZ title and the one before the .SH heading; they
  // are not merged.
  EXPECT_EQ(rowsOf(body, 0, 0), (Rows{"SOUP  hot", "", "", "NOTES",
                                      "gently simmered", "1)  Stir."}));
  // Style 1 uses the same sequence, 0F, for title, italic and step number, where style 2 has one
  // for each. The step's attribute covers the padded "1) ", not just the digits.
  EXPECT_EQ(rowsOf(body, 1, 0),
            (Rows{"\x1B\x0FSOUP  hot\x1B\x07", "", "", "\x1B\x09NOTES\x1B\x07",
                  "\x1B\x0Fgently\x1B\x07 simmered",
                  "\x1B\x0F"
                  "1) \x1B\x07 Stir."}));
  EXPECT_EQ(rowsOf(body, 2, 0),
            (Rows{"\x1B\x0CSOUP  hot\x1B\x07", "", "", "\x1B\x0ENOTES\x1B\x07",
                  "\x1B\x09gently\x1B\x07 simmered",
                  "\x1B\x0B"
                  "1) \x1B\x07 Stir."}));
  // Printing without a printer description: no sequences at all.
  EXPECT_EQ(rowsOf(body, 3, 0), rowsOf(body, 0, 0));
  // Indexed by attribute kind, so the order must match the kinds' numeric values. Distinct
  // printable names make a wrong kind show up in the rows. They are set after the comparison
  // above, which needs style 3 without sequences.
  const char* names[8] = {"<N>", "<B>", "<I>", "<H>",
                          "<T>", "<X>", "<S>", "<M>"};
  for (int kind = 0; kind < 8; ++kind) setPrinterSequence(kind, names[kind]);
  EXPECT_EQ(rowsOf(body, 3, 0),
            (Rows{"<T>SOUP  hot<N>", "", "", "<H>NOTES<N>",
                  "<I>gently<N> simmered", "<S>1) <N> Stir."}));
}

// Ten words of 99 + 1 + 99 bytes and nine spaces between them come to 1999 bytes, yet only 19
// visible cells, so the layout must keep them in one row.
TEST_F(Render, LongPrinterSequencesAreNeverCut) {
  setPrinterSequence(AttributeKind::Bold, std::string(99, 'B'));
  setPrinterSequence(AttributeKind::Normal, std::string(99, 'N'));
  std::string line;
  for (int i = 0; i < 10; ++i) line += "\\fBw\\fR ";
  Rows rows = rowsOf(line + "\n", 3, 0);
  std::string expected;
  for (int i = 0; i < 10; ++i) {
    if (i > 0) expected += ' ';
    expected += std::string(99, 'B') + "w" + std::string(99, 'N');
  }
  // Stops the test here if the count is wrong, as rows[0] is read next.
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0], expected);
  EXPECT_GT(rows[0].size(), 1980u);
}

// A screen row shows 80 cells: its rendering stops reading once it has
// them, and they are those of the whole rendering.  A row of text and a
// great many empty lines (a file that ends in zeros) is not read through.
TEST_F(Render, AScreenRowEndsWithItsCells) {
  struct Case {
    const char* name;
    // A std::string and not a char pointer, because one body holds NUL bytes, at which a C string
    // would end.
    std::string body;
    int style;
  } cases[] = {
      {"empty lines", "A paragraph.\n" + std::string(20000, '\n') + "end\n", 0},
      {"NUL lines", "Text\n" + std::string(600000, '\0') + "\nend\n", 0},
      {"ingredient and fonts",
       ".IG \"2 cups\" \"flour\" \"500 g\"\n\\fBsifted\\fR\n" +
           std::string(5000, '\n'),
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp runs once for the whole test, so each case has to clear the state left by the one
    // before.
    resetTestState();
    loadCollectionText(".RH a b c d\n" + c.body);
    layoutRows(0);
    const DisplayLineTableState& table = testCollection().rows;
    LineReader& file = testCollection().file;
    int32_t longest = 0;
    // Finds the row that took in the long run of empty lines, by its line count; on a tie the
    // earlier row stays.
    for (int32_t i = 1; i < table.displayLineCount; ++i)
      if (table.rows[i].lineCount > table.rows[longest].lineCount) longest = i;
    // Makes sure the case has such a row. With a short one, stopping early would save next to
    // nothing and the offset check would mean little.
    ASSERT_GT(table.rows[longest].lineCount, 300u);
    RenderOptions whole{OutputStyle(c.style), false};
    RenderOptions screen = whole;
    screen.shownCells = 80;
    std::string full, shown;
    renderDisplayLine(file, table, longest, whole, full);
    // Taken before the second rendering, which moves the same reader. The offset tells how far
    // into the file a rendering read.
    const int64_t fullEnd = file.offset();
    renderDisplayLine(file, table, longest, screen, shown);
    const int64_t shownEnd = file.offset();
    // The first 80 cells agree, and far less of the file was read.
    auto cells = [](const std::string& row) {
      std::string visible;
      for (size_t i = 0; i < row.size() && visible.size() < 80; ++i) {
        // An attribute is ESC and one more byte, neither of which takes a cell, so both are
        // skipped.
        if (row[i] == '\x1B')
          ++i;
        else
          visible += row[i];
      }
      return visible;
    };
    EXPECT_EQ(cells(shown), cells(full));
    // Compares bytes, sequences included: the short rendering must be a plain prefix of the full
    // one, with nothing added where it stops. The cell check before it is still needed, as a
    // prefix that stopped too early would pass this one.
    EXPECT_EQ(shown, full.substr(0, shown.size()));
    EXPECT_LT(shownEnd, fullEnd / 4);
  }
}

TEST_F(Render, OutOfRangeRowsRenderEmpty) {
  // Called for its effect: it leaves a table laid out from one line of text, for which 5 and -1
  // both lie outside.
  rowsOf("text\n", 0, 0);
  std::string row = "left over";
  renderDisplayLine(testCollection().file, testCollection().rows, 5,
                    RenderOptions{}, row);
  EXPECT_EQ(row, "");
  // Filled again, since the first call emptied it; old text in the string shows that the call
  // clears it and does not just return.
  row = "left over";
  renderDisplayLine(testCollection().file, testCollection().rows, -1,
                    RenderOptions{}, row);
  EXPECT_EQ(row, "");
}

}  // namespace
