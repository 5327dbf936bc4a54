// Text for a terminal: the controls of names and values shown, the rest
// kept, long values cut.
#include "console/visible_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(VisibleText, ControlsAreShownInCaretNotation) {
  struct Case {
    std::string text, shown;
  } cases[] = {
      {"plain name.rcp", "plain name.rcp"},
      {"\x1B]2;X\x07", "^[]2;X^G"},  // a title set through a message
      {std::string("a\0b", 3), "a^@b"},
      {"tab\tand\nline\r", "tab^Iand^Jline^M"},
      {"del\x7F", "del^?"},
      // C1 controls: lone bytes, and the UTF-8 forms of U+0080-U+009F.
      {"csi\x9B"
       "31m",
       "csiM-^[31m"},
      {"osc\xC2\x9D"
       "0;x",
       "oscM-^]0;x"},
      // UTF-8 characters and code page 437 letters from 0xA0 up stay.
      {"cr\xC3\xA8me \xE2\x82\xAC \xF0\x9F\x8D\xB0",
       "cr\xC3\xA8me \xE2\x82\xAC \xF0\x9F\x8D\xB0"},
      {"\xA4\xE1", "\xA4\xE1"},
      // No UTF-8: an overlong form, a cut sequence.
      {"\xC0\x9B", "\xC0M-^["},
      {"\xE2\x82", "\xE2M-^B"},
  };
  for (const Case& c : cases) EXPECT_EQ(visibleText(c.text), c.shown) << c.text;
}

TEST(VisibleText, LongValuesAreCutKeepingBothEnds) {
  EXPECT_EQ(shownValue(std::string(80, 'x')), std::string(80, 'x'));
  const std::string value = "start" + std::string(128 << 10, 'x') + "end";
  const std::string shown = shownValue(value);
  EXPECT_LE(shown.size(), 83u);
  EXPECT_EQ(shown.rfind("start", 0), 0u);
  EXPECT_EQ(shown.substr(shown.size() - 3), "end");
  EXPECT_NE(shown.find("..."), std::string::npos);
  // Never in the middle of a character; controls shown after the cut.
  const std::string accents(200, '\x1B');
  EXPECT_EQ(shownValue(accents).find('\x1B'), std::string::npos);
  std::string wide;
  for (int i = 0; i < 100; ++i) wide += "\xC3\xA9";
  const std::string cut = shownValue(wide);
  EXPECT_EQ(cut.size() % 2, 1u);  // pairs of bytes, and "..."
  EXPECT_EQ(cut.rfind("\xC3\xA9", 0), 0u);
}

}  // namespace
