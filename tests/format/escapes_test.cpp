// The two views of the escapes: the measured text and its width, the output
// text in the text and colour styles, the font state, and the attribute
// table the output view takes its sequences from.
#include "format/escapes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <random>
#include <string>

#include "collection/collection_file.h"
#include "format/attributes.h"
#include "format/layout.h"
#include "tests/support/harness.h"

namespace {

class Escapes : public ::testing::Test {
 protected:
  void SetUp() override { resetTestState(); }
  void TearDown() override { resetTestState(); }
  char line[LineBufferSize] = {};
  uint8_t flags = 0;  // the font state measuring follows
};

struct EscapeCase {
  const char* source;
  const char* measured;  // the marked line: one byte per column
  const char* text;      // output in style 0
  const char* colour;    // output in style 2
  uint8_t flagsAfter;    // font state after the line, starting from roman
};

const EscapeCase Cases[] = {
    {"1\\(12 word", "1\\ word", "1\xAB word", "1\xAB word", 0},
    {"1\\(34", "1 (34", "1 3/4", "1 3/4", 0},
    {"\\(34 cup", "\\(3 cup", "3/4 cup", "3/4 cup", 0},
    {"a\\(34", "a\\(3", "a3/4", "a3/4", 0},
    {"\\(14 tsp", "\\ tsp", "\xAC tsp", "\xAC tsp", 0},
    {"a\\(emb", "a\\(eb", "a - b", "a - b", 0},
    // Blanks are collapsed before the dash is inserted.
    {"a  \\(em  b", "a \\(e b", "a  -  b", "a  -  b", 0},
    {"2\\(mu3", "2\\3", "2x3", "2x3", 0},
    {"350\\(deF", "350\\F",
     "350\xF8"
     "F",
     "350\xF8"
     "F",
     0},
    {"\\-4", "-4", "-4", "-4", 0},
    {"abc\\z\\(aae", "abce", "abc\x82", "abc\x82", 0},
    {"vo\\z\\(gaa", "voa", "vo\x85", "vo\x85", 0},
    {"K\\*:oln", "Koln", "K\x94ln", "K\x94ln", 0},
    {"\\fBword\\fR next", "word next", "word next", "\x1B\x0Fword\x1B\x07 next",
     0},
    {"\\fB\\fIx", "x", "x", "\x1B\x0F\x1B\x09x", 6},
    {"\\fIit\\fP", "it", "it", "\x1B\x09it\x1B\x07", 0},
    {"\\fBa\\fBb", "ab", "ab",
     "\x1B\x0F"
     "a\x1B\x0F"
     "b",
     2},
    {"\\fXab", "\\fXab", "\\fXab", "\\fXab", 0},
    {"end\\f", "end\\f", "end\\f", "end\\f", 0},
    {"\\f\\fB", "\\f\\fB", "\\f\\fB", "\\f\\fB", 0},
    {"a     b", "a b", "a b", "a b", 0},
    {"a\tb", "a b", "a b", "a b", 0},
    {"a \t b", "a b", "a b", "a b", 0},
    {"''quoted''", "'quoted'", "\"quoted\"", "\"quoted\"", 0},
    {"``x``", "`x`", "\"x\"", "\"x\"", 0},
    {"'''", "''", "\"'", "\"'", 0},
    // A doubled backslash is text; the minus escape after it still counts.
    {"\\\\-", "\\-", "\\-", "\\-", 0},
    {"\\(34\\(34", "\\(3 (34", "3/4 3/4", "3/4 3/4", 0},
    {"1\\(12\\(34", "1\\\\(3",
     "1\xAB"
     "3/4",
     "1\xAB"
     "3/4",
     0},
    {"\\x unknown", "\\x unknown", "\\x unknown", "\\x unknown", 0},
    {"\xE9t\xE9", "\xE9t\xE9", "\xE9t\xE9", "\xE9t\xE9", 0},
};

TEST_F(Escapes, MeasuredFormWidthAndFontState) {
  for (const EscapeCase& c : Cases) {
    std::strcpy(line, c.source);
    flags = 0;
    int16_t bytes = measureLine(line, 255, flags);
    EXPECT_STREQ(line, c.measured) << c.source;
    EXPECT_EQ(bytes, int16_t(std::strlen(c.source))) << c.source;
    EXPECT_EQ(flags, c.flagsAfter) << c.source;
  }
}

TEST_F(Escapes, OutputFormInTextAndColourStyles) {
  for (const EscapeCase& c : Cases) {
    std::string text = c.source;
    translateEscapes(text, OutputStyle::Text);
    EXPECT_EQ(text, c.text) << c.source;
    std::string colour = c.source;
    translateEscapes(colour, OutputStyle::Colour);
    EXPECT_EQ(colour, c.colour) << c.source;
  }
}

TEST_F(Escapes, BothViewsAgreeOnWidth) {
  for (const EscapeCase& c : Cases) {
    std::string text = c.source;
    translateEscapes(text, OutputStyle::Text);
    EXPECT_EQ(text.size(), std::strlen(c.measured)) << c.source;
  }
}

TEST_F(Escapes, RandomLinesMeasureAsWideAsTheyRender) {
  // Lines pieced together from escapes, their fragments and look-alikes.
  const char* pieces[] = {
      "\\(12",     "\\(14",     "\\(34", "\\(em", "\\(mu", "\\(de", "\\-",
      "\\z\\(aae", "\\z\\(gaa", "\\*:o", "\\fB",  "\\fI",  "\\fR",  "\\fP",
      "\\fX",      "\\f",       "\\",    "\\(",   "''",    "``",    "'",
      "`",         " ",         "  ",    "\t",    "a",     "1",     "9",
      "(",         "f",         "B",     "3",     "4",     "e",     "z"};
  std::mt19937 random(12345);
  std::uniform_int_distribution<size_t> pick(0, std::size(pieces) - 1);
  for (int n = 0; n < 20000; ++n) {
    std::string source;
    while (source.size() < 60) source += pieces[pick(random)];
    std::strcpy(line, source.c_str());
    flags = 0;
    measureLine(line, 255, flags);
    const size_t measured = std::strlen(line);
    std::string text = source;
    translateEscapes(text, OutputStyle::Text);
    ASSERT_EQ(text.size(), measured) << source;
    std::string colour = source;
    translateEscapes(colour, OutputStyle::Colour);
    size_t visible = 0;
    for (size_t i = 0; i < colour.size(); ++i) {
      if (colour[i] == '\x1B') {
        ++i;
      } else {
        ++visible;
      }
    }
    ASSERT_EQ(visible, measured) << source;
  }
}

TEST_F(Escapes, FontSequencesInEveryStyle) {
  const std::string source = "\\fBbold\\fR \\fIit\\fP";
  const std::string expected[3] = {"bold it",
                                   "\x1B\x0F"
                                   "bold\x1B\x07 \x1B\x0F"
                                   "it\x1B\x07",
                                   "\x1B\x0F"
                                   "bold\x1B\x07 \x1B\x09"
                                   "it\x1B\x07"};
  for (int style = 0; style < 3; ++style) {
    std::string text = source;
    translateEscapes(text, OutputStyle(style), &testPrinterSequences());
    EXPECT_EQ(text, expected[style]) << style;
  }
  // Style 3 is empty until a printer description is read, then the line
  // grows by what the printer needs.
  std::string plain = source;
  translateEscapes(plain, OutputStyle::Printer, &testPrinterSequences());
  EXPECT_EQ(plain, "bold it");
  setPrinterSequence(AttributeKind::Normal, "<normal>");
  setPrinterSequence(AttributeKind::Bold, "<bold-on-a-long-sequence>");
  setPrinterSequence(AttributeKind::Italic, "<it>");
  std::string printed = source;
  translateEscapes(printed, OutputStyle::Printer, &testPrinterSequences());
  EXPECT_EQ(printed, "<bold-on-a-long-sequence>bold<normal> <it>it<normal>");
}

TEST_F(Escapes, PrinterSequencesAreNotScannedAgain) {
  // A sequence that itself holds "\fB" is inserted as it is.
  setPrinterSequence(AttributeKind::Bold, "\\fB");
  std::string text = "\\fBx\\fBy";
  translateEscapes(text, OutputStyle::Printer, &testPrinterSequences());
  EXPECT_EQ(text, "\\fBx\\fBy");
}

TEST_F(Escapes, TranslatedLineMayOutgrowTheLineBuffer) {
  setPrinterSequence(AttributeKind::Bold, std::string(99, 'B'));
  std::string source;
  for (int i = 0; i < 60; ++i) source += "\\fB";
  std::string text = source;
  translateEscapes(text, OutputStyle::Printer, &testPrinterSequences());
  EXPECT_EQ(text, std::string(99 * 60, 'B'));
}

TEST_F(Escapes, MeasureCountStopsAtTheCountedCharacter) {
  // The raw bytes holding the first 3 visible characters of
  // "ab\fBcd ef" are "ab\fBc": the bold escape before c is taken.
  std::strcpy(line, "ab\\fBcd ef");
  flags = 0;
  EXPECT_EQ(measureLine(line, 3, flags), 6);
  EXPECT_EQ(flags, 2);
  EXPECT_STREQ(line, "abcd ef");
  // With a count of 2 the escape after b is left for later.
  std::strcpy(line, "ab\\fBcd ef");
  flags = 4;
  EXPECT_EQ(measureLine(line, 2, flags), 2);
  EXPECT_EQ(flags, 4);
  // Collapsed blanks count as one column: "a", the run, "b".
  std::strcpy(line, "a    b");
  EXPECT_EQ(measureLine(line, 2, flags), 5);
  // Fewer visible characters than the count: the whole length.
  std::strcpy(line, "\\(12x");
  EXPECT_EQ(measureLine(line, 10, flags), 5);
}

TEST_F(Escapes, RomanClearsBoldAndItalic) {
  std::strcpy(line, "a\\fRb");
  flags = 6;
  measureLine(line, 255, flags);
  EXPECT_EQ(flags, 0);
  std::strcpy(line, "\\fIa");
  flags = 2;
  measureLine(line, 255, flags);
  EXPECT_EQ(flags, 6);
}

TEST_F(Escapes, MarkForMeasureAndDropMarkers) {
  char text[64] = "a  b\t\tc''d``e";
  markForMeasure(text);
  EXPECT_STREQ(text,
               "a\x01 b\x01 c'\x01"
               "d`\x01"
               "e");
  std::strcpy(line,
              "\x01"
              "a\x02"
              "b\x03\x04"
              "c\x80\xFF");
  dropMarkers(line);
  EXPECT_STREQ(line, "abc\x80\xFF");
}

TEST_F(Escapes, NormaliseForSearch) {
  std::strcpy(line, "one  \\fBtwo\\fR  three\r\n");
  normaliseForSearch(line);
  EXPECT_STREQ(line, "one \\fBtwo\\fR three");
  std::strcpy(line, "it''s\ta ``word``  \\(12 \t\r\n");
  normaliseForSearch(line);
  EXPECT_STREQ(line, "it's a `word` \\(12");
}

TEST_F(Escapes, MarkerBytesInTheFileAreTakenForMarkers) {
  std::strcpy(line,
              "a\x03"
              "b");
  flags = 0;
  measureLine(line, 255, flags);
  EXPECT_STREQ(line, "ab");
  EXPECT_EQ(flags, 2);
}

TEST_F(Escapes, PlainTextIsWhatNoRuleChanges) {
  // Every special byte or pair at every place of a 20-byte line, so that
  // each falls at each position of an eight-byte word and across words.
  const char* specials[] = {"\\",   "\t", "\x01", "\x02", "\x03",
                            "\x04", "  ", "''",   "``"};
  for (const char* special : specials) {
    for (size_t at = 0; at + std::strlen(special) <= 20; ++at) {
      std::string text(20, 'a');
      text.replace(at, std::strlen(special), special);
      EXPECT_FALSE(isPlainText(text.c_str(), text.size()))
          << "special " << int(special[0]) << " at " << at;
    }
  }
  const char* plain[] = {"",
                         "a",
                         "a b c d e f g h i j k l",
                         "it's `x' \x05\x7F\xFF",
                         "twenty-one characters",
                         " leading and trailing "};
  for (const char* text : plain) {
    EXPECT_TRUE(isPlainText(text, std::strlen(text))) << text;
  }
  // Only the given length is looked at (and the byte after it).
  EXPECT_TRUE(isPlainText("abc\\", 3));
  EXPECT_FALSE(isPlainText("abc  ", 4));
}

// The rule isPlainText applies, byte by byte.
bool plainByRule(const std::string& text, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const unsigned char next = static_cast<unsigned char>(text[i + 1]);
    if (c == '\\' || c == '\t' || (c >= 1 && c <= 4)) return false;
    if ((c == ' ' || c == '\'' || c == '`') && next == c) return false;
  }
  return true;
}

