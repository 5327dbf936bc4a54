// The macro table and the four primitives every reader of recipe lines
// uses.  Lines are NUL-terminated byte texts; bytes are compared unsigned.
#include "format/macros.h"

#include <array>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

namespace {
// The blanks and double quotes of the first length (at most 256) bytes of
// text: bit i of word i / 64 for byte i.
struct FieldMarks {
  uint64_t blank[4] = {};
  uint64_t quote[4] = {};
};

void findFieldMarks(const char* text, size_t length, FieldMarks& marks) {
  const auto* p = reinterpret_cast<const unsigned char*>(text);
#if defined(__SSE2__)
  for (size_t i = 0; i < length; i += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    uint64_t blank =
        unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_set1_epi8(' '))));
    uint64_t quote =
        unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_set1_epi8('"'))));
    if (length - i < 16) {
      const uint64_t inside = (uint64_t{1} << (length - i)) - 1;
      blank &= inside;
      quote &= inside;
    }
    marks.blank[i / 64] |= blank << (i % 64);
    marks.quote[i / 64] |= quote << (i % 64);
  }
#else
  for (size_t i = 0; i < length; ++i) {
    if (p[i] == ' ') marks.blank[i / 64] |= uint64_t{1} << (i % 64);
    if (p[i] == '"') marks.quote[i / 64] |= uint64_t{1} << (i % 64);
  }
#endif
}

// The first index from `from` on whose bit is set (or clear, with
// inverted), or length.
size_t nextMarked(const uint64_t* mask, size_t from, size_t length,
                  bool inverted = false) {
  while (from < length) {
    const size_t word = from / 64;
    uint64_t bits = inverted ? ~mask[word] : mask[word];
    bits >>= from % 64;
    if (bits != 0) {
      const size_t at = from + size_t(std::countr_zero(bits));
      return at < length ? at : length;
    }
    from = 64 * word + 64;
  }
  return length;
}
}  // namespace

void splitFields(const char* text, size_t length, std::string_view* fields,
                 int count) {
  int k = 0;
  if (length <= 64) {
    // The usual macro line: its marks in one word each.
    FieldMarks marks;
    findFieldMarks(text, length, marks);
    const uint64_t blank = marks.blank[0], quote = marks.quote[0];
    // The first index from `from` on (below 64) whose bit is set in bits.
    auto next = [length](uint64_t bits, size_t from) {
      bits = from < 64 ? bits >> from : 0;
      const size_t at = bits ? from + size_t(std::countr_zero(bits)) : length;
      return at < length ? at : length;
    };
    size_t p = 0;
    for (; k < count; ++k) {
      const bool quoted = p < length && text[p] == '"';
      if (quoted) ++p;
      const size_t q = next(quoted ? quote : blank, p);
      fields[k] = std::string_view(text + p, q - p);
      if (q == length) break;
      p = next(~blank, q + 1);
    }
  } else if (length <= 256) {
    FieldMarks marks;
    findFieldMarks(text, length, marks);
    size_t p = 0;
    // Each field ends at its delimiter, which is also where the walk to the
    // next field steps over it.
    for (; k < count; ++k) {
      const bool quoted = p < length && text[p] == '"';
      if (quoted) ++p;
      const size_t q =
          nextMarked(quoted ? marks.quote : marks.blank, p, length);
      fields[k] = std::string_view(text + p, q - p);
      if (q == length) break;
      p = nextMarked(marks.blank, q + 1, length, true);
    }
  } else {
    const char* p = text;
    const char* const end = text + length;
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
