// The in-line attribute sequences: one row per kind of text, one column per
// output style (0 text, 1 monochrome screen, 2 colour screen, 3 printer).
// The screens' columns are fixed; the printer's comes from the printer
// description that an output run reads.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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

// The printer column of the table: the sequences of the printer
// description for each kind, empty until one is read.
struct PrinterSequences {
  std::string kind[8];
};

// The sequence of a kind of text in a style: ESC and an attribute byte on
// the screens, the printer's sequence (none without printer), nothing for
// text and for a kind or style outside the table.
std::string_view attributeSequence(int kind, OutputStyle style,
                                   const PrinterSequences* printer = nullptr);
