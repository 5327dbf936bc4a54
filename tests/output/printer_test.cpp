// Reading CUISINOR.PRN: comments anywhere, the width, the init text and the
// eight sequences, each trimmed of trailing blanks, tabs, CR and LF.
#include "output/printer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "format/attributes.h"
#include "tests/output/output_support.h"

namespace {

// One description text and what must come out of it. Sequences left out of a case are empty
// strings, so the test also checks that kinds without a line stay empty.
struct PrinterCase {
  // Becomes part of the test name, which googletest limits to letters, digits and underscores; the
  // free wording goes into name.
  const char* id;
  const char* name;
  std::string file;
  int16_t width;
  std::string init;
  std::string sequences[8];
};

// Data lines count in order: width, init, then the sequences. In LongLineIsTwoLines the first 99
// bytes become the init text and the leftover yy the first sequence. In CommentContinuation the
// semicolon and 98 letters fill one piece, so zz no longer starts with a semicolon and is taken as
// init. Strings are split after \x1B where a hex digit follows, as \x1BF would be read as one
// escape.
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

// googletest finds this by the argument type and prints the id for a failing case, not the raw
// bytes of the struct.
void PrintTo(const PrinterCase& c, std::ostream* os) { *os << c.id; }

class PrinterFile : public ScreenTest,
                    public ::testing::WithParamInterface<PrinterCase> {};

// Feeds the text through a real file and compares width, init and all eight kinds, so a line that
// shifts the others is seen at the kind where it happens.
TEST_P(PrinterFile, Reads) {
  const PrinterCase& c = GetParam();
  std::string path = writeFile(temporaryDirectory(), "CUISINOR.PRN", c.file);
  FILE* file = std::fopen(path.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(readPrinterDescription(file, testProgram().output.printer));
  std::fclose(file);
  EXPECT_EQ(testProgram().output.printer.printerWidth, c.width) << c.name;
  EXPECT_EQ(testProgram().output.printer.printerInit, c.init) << c.name;
  for (int kind = 0; kind < 8; ++kind) {
    EXPECT_EQ(testProgram().output.printer.sequences.kind[kind],
              c.sequences[kind])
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

// The two descriptions that come with the program, as the build tree holds
// them: the plain one sends nothing, the ESC/P one its codes.
struct ShippedCase {
  const char* file;
  std::string init;
  std::string sequences[8];
};

// The order matters: a later test takes the ESC/P init from index 1. The first sequence of that
// entry is the one that switches the effects off again: ESC F, ESC 5, ESC - 0, ESC H and DC2.
const ShippedCase ShippedCases[] = {
    {"CUISINOR.PRN", "", {}},
    {"CUISINOR.PRN.escp",
     "\x1B@\x1Bx1\x1B"
     "2",
     {"\x1B"
      "F\x1B"
      "5\x1B-0\x1BH\x12",
      "\x1B"
      "E",
      "\x1B"
      "4",
      "\x1B"
      "E\x1B-1",
      "\x1B"
      "E\x1BG",
      "\x1BG",
      "\x1B"
      "E",
      "\x0F"}},
};

TEST(ShippedPrinterFiles, ReadAsTheirCommentsSay) {
  for (const ShippedCase& c : ShippedCases) {
    SCOPED_TRACE(c.file);
    // Both files are read into the same program state; without the reset, values from the first
    // could stand in for lines lacking in the second.
    resetProgramState();
    std::string text = readFile(binaryPath(std::string("data/") + c.file));
    // The copy in the build tree must match the source, or the checks below would be about an
    // outdated file.
    EXPECT_EQ(text, readFile(sourcePath(std::string("data/") + c.file)));
    // A line longer than the reader's pieces would turn the rest of a
    // comment into a data line, and every later line would shift.
    size_t start = 0, dataLines = 0;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      // A last line without a newline ends at the last byte, which keeps the length right and lets
      // the next start reach the end of the text.
      if (end == std::string::npos) end = text.size() - 1;
      EXPECT_LT(end - start + 1, size_t(PrinterLineLimit)) << start;
      if (text[start] != ';') ++dataLines;
      start = end + 1;
    }
    // One width, one init text and eight sequences. An empty line counts as data here, as it does
    // for the reader.
    EXPECT_EQ(dataLines, 10u);

    FILE* file =
        std::fopen(binaryPath(std::string("data/") + c.file).c_str(), "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(readPrinterDescription(file, testProgram().output.printer));
    std::fclose(file);
    EXPECT_EQ(testProgram().output.printer.printerWidth, 80);
    EXPECT_EQ(testProgram().output.printer.printerInit, c.init);
    for (int kind = 0; kind < 8; ++kind) {
      EXPECT_EQ(testProgram().output.printer.sequences.kind[kind],
                c.sequences[kind])
          << kind;
    }
  }
}

// The ESC/P codes of the description: ESC and one byte, or ESC, "-" or "x"
// and a parameter; SI and DC2 alone.
std::string withoutEscpCodes(const std::string& bytes) {
  std::string plain;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\x1B') {
      // An ESC as the very last byte has no command; 0 then stands in for it and the loop ends.
      char command = i + 1 < bytes.size() ? bytes[i + 1] : 0;
      // The loop's own step adds one more. For ESC - 0 the index moves by 2 onto the 0 and then
      // past it; for ESC E it moves by 1 onto the E.
      i += (command == '-' || command == 'x') ? 2 : 1;
    } else if (bytes[i] != '\x0F' && bytes[i] != '\x12') {
      plain += bytes[i];
    }
  }
  return plain;
}

class ShippedPrinterOutput : public OutputTest {
 protected:
  // Either description is stored under the name CUISINOR.PRN, the one the program looks for,
  // whatever it is called in the data directory.
  void usePrinterFile(const char* name) {
    writePrinterFile(readFile(binaryPath(std::string("data/") + name)));
  }
};

TEST_F(ShippedPrinterOutput, PlainDescriptionPrintsTheTextOutput) {
  usePrinterFile("CUISINOR.PRN");
  std::string text = runToFile(OutputFunctionKind::Text, "text.txt");
  // Guards the comparison below, which two empty files would pass.
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(runToFile(OutputFunctionKind::Printer, "printer.txt"), text);
}

TEST_F(ShippedPrinterOutput, EscpDescriptionAddsOnlyItsCodes) {
  usePrinterFile("CUISINOR.PRN.escp");
  std::string text = runToFile(OutputFunctionKind::Text, "text.txt");
  std::string printed = runToFile(OutputFunctionKind::Printer, "printer.txt");
  // Taken from the table above, so a change to the shipped init text needs to be made in one place
  // of this test file.
  const std::string init = ShippedCases[1].init;
  EXPECT_EQ(printed.compare(0, init.size(), init), 0);
  // Bold on before an ingredient name, everything off after it.
  EXPECT_NE(printed.find("\x1B"
                         "E"),
            std::string::npos);
  EXPECT_NE(printed.find("\x1B"
                         "F\x1B"
                         "5\x1B-0\x1BH\x12"),
            std::string::npos);
  // With the codes removed, the printer output must equal the text output byte for byte, so the
  // sequences may not count towards line width or shift any column.
  EXPECT_EQ(withoutEscpCodes(printed), text);
}

// Leading blanks and tabs and one sign are accepted, and reading stops at the first other
// character, so \" \\t 60x\" gives 60. Without a digit, as in \"x40\", \"-\" or an empty text, the
// default 80 is returned.
TEST(PrinterWidth, ParsesLikeAtoiWithADefault) {
  EXPECT_EQ(parsePrinterWidth("132", 80), 132);
  EXPECT_EQ(parsePrinterWidth(" \t 60x", 80), 60);
  EXPECT_EQ(parsePrinterWidth("+40", 80), 40);
  EXPECT_EQ(parsePrinterWidth("x40", 80), 80);
  EXPECT_EQ(parsePrinterWidth("-", 80), 80);
  EXPECT_EQ(parsePrinterWidth("", 80), 80);
  // Too small for 16 bits, so it is held at the lower limit and does not wrap around to some other
  // width.
  EXPECT_EQ(parsePrinterWidth("-99999999999", 80), -32768);
}

}  // namespace
