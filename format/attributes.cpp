// The attribute table: eight kinds of text by four output styles.  Styles 1
// and 2 hold ESC followed by one PC attribute byte; style 0 is always empty;
// style 3 holds what the printer description supplied, empty until then.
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

AttributeTableState defaultTable() {
  AttributeTableState table;
  for (int kind = 0; kind < 8; ++kind) {
    table.cell[kind][1] = std::string{'\x1B', char(Defaults[kind].monochrome)};
    table.cell[kind][2] = std::string{'\x1B', char(Defaults[kind].colour)};
  }
  return table;
}

}  // namespace

AttributeTableState AttributeTable = defaultTable();

void setPrinterSequence(int kind, const std::string& sequence) {
  if (kind < 0 || kind > 7) return;
  AttributeTable.cell[kind][3] = sequence;
}

void resetAttributeTable() { AttributeTable = defaultTable(); }
