// The formatting's fast paths against its general path, in which every
// line goes through every rule step by step (FormatPaths.fast off): the
// pieces on random lines (measuring by masks, collapsing blanks, the kind of
// a line, the one-pass translation, fields split in one pass, the reader's
// views and marks), then whole recipes, random ones through windows of
// several sizes and every recipe of the corpus: the same rows, the same
// header, and every row rendered alone or by a batch output the same in
// every style and unit.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "collection/collection_file.h"
#include "collection/recipe_index.h"
#include "format/attributes.h"
#include "format/escapes.h"
#include "format/layout.h"
#include "format/macros.h"
#include "format/render.h"
#include "tests/format/format_support.h"
#include "tests/support/harness.h"

namespace {

class FastPaths : public ::testing::Test {
 protected:
  void SetUp() override { resetTestState(); }
  void TearDown() override { resetTestState(); }
};

// Text pieced together from the escapes, their fragments and look-alikes,
// blanks and tabs, quotes, marker bytes and ordinary words.
std::string randomText(std::mt19937& random, size_t length) {
  static const char* const Pieces[] = {
      "\\(12",     "\\(14",     "\\(34", "\\(em", "\\(mu", "\\(de", "\\-",
      "\\z\\(aae", "\\z\\(gaa", "\\*:o", "\\fB",  "\\fI",  "\\fR",  "\\fP",
      "\\fX",      "\\f",       "\\",    "\\(",   "''",    "``",    "'",
      "`",         " ",         "  ",    "   ",   "\t",    " \t",   "\x01",
      "\x02",      "\x03",      "\x04",  "a",     "word",  "1",     "9",
      "(",         "f",         "B",     "3",     "4",     "e",     "z",
      "\"",        "\xE9",      "."};
  std::uniform_int_distribution<size_t> pick(0, std::size(Pieces) - 1);
  std::string text;
  while (text.size() < length) text += Pieces[pick(random)];
  text.resize(length);
  return text;
}

// The kind of a text by the rule, byte by byte.
LineKind kindByRule(const std::string& text) {
  bool blanks = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const bool paired = i + 1 < text.size() && text[i + 1] == text[i];
    if (c <= 4 || c == '\\' || ((c == '\'' || c == '`') && paired))
      return LineKind::Escapes;
    if (c == '\t' || (c == ' ' && i + 1 < text.size() &&
                      (text[i + 1] == ' ' || text[i + 1] == '\t')))
      blanks = true;
  }
  return blanks ? LineKind::Blanks : LineKind::Plain;
}

// Runs f with the fast paths off.
template <typename F>
auto generally(F f) {
  FormatPaths.fast = false;
  auto result = f();
  FormatPaths.fast = true;
  return result;
}

TEST_F(FastPaths, MeasuringByMasksAgreesWithTheRules) {
  std::mt19937 random(7);
  std::uniform_int_distribution<size_t> anyLength(0, 199);
  const uint8_t startFlags[] = {0, 2, 4, 6};
  for (int n = 0; n < 3000; ++n) {
    const std::string source = randomText(random, anyLength(random));
    const uint8_t start = startFlags[n % 4];
    // Every count, as the rules measure it.
    for (int16_t count = 0; count <= int16_t(source.size()) + 1; ++count) {
      char fast[LineBufferSize + LineViewSlack] = {};
      char rules[LineBufferSize + LineViewSlack] = {};
      std::memcpy(fast, source.c_str(), source.size() + 1);
      std::memcpy(rules, source.c_str(), source.size() + 1);
      uint8_t fastFlags = start, ruleFlags = start;
      size_t measured = 0;
      const int16_t got =
          measureLineOfLength(fast, source.size(), count, fastFlags, measured);
      const int16_t want = measureLine(rules, count, ruleFlags);
      ASSERT_EQ(got, want) << '"' << source << "\" count " << count;
      ASSERT_STREQ(fast, rules) << '"' << source << '"';
      ASSERT_EQ(measured, std::strlen(rules));
      ASSERT_EQ(fastFlags, ruleFlags) << '"' << source << "\" " << count;
    }
    // The columns recorded in one measure are what each count gives.
    char line[LineBufferSize + LineViewSlack] = {};
    std::memcpy(line, source.c_str(), source.size() + 1);
    MeasuredColumns columns;
    uint8_t flags = start;
    size_t measured = 0;
    measureLineOfLength(line, source.size(), 255, flags, measured, &columns);
    for (size_t k = 0; k < measured; ++k) {
      char again[LineBufferSize + LineViewSlack] = {};
      std::memcpy(again, source.c_str(), source.size() + 1);
      uint8_t at = start;
      const int16_t end = measureLine(again, int16_t(k + 1), at);
      ASSERT_EQ(columns.end[k], end) << '"' << source << "\" column " << k;
      // The state at a character is the one before the markers after it.
      uint8_t before = start;
      std::memcpy(again, source.c_str(), source.size() + 1);
      measureLine(again, int16_t(k + 1), before);
      ASSERT_EQ(columns.flags[k], before) << '"' << source << "\" " << k;
    }
  }
}

