// The in-line attribute sequences: one row per kind of text, one column per
// output style (0 text, 1 monochrome screen, 2 colour screen, 3 printer).
#pragma once

#include <cstdint>
#include <string>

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

const std::string& attributeSequence(int kind, int style);
// Replaces the printer column (style 3) sequence of one kind.
void setPrinterSequence(int kind, const std::string& sequence);
// Back to the defaults (printer column empty).
void resetAttributeTable();