TEST_F(Escapes, PlainTextAgreesWithTheRuleOnRandomTexts) {
  // Mostly ordinary bytes, so that plain texts of every length come up, and
  // a special byte or pair at any place of the blocks the test works in.
  const char ordinary[] = "abc XYZ.,01'`\x05\x7F\x80\xFF";
  const char special[] = "\\\t\x01\x02\x03\x04 '`";
  std::mt19937 random(2024);
  std::uniform_int_distribution<int> percent(0, 99);
  std::uniform_int_distribution<size_t> anyOrdinary(0, sizeof ordinary - 2);
  std::uniform_int_distribution<size_t> anySpecial(0, sizeof special - 2);
  std::uniform_int_distribution<size_t> anyLength(0, 70);
  for (int n = 0; n < 50000; ++n) {
    std::string text;
    const size_t length = anyLength(random);
    const int rate = percent(random) / 10;  // 0-9 % special bytes
    for (size_t i = 0; i <= length; ++i) {
      text += percent(random) < rate ? special[anySpecial(random)]
                                     : ordinary[anyOrdinary(random)];
    }
    // The byte after the length takes part only as the partner of a pair.
    ASSERT_EQ(isPlainText(text.c_str(), length), plainByRule(text, length))
        << '"' << text << "\" length " << length;
  }
}

