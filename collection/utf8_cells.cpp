#include "collection/utf8_cells.h"

#include <iconv.h>
#include <locale.h>

#include <array>
#include <cstring>

#include "console/cp437.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

TransliterationCacheState TransliterationCache;

void resetTransliterationCache() {
  TransliterationCache = TransliterationCacheState();
}

namespace {

// The byte of every glyph from 0x80 up, by code point, for the characters
// below U+2600 (every glyph of the upper half lies there).
struct UpperHalf {
  int16_t byteOf[0x2600];
  constexpr UpperHalf() : byteOf() {
    for (auto& b : byteOf) b = -1;
    for (int b = 0xFF; b >= 0x80; --b) byteOf[Cp437Glyphs[b]] = int16_t(b);
  }
};
constexpr UpperHalf Upper;

struct Utf8Form {
  char bytes[4] = {};
  uint8_t length = 0;
};

constexpr Utf8Form encode(uint32_t point) {
  Utf8Form form;
  if (point < 0x80) {
    form.bytes[0] = static_cast<char>(point);
    form.length = 1;
  } else if (point < 0x800) {
    form.bytes[0] = static_cast<char>(0xC0 | (point >> 6));
    form.bytes[1] = static_cast<char>(0x80 | (point & 0x3F));
    form.length = 2;
  } else {
    form.bytes[0] = static_cast<char>(0xE0 | (point >> 12));
    form.bytes[1] = static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    form.bytes[2] = static_cast<char>(0x80 | (point & 0x3F));
    form.length = 3;
  }
  return form;
}

struct Utf8Table {
  Utf8Form form[256];
};

constexpr Utf8Table makeTable() {
  Utf8Table table;
  for (uint32_t b = 0; b < 256; ++b)
    table.form[b] = encode(b < 0x80 ? b : uint32_t(Cp437Glyphs[b]));
  return table;
}

constexpr Utf8Table Utf8OfByte = makeTable();

// Every byte, so that a cell can be handed out as a view.
constexpr std::array<char, 256> EveryByte = [] {
  std::array<char, 256> bytes{};
  for (size_t b = 0; b < 256; ++b) bytes[b] = char(b);
  return bytes;
}();

// What iconv makes of one character, in code page 437 bytes; "?" when it
// makes nothing usable.  Transliterations follow the character type of the
// locale in force: C.UTF-8 is used whatever the user's locale, so that a
// collection shows the same everywhere.
std::string transliterate(char32_t c) {
  std::string cells = "?";
  locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
  locale_t before = utf8 ? uselocale(utf8) : locale_t(0);
  iconv_t converter = iconv_open("IBM437//TRANSLIT", "UTF-32LE");
  auto restore = [&] {
    if (utf8) {
      uselocale(before);
      freelocale(utf8);
    }
  };
  if (converter == iconv_t(-1)) {
    restore();
    return cells;
  }
  unsigned char in[4] = {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16),
                         uint8_t(c >> 24)};
  char out[32];
  char* inAt = reinterpret_cast<char*>(in);
  size_t inLeft = sizeof in;
  char* outAt = out;
  size_t outLeft = sizeof out;
  size_t done = iconv(converter, &inAt, &inLeft, &outAt, &outLeft);
  iconv_close(converter);
  restore();
  if (done == size_t(-1) || inLeft != 0 || outAt == out) return cells;
  cells.assign(out, size_t(outAt - out));
  // Control bytes have meanings of their own in a line.
  for (char& b : cells) {
    unsigned char u = static_cast<unsigned char>(b);
    if (u < 0x20 || u == 0x7F) b = '?';
  }
  return cells;
}

}  // namespace

int cp437CellOf(char32_t c) {
  if (c >= 0x20 && c < 0x7F) return int(c);
  if (c < 0x2600) return Upper.byteOf[c];
  return -1;
}

std::string_view cellsOfCharacter(char32_t c) {
  int cell = cp437CellOf(c);
  if (cell >= 0) return std::string_view(&EveryByte[cell], 1);
  auto found = TransliterationCache.cells.find(c);
  if (found == TransliterationCache.cells.end())
    found = TransliterationCache.cells.emplace(c, transliterate(c)).first;
  return found->second;
}

size_t decodeUtf8(const unsigned char* p, size_t available, char32_t& c) {
  if (available == 0) return 0;
  const unsigned char b = p[0];
  if (b < 0x80) {
    c = b;
    return 1;
  }
  size_t length;
  char32_t value;
  char32_t least;
  if (b >= 0xC2 && b <= 0xDF) {
    length = 2, value = b & 0x1F, least = 0x80;
  } else if (b >= 0xE0 && b <= 0xEF) {
    length = 3, value = b & 0x0F, least = 0x800;
  } else if (b >= 0xF0 && b <= 0xF4) {
    length = 4, value = b & 0x07, least = 0x10000;
  } else {
    return 0;
  }
  if (available < length) return 0;
  for (size_t k = 1; k < length; ++k) {
    if ((p[k] & 0xC0) != 0x80) return 0;
    value = value << 6 | (p[k] & 0x3F);
  }
  if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
    return 0;
  c = value;
  return length;
}