TEST_F(FastPaths, CollapsingBlanksIsBothViewsOfABlanksLine) {
  std::mt19937 random(11);
  const char* pieces[] = {" ", "  ", "\t", " \t ", "a", "word", ".", "x y"};
  std::uniform_int_distribution<size_t> pick(0, std::size(pieces) - 1);
  for (int n = 0; n < 5000; ++n) {
    std::string source;
    const size_t length = size_t(n % 199);
    while (source.size() < length) source += pieces[pick(random)];
    source.resize(length);
    ASSERT_NE(kindByRule(source), LineKind::Escapes);
    // The text with room after it, as a line the reader hands out.
    const std::string held = source + std::string(LineViewSlack, 'x');
    char out[LineBufferSize + LineViewSlack];
    MeasuredColumns columns;
    const size_t n1 =
        collapseBlanks(held.data(), source.size(), out, &columns, 2);
    std::string translated = source;
    translateEscapes(translated, OutputStyle::Colour);
    ASSERT_EQ(std::string(out, n1), translated) << '"' << source << '"';
    char line[LineBufferSize + LineViewSlack] = {};
    std::memcpy(line, source.c_str(), source.size() + 1);
    uint8_t flags = 2;
    measureLine(line, 255, flags);
    ASSERT_EQ(std::string(out, n1), std::string(line));
    for (size_t k = 0; k < n1; ++k) {
      std::memcpy(line, source.c_str(), source.size() + 1);
      flags = 2;
      ASSERT_EQ(columns.end[k], measureLine(line, int16_t(k + 1), flags));
      ASSERT_EQ(columns.flags[k], 2);
    }
    // In place, as the layout collapses a line it has copied.
    std::string inPlace = source + std::string(LineViewSlack, '\0');
    const size_t n2 =
        collapseBlanks(inPlace.data(), source.size(), inPlace.data());
    ASSERT_EQ(inPlace.substr(0, n2), translated);
  }
}

TEST_F(FastPaths, LineKindAgreesWithTheRule) {
  std::mt19937 random(13);
  std::uniform_int_distribution<size_t> anyLength(0, 120);
  std::uniform_int_distribution<int> anyByte(0, 255);
  for (int n = 0; n < 20000; ++n) {
    std::string text = randomText(random, anyLength(random));
    if (n % 3 == 0) {
      // Mostly plain, so that each kind comes up at every place.
      for (char& c : text) {
        if (c == '\\' || static_cast<unsigned char>(c) <= 4) c = 'q';
      }
    }
    // What lies after the text must not count: a pair with it, or a
    // special byte there.
    std::string buffer = text;
    for (size_t k = 0; k < 17; ++k) buffer += char(anyByte(random));
    ASSERT_EQ(lineKind(buffer.data(), text.size()), kindByRule(text))
        << '"' << text << '"';
  }
}

TEST_F(FastPaths, TranslatingInOnePassAgreesWithTheSteps) {
  const char* sequences[] = {"<n>", "<bold>", "<i>", "<h>", "", "", "<#>", ""};
  for (int kind = 0; kind < 8; ++kind)
    setPrinterSequence(kind, sequences[kind]);
  std::mt19937 random(17);
  std::uniform_int_distribution<size_t> anyLength(0, 199);
  for (int n = 0; n < 20000; ++n) {
    const std::string source = randomText(random, anyLength(random));
    for (int style = 0; style < 4; ++style) {
      std::string fast = source;
      translateEscapes(fast, OutputStyle(style), &testPrinterSequences());
      const std::string rules = generally([&] {
        std::string text = source;
        translateEscapes(text, OutputStyle(style), &testPrinterSequences());
        return text;
      });
      ASSERT_EQ(fast, rules) << '"' << source << "\" style " << style;
    }
  }
}

TEST_F(FastPaths, FieldsSplitInOnePassAreThoseOfFieldView) {
  std::mt19937 random(19);
  const char* pieces[] = {" ",   "  ",        "\"",  "\"\"",
                          "a",   "two words", ".IG", "\"quoted text\"",
                          "x\"y"};
  std::uniform_int_distribution<size_t> pick(0, std::size(pieces) - 1);
  for (int n = 0; n < 20000; ++n) {
    std::string text;
    const size_t length = size_t(n % 260);
    while (text.size() < length) text += pieces[pick(random)];
    text.resize(length);
    std::string buffer = text + std::string(LineViewSlack, '"');
    std::string_view fields[6];
    splitFields(buffer.data(), text.size(), fields, 6);
    for (int16_t k = 0; k < 6; ++k) {
      ASSERT_EQ(fields[k], fieldView(text.c_str(), k))
          << '"' << text << "\" field " << k;
    }
  }
}