struct AttributeCase {
  int kind;
  uint8_t monochrome;
  uint8_t colour;
};

TEST_F(Escapes, AttributeTableDefaults) {
  const AttributeCase cases[] = {
      {AttributeKind::Normal, 0x07, 0x07},
      {AttributeKind::Bold, 0x0F, 0x0F},
      {AttributeKind::Italic, 0x0F, 0x09},
      {AttributeKind::Heading, 0x09, 0x0E},
      {AttributeKind::Title, 0x0F, 0x0C},
      {AttributeKind::Spare, 0x0F, 0x0A},
      {AttributeKind::StepNumber, 0x0F, 0x0B},
      {AttributeKind::Small, 0x01, 0x06},
  };
  for (const AttributeCase& c : cases) {
    EXPECT_EQ(attributeSequence(c.kind, OutputStyle::Text), "") << c.kind;
    EXPECT_EQ(attributeSequence(c.kind, OutputStyle::Monochrome),
              std::string({'\x1B', char(c.monochrome)}))
        << c.kind;
    EXPECT_EQ(attributeSequence(c.kind, OutputStyle::Colour),
              std::string({'\x1B', char(c.colour)}))
        << c.kind;
    EXPECT_EQ(attributeSequence(c.kind, OutputStyle::Printer), "") << c.kind;
  }
  EXPECT_EQ(attributeSequence(AttributeKind::Heading, OutputStyle::Colour),
            "\x1B\x0E");
  EXPECT_EQ(attributeSequence(AttributeKind::Heading, OutputStyle::Monochrome),
            "\x1B\x09");
}

TEST_F(Escapes, PrinterColumnIsReplacedAndReset) {
  for (int kind = 0; kind < 8; ++kind) {
    setPrinterSequence(kind, std::string(1, char('a' + kind)) + "\x1B[0m");
  }
  for (int kind = 0; kind < 8; ++kind) {
    EXPECT_EQ(
        attributeSequence(kind, OutputStyle::Printer, &testPrinterSequences()),
        std::string(1, char('a' + kind)) + "\x1B[0m");
    EXPECT_EQ(attributeSequence(kind, OutputStyle::Text), "");
  }
  testPrinterSequences() = PrinterSequences();
  for (int kind = 0; kind < 8; ++kind) {
    EXPECT_EQ(
        attributeSequence(kind, OutputStyle::Printer, &testPrinterSequences()),
        "");
  }
  EXPECT_EQ(attributeSequence(AttributeKind::Bold, OutputStyle::Colour),
            "\x1B\x0F");
}

}  // namespace
