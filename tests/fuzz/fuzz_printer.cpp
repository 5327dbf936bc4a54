// The printer description reader on arbitrary bytes through a FILE* from
// fmemopen, compared with a plain reading of the same lines: pieces of at
// most 99 bytes, ";" comments anywhere, the width, the initialisation text
// and the eight sequences, each cut at a NUL and without its trailing
// blanks, tabs, CR and LF.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "format/attributes.h"
#include "output/printer.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/harness.h"

namespace {

struct ExpectedDescription {
  bool widthGiven = false;
  std::string widthLine;
  std::string init;
  std::vector<std::string> sequences = std::vector<std::string>(8);
};

std::string trimmed(std::string text) {
  text = text.substr(0, text.find('\0'));
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' ||
                           text.back() == '\r' || text.back() == '\n'))
    text.pop_back();
  return text;
}

ExpectedDescription expectedDescription(const uint8_t* data, size_t size) {
  ExpectedDescription e;
  int dataLine = 0;
  size_t pos = 0;
  while (pos < size && dataLine < 10) {
    size_t start = pos;
    while (pos < size && pos - start < size_t(PrinterLineLimit))
      if (data[pos++] == '\n') break;
    std::string piece(reinterpret_cast<const char*>(data + start), pos - start);
    if (piece[0] == ';') continue;
    ++dataLine;
    if (dataLine == 1) {
      e.widthGiven = true;
      e.widthLine = piece.substr(0, piece.find('\0'));
    } else if (dataLine == 2) {
      e.init = trimmed(piece);
    } else {
      e.sequences[size_t(dataLine - 3)] = trimmed(piece);
    }
  }
  return e;
}

// The width a line gives: blanks, an optional sign and digits, the value
// kept within 16 bits; `fallback` when the line has no number.
bool expectedWidth(const std::string& line, int16_t fallback, int16_t& width) {
  size_t i = 0;
  while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i])))
    ++i;
  bool negative = false;
  if (i < line.size() && (line[i] == '+' || line[i] == '-'))
    negative = line[i++] == '-';
  if (i >= line.size() || !std::isdigit(static_cast<unsigned char>(line[i]))) {
    width = fallback;
    return true;
  }
  long value = 0;
  for (; i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]));
       ++i)
    value = std::min(value * 10 + (line[i] - '0'), 100000L);
  if (negative) value = -value;
  width = int16_t(std::max(-32768L, std::min(32767L, value)));
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  beginInput(size_t{64} << 20);
  // fmemopen refuses an empty buffer: an empty file is a buffer of one byte
  // read to its end.
  static const uint8_t empty[1] = {0};
  FILE* file = size ? fmemopen(const_cast<uint8_t*>(data), size, "rb")
                    : fmemopen(const_cast<uint8_t*>(empty), 1, "rb");
  if (!file) {
    endInput();
    return 0;
  }
  if (!size) std::fgetc(file);
  bool ok = false;
  runGuarded(
      [&] { ok = readPrinterDescription(file, testProgram().output.printer); });
  std::fclose(file);
  if (!ok) fuzzFailure("reading the description failed");

  ExpectedDescription e = expectedDescription(data, size);
  int16_t width = 80;
  if (e.widthGiven) expectedWidth(e.widthLine, 80, width);
  if (testProgram().output.printer.printerWidth != width)
    fuzzFailure("width " +
                std::to_string(testProgram().output.printer.printerWidth) +
                " expected " + std::to_string(width));
  if (testProgram().output.printer.printerInit != e.init)
    fuzzFailure("initialisation text");
  for (int kind = 0; kind < 8; ++kind)
    if (testProgram().output.printer.sequences.kind[kind] !=
        e.sequences[size_t(kind)])
      fuzzFailure("sequence of kind " + std::to_string(kind));
  endInput();
  return 0;
}