namespace {
// The length of the sequence that starts with byte b, 0 when b cannot
// start one.
size_t sequenceLength(unsigned char b) {
  if (b < 0x80) return 1;
  if (b >= 0xC2 && b <= 0xDF) return 2;
  if (b >= 0xE0 && b <= 0xEF) return 3;
  if (b >= 0xF0 && b <= 0xF4) return 4;
  return 0;
}

// Bytes from `at` on up to the first that is not ASCII (or `end`).
const unsigned char* skipAscii(const unsigned char* at,
                               const unsigned char* end) {
#if defined(__SSE2__)
  auto load = [](const unsigned char* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  };
  // 64 bytes at a time while none is high, then the block of 16 that is.
  while (end - at >= 64) {
    const __m128i any =
        _mm_or_si128(_mm_or_si128(load(at), load(at + 16)),
                     _mm_or_si128(load(at + 32), load(at + 48)));
    if (_mm_movemask_epi8(any) != 0) break;
    at += 64;
  }
  while (end - at >= 16) {
    int high = _mm_movemask_epi8(load(at));
    if (high != 0) return at + __builtin_ctz(unsigned(high));
    at += 16;
  }
#endif
  while (at < end && *at < 0x80) ++at;
  return at;
}
}  // namespace

namespace {

bool isAsciiLetter(unsigned char b) {
  return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z');
}

bool isSmallLetter(unsigned char b) { return b >= 'a' && b <= 'z'; }

// The characters of Windows-1252 from 0x80 to 0x9F, 0 where it has none.
constexpr char32_t Windows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

}  // namespace

char32_t latin1Character(unsigned char b) {
  if (b >= 0x80 && b <= 0x9F && Windows1252High[b - 0x80] != 0)
    return Windows1252High[b - 0x80];
  return b;
}

void Latin1Look::take(const unsigned char* bytes, size_t length) {
  // The byte before each high byte and the one after it, across blocks: a
  // high byte at the end of a block is judged with the next block's first.
  auto judge = [&](unsigned char previous, unsigned char high,
                   unsigned char next) {
    if (!isAsciiLetter(previous) || !isSmallLetter(next)) return;
    if (high >= 0xC0 && high != 0xD7 && high != 0xF7)
      ++latin1Letters;
    else if (high >= 0x80 && high <= 0xA5)
      ++cp437Letters;
  };
  if (length == 0) return;
  if (before[1] >= 0x80) judge(before[0], before[1], bytes[0]);
  const unsigned char* at = bytes;
  const unsigned char* const end = bytes + length;
  for (;;) {
    at = skipAscii(at, end);
    if (at == end) break;
    if (at + 1 < end) {
      const unsigned char previous = at > bytes ? at[-1] : before[1];
      judge(previous, at[0], at[1]);
    }
    ++at;
  }
  before[0] = length >= 2 ? bytes[length - 2] : before[1];
  before[1] = bytes[length - 1];
}

void Utf8Check::take(const unsigned char* bytes, size_t length) {
  look.take(bytes, length);
  if (!valid) return;
  const unsigned char* at = bytes;
  const unsigned char* const end = bytes + length;
  // A sequence begun in the block before.
  while (pendingLength > 0 && at < end) {
    pending[pendingLength++] = *at++;
    size_t need = sequenceLength(pending[0]);
    char32_t c;
    if (pendingLength == need) {
      if (decodeUtf8(pending, pendingLength, c) != need) {
        valid = false;
        return;
      }
      multiByte = true;
      pendingLength = 0;
    } else if ((pending[pendingLength - 1] & 0xC0) != 0x80) {
      valid = false;
      return;
    }
  }
  for (;;) {
    at = skipAscii(at, end);
    if (at == end) return;
    size_t need = sequenceLength(*at);
    if (need == 0) {
      valid = false;
      return;
    }
    if (size_t(end - at) < need) {
      // Cut by the end of the block: the rest comes with the next one.
      for (const unsigned char* p = at + 1; p < end; ++p) {
        if ((*p & 0xC0) != 0x80) {
          valid = false;
          return;
        }
      }
      std::memcpy(pending, at, size_t(end - at));
      pendingLength = size_t(end - at);
      return;
    }
    char32_t c;
    if (decodeUtf8(at, need, c) != need) {
      valid = false;
      return;
    }
    multiByte = true;
    at += need;
  }
}

void Utf8Check::finish() {
  if (pendingLength > 0) valid = false;
  pendingLength = 0;
}

std::string_view utf8OfCp437(unsigned char byte) {
  const Utf8Form& form = Utf8OfByte.form[byte];
  return std::string_view(form.bytes, form.length);
}

namespace {

// Walks text, ASCII bytes copied as they are and each other character
// handed to cellsOf, which appends its cells to out or answers false.
// False where a sequence is broken or cellsOf refuses a character.
template <typename CellsOf>
bool appendCellsOfUtf8(std::string_view text, std::string& out,
                       CellsOf cellsOf) {
  out.clear();
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
  size_t i = 0;
  while (i < text.size()) {
    if (p[i] < 0x80) {
      out += static_cast<char>(p[i++]);
      continue;
    }
    char32_t c;
    size_t length = decodeUtf8(p + i, text.size() - i, c);
    if (length == 0 || !cellsOf(c, out)) return false;
    i += length;
  }
  return true;
}

}  // namespace

bool cp437OfUtf8(std::string_view text, std::string& out) {
  return appendCellsOfUtf8(text, out, [](char32_t c, std::string& cells) {
    int cell = cp437CellOf(c);
    if (cell < 0) return false;
    cells += static_cast<char>(cell);
    return true;
  });
}

bool cellsOfUtf8(std::string_view text, std::string& out) {
  if (appendCellsOfUtf8(text, out, [](char32_t c, std::string& cells) {
        cells += cellsOfCharacter(c);
        return true;
      }))
    return true;
  out.assign(text);
  return false;
}

std::string utf8OfCells(std::string_view cells) {
  std::string out;
  out.reserve(cells.size());
  for (char c : cells) out += utf8OfCp437(static_cast<unsigned char>(c));
  return out;
}