TEST_F(FastPaths, ClassifyingAKnownLengthIsClassifyLine) {
  for (int first = 0; first < 256; ++first) {
    for (int second = 0; second < 256; ++second) {
      const char text[4] = {'.', char(first), char(second), 'x'};
      for (size_t length = 0; length <= 4; ++length) {
        std::string terminated(text, length);
        if (terminated.find('\0') != std::string::npos) continue;
        ASSERT_EQ(classifyText(text, length), classifyLine(terminated.c_str()))
            << first << ' ' << second << ' ' << length;
      }
    }
  }
}

// A collection text of random lines: text with escapes and doubled
// characters, lines longer than a line buffer, NUL and marker bytes, line
// ends with and without CR, macro lines of every kind.
std::string randomCollection(unsigned seed) {
  static const char* const Macros[] = {
      ".IG \"2 cups\" flour \"500 g\"",
      ".IG \"1\\(12 cups\" \"brown  sugar\" \"300 g\"",
      ".SK 3",
      ".PP",
      ".I Time:",
      ".I \"a\\fBb\" c",
      ".B bold",
      ".SM small",
      ".AB 1 2 \" x\"",
      ".TE 350 175 \" oven\"",
      ".nf",
      ".fi",
      ".br",
      ".RS",
      ".RE",
      ".IP \"(a)\"",
      ".SH RATING",
      ".SH \"TWO WORDS\"",
      ".SH  the rest",
      ".NX",
      ".PH \"for 4\"",
      ".WR",
      ".KY word",
      ".PD 2",
      ".PD",
      ".IH \"serves 4\" \"4 portions\"",
      ".RZ \"TITLE\" \"sub\"",
      ".B\tbold",
      ".ce",
      "."};
  std::mt19937 random(seed);
  std::uniform_int_distribution<size_t> macro(0, std::size(Macros) - 1);
  std::uniform_int_distribution<int> percent(0, 99);
  std::string text;
  for (int recipe = 0; recipe < 30; ++recipe) {
    text += recipe % 5 == 3 ? ".RH \"GROUP  \\fBone\" na''me CODES \"1 Jan\"\n"
                            : ".RH GROUP name CODES \"1 Jan 90\"\n";
    text += ".RZ \"TITLE\" \"sub\"\n";
    for (int line = 0; line < 40; ++line) {
      const int kind = percent(random);
      if (kind < 25) {
        text += Macros[macro(random)];
      } else if (kind < 30) {
        text += percent(random) < 50 ? "" : "  \t";
      } else if (kind < 33) {
        text += std::string("nul\0inside  a line", 18);
      } else {
        const bool plain = percent(random) < 60;
        const size_t length = kind < 40 ? 150 + size_t(percent(random)) * 3
                                        : size_t(percent(random));
        std::string words;
        while (words.size() < length) {
          words += plain ? (percent(random) < 25 ? " " : "word")
                         : randomText(random, 4);
        }
        text += words;
      }
      text += percent(random) < 20 ? "\r\n" : "\n";
    }
  }
  return text;
}

// One layout of a recipe and its rows, rendered alone or by a batch.
struct LaidOut {
  std::vector<DisplayLine> table;
  std::string header;
  bool headerMet = false;
  std::string rendered;  // every row followed by CR LF
};

LaidOut layOut(int16_t r, const RenderOptions& options, bool batch) {
  LaidOut result;
  HeaderLineText header = {};
  std::string out;
  RowOutput output{options, &out};
  // A batch output knows the header line of the ".RH" line as read, as the
  // page writer builds it.
  HeaderLineText known = {};
  if (batch) {
    testCollection().file.seek(recipeOffset(testIndex(), r));
    char line[LineBufferSize];
    testCollection().file.readLine(line);
    buildHeaderLine(line, known);
    output.knownHeader = known;
  }
  result.headerMet = layoutRecipe(testCollection(), r, testCollection().rows,
                                  header, batch ? &output : nullptr);
  result.header = header;
  result.table.assign(
      testCollection().rows.rows,
      testCollection().rows.rows + testCollection().rows.displayLineCount);
  if (batch) {
    result.rendered = out;
  } else {
    std::string row;
    for (int32_t i = 0; i < testCollection().rows.displayLineCount; ++i) {
      renderDisplayLine(testCollection().file, testCollection().rows, i,
                        options, row);
      result.rendered += row + "\r\n";
    }
  }
  return result;
}

// Every recipe laid out in turn from the start of the layout state.
std::vector<LaidOut> layOutAll(const RenderOptions& options, bool batch) {
  std::vector<LaidOut> all;
  for (int16_t r = 0; r < testIndex().recipeCount; ++r)
    all.push_back(layOut(r, options, batch));
  return all;
}

