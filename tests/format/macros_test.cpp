// The macro table, line classification, field extraction and the two
// in-place line primitives; line pieces of the reader as the layout sees
// them.
#include "format/macros.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "collection/collection_file.h"
#include "tests/format/format_support.h"
#include "tests/support/harness.h"

namespace {

TEST(MacroTable, HoldsTheTwentyThreeNamesInOrder) {
  const char* expected[23] = {"AB", "B ", "I ", "IG", "IH", "IP", "NX", "PD",
                              "PH", "PP", "RE", "RH", "RS", "RZ", "SH", "SK",
                              "SM", "TE", "WR", "KY", "br", "fi", "nf"};
  for (int i = 0; i < 23; ++i) {
    EXPECT_STREQ(macroTable[i], expected[i]) << i;
    std::string line = std::string(".") + expected[i] + "arg";
    EXPECT_EQ(classifyLine(line.c_str()), i + 1) << line;
  }
}

struct ClassifyCase {
  const char* line;
  int16_t code;
};

TEST(ClassifyText, LookalikesAndLongerRequests) {
  const ClassifyCase cases[] = {
      {"", 0},
      {".", 0},
      {".rh x", 0},  // case matters
      {".Ib", 0},    // "I" not followed by a blank
      {".B", 0},     // trimmed line: no blank after B
      {".B two words", 2},
      {".I word", 3},
      {".PPX", 10},  // exactly two bytes are compared
      {".IGx", 4},
      {" .PP", 0},  // a leading blank makes it text
      {"PP", 0},
      {".ce", 0},  // other troff requests are text
      {".sp 2", 0},
      {".br", 21},
      {".fi", 22},
      {".nf", 23},
      {".KY bread", 20},
      {"..", 0},
      {".ig", 0},
  };
  for (const ClassifyCase& c : cases) {
    EXPECT_EQ(classifyLine(c.line), c.code) << '"' << c.line << '"';
  }
}

TEST(ClassifyText, EveryPairOfBytesAsTheTableSearchFindsIt) {
  for (int first = 0; first < 256; ++first) {
    for (int second = 0; second < 256; ++second) {
      const char line[] = {'.', char(first), char(second), 'x', '\0'};
      int16_t expected = 0;
      for (int16_t i = 0; i < 23 && first != 0; ++i) {
        if (line[1] == macroTable[i][0] && line[2] == macroTable[i][1]) {
          expected = int16_t(i + 1);
          break;
        }
      }
      ASSERT_EQ(classifyLine(line), expected) << first << " " << second;
    }
  }
}

struct FieldCase {
  const char* line;
  int16_t n;
  const char* field;
};

TEST(GetField, QuotesBlanksAndMissingFields) {
  const FieldCase cases[] = {
      {".IG \"2 cups\" flour", 0, ".IG"},
      {".IG \"2 cups\" flour", 1, "2 cups"},
      {".IG \"2 cups\" flour", 2, "flour"},
      {".IG \"2 cups\" flour", 3, ""},
      {".SH RATING", 1, "RATING"},
      {".SH \"TWO WORDS\"", 1, "TWO WORDS"},
      {".br", 1, ""},
      {".br", 0, ".br"},
      {".B two words", 1, "two"},
      {".B two words", 2, "words"},
      {".X \"\" next", 1, ""},  // empty quoted field
      {".X \"\" next", 2, "next"},
      {".X \"runs to the end", 1, "runs to the end"},
      {".X \"runs to the end", 2, ""},  // nothing after an open quote
      {".X a    b", 2, "b"},            // blanks count as one separator
      {" .X a", 0, ""},                 // the delimiter at the first byte
      {" .X a", 1, ".X"},
      {".X a\"b c", 1, "a\"b"},  // a quote after the first byte
      {".X \"a\"b c", 2, "b"},   // the closing quote separates
      {".X a\tb c", 1, "a\tb"},  // a tab is an ordinary byte
      {".X a ", 2, ""},
      {"", 0, ""},
      {"", 1, ""},
  };
  for (const FieldCase& c : cases) {
    std::vector<char> out(std::strlen(c.line) + 1, 'x');
    getField(c.line, c.n, out.data());
    EXPECT_STREQ(out.data(), c.field) << '"' << c.line << "\" field " << c.n;
  }
}

TEST(GetField, EmptiesTheBufferFirst) {
  char out[32] = "stale text";
  getField(".br", 3, out);
  EXPECT_STREQ(out, "");
}

struct EditCase {
  const char* in;
  const char* out;
};

TEST(TrimLineEnd, RemovesTabsLineEndsAndBlanks) {
  const EditCase cases[] = {
      {"text\r\n", "text"},
      {"a b \t \r\n", "a b"},
      {"\r\n", ""},
      {" \t \t", ""},
      {"", ""},
      {"  lead", "  lead"},
      {"x\n\r\t ", "x"},
  };
  for (const EditCase& c : cases) {
    char buffer[64];
    std::strcpy(buffer, c.in);
    trimLineEnd(buffer);
    EXPECT_STREQ(buffer, c.out) << '"' << c.in << '"';
  }
}

TEST(TabsToBlanks, OneBlankPerTab) {
  const EditCase cases[] = {
      {"a\tb", "a b"}, {"\t\t", "  "}, {"none", "none"}, {"a\t\tb\t", "a  b "}};
  for (const EditCase& c : cases) {
    char buffer[64];
    std::strcpy(buffer, c.in);
    tabsToBlanks(buffer);
    EXPECT_STREQ(buffer, c.out) << '"' << c.in << '"';
  }
}

TEST(SourceLines, ALongLineArrivesInPiecesOf199) {
  resetTestState();
  std::string longLine(450, 'w');
  loadCollectionText(longLine + "\r\nnext\r\n");
  testCollection().file.seek(0);
  std::vector<size_t> lengths;
  char line[LineBufferSize];
  while (testCollection().file.readLine(line) > 0) {
    trimLineEnd(line);
    lengths.push_back(std::strlen(line));
  }
  EXPECT_EQ(lengths, (std::vector<size_t>{199, 199, 52, 4}));
  resetTestState();
}

}  // namespace
