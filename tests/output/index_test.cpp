// The pieces of an index line, the sort keys and their byte order.
#include "output/index.h"

#include <gtest/gtest.h>

#include <string>

#include "collection/collection_file.h"
#include "tests/output/output_support.h"

namespace {

// Checks how an index line is built from a recipe's .RH and .RZ lines, and how the keys that order
// such lines compare. The first test pins the cut, pad and blank rule on appendColumn alone; the
// fixture tests then look at whole lines from indexLine. Grouping and order are options in the
// program state, set there before a call. The last test loads a small collection, since
// indexSortKey takes a recipe number and not the text.
struct ColumnCase {
  const char* piece;
  int width;
  bool blank;
  const char* expected;
};

TEST(AppendColumn, CutsOrPadsThenAddsTheBlank) {
  const ColumnCase cases[] = {
      {"abc", 5, false, ">abc  "},     {"abc", 5, true, ">abc   "},
      {"abcdefg", 5, true, ">abcde "}, {"", 3, false, ">   "},
      {"abc", 3, false, ">abc"},       {"abc", 0, true, "> "},
  };
  for (const ColumnCase& c : cases) {
    // Starting from ">" shows that the column is appended and earlier text kept.
    std::string out = ">";
    appendColumn(out, c.piece, c.width, c.blank);
    EXPECT_EQ(out, c.expected) << c.piece << " " << c.width;
  }
}

class IndexLine : public OutputTest {};

TEST_F(IndexLine, ColumnsAndTheFileNameAfterTheLastSeparator) {
  const char* rh = ".RH OUT.TEST Pancakes BDV \"1 Jan 90\" 1990";
  const char* rz = ".RZ \"PANCAKES\" \"Thin ones\"";
  testCollection().name = "C:\\RECIPES\\PAN.RCP";
  // The recipe number counts from zero and is printed from one, in four digits: 6 gives 0007.
  EXPECT_EQ(indexLine(testProgram().output.index, 6, rh, rz,
                      indexFileName(testCollection().name)),
            "Pancakes       PAN.RCP      0007 BDV  PANCAKES" +
                std::string(30, ' ') + "  -Thin ones");
  testCollection().name = "/home/cook/lists/a-very-long-name.rcp";
  testProgram().output.index.groupBy = 1;
  testProgram().output.index.orderBy = 1;
  EXPECT_EQ(indexLine(testProgram().output.index, 6, rh, rz,
                      indexFileName(testCollection().name)),
            "   PANCAKES" + std::string(31, ' ') +
                "Pancakes       a-very-long- 0007 BDV   -Thin ones");
}

TEST_F(IndexLine, ANumberAboveFourDigitsKeepsAllItsDigitsAndItsBlank) {
  testCollection().name = std::string("X");
  std::string line = indexLine(testProgram().output.index, 12344,
                               ".RH A name C", ".RZ \"T\" \"S\"", "X");
  // Name and file name take 14 + 1 and 12 + 1 columns, so the number starts at 28; its fifth digit
  // moves the rest right by one.
  EXPECT_EQ(line.substr(0, 28), "name           X            ");
  EXPECT_EQ(line.substr(28, 11), "12345 C    ");
}

TEST_F(IndexLine, MissingFieldsAreBlankAndTheSubtitleIsNeverCut) {
  testCollection().name = std::string("X");
  std::string subtitle(150, 's');
  std::string line = indexLine(testProgram().output.index, 0, ".RH",
                               (".RZ \"T\" \"" + subtitle + "\"").c_str(), "X");
  EXPECT_EQ(line, std::string(14, ' ') + " X            0001      T" +
                      std::string(38, ' ') + " -" + subtitle);
}

TEST_F(IndexLine, KeysCompareAsUnsignedBytes) {
  // The literals break after \xE9 because the C that follows is a hex digit and would join the
  // escape.
  writeFile(dir, "keys.rcp",
            ".RH A \xE9"
            "clair D\n.RZ \"\xE9"
            "CLAIR\" \"\"\n"
            ".RH A zebra D\n.RZ \"ZEBRA\" \"\"\n"
            ".RH A Zebra D\n.RZ \"zebra\" \"\"\n");
  loadCollection(dir + "/keys.rcp", "keys.rcp");
  testProgram().output.index.orderBy = 2;
  // A reference, so key() sees the later change of orderBy.
  const IndexOptionsState& options = testProgram().output.index;
  const auto key = [&](int16_t r) {
    return indexSortKey(testCollection(), options, r);
  };
  const auto compareRecipes = [&](int16_t a, int16_t b) {
    return compareIndexKeys(key(a), key(b));
  };
  EXPECT_EQ(key(0),
            "\xE9"
            "clair");
  // As a signed char 0xE9 would be negative and sort before z (0x7A).
  EXPECT_GT(compareRecipes(0, 1), 0) << "0xE9 sorts after z";
  EXPECT_LT(compareRecipes(2, 1), 0) << "Z before z";
  EXPECT_EQ(compareRecipes(1, 1), 0);
  testProgram().output.index.orderBy = 1;
  EXPECT_EQ(key(2), "zebra");
  EXPECT_LT(compareRecipes(1, 2), 0) << "ZEBRA before zebra";
  EXPECT_GT(compareRecipes(0, 2), 0);
}

}  // namespace
