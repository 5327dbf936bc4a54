// Scaling by a factor and to a number of servings.
#include "kitchen/scaling.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/kitchen/describe.h"

namespace {

// Each text is read on its own, so the two tables fix both ends of the accepted range: 0.001 and
// 1000 pass, while 0.0001 and 1001 are refused. Blanks around a number are ignored.
TEST(ParseFactor, ReadsNumbersDecimalsAndFractions) {
  // The bytes C2 BD are the UTF-8 half sign. A mixed number such as "1 1/2" adds its whole part to
  // its fraction, giving 1.5.
  const std::pair<const char*, double> good[] = {
      {"2", 2},   {"0.5", 0.5},      {"3/2", 1.5},     {"1 1/2", 1.5},
      {" 4 ", 4}, {"\xC2\xBD", 0.5}, {"0.001", 0.001}, {"1000", 1000},
  };
  for (const auto& [text, value] : good) {
    const auto f = parseFactor(text);
    // This one stops the test, because the next line reads the value and may not do so on an empty
    // optional.
    ASSERT_TRUE(f.has_value()) << text;
    EXPECT_DOUBLE_EQ(*f, value) << text;
  }
  // A text must be a plain number from end to end: a unit, a stray x, a range, a number word or an
  // exponent makes it unreadable. Zero, negative numbers and division by zero give no factor
  // either.
  const char* bad[] = {"",    "0",   "-2",   "2x",     "x2",     "1/0",
                       "two", "2-3", "1001", "0.0001", "2 cups", "1e3"};
  for (const char* text : bad) {
    EXPECT_FALSE(parseFactor(text).has_value()) << text;
  }
}

// One row: the amount as a recipe writes it, the factor, and the text expected back. The test of
// unreadable amounts uses it too, with the same text at both ends.
struct ScaleCase {
  const char* text;
  double factor;
  const char* scaled;
};

// Checks the value and the choice of unit together, since the result moves to the unit that gives
// the simplest amount. 1/3 cup halved is 1/6 cup, or 16/6 Tbsp, written as 2 2/3 Tbsp. 5 Tbsp
// doubled is 10 of the 16 in a cup, so 5/8 cup, but 3 1/2 Tbsp doubled stays 7 Tbsp.
TEST(ScaleAmount, WritesScaledAmountsAsACookWrites) {
  // In these literals "\\(" is one backslash and a parenthesis, the start of a troff escape: \(12
  // is a half, \(34 three quarters and \- the dash of a range. Results that fit no cook's fraction
  // are rounded, so 1.1 cups doubled, 2.2, becomes 2 1/4. The ends of a range may carry different
  // units: 300g to 1kg halved is 150-500 g.
  const ScaleCase cases[] = {
      {"1 cup", 2, "2 cups"},
      {"\\(34 cup", 2, "1 1/2 cups"},
      {"1\\(12 tsp", 0.5, "3/4 tsp"},
      {"1/3 cup", 2, "2/3 cup"},
      {"1/3 cup", 0.5, "2 2/3 Tbsp"},
      {"2 Tbsp", 2, "1/4 cup"},
      {"1 Tbsp", 0.5, "1 1/2 tsp"},
      {"2 tsp", 1.5, "1 Tbsp"},
      {"5 Tbsp", 2, "5/8 cup"},
      {"7 Tbsp", 1, "7 Tbsp"},
      {"3\\(12 Tbsp", 2, "7 Tbsp"},
      {"2 cups", 2, "1 qt"},
      {"3 cups", 2, "1 1/2 qt"},
      {"1 qt", 0.5, "2 cups"},
      {"12 oz", 2, "1 1/2 lb"},
      {"1 lb", 0.5, "8 oz"},
      {"2 lbs", 1.5, "3 lb"},
      {"1/8 tsp", 0.5, "1/8 tsp"},  // 1/16 tsp: the least a cook writes
      {"1.1 cups", 2, "2 1/4 cups"},
      {"\\(12\\-\\(34 cup", 2, "1-1 1/2 cups"},
      {"2\\-3", 2, "4-6"},
      {"1 or 2", 1.5, "1 1/2-3"},
      {"2", 0.5, "1"},
      {"3", 0.5, "1 1/2"},
      {"1", 1.0 / 3, "1/3"},
      {"1 clove", 2, "2 cloves"},
      {"2 cloves", 0.5, "1 clove"},
      {"1 large", 3, "3 large"},
      {"1 glub", 2, "2 glub"},
      {"500 g", 2, "1 kg"},
      {"375 g", 1, "375 g"},
      {"250 g", 1.5, "375 g"},
      {"1.5 kg", 0.5, "750 g"},
      {"2.5 ml", 0.5, "1.25 ml"},
      {"5 ml", 1.0 / 3, "1.67 ml"},
      {"1 l", 0.5, "500 ml"},
      {"600 ml", 2, "1.2 l"},
      {"25 cl", 2, "50 cl"},
      {"300g\\-1kg", 0.5, "150-500 g"},
      {"1 inch", 2, "2 inches"},
      {"2.5 cm", 2, "5 cm"},
  };
  for (const ScaleCase& c : cases) {
    const ScaledAmount s = scaleAmount(c.text, c.factor, Spelling::Plain);
    EXPECT_EQ(s.text, c.scaled) << c.text << " x " << c.factor;
    // The rows with factor 1, "7 Tbsp" and "375 g", must report Unchanged even though they can be
    // read; the others must report Scaled.
    EXPECT_EQ(s.outcome,
              c.factor == 1 ? ScaleOutcome::Unchanged : ScaleOutcome::Scaled)
        << c.text;
  }
}

// The fractions in the result follow the spelling argument. 0xAB and 0xAC are the half and the
// quarter in code page 437, and C2 BE and C2 BD are three quarters and a half in UTF-8.
TEST(ScaleAmount, WritesTheSpellingAsked) {
  EXPECT_EQ(scaleAmount("\\(34 cup", 2, Spelling::Troff).text, "1\\(12 cups");
  EXPECT_EQ(scaleAmount("1\\-2 tsp", 0.5, Spelling::Troff).text,
            "\\(12\\-1 tsp");
  EXPECT_EQ(scaleAmount("\xC2\xBE cup", 2, Spelling::Utf8).text,
            "1\xC2\xBD cups");
  EXPECT_EQ(scaleAmount("\xAB cup", 0.5, Spelling::Cp437).text, "\xAC cup");
}

TEST(ScaleAmount, KeepsWhatItCannotReadAndNeverScalesTemperatures) {
  // These hold no amount that can be scaled, so the text comes back as it was and the outcome is
  // NotScaled, which lets a caller tell them from texts that were rightly left alone.
  const ScaleCase kept[] = {
      {"pinch", 2, "pinch"},
      {"to taste", 0.5, "to taste"},
      {"7+ oz", 2, "7+ oz"},
  };
  for (const ScaleCase& c : kept) {
    const ScaledAmount s = scaleAmount(c.text, c.factor, Spelling::Plain);
    EXPECT_EQ(s.text, c.scaled);
    EXPECT_EQ(s.outcome, ScaleOutcome::NotScaled) << c.text;
  }
  // Temperatures and blank texts report Unchanged instead, even at factor 2. The second literal is
  // split because C is a hex digit and would otherwise become part of the \xB0 escape.
  for (const char* same : {"350\\(deF",
                           "180 \xC2\xB0"
                           "C",
                           "", " "}) {
    const ScaledAmount s = scaleAmount(same, 2, Spelling::Plain);
    EXPECT_EQ(s.text, same);
    EXPECT_EQ(s.outcome, ScaleOutcome::Unchanged) << same;
  }
}

TEST(ScaleAmount, LeavesEverythingAtAFactorOutsideTheRange) {
  // NaN is in the list because every ordered comparison with it is false, so a range check written
  // as "too small or too large" would let it through.
  for (const double factor : {0.0, -2.0, 1e9, std::nan(""), HUGE_VAL}) {
    const ScaledAmount s = scaleAmount("2 cups", factor, Spelling::Plain);
    EXPECT_EQ(s.text, "2 cups") << factor;
    EXPECT_EQ(s.outcome, ScaleOutcome::Unchanged) << factor;
    EXPECT_EQ(scaleYield("Serves 4", factor, Spelling::Plain), "Serves 4");
  }
  // The range also holds for a factor worked out from servings: 1 to 5000 would need 5000, above
  // 1000, and 4000 to 1 would need 0.00025, below 0.001.
  EXPECT_FALSE(servingsFactor(*readYield("Serves 1"), 5000).has_value());
  EXPECT_FALSE(servingsFactor(*readYield("Serves 4000"), 1).has_value());
}

// At factor 1 the text is handed back byte for byte, not read and rewritten. Otherwise "2 lbs"
// would become "2 lb", the outer blanks could go, and the code page 437 half would turn into plain
// text. "pinch" is Unchanged here, not NotScaled.
TEST(ScaleAmount, FactorOneGivesEveryTextBack) {
  for (const char* text : {"1\\(12 cups", "2 lbs", "  3 Tbsp ", "\xAB cup",
                           "pinch", "1 cup+2 Tbsp", "7 Tbsp", ""}) {
    const ScaledAmount s = scaleAmount(text, 1, Spelling::Plain);
    EXPECT_EQ(s.text, text);
    EXPECT_EQ(s.outcome, ScaleOutcome::Unchanged);
  }
}

TEST(ReadYield, FindsTheCountOfAYieldText) {
  // The right column is the reading as describe() prints it: number or range, unit if there is
  // one, then the kind. In "1 9-inch pie" the count is 1 and the size is skipped, and in "Serves
  // 15-20, inebriates 6" the first count wins.
  const std::pair<const char*, const char*> cases[] = {
      {"Serves 4", "4 count"},
      {"serves 4\\-6", "4-6 count"},
      {"Serves 4 to 6", "4-6 count"},
      {"Serves 3 or 4", "3-4 count"},
      {"4 servings", "4 count"},
      {"Makes 2 dozen", "2 dozen count"},
      {"Makes 2\\(12 dozen", "2.5 dozen count"},
      {"3\\-4 dozen", "3-4 dozen count"},
      {"serves four", "4 count"},
      {"Serves four to six people", "4-6 count"},
      {"About fifty servings", "50 count"},
      {"1 9-inch pie", "1 count"},
      {"8\\-10 6-inch pancakes", "8-10 count"},
      {"3 1-pound loaves", "3 count"},
      {"Serves 15\\-20, inebriates 6", "15-20 count"},
      {"makes 4 cups", "4 cup volume"},
      {"Makes 2/3 cup of dip", "0.6667 cup volume"},
      {"3 lbs of fudge", "3 lb mass"},
      {"makes 1 liter", "1 l volume"},
  };
  for (const auto& [text, reading] : cases) {
    const auto y = readYield(text);
    // "none" matches no expected reading, so a text that gives no yield fails here with its own
    // message instead of being dereferenced.
    EXPECT_EQ(y ? describe(y->amount) : "none", reading) << text;
  }
  // A number alone is not enough, as "Crust #1" shows, nor is a vague word such as "many", and a
  // count of ten digits is refused.
  for (const char* none : {"", "Crust #1", "Makes a lot", "Serves many",
                           "Several dozen", "Serves 9999999999"}) {
    EXPECT_FALSE(readYield(none).has_value()) << none;
  }
  // The heading's imperial text first, its metric text when that has none.
  EXPECT_EQ(describe(readYield("Serves 4", "Serves 4\\-5")->amount), "4 count");
  EXPECT_EQ(describe(readYield("", "makes 1 liter")->amount), "1 l volume");
}

TEST(ServingsFactor, ScalesTheLeastToTheNearerEndOfTheYield) {
  struct Case {
    const char* yield;
    double servings;
    double factor;
  };
  // A servings number inside the range needs no change, so 5 from 4-6 gives 1. Above it the upper
  // end is the base, 12 / 6 = 2, and below it the lower end, 2 / 4 = 0.5. Dozens are counted out
  // first: 48 / 24 = 2.
  const Case cases[] = {
      {"Serves 4", 8, 2},         {"Serves 4", 2, 0.5},
      {"Serves 4", 4, 1},         {"Serves 4\\-6", 5, 1},
      {"Serves 4\\-6", 6, 1},     {"Serves 4\\-6", 12, 2},
      {"Serves 4\\-6", 2, 0.5},   {"Makes 2 dozen", 48, 2},
      {"Makes 2 dozen", 12, 0.5}, {"serves six", 3, 0.5},
  };
  for (const Case& c : cases) {
    const auto y = readYield(c.yield);
    ASSERT_TRUE(y.has_value()) << c.yield;
    const auto f = servingsFactor(*y, c.servings);
    ASSERT_TRUE(f.has_value()) << c.yield;
    EXPECT_DOUBLE_EQ(*f, c.factor) << c.yield << " to " << c.servings;
  }
  // A volume says nothing about servings, so no factor comes out, and neither does one for zero
  // servings.
  EXPECT_FALSE(servingsFactor(*readYield("makes 4 cups"), 8).has_value());
  EXPECT_FALSE(servingsFactor(*readYield("Serves 4"), 0).has_value());
}

// Only the amount inside the text is replaced. A number word comes back as digits, "four" as 8,
// and the unit may change with the size: 4 cups doubled are 8 cups, written 2 qt. With no amount
// to find, the text stays whole.
TEST(ScaleYield, ScalesTheAmountAndKeepsTheWords) {
  EXPECT_EQ(scaleYield("Serves 4", 2, Spelling::Troff), "Serves 8");
  EXPECT_EQ(scaleYield("serves 4\\-6", 0.5, Spelling::Troff), "serves 2\\-3");
  EXPECT_EQ(scaleYield("Makes 2 dozen cookies", 1.5, Spelling::Plain),
            "Makes 3 dozen cookies");
  EXPECT_EQ(scaleYield("serves four", 2, Spelling::Plain), "serves 8");
  EXPECT_EQ(scaleYield("makes 4 cups", 2, Spelling::Plain), "makes 2 qt");
  EXPECT_EQ(scaleYield("Serves many", 2, Spelling::Plain), "Serves many");
  EXPECT_EQ(scaleYield("Serves 4", 1, Spelling::Plain), "Serves 4");
}

}  // namespace
