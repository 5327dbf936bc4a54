// UTF-8 text and code page 437 cells.  A collection written in UTF-8 is
// shown, searched and laid out as code page 437 cells, one cell per shown
// character: a character that code page 437 has becomes its cell, any other
// is transliterated as the C library's iconv does from UTF-8 to
// IBM437//TRANSLIT ("--" for an em dash, "EUR" for the euro sign), and "?"
// stands where there is no transliteration.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

// The transliterations asked of iconv so far (it is asked once per
// character).
struct TransliterationCacheState {
  std::unordered_map<char32_t, std::string> cells;
};
extern TransliterationCacheState TransliterationCache;
void resetTransliterationCache();

// The code page 437 byte of a character, or -1.  The glyphs of the control
// bytes 0x01-0x1F and of 0x7F are not taken back: the program gives those
// bytes meanings of their own (line ends, tabs, markers).
int cp437CellOf(char32_t c);

// The cells of one character (at least one).
std::string_view cellsOfCharacter(char32_t c);

// Decodes the UTF-8 sequence at p, of which `available` bytes may be read:
// the code point in c and the sequence's length, or 0 for a sequence that
// is malformed, overlong, a surrogate, beyond U+10FFFF or cut short.
size_t decodeUtf8(const unsigned char* p, size_t available, char32_t& c);

// The UTF-8 form of the glyph of one code page 437 byte (the bytes below
// 0x80 as themselves, 0x00 as NUL).
std::string_view utf8OfCp437(unsigned char byte);
// The code page 437 bytes of a UTF-8 text, when it is valid UTF-8 and code
// page 437 has every one of its characters; false otherwise.
bool cp437OfUtf8(std::string_view text, std::string& out);
// The cells of a UTF-8 text, each character as cellsOfCharacter gives it;
// false, with out holding the text's bytes as they are, when it is not
// valid UTF-8.
bool cellsOfUtf8(std::string_view text, std::string& out);
// Cells as UTF-8: each as utf8OfCp437 gives it.
std::string utf8OfCells(std::string_view cells);

// The character of a byte of a Latin-1 text: ISO-8859-1, with the bytes
// 0x80-0x9F as Windows-1252 has them (the C1 control where it has none).
char32_t latin1Character(unsigned char b);

// Follows a stream of bytes for signs of Latin-1 text read as code page
// 437: an accented Latin-1 letter (0xC0-0xFF, but the signs 0xD7 and 0xF7)
// after a letter and before a small letter, as in "Pâté" or "croûte", where
// code page 437 has box drawing, Greek letters and signs, which seldom
// stand inside a word.  The accented letters of code page 437 (0x80-0xA5)
// in the same place count against it.
struct Latin1Look {
  uint64_t latin1Letters = 0;
  uint64_t cp437Letters = 0;
  // The last two bytes of the blocks so far (0: none).
  unsigned char before[2] = {0, 0};

  void take(const unsigned char* bytes, size_t length);
  // Whether the text looks like Latin-1 rather than code page 437.
  bool likely() const {
    return latin1Letters > 0 && latin1Letters > cp437Letters;
  }
};

// Follows a stream of bytes given in blocks of any size: whether all of it
// is valid UTF-8 and whether it holds at least one multi-byte sequence, and
// whether it looks like Latin-1 text.  Bytes below 0x80 are passed over
// sixteen at a time.
struct Utf8Check {
  bool valid = true;
  bool multiByte = false;
  Latin1Look look;
  // A sequence cut by the end of the last block: its bytes so far.
  unsigned char pending[4] = {};
  size_t pendingLength = 0;

  void take(const unsigned char* bytes, size_t length);
  // The end of the stream: a sequence still open there is invalid.
  void finish();
};
