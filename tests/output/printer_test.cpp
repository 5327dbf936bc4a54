// Reading CUISINOR.PRN: comments anywhere, the width, the init text and the
// eight sequences, each trimmed of trailing blanks, tabs, CR and LF.
#include "output/printer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "format/attributes.h"
#include "tests/output/output_support.h"

namespace {

struct PrinterCase {
  const char* id;
  const char* name;
  std::string file;
  int16_t width;
  std::string init;
  std::string sequences[8];
};

const PrinterCase PrinterCases[] = {
    {"TestFile",
     "the test file: comments between sequences do not shift them",
     TestPrinterFile,
     132,
     "<INIT>",
     {"<n>", "<b>", "<i>", "<h>", "<t>", "<spare>", "<#>", "<s>"}},
    {"OnlyCommentsAnd132",
     "only comments and 132",
     "; one\n;two\n132\n; three\n",
     132,
     "",
     {}},
    {"NoNumberKeeps80", "no number keeps 80", "wide\nI\n", 80, "I", {}},
    {"LeadingBlanksAndSign",
     "leading blanks and a sign",
     "   -12 cols\n",
     -12,
     "",
     {}},
    {"MissingLinesKeepDefaults",
     "lines missing at the end keep their defaults",
     "96\r\n\x1B@\r\n\x1B"
     "F\r\n",
     96,
     "\x1B@",
     {"\x1B"
      "F"}},
    {"EmptyDataLine",
     "an empty data line is an empty sequence",
     "80\n\n\n<b>\n",
     80,
     "",
     {"", "<b>"}},
    {"LongLineIsTwoLines",
     "a line longer than 99 bytes is read as two lines",
     "80\n" + std::string(99, 'x') + "yy\n<b>\n",
     80,
     std::string(99, 'x'),
     {"yy", "<b>"}},
    {"CommentContinuation",
     "a comment's continuation is a data line",
     "80\n;" + std::string(98, 'c') + "zz\n",
     80,
     "zz",
     {}},
    {"WidthAtItsLimit",
     "a number too large for the width is held at its limit",
     "999999\n",
     32767,
     "",
     {}},
};

class PrinterFile : public ScreenTest,
                    public ::testing::WithParamInterface<PrinterCase> {};

TEST_P(PrinterFile, Reads) {
  const PrinterCase& c = GetParam();
  std::string path = writeFile(temporaryDirectory(), "CUISINOR.PRN", c.file);
  FILE* file = std::fopen(path.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(readPrinterDescription(file));
  std::fclose(file);
  EXPECT_EQ(PrinterDescription.printerWidth, c.width) << c.name;
  EXPECT_EQ(PrinterDescription.printerInit, c.init) << c.name;
  for (int kind = 0; kind < 8; ++kind) {
    EXPECT_EQ(attributeSequence(kind, OutputStyle::Printer), c.sequences[kind])
        << c.name << " kind " << kind;
  }
  // The screen columns are untouched.
  EXPECT_EQ(attributeSequence(AttributeKind::Heading, OutputStyle::Colour),
            "\x1B\x0E");
}

INSTANTIATE_TEST_SUITE_P(Cases, PrinterFile, ::testing::ValuesIn(PrinterCases),
                         [](const auto& test) {
                           return std::string(test.param.id);
                         });

TEST(PrinterWidth, ParsesLikeAtoiWithADefault) {
  EXPECT_EQ(parsePrinterWidth("132", 80), 132);
  EXPECT_EQ(parsePrinterWidth(" \t 60x", 80), 60);
  EXPECT_EQ(parsePrinterWidth("+40", 80), 40);
  EXPECT_EQ(parsePrinterWidth("x40", 80), 80);
  EXPECT_EQ(parsePrinterWidth("-", 80), 80);
  EXPECT_EQ(parsePrinterWidth("", 80), 80);
  EXPECT_EQ(parsePrinterWidth("-99999999999", 80), -32768);
}

}  // namespace
