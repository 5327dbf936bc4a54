// Reading the printer description.  The file is read as raw bytes in lines
// of at most PrinterLineLimit bytes (a longer line arrives in pieces, each a
// line of its own).  Lines beginning with ";" are comments wherever they
// stand; the others are, in order, the width, the initialisation text and
// the sequences of the kinds Normal to Small.
#include "output/printer.h"

#include <cctype>
#include <climits>
#include <cstring>
#include <new>

#include "format/attributes.h"
#include "format/macros.h"

namespace {
constexpr int WidthLine = 1;
constexpr int InitLine = 2;
constexpr int FirstSequenceLine = 3;
constexpr int LastDataLine = FirstSequenceLine + 7;
}  // namespace

int16_t parsePrinterWidth(const char* line, int16_t fallback) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(line);
  while (std::isspace(*p)) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') {
    negative = *p == '-';
    ++p;
  }
  if (!std::isdigit(*p)) return fallback;
  long value = 0;
  for (; std::isdigit(*p); ++p) {
    value = value * 10 + (*p - '0');
    if (value > INT16_MAX + 1L) value = INT16_MAX + 1L;
  }
  if (negative) value = -value;
  if (value > INT16_MAX) value = INT16_MAX;
  return int16_t(value);
}

bool readPrinterDescription(FILE* file, PrinterDescriptionState& description) {
  char line[PrinterLineLimit + 1];
  int dataLine = 0;
  while (dataLine < LastDataLine &&
         std::fgets(line, sizeof line, file) != nullptr) {
    if (line[0] == ';') continue;
    ++dataLine;
    if (dataLine == WidthLine) {
      description.printerWidth =
          parsePrinterWidth(line, description.printerWidth);
      continue;
    }
    trimLineEnd(line);
    try {
      std::string text(line);
      if (dataLine == InitLine) {
        description.printerInit = std::move(text);
      } else {
        description.sequences.kind[dataLine - FirstSequenceLine] =
            std::move(text);
      }
    } catch (const std::bad_alloc&) {
      return false;
    }
  }
  return true;
}

std::vector<std::string> printerSequences(
    const PrinterDescriptionState& description) {
  std::vector<std::string> sequences{description.printerInit};
  for (const std::string& sequence : description.sequences.kind)
    sequences.push_back(sequence);
  return sequences;
}
