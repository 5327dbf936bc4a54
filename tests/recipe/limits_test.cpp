// Where a written recipe cannot show what the original showed: the model
// reads back the same, but two spellings of the dialect that the model
// holds as one show differently.  These tests pin down each case, so that
// a change that removes or widens one is seen.
#include <gtest/gtest.h>

#include <string>

#include "recipe/recipe_reader.h"
#include "recipe/recipe_writer.h"
#include "tests/recipe/model_dump.h"

namespace {

// Reads text, writes it, reads it again; the written text.
std::string rewritten(const std::string& text, TextEncoding encoding) {
  const std::optional<Recipe> first = readRecipe(text, encoding);
  EXPECT_TRUE(first);
  const std::string written = writeRecipe(*first, {encoding, LineEnd::Lf});
  const std::optional<Recipe> second = readRecipe(written, encoding);
  EXPECT_TRUE(second);
  EXPECT_EQ(dump(*first), dump(*second));
  return written;
}

TEST(Limits, AUtf8EmDashOrThreeQuartersWrittenAsEscapeComesBackAsItself) {
  // "\(em" shows " - ", the character itself "--"; "\(34" shows "3/4" where
  // the character shows " 3/4 ".  Both are U+2014 (U+00BE) in the model,
  // and a UTF-8 file gets the character.
  EXPECT_EQ(rewritten(".RH a\nx\\(emy \\(34\n", TextEncoding::Utf8),
            ".RH a\nx\u2014y \u00BE\n");
  // In code page 437 the escape is the only spelling, and comes back.
  EXPECT_EQ(rewritten(".RH a\nx\\(emy \\(34\n", TextEncoding::Cp437),
            ".RH a\nx\\(emy \\(34\n");
}

TEST(Limits, AFontEscapeBetweenFieldsMovesIntoTheNextField) {
  // On screen and on the printer the escape's sequence stands between the
  // fields and is taken for a field of its own; in the text style it is
  // nothing.  The model follows the text style; written inside the next
  // field, every style reads the line as the text style did.
  EXPECT_EQ(
      rewritten(".RH a\n.IG \"1\"\\fB \"x\" \"2\"\n", TextEncoding::Cp437),
      ".RH a\n.IG \"1\" \"\\fBx\" \"2\"\n");
}

TEST(Limits, AFieldEndedByTwoApostrophesIsWrittenWithADoubleQuote) {
  // The rendering ends the field at the pair; the layout's measuring does
  // not, and measures the ingredient's row by the longer field.  The
  // model follows the rendering, so the written line measures otherwise:
  // a note that joined the row may fall differently.
  EXPECT_EQ(rewritten(".RH a\n.IG \"1\" \"9'' pan\" \"23 cm\"\n",
                      TextEncoding::Cp437),
            ".RH a\n.IG \"1\" \"9\" pan\" \"23 cm\"\n");
}

}  // namespace
