// Text helpers that the readers of other programs' recipe files share: the
// encodings such files come in, white space, case-blind matching, and the
// warning a reader gives for a recipe it cannot read whole.
#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <string_view>

// A recipe passed over or read in part, and where it lies in its file.
struct ReadWarning {
  size_t line = 0;  // 1-based line of the file where the recipe starts
  std::string message;
  bool operator==(const ReadWarning&) const = default;
};

enum class ByteEncoding { Utf8, Cp437, Latin1 };

// The encoding of text from a PC or a Unix program: UTF-8 when the bytes
// are valid UTF-8, else code page 437 or Latin-1, whichever the bytes above
// 0x7F look like (code page 437 when it is a tie).
ByteEncoding guessEncoding(std::string_view bytes);

// The same guess over text given in whole pieces (lines): no UTF-8
// sequence may span two pieces.
class EncodingGuess {
 public:
  void take(std::string_view piece);
  ByteEncoding result() const;

 private:
  bool utf8_ = true;
  long leaning_ = 0;
};

// The bytes, in the encoding given, as UTF-8 (invalid UTF-8 sequences as
// the Latin-1 characters of their bytes).
std::string toUtf8(std::string_view bytes, ByteEncoding encoding);

// Appends the UTF-8 form of a code point (a surrogate or a point beyond
// U+10FFFF as U+FFFD).
void appendUtf8(std::string& out, char32_t c);

// Whether c is an ASCII blank: space, tab, CR, LF, vertical tab, form feed.
constexpr bool isAsciiBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' ||
         c == '\f';
}

// The text without ASCII blanks at either end.
std::string_view trimBlanks(std::string_view text);

// The text with every run of white space (ASCII blanks, and the Unicode
// spaces such as U+00A0 and U+2009) made one blank, and none at either end.
std::string normalizeBlanks(std::string_view text);

// The text without control characters (below 0x20, and 0x7F), a tab made a
// blank.
std::string withoutControls(std::string_view text);

// At most `limit` bytes of a stream, read in blocks (nothing is allocated
// for bytes the stream does not have).
std::string readUpTo(std::istream& in, size_t limit);

// Case-blind (ASCII) comparisons.
bool equalsNoCase(std::string_view a, std::string_view b);
bool startsWithNoCase(std::string_view text, std::string_view prefix);
size_t findNoCase(std::string_view text, std::string_view part,
                  size_t from = 0);
