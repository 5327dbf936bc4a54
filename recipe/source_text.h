// A recipe's lines as the layout and the rendering see them, with the
// characters each part stands for: the reader's cutting of a text into
// lines, the code page 437 cells of a line and where each came from, and
// the output form of a line (the escapes translated as the rendering
// translates them in the text style) with, for every cell, the characters
// of the source it stands for.  Both the reader and the writer use it: the
// writer to check that what it writes reads back as it should.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "recipe/recipe.h"
#include "recipe/recipe_reader.h"

// The longest line the collection reader hands out, in bytes (or, in a
// UTF-8 collection, in cells).
inline constexpr size_t LineLimit = 199;

// Cuts text into lines as LineReader::nextLine cuts a file: up to and
// including a line feed, at most LineLimit bytes; in UTF-8 a piece that
// holds a byte from 0x80 up is taken as characters, at most LineLimit cells
// of them, never cutting a character (a transliteration longer than the
// limit alone is cut).  The lines are views into text, line ends kept.
std::vector<std::string_view> cutLines(std::string_view text,
                                       TextEncoding encoding);

// The cells of a line of text (as LineReader hands it out: bytes, or in
// UTF-8 the cells of a line that holds a byte from 0x80 up).
size_t cellCount(std::string_view text, TextEncoding encoding);

// One character of a source line: its UTF-8 text and how many cells it
// takes.  After translation an origin may stand for an escape (its text
// the character the escape stands for) or a font escape (font set, text
// empty), and an origin whose cells have all gone (a blank of a run, the
// second apostrophe of a pair) has no text.
struct Origin {
  std::string text;
  uint16_t cells = 1;
  char font = 0;  // 'B', 'I' or 'R' for a font escape
};

// A line as cells, each with the range of origins it stands for.
struct CellLine {
  std::string cells;
  std::vector<uint32_t> first;  // per cell, its first and last origin
  std::vector<uint32_t> last;
  std::vector<Origin> origins;
  // Per font escape origin, the cell before which it stood.
  std::vector<uint32_t> fontAt;
  size_t size() const { return cells.size(); }
};

// The cells of a line (line end included) up to its first NUL, with the
// line end trimmed (trimLineEnd): code page 437 bytes are their own cells
// and characters; UTF-8 characters become the cells of cellsOfCharacter,
// stray bytes their own.
CellLine cellsOfLine(std::string_view line, TextEncoding encoding);

// What translateEscapes in the text style makes of the cells of line: tabs
// become blanks and runs of blanks one blank, two apostrophes or two grave
// accents a double quote, fixed escapes their output, font escapes
// nothing.  Where a step works on characters of the source as written
// (ASCII), the origins take what the step means: U+201D for two
// apostrophes, U+00BD for \(12, a font for \fB; anything else keeps its
// characters, which then give the same cells when written again.
enum class BlankRule : uint8_t {
  Collapse,            // a run of blanks keeps its last (a macro line)
  CollapseKeepingOwn,  // ... or a blank written as one (a text line)
  Keep,                // tabs and blanks stay (the .RH fields as written)
};
CellLine translateLine(const CellLine& line,
                       BlankRule blanks = BlankRule::Collapse);

// Splits a line into texts, cell ranges [from, to) of it each: text k gets
// the characters of the origins of its cells (once each, in order), or,
// for a character only some of whose cells lie in the range (blanks of an
// escape or a transliteration divided fields), those cells as themselves;
// and the font escapes that stood in the range (before a cell from `from`
// to `to`, `to` included).  A font escape outside every range goes to the
// next range after it, or to the last.  Fonts follow the escapes from
// `font`, the font in force at the start of the line, which is left as the
// line leaves it.
struct CellRange {
  size_t from = 0;
  size_t to = 0;
};
std::vector<RichText> textsOfRanges(const CellLine& line,
                                    const std::vector<CellRange>& ranges,
                                    Font& font);

// The font after a font escape with letter (B, I, R or P) in font.
Font fontAfter(Font font, char letter);

// The UTF-8 form of a code point.
std::string utf8Of(char32_t c);
