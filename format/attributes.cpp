// The attribute table: eight kinds of text by four output styles.  Styles 1
// and 2 hold ESC followed by one PC attribute byte; style 0 is always empty;
// style 3 holds what the printer description supplied.
#include "format/attributes.h"

namespace {

struct DefaultAttributes {
  uint8_t monochrome;
  uint8_t colour;
};

// Indexed by AttributeKind.
constexpr DefaultAttributes Defaults[8] = {
    {0x07, 0x07},  // Normal
    {0x0F, 0x0F},  // Bold
    {0x0F, 0x09},  // Italic
    {0x09, 0x0E},  // Heading
    {0x0F, 0x0C},  // Title
    {0x0F, 0x0A},  // Spare
    {0x0F, 0x0B},  // StepNumber
    {0x01, 0x06},  // Small
};

// ESC and the attribute byte of each kind, for the monochrome and the
// colour screen.
struct ScreenSequences {
  char monochrome[2];
  char colour[2];
};

constexpr ScreenSequences screenSequence(const DefaultAttributes& a) {
  return {{'\x1B', char(a.monochrome)}, {'\x1B', char(a.colour)}};
}

constexpr ScreenSequences Sequences[8] = {
    screenSequence(Defaults[0]), screenSequence(Defaults[1]),
    screenSequence(Defaults[2]), screenSequence(Defaults[3]),
    screenSequence(Defaults[4]), screenSequence(Defaults[5]),
    screenSequence(Defaults[6]), screenSequence(Defaults[7]),
};

}  // namespace

std::string_view attributeSequence(int kind, OutputStyle style,
                                   const PrinterSequences* printer) {
  if (kind < 0 || kind > 7) return {};
  switch (style) {
    case OutputStyle::Monochrome:
      return {Sequences[kind].monochrome, 2};
    case OutputStyle::Colour:
      return {Sequences[kind].colour, 2};
    case OutputStyle::Printer:
      return printer ? std::string_view(printer->kind[kind])
                     : std::string_view();
    default:
      return {};
  }
}
