// The macro vocabulary of the recipe files and the four line primitives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Macro {
inline constexpr int16_t Text = 0;
inline constexpr int16_t AB = 1;
inline constexpr int16_t B = 2;
inline constexpr int16_t I = 3;
inline constexpr int16_t IG = 4;
inline constexpr int16_t IH = 5;
inline constexpr int16_t IP = 6;
inline constexpr int16_t NX = 7;
inline constexpr int16_t PD = 8;
inline constexpr int16_t PH = 9;
inline constexpr int16_t PP = 10;
inline constexpr int16_t RE = 11;
inline constexpr int16_t RH = 12;
inline constexpr int16_t RS = 13;
inline constexpr int16_t RZ = 14;
inline constexpr int16_t SH = 15;
inline constexpr int16_t SK = 16;
inline constexpr int16_t SM = 17;
inline constexpr int16_t TE = 18;
inline constexpr int16_t WR = 19;
inline constexpr int16_t KY = 20;
inline constexpr int16_t br = 21;
inline constexpr int16_t fi = 22;
inline constexpr int16_t nf = 23;
}  // namespace Macro

// 23 two-character names; the MacroCode of a name is its index + 1.
extern const char macroTable[23][3];

// The MacroCode of a line: the table entry of the two bytes after a dot at
// its start, 0 (text) when there is none.
int16_t classifyLine(const char* line);
// classifyLine for the first length bytes of text (no NUL among them).
int16_t classifyText(const char* text, size_t length);
// Field n of a line into out (emptied first; empty when there is no field n).
// out must hold strlen(line) + 1 bytes.
void getField(const char* line, int16_t n, char* out);
// The bytes getField would copy, in place in the line.
std::string_view fieldView(const char* line, int16_t n);
// Fields 0 to count - 1 of the first length bytes of text (no NUL among
// them) in one pass: what fieldView gives for each, an empty view for a
// field the line does not have.  Reads up to 16 bytes past the text (a
// LineView's slack).
void splitFields(const char* text, size_t length, std::string_view* fields,
                 int count);
void trimLineEnd(char* text);
// trimLineEnd for a text whose length is known; returns the length left.
size_t trimLineEndAt(char* text, size_t length);
// The length trimLineEnd would leave of the first length bytes of text,
// without writing.
inline size_t trimmedLength(const char* text, size_t length) {
  while (length > 0) {
    const char c = text[length - 1];
    if (c != '\t' && c != '\n' && c != '\r' && c != ' ') break;
    --length;
  }
  return length;
}
void tabsToBlanks(char* text);
