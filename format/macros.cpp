// The macro table and the four primitives every reader of recipe lines
// uses.  Lines are NUL-terminated byte texts; bytes are compared unsigned.
#include "format/macros.h"

#include <array>
#include <cstring>

constexpr char macroTable[23][3] = {
    "AB", "B ", "I ", "IG", "IH", "IP", "NX", "PD", "PH", "PP", "RE", "RH",
    "RS", "RZ", "SH", "SK", "SM", "TE", "WR", "KY", "br", "fi", "nf"};

namespace {
// The MacroCode of every pair of 7-bit bytes after a dot, drawn from the
// table; every name is 7-bit, so any other pair is text.
constexpr auto MacroCodes = [] {
  std::array<std::array<int8_t, 128>, 128> codes{};
  for (int i = 22; i >= 0; --i) {
    codes[size_t(macroTable[i][0])][size_t(macroTable[i][1])] = int8_t(i + 1);
  }
  return codes;
}();
}  // namespace

int16_t classifyLine(const char* line) {
  if (line[0] != '.') return Macro::Text;
  // Exactly the two bytes after the dot; a NUL is no table byte, so a short
  // line stops the comparison before its end.
  const unsigned char first = static_cast<unsigned char>(line[1]);
  if (first == 0 || first >= 128) return Macro::Text;
  const unsigned char second = static_cast<unsigned char>(line[2]);
  if (second >= 128) return Macro::Text;
  return MacroCodes[first][second];
}

int16_t classifyText(const char* text, size_t length) {
  if (length == 0 || text[0] != '.') return Macro::Text;
  const unsigned char first =
      length > 1 ? static_cast<unsigned char>(text[1]) : 0;
  if (first == 0 || first >= 128) return Macro::Text;
  const unsigned char second =
      length > 2 ? static_cast<unsigned char>(text[2]) : 0;
  if (second >= 128) return Macro::Text;
  return MacroCodes[first][second];
}

void splitFields(const char* text, size_t length, std::string_view* fields,
                 int count) {
  const char* p = text;
  const char* const end = text + length;
  int k = 0;
  // Each field ends at its delimiter, which is also where the walk to the
  // next field steps over it.
  for (; k < count; ++k) {
    const char delimiter = p < end && *p == '"' ? '"' : ' ';
    if (delimiter == '"') ++p;
    const char* q = p;
    while (q < end && *q != delimiter) ++q;
    fields[k] = std::string_view(p, size_t(q - p));
    if (q == end) break;
    p = q + 1;
    while (p < end && *p == ' ') ++p;
  }
  for (++k; k < count; ++k) fields[k] = std::string_view();
}

std::string_view fieldView(const char* line, int16_t n) {
  const char* p = line;
  for (int16_t k = 0; k < n; ++k) {
    char delimiter = ' ';
    if (*p == '"') {
      ++p;
      delimiter = '"';
    }
    while (*p != '\0' && *p != delimiter) ++p;
    if (*p == '\0') return std::string_view(p, 0);
    ++p;
    while (*p == ' ') ++p;
  }
  char end = ' ';
  if (*p == '"') {
    ++p;
    end = '"';
  }
  const char* q = p;
  while (*q != '\0' && *q != end) ++q;
  return std::string_view(p, size_t(q - p));
}

void getField(const char* line, int16_t n, char* out) {
  const std::string_view field = fieldView(line, n);
  std::memcpy(out, field.data(), field.size());
  out[field.size()] = '\0';
}

void trimLineEnd(char* text) { trimLineEndAt(text, std::strlen(text)); }

size_t trimLineEndAt(char* text, size_t n) {
  while (n > 0) {
    unsigned char c = static_cast<unsigned char>(text[n - 1]);
    if (c != '\t' && c != '\n' && c != '\r' && c != ' ') break;
    --n;
  }
  text[n] = '\0';
  return n;
}

void tabsToBlanks(char* text) {
  for (; *text != '\0'; ++text) {
    if (*text == '\t') *text = ' ';
  }
}
