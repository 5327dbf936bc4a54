// Amounts read in every form they reach the kitchen in, and written as a
// cook writes them.
#include "kitchen/amounts.h"

#include <gtest/gtest.h>

#include <cmath>

#include "kitchen/scaling.h"
#include "tests/kitchen/describe.h"

namespace {

// The reading is the text describe gives: the number or range to about four digits, the unit if
// there is one, then the kind, as in 1 1/3 cups read as "1.333 cup volume".
struct ReadCase {
  const char* text;
  const char* reading;
};

TEST(ReadAmount, ReadsNumbersFractionsRangesAndUnits) {
  // In the troff forms \(12 and \(34 are fractions, \- is a dash and \(de the degree sign. A
  // hyphen makes a range of 2-3 but joins whole and fraction in 1-1/3. Where the ends have
  // different units the range takes the second: 300g\-1kg is 0.3-1 kg. Case is ignored in Cups and
  // Tsp, but 1 T is a tablespoon and 1 t a teaspoon.
  const ReadCase cases[] = {
      {"2", "2 count"},
      {"1.5 tsp", "1.5 tsp volume"},
      {".5 l", "0.5 l volume"},
      {"3/4 cup", "0.75 cup volume"},
      {"1 1/3 cups", "1.333 cup volume"},
      {"1-1/3 cup", "1.333 cup volume"},
      {"2\\-3 cups", "2-3 cup volume"},
      {"2-3", "2-3 count"},
      {"2 to 3 kg", "2-3 kg mass"},
      {"1 or 2", "1-2 count"},
      {"5\\- 6 cups", "5-6 cup volume"},
      {"\\(12\\-\\(34 cup", "0.5-0.75 cup volume"},
      {"2\\(12\\-5 lbs", "2.5-5 lb mass"},
      {"2\\-2\\(12 lb", "2-2.5 lb mass"},
      {"300g\\-1kg", "0.3-1 kg mass"},
      {"15oz", "15 oz mass"},
      {"60gm", "60 g mass"},
      {"1 T", "1 Tbsp volume"},
      {"1 t", "1 tsp volume"},
      {"3 Tb", "3 Tbsp volume"},
      {"\\(12 Tsp", "0.5 tsp volume"},
      {"2 Cups", "2 cup volume"},
      {"5 fl. oz", "5 fl oz volume"},
      {"10 floz", "10 fl oz volume"},
      {"2 fluid ounces", "2 fl oz volume"},
      {"1 pint", "1 pint volume"},
      {"2 quarts", "2 qt volume"},
      {"3 U.S. gallons", "3 gal volume"},
      {"1 gal.", "1 gal volume"},
      {"1.5 lbs.", "1.5 lb mass"},
      {"12 ounces", "12 oz mass"},
      {"3 in.", "3 inch length"},
      {"2 inches", "2 inch length"},
      {"2-cm", "2 cm length"},
      {"1 liter", "1 l volume"},
      {"25 cl", "25 cl volume"},
      {"5 dl", "5 dl volume"},
      {"350\\(deF", "350 F temperature"},
      {"175 \\(deC", "175 C temperature"},
      {"350 degrees F", "350 F temperature"},
      {"350 F", "350 F temperature"},
      {"2 large", "2 large count"},
      {"3 cloves", "3 clove count"},
      {"1 can", "1 can count"},
      {"2 bunches", "2 bunch count"},
      {"1 glub", "1 glub unknown"},
      {"\\fB2\\fR cups", "2 cup volume"},
  };
  for (const ReadCase& c : cases) {
    EXPECT_EQ(describe(readAmount(c.text)), c.reading) << c.text;
  }
}

TEST(ReadAmount, ReadsCharactersAndCodePage437Bytes) {
  // Some literals are split after a hex escape because the next character, such as the F after a
  // degree sign, is a hex digit and would be read into it. The bytes AB, AC and F8 stand alone
  // here, which is not valid UTF-8, so they can be told from the characters above them.
  const ReadCase cases[] = {
      {"\xC2\xBD cup", "0.5 cup volume"},         // ½ in UTF-8
      {"1\xC2\xBD cups", "1.5 cup volume"},       // 1½
      {"\xC2\xBE tsp", "0.75 tsp volume"},        // ¾
      {"2\xC2\xBC lb", "2.25 lb mass"},           // 2¼
      {"\xE2\x85\x93 cup", "0.3333 cup volume"},  // ⅓
      {"1\xE2\x80\x93"
       "2 tsp",
       "1-2 tsp volume"},  // 1–2, an en dash
      {"350\xC2\xB0"
       "F",
       "350 F temperature"},  // 350°F
      {"180 \xC2\xB0"
       "C",
       "180 C temperature"},
      {"\xAB cup", "0.5 cup volume"},     // code page 437 ½
      {"1\xAC cups", "1.25 cup volume"},  // 1¼
      {"350\xF8"
       "F",
       "350 F temperature"},
  };
  for (const ReadCase& c : cases) {
    EXPECT_EQ(describe(readAmount(c.text)), c.reading) << c.text;
  }
}

TEST(ReadAmount, KeepsWhatItCannotRead) {
  // A reading needs the whole text to make one sensible amount. 3-2 cups runs downwards, 1/0 cup
  // would divide by zero, 350\(de lacks its scale letter and 2-or has no upper end. 1 cup sugar
  // and 1 large clove have a word left over.
  const char* kept[] = {
      "",
      "  ",
      "pinch",
      "to taste",
      "a splash",
      "7+ oz",
      "1 cup+2 Tbsp",
      "1 9-inch",
      "3 by 6 feet",
      "\\(13 cup",
      "30 ml/20 g",
      "?????",
      "3-2 cups",
      "1/0 cup",
      "0 cups",
      "1 cup sugar",
      "2 3",
      "1234567890 g",
      "99999999 cups",
      "350\\(de",
      "2 cups - 3 g",
      "1 large clove",
      "2-or",
      "2 cups cups",
      "1\\f\xE2\x80\x93 cup",  // a font escape of no ASCII letter
      "2 cr\xC3\xA8me",        // an unknown word of more than ASCII
  };
  for (const char* text : kept) {
    EXPECT_EQ(describe(readAmount(text)), "kept") << text;
  }
}

TEST(WriteFraction, WritesEighthsAndKeepsThirds) {
  struct Case {
    double value;
    int step;
    Spelling spelling;
    const char* text;
  };
  // The step is the number of parts a whole is cut into. 0.3 * 8 = 2.4 rounds to 2/8, written 1/4,
  // even though 1/3 lies nearer: 0.3 is not close enough to a third to count as one. 0.375 in
  // quarters is 1.5 parts, and the half goes up to 2/4. A fraction without a sign of its own in
  // the spelling falls back to digits, as in 1 1/8.
  const Case cases[] = {
      {2, 8, Spelling::Plain, "2"},
      {1.5, 8, Spelling::Plain, "1 1/2"},
      {0.75, 8, Spelling::Plain, "3/4"},
      {0.375, 8, Spelling::Plain, "3/8"},
      {2.0 / 3, 8, Spelling::Plain, "2/3"},
      {16.0 / 3, 8, Spelling::Plain, "5 1/3"},
      {0.3, 8, Spelling::Plain, "1/4"},       // 0.3 is nearer 2/8 than 3/8
      {1.0 / 16, 8, Spelling::Plain, "1/8"},  // half way: up
      {0.01, 8, Spelling::Plain, "1/8"},      // never 0
      {1.9999, 8, Spelling::Plain, "2"},
      {0.375, 4, Spelling::Plain, "1/2"},  // counts to quarters
      {1.5, 8, Spelling::Troff, "1\\(12"},
      {0.25, 8, Spelling::Troff, "\\(14"},
      {1.75, 8, Spelling::Troff, "1\\(34"},
      {1.125, 8, Spelling::Troff, "1 1/8"},
      {1.5, 8, Spelling::Utf8, "1\xC2\xBD"},
      {0.75, 8, Spelling::Utf8, "\xC2\xBE"},
      {2.25, 8, Spelling::Cp437, "2\xAC"},
      {0.75, 8, Spelling::Cp437, "3/4"},  // code page 437 has no three quarters
  };
  for (const Case& c : cases) {
    EXPECT_EQ(writeFraction(c.value, c.step, c.spelling), c.text) << c.value;
  }
}

TEST(WriteDecimal, WritesThreeSignificantDigits) {
  // Three digits are kept by size, not by decimal places: 1234 becomes 1230, 14.79 becomes 14.8,
  // and 999.6 carries over to 1000.
  const std::pair<double, const char*> cases[] = {
      {375, "375"},   {1.2, "1.2"},     {1.25, "1.25"},  {2.5, "2.5"},
      {236.6, "237"}, {14.79, "14.8"},  {4.93, "4.93"},  {0.616, "0.616"},
      {1234, "1230"}, {12345, "12300"}, {999.6, "1000"}, {30, "30"},
      {0.05, "0.05"}, {1.0, "1"},
  };
  for (const auto& [value, text] : cases) {
    EXPECT_EQ(writeDecimal(value), text) << value;
  }
}

TEST(WriteQuantity, WritesUnitsAndRangesInEachSpelling) {
  struct Case {
    Quantity q;
    Spelling spelling;
    const char* text;
  };
  // Singular or plural follows the number as written, not as stored: 1.02 cups is 8.16 eighths,
  // rounds to 8 and gives 1 cup. The range 2-3 takes cups, while 1/2-3/4 keeps cup. The words
  // large and glub stay as they are for more than one.
  const Case cases[] = {
      {{1.5, 1.5, Unit::Cup, {}}, Spelling::Plain, "1 1/2 cups"},
      {{1, 1, Unit::Cup, {}}, Spelling::Plain, "1 cup"},
      {{0.75, 0.75, Unit::Teaspoon, {}}, Spelling::Plain, "3/4 tsp"},
      {{1.02, 1.02, Unit::Cup, {}}, Spelling::Plain, "1 cup"},
      {{2, 3, Unit::Cup, {}}, Spelling::Plain, "2-3 cups"},
      {{2, 3, Unit::Cup, {}}, Spelling::Troff, "2\\-3 cups"},
      {{0.5, 0.75, Unit::Cup, {}}, Spelling::Troff, "\\(12\\-\\(34 cup"},
      {{375, 375, Unit::Gram, {}}, Spelling::Plain, "375 g"},
      {{1.2, 1.2, Unit::Litre, {}}, Spelling::Plain, "1.2 l"},
      {{2, 2, Unit::CountWord, "clove"}, Spelling::Plain, "2 cloves"},
      {{1, 1, Unit::CountWord, "clove"}, Spelling::Plain, "1 clove"},
      {{1.5, 1.5, Unit::CountWord, "large"}, Spelling::Plain, "1 1/2 large"},
      {{3, 3, Unit::None, {}}, Spelling::Plain, "3"},
      {{2, 2, Unit::Other, "glub"}, Spelling::Plain, "2 glub"},
      {{3, 3, Unit::Inch, {}}, Spelling::Plain, "3 inches"},
      {{350, 350, Unit::Fahrenheit, {}}, Spelling::Plain, "350 F"},
      {{175, 175, Unit::Celsius, {}}, Spelling::Troff, "175\\(deC"},
      {{175, 175, Unit::Celsius, {}},
       Spelling::Utf8,
       "175\xC2\xB0"
       "C"},
      {{175, 175, Unit::Celsius, {}},
       Spelling::Cp437,
       "175\xF8"
       "C"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(writeQuantity(c.q, c.spelling), c.text) << c.text;
  }
}

// Numbers no reading gives (a sum of very many amounts) are written as
// the largest amount, never past the integers; not a number as 0.
TEST(WriteQuantity, WritesAnyNumberWithinBounds) {
  EXPECT_EQ(writeQuantity({std::nan(""), 1, Unit::Cup, {}}, Spelling::Plain),
            "0-1 cup");
  // Neither 1e20 nor infinity fits a 64-bit integer, and C++ leaves converting such a double to
  // one undefined, so the value has to be capped first. The prefix compared is a 1 and twelve
  // zeros, which leaves the unit out.
  for (const double v : {1e20, HUGE_VAL}) {
    for (const Unit u : {Unit::Cup, Unit::Gram, Unit::Fahrenheit, Unit::None}) {
      const std::string text = writeQuantity({v, v, u, {}}, Spelling::Plain);
      EXPECT_EQ(text.substr(0, 13), "1000000000000") << text;
    }
  }
}

// Each written form reads back as what was written.
TEST(WriteQuantity, ReadsBackInEverySpelling) {
  // The numbers are whole eighths or thirds, so rounding to a written fraction loses nothing and
  // the readings can match. 0.75 matters for code page 437, which writes it as 3/4 for want of a
  // single sign.
  const Quantity qs[] = {
      {1.5, 1.5, Unit::Cup, {}},         {0.25, 0.75, Unit::Teaspoon, {}},
      {2.0 / 3, 2.0 / 3, Unit::Cup, {}}, {350, 350, Unit::Fahrenheit, {}},
      {1.75, 1.75, Unit::Pound, {}},     {2, 3, Unit::CountWord, "clove"},
  };
  for (const Spelling s :
       {Spelling::Plain, Spelling::Troff, Spelling::Utf8, Spelling::Cp437}) {
    for (const Quantity& q : qs) {
      const std::string text = writeQuantity(q, s);
      EXPECT_EQ(describe(readAmount(text)), describe(q)) << text;
    }
  }
}

TEST(SettleUnit, ClimbsAndDescendsTheLadders) {
  struct Case {
    Quantity q;
    const char* text;
  };
  // A volume climbs where the larger unit still gives a written fraction: 10 Tbsp is 10/16 = 5/8
  // cup, but 4.125 cups stays because it is 1.03125 qt. Ounces are less strict: 17 oz is 8.5
  // eighths of a pound and rounds up to 1 1/8 lb. The amount as written counts, so 999.6 g, which
  // rounds to 1000, becomes 1 kg.
  const Case cases[] = {
      {{3, 3, Unit::Teaspoon, {}}, "1 Tbsp"},
      {{2.99, 2.99, Unit::Teaspoon, {}}, "1 Tbsp"},  // as it is written
      {{2, 2, Unit::Teaspoon, {}}, "2 tsp"},
      {{4, 4, Unit::Tablespoon, {}}, "1/4 cup"},
      {{12, 12, Unit::Tablespoon, {}}, "3/4 cup"},
      {{7, 7, Unit::Tablespoon, {}}, "7 Tbsp"},  // 7/16 cup is no eighth
      {{10, 10, Unit::Tablespoon, {}}, "5/8 cup"},
      {{4, 4, Unit::Cup, {}}, "1 qt"},
      {{5, 5, Unit::Cup, {}}, "1 1/4 qt"},
      {{4.125, 4.125, Unit::Cup, {}}, "4 1/8 cups"},
      {{16, 16, Unit::Cup, {}}, "1 gal"},
      {{0.125, 0.125, Unit::Cup, {}}, "2 Tbsp"},
      {{1, 1, Unit::Pint, {}}, "2 cups"},
      {{2, 2, Unit::FluidOunce, {}}, "1/4 cup"},
      {{16, 16, Unit::Ounce, {}}, "1 lb"},
      {{24, 24, Unit::Ounce, {}}, "1 1/2 lb"},
      {{17, 17, Unit::Ounce, {}}, "1 1/8 lb"},
      {{0.5, 0.5, Unit::Pound, {}}, "8 oz"},
      {{2, 4, Unit::Teaspoon, {}}, "2-4 tsp"},  // the low end chooses
      {{1000, 1000, Unit::Gram, {}}, "1 kg"},
      {{999.6, 999.6, Unit::Gram, {}}, "1 kg"},
      {{0.75, 0.75, Unit::Kilogram, {}}, "750 g"},
      {{0.5, 0.5, Unit::Litre, {}}, "500 ml"},
      {{1500, 1500, Unit::Millilitre, {}}, "1.5 l"},
      {{50, 50, Unit::Centilitre, {}}, "50 cl"},
      {{0.6, 0.6, Unit::Centilitre, {}}, "6 ml"},
      {{0.5, 0.5, Unit::Millilitre, {}}, "0.5 ml"},
      {{0.5, 0.5, Unit::Centimetre, {}}, "5 mm"},
      {{24, 24, Unit::Inch, {}}, "24 inches"},
      {{4, 4, Unit::CountWord, "clove"}, "4 cloves"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(writeQuantity(settleUnit(c.q), Spelling::Plain), c.text)
        << describe(c.q);
  }
}

// Texts pieced together from the bits amounts are made of, and stray
// bytes: each reads or is kept, as an amount and as a yield, and what reads
// is written and reads again (the sanitizer build watches the memory).
TEST(ReadAmount, TakesAnyTextWithoutFault) {
  const char* pieces[] = {
      "1",    "23",           "0",         ".",        "/",     " ",
      "-",    "\\-",          "\\(12",     "\\(34",    "\\(de", "\\f",
      "\\",   "\\(",          "cup",       "Tbsp",     "T",     "g",
      "kg",   "to",           "or",        "F",        "large", "cloves",
      "fl",   "oz",           "U.S.",      "\xC2\xBD", "\xC2",  "\xAB",
      "\xF8", "\xE2\x80\x93", "999999999", "\"",       "#",     "+"};
  // A fixed seed makes every run try the same texts, so a failure can be repeated.
  uint32_t state = 12345;
  auto next = [&] {
    state = state * 1103515245u + 12345u;
    // The low bits of a generator with a power-of-two modulus repeat after few steps, and the
    // remainders taken below would show it, so eight are dropped.
    return state >> 8;
  };
  int read = 0;
  for (int n = 0; n < 20000; ++n) {
    std::string text;
    const uint32_t length = next() % 7;
    for (uint32_t k = 0; k < length; ++k) {
      text += pieces[next() % std::size(pieces)];
    }
    // The two ends are offsets into the text, so they must be in order and not pass its size.
    if (const auto y = readYield(text)) {
      ASSERT_LE(y->begin, y->end) << text;
      ASSERT_LE(y->end, text.size()) << text;
    }
    scaleYield(text, 2, Spelling::Troff);
    const auto q = readAmount(text);
    if (!q) continue;
    ++read;
    // Comparisons with NaN are false, so this also fails for an amount that is not a number.
    ASSERT_TRUE(q->low >= 0 && q->high >= q->low) << text;
    for (const Spelling s : {Spelling::Plain, Spelling::Troff}) {
      // Rounding may change the value, so the test asks only that the written text reads as an
      // amount again.
      const std::string written = writeQuantity(settleUnit(*q), s);
      EXPECT_TRUE(readAmount(written).has_value()) << text << " -> " << written;
    }
  }
  // Without a floor the test would pass if readAmount refused everything, since unread texts skip
  // the checks on the amount.
  EXPECT_GT(read, 500);
}

}  // namespace
