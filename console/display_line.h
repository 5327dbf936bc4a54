// Writing a rendered row: text in which ESC (0x1B) followed by one byte
// switches the attribute for the characters after it.
#pragma once

#include <cstdint>
#include <string>

inline constexpr uint8_t AttributeEscape = 0x1B;

// Draws text from (column, row) of page 0: the attribute starts as 0x07,
// each ESC + byte pair takes no cell, every other byte takes one; stops at
// the terminating NUL or at column 80.
void drawDisplayLine(int16_t column, int16_t row, const char* text);
// The characters drawDisplayLine puts in cells, from its first cell: text
// without its ESC + byte pairs, up to the NUL and at most 80 of them.
std::string shownCharacters(const char* text);
