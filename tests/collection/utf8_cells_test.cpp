// UTF-8 into code page 437 cells: the characters code page 437 has, the
// transliterations of the others, decoding, and the check of a whole file
// given in blocks.
#include "collection/utf8_cells.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Takes the length from the terminating NUL, so it suits only sequences without a zero byte.
std::string bytes(const char* text) { return std::string(text); }

TEST(Utf8Cells, CharactersCodePage437HasAreTheirCells) {
  // A cell of -1 stands for a character that has no cell of its own.
  struct Case {
    char32_t c;
    int cell;
  };
  const Case cases[] = {
      {U'A', 'A'},
      {U' ', ' '},
      {U'~', '~'},
      {U'\u00E9', 0x82},
      {U'\u00C9', 0x90},
      {U'\u00BD', 0xAB},
      {U'\u00B0', 0xF8},
      {U'\u2593', 0xB2},
      {U'\u00A0', 0xFF},
      {U'\u03C0', 0xE3},
      {U'\u2265', 0xF2},
      // The glyphs of the control bytes and of DEL are not cells here.
      {U'\u263A', -1},
      {U'\u25D9', -1},
      {U'\u2302', -1},
      {U'\t', -1},
      {U'\n', -1},
      {U'\x7F', -1},
      {U'\u20AC', -1},
      {U'\U0001F600', -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(cp437CellOf(c.c), c.cell) << std::hex << uint32_t(c.c);
}

TEST(Utf8Cells, OthersAreTransliteratedOrAQuestionMark) {
  // Empties the cache, so that the counts checked below come from this test's own lookups.
  resetTransliterationCache();
  struct Case {
    char32_t c;
    std::string cells;
  };
  // U+00BE has no cell, unlike the one half in the test above, and is spelled out with blanks
  // around it. U+00E9 has one and comes back as that single byte.
  const Case cases[] = {
      {U'\u2014', "--"},    {U'\u20AC', "EUR"},  {U'\u2019', "'"},
      {U'\u00BE', " 3/4 "}, {U'\u00E9', "\x82"}, {U'\u4E2D', "?"},
      {U'\u263A', ":)"},    {U'A', "A"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(std::string(cellsOfCharacter(c.c)), c.cells)
        << std::hex << uint32_t(c.c);
  // Asked once, then remembered.
  EXPECT_EQ(TransliterationCache.cells.count(U'\u2014'), 1u);
  // A character looked up above but not remembered: plain ASCII does not go through the cache.
  EXPECT_EQ(TransliterationCache.cells.count(U'A'), 0u);
  // No control byte ever comes out of a transliteration.
  for (char32_t c = 0x80; c < 0x3000; ++c)
    for (char b : cellsOfCharacter(c))
      ASSERT_TRUE(static_cast<unsigned char>(b) >= 0x20 && b != 0x7F)
          << std::hex << uint32_t(c);
}

TEST(Utf8Decode, ValidAndInvalidSequences) {
  // Length is the number of bytes the sequence takes; 0 means that it is invalid, and c is then
  // not compared.
  struct Case {
    std::string in;
    size_t length;
    char32_t c;
  };
  const Case cases[] = {
      {"a", 1, U'a'},
      {bytes("\xC3\xA9"), 2, U'\u00E9'},
      {bytes("\xE2\x80\x94"), 3, U'\u2014'},
      {bytes("\xF0\x9F\x98\x80"), 4, U'\U0001F600'},
      {bytes("\xF4\x8F\xBF\xBF"), 4, U'\U0010FFFF'},
      {bytes("\xC0\x80"), 0, 0},          // overlong
      {bytes("\xC1\xBF"), 0, 0},          // overlong
      {bytes("\xE0\x80\xAF"), 0, 0},      // overlong
      {bytes("\xED\xA0\x80"), 0, 0},      // a surrogate
      {bytes("\xF4\x90\x80\x80"), 0, 0},  // beyond U+10FFFF
      {bytes("\xC3"), 0, 0},              // cut short
      {bytes("\xE2\x80"), 0, 0},
      {bytes("\x80"), 0, 0},  // a continuation byte alone
      {bytes("\xC3\x41"), 0, 0},
      {bytes("\xFF"), 0, 0},
  };
  for (const Case& c : cases) {
    char32_t got = 0;
    size_t n = decodeUtf8(reinterpret_cast<const unsigned char*>(c.in.data()),
                          c.in.size(), got);
    EXPECT_EQ(n, c.length) << c.in;
    if (n) {
      EXPECT_EQ(got, c.c) << c.in;
    }
  }
}

// Feeds the text to one checker in blocks that end at the given offsets, which must be ascending
// and within the text. Cuts {2, 3} in 5 bytes give blocks of 2, 1 and 2 bytes; equal cuts give an
// empty block.
Utf8Check checkInBlocks(const std::string& text, std::vector<size_t> cuts) {
  Utf8Check check;
  size_t at = 0;
  cuts.push_back(text.size());
  for (size_t cut : cuts) {
    check.take(reinterpret_cast<const unsigned char*>(text.data()) + at,
               cut - at);
    at = cut;
  }
  // Only here can a sequence still open be judged as cut short; until then another block might
  // complete it.
  check.finish();
  return check;
}

TEST(Utf8Check, KindsOfFile) {
  // The literal is split after \xA9 because the letter e is a hex digit and would be read as part
  // of the escape.
  const std::string accented =
      "Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9"
      "e \xE2\x80\x94";
  std::string longText(3 << 20, 'x');
  // Replaces as many bytes as it inserts, so the length stays 3 MiB and the accents lie 1 MiB in.
  longText.replace(1 << 20, accented.size(), accented);
  struct Case {
    const char* name;
    std::string text;
    bool valid, multiByte;
  };
  std::string broken = longText;
  // 0xE9 announces a three-byte sequence, but an x follows it.
  broken[2 << 20] = '\xE9';  // one Latin-1 byte deep in the file
  std::string cut = longText + "\xE2\x80";
  const Case cases[] = {
      {"ASCII only", std::string(100000, 'a'), true, false},
      {"an e acute", "caf\xC3\xA9", true, true},
      {"long UTF-8", longText, true, true},
      {"one invalid byte in long UTF-8", broken, false, true},
      {"a byte-order mark", "\xEF\xBB\xBF.RH", true, true},
      {"a sequence cut by the end", cut, false, true},
      {"empty", "", true, false},
  };
  for (const Case& c : cases) {
    Utf8Check check = checkInBlocks(c.text, {});
    EXPECT_EQ(check.valid, c.valid) << c.name;
    // For an invalid file multiByte is left unchecked, so its value in those rows has no effect.
    if (c.valid) {
      EXPECT_EQ(check.multiByte, c.multiByte) << c.name;
    }
  }
}

TEST(Utf8Check, BlocksCutAnywhereGiveTheSameAnswer) {
  // The fixed seed gives the same texts on every run, so a failure can be repeated.
  std::mt19937 random(7);
  // Five valid pieces and three broken ones. Neighbours can still join up: "\xC3" followed by
  // "\x80" is a valid character, so the unsplit check serves as the reference rather than the list
  // of pieces.
  const char* pieces[] = {
      "a",    " ",    "\xC3\xA9",    "\xE2\x80\x94", "\xF0\x9F\x98\x80",
      "\xC3", "\x80", "\xED\xA0\x80"};
  for (int n = 0; n < 2000; ++n) {
    std::string text;
    int count = int(random() % 12);
    for (int i = 0; i < count; ++i) text += pieces[random() % 8];
    Utf8Check whole = checkInBlocks(text, {});
    for (size_t a = 0; a <= text.size(); ++a) {
      std::vector<size_t> cuts = {a};
      // The second cut lies 0 to 3 bytes after the first, so it may make an empty block or split
      // one four-byte character twice. Past the end of the text it is dropped.
      size_t b = a + random() % 4;
      if (b <= text.size()) cuts.push_back(b);
      Utf8Check parts = checkInBlocks(text, cuts);
      ASSERT_EQ(parts.valid, whole.valid) << text << " cut at " << a;
      if (whole.valid) {
        ASSERT_EQ(parts.multiByte, whole.multiByte) << text;
      }
    }
  }
}

}  // namespace
