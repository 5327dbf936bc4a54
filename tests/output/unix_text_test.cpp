// The conversion of output bytes to Unix text, and back from UTF-8 to code
// page 437 for names given on the command line.
#include "output/unix_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/cp437.h"

namespace {

std::string convert(const std::vector<std::string>& pieces,
                    const std::vector<std::string>& passThrough = {}) {
  UnixTextState state;
  setPassThrough(state, passThrough);
  std::string out;
  for (const std::string& piece : pieces)
    appendUnixText(state, piece.data(), piece.size(), out);
  finishUnixText(state, out);
  return out;
}

TEST(UnixText, LineEndsAndControlBytes) {
  struct Case {
    const char* name;
    std::vector<std::string> pieces;
    std::string out;
  } cases[] = {
      {"CR LF", {"a\r\nb\r\n"}, "a\nb\n"},
      {"CR LF split between writes", {"a\r", "\nb"}, "a\nb"},
      {"lone CR kept", {"a\rb\r\r\n"}, "a\rb\r\n"},
      {"final CR kept", {"a\r"}, "a\r"},
      {"CR before a piece that does not start with LF", {"a\r", "b"}, "a\rb"},
      {"form feed, tab, ESC and NUL stay",
       {std::string("\x0C\t\x1B\x07\0x", 6)},
       std::string("\x0C\t\x1B\x07\0x", 6)},
      {"glyphs",
       {"\x82\xC4\xFE\xAB\xB3 "},
       "\xC3\xA9\xE2\x94\x80\xE2\x96\xA0\xC2\xBD\xE2\x94\x82 "},
      {"empty pieces", {"", "a", ""}, "a"},
  };
  for (const Case& c : cases) EXPECT_EQ(convert(c.pieces), c.out) << c.name;
}

// --unix output of rows: no blanks at the end of a line, wherever the
// pieces were cut, and a line end at the end of the output.
TEST(UnixText, RowsForUnixTools) {
  struct Case {
    const char* name;
    std::vector<std::string> pieces;
    std::string out;
  } cases[] = {
      {"blanks before line ends", {"a  \r\n  \r\nb \r\n"}, "a\n\nb\n"},
      {"blanks in between stay", {"a  b\r\n"}, "a  b\n"},
      {"blanks cut from their line end", {"a  ", " ", "\r", "\n b"}, "a\n b\n"},
      {"blanks held back go before the next byte", {"a  ", "b\r\n"}, "a  b\n"},
      {"blanks before a lone CR stay", {"a  ", "\r", "b"}, "a  \rb\n"},
      {"a final form feed gets its line end", {"a\r\n\x0C"}, "a\n\x0C\n"},
      {"a final CR is the line end", {"a  \r"}, "a\n"},
      {"the last line's blanks", {"a\r\nb   "}, "a\nb\n"},
      {"ends with a line end already", {"a\r\n"}, "a\n"},
      {"nothing written", {""}, ""},
  };
  for (const Case& c : cases) {
    UnixTextState state;
    state.dropTrailingBlanks = true;
    state.endWithLineEnd = true;
    std::string out;
    for (const std::string& piece : c.pieces)
      appendUnixText(state, piece.data(), piece.size(), out);
    finishUnixText(state, out);
    EXPECT_EQ(out, c.out) << c.name;
  }
  // A source copied as it is keeps its blanks, and gets the line end.
  UnixTextState source;
  source.endWithLineEnd = true;
  std::string out;
  appendUnixText(source, "\\ \r\n.SK 1  ", 11, out);
  finishUnixText(source, out);
  EXPECT_EQ(out, "\\ \n.SK 1  \n");
}

// Output to a terminal: the controls of a collection are shown, never
// sent, whatever the bytes are and however the pieces are cut.
TEST(UnixText, ControlsNeutralisedForATerminal) {
  struct Case {
    const char* name;
    bool convertBytes, bytesAreUtf8;
    std::vector<std::string> pieces;
    std::string out;
  } cases[] = {
      // Code page 437 bytes as they are: caret notation, C1 bytes included.
      {"OSC, BEL, DEL",
       false,
       false,
       {"T\x1B]0;owned\x07\x7F\r\n"},
       "T^[]0;owned^G^?\r\n"},
      {"raw CSI and OSC bytes",
       false,
       false,
       {"\x9B"
        "1m\x9D"
        "8;;\xA0"},
       "M-^[1mM-^]8;;\xA0"},
      {"layout bytes stay", false, false, {"a\tb\x0C\r\n"}, "a\tb\x0C\r\n"},
      // Bytes made UTF-8: the glyphs the viewer shows.
      {"glyphs",
       true,
       false,
       {"\x1B[?1049h\x9B"},
       "\xE2\x86\x90[?1049h\xC2\xA2"},
      // A UTF-8 source: its characters stay, its C1 characters are shown,
      // also when a piece ends inside a character.
      {"UTF-8 source",
       false,
       true,
       {"cr\xC3\xA8me \xE2\x82",
        "\xAC \xC2\x9B"
        "1m \x1B"
        "c"},
       "cr\xC3\xA8me \xE2\x82\xAC M-^[1m ^[c"},
      {"a lone C1 byte of a UTF-8 source",
       false,
       true,
       {"a\x9D"
        "b\xE9"},
       "aM-^]b\xE9"},
      {"a character cut at the end", false, true, {"a\xE2\x82"}, "a\xE2M-^B"},
  };
  for (const Case& c : cases) {
    UnixTextState state;
    state.convertBytes = c.convertBytes;
    state.convertLineEnds = false;
    state.neutralise = true;
    state.bytesAreUtf8 = c.bytesAreUtf8;
    std::string out;
    for (const std::string& piece : c.pieces)
      appendUnixText(state, piece.data(), piece.size(), out);
    finishUnixText(state, out);
    EXPECT_EQ(out, c.out) << c.name;
  }
}

TEST(UnixText, EveryHighByteBecomesItsGlyph) {
  for (int b = 0x80; b < 0x100; ++b) {
    std::string byte(1, static_cast<char>(b));
    std::string utf8 = convert({byte});
    EXPECT_EQ(utf8, utf8OfCp437(static_cast<unsigned char>(b))) << b;
    // Back to the same byte: the glyphs are all different and all valid.
    std::string back;
    EXPECT_TRUE(cp437OfUtf8(utf8, back)) << b;
    EXPECT_EQ(back, byte) << b;
    EXPECT_EQ(utf8.size(), Cp437Glyphs[b] < 0x800 ? 2u : 3u) << b;
  }
}

TEST(UnixText, PrinterSequencesPassThroughAsBytes) {
  // ESC ! 0x80 is a device's sequence; the same byte in text is a glyph.
  const std::string sequence = "\x1B!\x80";
  EXPECT_EQ(convert({"\x80" + sequence + "x\x80\r\n"}, {sequence, "", "<b>"}),
            "\xC3\x87" + sequence + "x\xC3\x87\n");
  // The longer of two sequences that begin alike wins.
  EXPECT_EQ(convert({"\x1B\x81\x82"}, {"\x1B\x81", "\x1B\x81\x82"}),
            "\x1B\x81\x82");
  // A sequence of ASCII converts to itself; it needs no passing.
  UnixTextState state;
  setPassThrough(state, {"<b>",
                         "\x1B"
                         "E"});
  EXPECT_TRUE(state.passThrough.empty());
}

TEST(UnixText, Utf8ToCodePage437) {
  std::string out;
  EXPECT_TRUE(cp437OfUtf8("Cr\xC3\xA8me \xC2\xBD", out));
  EXPECT_EQ(out, "Cr\x8Ame \xAB");
  EXPECT_TRUE(cp437OfUtf8("plain", out));
  EXPECT_EQ(out, "plain");
  // Not in code page 437, not UTF-8 (a lone continuation byte, a code page
  // 437 byte, an overlong form, a cut sequence).
  for (const char* text :
       {"\xE2\x82\xAC", "\x80", "caf\x82", "\xC0\xA9", "\xE2\x94"})
    EXPECT_FALSE(cp437OfUtf8(text, out)) << text;
}

}  // namespace
