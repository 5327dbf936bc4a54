// The in-line attribute sequences: one row per kind of text, one column per
// output style (0 text, 1 monochrome screen, 2 colour screen, 3 printer).
#pragma once

#include <cstdint>
#include <string>

// What rendered text is meant for: plain characters, the monochrome or the
// colour screen (ESC + attribute byte), or the printer (the sequences of
// the printer description).
enum class OutputStyle : uint8_t {
  Text = 0,
  Monochrome = 1,
  Colour = 2,
  Printer = 3
};

namespace AttributeKind {
inline constexpr int Normal = 0;
inline constexpr int Bold = 1;
inline constexpr int Italic = 2;
inline constexpr int Heading = 3;
inline constexpr int Title = 4;
inline constexpr int Spare = 5;
inline constexpr int StepNumber = 6;
inline constexpr int Small = 7;
}  // namespace AttributeKind

struct AttributeTableState {
  std::string cell[8][4];
};
extern AttributeTableState AttributeTable;

// The sequence of a kind of text in a style; empty for a kind or style
// outside the table.
inline const std::string& attributeSequence(int kind, OutputStyle style) {
  static const std::string none;
  const int column = int(style);
  if (kind < 0 || kind > 7 || column < 0 || column > 3) return none;
  return AttributeTable.cell[kind][column];
}
// Replaces the printer column (style 3) sequence of one kind.
void setPrinterSequence(int kind, const std::string& sequence);
// Back to the defaults (printer column empty).
void resetAttributeTable();