void expectSameLayouts(const std::vector<LaidOut>& got,
                       const std::vector<LaidOut>& want,
                       const std::string& what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t r = 0; r < want.size(); ++r) {
    ASSERT_EQ(got[r].headerMet, want[r].headerMet) << what << " recipe " << r;
    ASSERT_EQ(got[r].header, want[r].header) << what << " recipe " << r;
    ASSERT_EQ(got[r].table.size(), want[r].table.size())
        << what << " recipe " << r;
    for (size_t i = 0; i < want[r].table.size(); ++i) {
      const DisplayLine& a = got[r].table[i];
      const DisplayLine& b = want[r].table[i];
      ASSERT_TRUE(a.fileOffset == b.fileOffset && a.lineCount == b.lineCount &&
                  a.indent == b.indent && a.splitColumn == b.splitColumn &&
                  a.fontFlags == b.fontFlags)
          << what << " recipe " << r << " row " << i;
    }
    ASSERT_EQ(got[r].rendered, want[r].rendered) << what << " recipe " << r;
  }
}

// The styles and units every comparison renders in.
const RenderOptions Renderings[] = {{OutputStyle::Text, false},
                                    {OutputStyle::Colour, true},
                                    {OutputStyle::Monochrome, false},
                                    {OutputStyle::Printer, true}};

void compareEveryPath(const std::string& what) {
  for (RenderOptions options : Renderings) {
    options.printer = &testPrinterSequences();
    const std::string how = what + " style " +
                            std::to_string(int(options.style)) +
                            (options.metric ? " metric" : " imperial");
    const auto general = generally([&] { return layOutAll(options, false); });
    expectSameLayouts(layOutAll(options, false), general, how + " alone");
    expectSameLayouts(layOutAll(options, true), general, how + " batch");
    expectSameLayouts(generally([&] { return layOutAll(options, true); }),
                      general, how + " general batch");
  }
}

void setPrinterSequences() {
  const char* sequences[] = {"<n>", "<b>", "<i>", "<h>",
                             "<t>", "",    "<#>", "<s>"};
  for (int kind = 0; kind < 8; ++kind)
    setPrinterSequence(kind, sequences[kind]);
}

TEST_F(FastPaths, RandomRecipesThroughWindowsOfEverySize) {
  setPrinterSequences();
  for (unsigned seed = 1; seed <= 4; ++seed) {
    const std::string text = randomCollection(seed);
    for (size_t window : {size_t{0}, size_t{64}, size_t{333}, size_t{4096}}) {
      resetTestState();
      setPrinterSequences();
      testCollection().file.windowCapacity = window;
      loadCollectionText(text);
      ASSERT_EQ(testIndex().recipeCount, 30);
      compareEveryPath("seed " + std::to_string(seed) + " window " +
                       std::to_string(window));
    }
  }
}

TEST_F(FastPaths, EveryRecipeOfTheCorpus) {
  const std::string path = corpusCollection();
  if (path.empty()) GTEST_SKIP() << "the corpus is not here";
  setPrinterSequences();
  loadCollectionFile(path);
  ASSERT_GT(testIndex().recipeCount, 500);
  compareEveryPath("corpus");
}

TEST_F(FastPaths, TheReadersViewsAndMarks) {
  // The lines as a plain reading cuts them, and no line without a mark
  // that holds a byte the escape rules look at.
  for (unsigned seed = 1; seed <= 3; ++seed) {
    const std::string text = randomCollection(seed);
    std::vector<std::string> want;
    for (size_t at = 0; at < text.size();) {
      size_t end = text.find('\n', at);
      end = end == std::string::npos ? text.size() : end + 1;
      for (size_t piece = at; piece < end; piece += LineBufferSize - 1)
        want.push_back(
            text.substr(piece, std::min(LineBufferSize - 1, end - piece)));
      at = end;
    }
    const std::string path = writeFile(temporaryDirectory(), "v.rcp", text);
    for (size_t window : {size_t{7}, size_t{64}, size_t{200}, size_t{0}}) {
      LineReader reader;
      reader.windowCapacity = window;
      ASSERT_TRUE(reader.open(path.c_str()));
      reader.marks = &EscapeBytes;
      size_t n = 0;
      for (LineView line = reader.nextLine(); line.length > 0;
           line = reader.nextLine(), ++n) {
        ASSERT_LT(n, want.size());
        const std::string got(line.text, line.length);
        ASSERT_EQ(got, want[n]) << "window " << window << " line " << n;
        if (!line.marked) {
          ASSERT_EQ(kindByRule(got), LineKind::Plain)
              << "window " << window << " line " << n << ": \"" << got << '"';
        }
      }
      EXPECT_EQ(n, want.size()) << "window " << window;
      reader.close();
    }
  }
}

}  // namespace
