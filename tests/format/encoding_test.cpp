// How a collection is read: as found (UTF-8 or code page 437), or as the
// user says (--encoding); and the Latin-1 text that a file read as code
// page 437 may turn out to be.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collection/collection.h"
#include "collection/collection_file.h"
#include "collection/progress.h"
#include "collection/recipe_index.h"
#include "collection/utf8_cells.h"
#include "tests/format/format_support.h"
#include "tests/support/harness.h"

namespace {

using E = CollectionEncoding;

class Encoding : public ScreenTest {
 protected:
  // The text as a collection read with the encoding given.
  void load(Collection& c, const std::string& text, E encoding) {
    const std::string path = writeFile(temporaryDirectory(), "c.rcp", text);
    c.encoding = encoding;
    ASSERT_TRUE(c.file.open(path.c_str()));
    c.name = path;
    scanCollection(c, NoProgress);
  }
  static std::string keywords(const Collection& c) {
    std::string all;
    for (int16_t k = 0; k < c.keywords.keywordCount; ++k)
      all += std::string(c.keywords.keywords[k].text) + " ";
    return all;
  }
};

// "Pâté en croûte" and "crème" saved as Latin-1.
const std::string Latin1Recipe =
    ".RH \"s\" pate D \"1 Jan 25\"\n.RZ \"P\xE2t\xE9 en cro\xFBte\" \"\"\n"
    ".KY cr\xE8me\n";

TEST_F(Encoding, EachReadingGivesItsCells) {
  struct Case {
    const char* name;
    std::string text;
    E encoding;
    bool utf8, latin1, looksLatin1;
    std::string title, keywords;
  } cases[] = {
      // As found: code page 437 bytes, said to look like Latin-1.
      {"Latin-1 as found", Latin1Recipe, E::Detect, false, false, true,
       "P\xE2t\xE9 en cro\xFBte", "cr\xE8me "},
      {"Latin-1 as code page 437", Latin1Recipe, E::Cp437, false, false, false,
       "P\xE2t\xE9 en cro\xFBte", "cr\xE8me "},
      // As Latin-1: each byte the cell of its character.
      {"Latin-1 as Latin-1", Latin1Recipe, E::Latin1, false, true, false,
       "P\x83t\x82 en cro\x96te", "cr\x8Ame "},
      // Windows-1252's quotes and dash become their nearest cells.
      {"Windows-1252", ".RH s x D d\n.RZ \"\x91Hot\x92 \x96 cold\" \"\"\n",
       E::Latin1, false, true, false, "'Hot' - cold", "\xFENone\xFE "},
      // Code page 437 letters in words: no Latin-1 look.
      {"code page 437", ".RH s x D d\n.RZ \"Caf\x82 cr\x8Ame\" \"\"\n",
       E::Detect, false, false, false, "Caf\x82 cr\x8Ame", "\xFENone\xFE "},
      // UTF-8 as found, or as UTF-8 where a byte is no UTF-8.
      {"UTF-8 as found", ".RH s x D d\n.RZ \"Caf\xC3\xA9\" \"\"\n", E::Detect,
       true, false, false, "Caf\x82", "\xFENone\xFE "},
      {"UTF-8 as code page 437", ".RH s x D d\n.RZ \"Caf\xC3\xA9\" \"\"\n",
       E::Cp437, false, false, false, "Caf\xC3\xA9", "\xFENone\xFE "},
      {"UTF-8 with a stray byte",
       ".RH s x D d\n.RZ \"Caf\xC3\xA9 \xFF\" \"\"\n", E::Utf8, true, false,
       false, "Caf\x82 \xFF", "\xFENone\xFE "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Collection collection;
    load(collection, c.text, c.encoding);
    EXPECT_EQ(collection.file.utf8, c.utf8);
    EXPECT_EQ(collection.file.latin1, c.latin1);
    EXPECT_EQ(collection.index.looksLatin1, c.looksLatin1);
    ASSERT_EQ(collection.index.recipeCount, 1);
    collection.file.seek(recipeOffset(collection.index, 0));
    collection.file.nextLine();
    const LineView line = collection.file.nextLine();
    const std::string text(line.text, line.length);
    const size_t open = text.find('"'), close = text.find('"', open + 1);
    EXPECT_EQ(text.substr(open + 1, close - open - 1), c.title);
    EXPECT_EQ(keywords(collection), c.keywords);
  }
}

// The choice is the collection's: another file opened in its place is
// read the same way, a collection made from other files as it is found.
TEST_F(Encoding, TheChoiceStaysWhenAnotherFileIsOpened) {
  Collection c;
  load(c, Latin1Recipe, E::Latin1);
  const std::string other =
      writeFile(temporaryDirectory(), "d.rcp", Latin1Recipe + Latin1Recipe);
  ASSERT_TRUE(c.file.open(other.c_str()));
  scanCollection(c, NoProgress);
  EXPECT_TRUE(c.file.latin1);
  EXPECT_EQ(c.index.recipeCount, 2);
  c.made.emplace();
  c.file.seek(0);
  scanCollection(c, NoProgress);
  EXPECT_FALSE(c.file.latin1);
  EXPECT_FALSE(c.file.utf8);
}

TEST(Latin1Look, AccentedLettersInsideWordsWhereverTheBlocksEnd) {
  struct Case {
    std::string text;
    bool likely;
  } cases[] = {
      {"P\xE2t\xE9 en cro\xFBte", true},
      {"caf\xE9 au lait", false},        // at the end of a word
      {"\xC9t\xE9", false},              // at the start of one
      {"a \xB3 b \xC4\xC4\xC4", false},  // box drawing
      {"2\xD7"
       "3 or 6\xF7"
       "2",
       false},                                // the signs
      {"cr\x8Ame and cr\xE8me", false},       // as much against as for
      {"cr\x8Ame, cr\xE8me, p\xE2te", true},  // more for
  };
  for (const Case& c : cases) {
    // Whole, and cut at every place.
    for (size_t cut = 0; cut <= c.text.size(); ++cut) {
      Latin1Look look;
      const auto* p = reinterpret_cast<const unsigned char*>(c.text.data());
      look.take(p, cut);
      look.take(p + cut, c.text.size() - cut);
      EXPECT_EQ(look.likely(), c.likely) << c.text << " cut at " << cut;
    }
  }
}

TEST(Latin1Look, TheCharactersOfTheBytes) {
  EXPECT_EQ(latin1Character('a'), U'a');
  EXPECT_EQ(latin1Character(0xE9), U'\u00E9');
  EXPECT_EQ(latin1Character(0xA0), U'\u00A0');
  EXPECT_EQ(latin1Character(0x80), U'\u20AC');
  EXPECT_EQ(latin1Character(0x93), U'\u201C');
  EXPECT_EQ(latin1Character(0x81), U'\u0081');  // none in Windows-1252
}

}  // namespace
