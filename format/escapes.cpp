// The two views of the troff escapes.
//
// Measuring works in place on the line: every byte keeps its position
// while escapes are marked (markers 0x01-0x04 take no column), so a byte
// index into the marked line is also an index into the raw line; only
// dropMarkers closes the gaps.  The output view rewrites a std::string into
// what is shown or printed.  Every escape has the same visible width in both
// views, which is what lets a row that was measured into 80 columns render
// into 80 columns.
#include "format/escapes.h"

#include <array>
#include <bit>
#include <cstring>
#include <string_view>

#include "format/attributes.h"
#include "format/macros.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

FormatPathsState FormatPaths;

void resetFormatPaths() { FormatPaths = FormatPathsState{}; }

namespace {

struct FixedEscape {
  std::string_view source;
  std::string_view output;
};

// In processing order.  "\(34" after a digit is handled where it is met.
constexpr FixedEscape FixedEscapes[] = {
    {"\\(12", "\xAB"}, {"\\(14", "\xAC"},     {"\\(34", "3/4"},
    {"\\(em", " - "},  {"\\(mu", "x"},        {"\\(de", "\xF8"},
    {"\\-", "-"},      {"\\z\\(aae", "\x82"}, {"\\z\\(gaa", "\x85"},
    {"\\*:o", "\x94"},
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isMarker(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return u >= 0x01 && u <= 0x04;
}

void setSkip(char* p, size_t n) { std::memset(p, SkipMarker, n); }

// The fixed escape that starts at p (a backslash) with `left` bytes from p
// to the end of the text, or nullptr.  No escape is a prefix of another, so
// the first byte after the backslash picks the few that can match, and the
// one that matches is the first of the table that does.
const FixedEscape* fixedEscapeAt(const char* p, size_t left) {
  size_t first = 0, last = 0;  // the candidates' range in FixedEscapes
  switch (p[1]) {
    case '(':
      first = 0, last = 6;
      break;
    case '-':
      first = 6, last = 7;
      break;
    case 'z':
      first = 7, last = 9;
      break;
    case '*':
      first = 9, last = 10;
      break;
    default:
      return nullptr;
  }
  for (size_t k = first; k < last; ++k) {
    const std::string_view source = FixedEscapes[k].source;
    if (source.size() <= left &&
        std::memcmp(p, source.data(), source.size()) == 0) {
      return &FixedEscapes[k];
    }
  }
  return nullptr;
}

// Marks the fixed escape that starts at p (a backslash) and returns the
// byte after it, or returns p + 1 when none starts there.  Escapes never
// overlap and marking makes no new ones, so one left-to-right pass marks
// what processing the table escape by escape would.
char* markEscapeAt(char* line, char* p, const char* end) {
  const FixedEscape* escape = fixedEscapeAt(p, size_t(end - p));
  if (escape == nullptr) return p + 1;
  const std::string_view source = escape->source;
  switch (source[1]) {
    case '(':
      if (source[2] == '3') {
        // The digit test looks at the visible byte before the escape,
        // passing over bytes that an earlier escape has made invisible.
        const char* q = p;
        while (q > line && q[-1] == SkipMarker) --q;
        if (q > line && isDigit(q[-1])) {
          *p = ' ';
        } else {
          p[3] = SkipMarker;
        }
      } else if (source[2] == 'e' && source[3] == 'm') {
        p[3] = SkipMarker;
      } else {
        setSkip(p + 1, 3);
      }
      break;
    case '-':
      *p = SkipMarker;
      break;
    case 'z':
      setSkip(p, 6);
      break;
    default:  // "\*:o"
      setSkip(p, 3);
      break;
  }
  return p + source.size();
}

// Returns the length left.
size_t dropMarkersIn(char* text) {
  char* out = text;
  for (const char* in = text; *in != '\0'; ++in) {
    if (!isMarker(*in)) *out++ = *in;
  }
  *out = '\0';
  return size_t(out - text);
}

char fontMarker(char letter) {
  switch (letter) {
    case 'B':
      return BoldMarker;
    case 'I':
      return ItalicMarker;
    case 'R':
    case 'P':
      return RomanMarker;
    default:
      return 0;
  }
}

int fontKind(char letter) {
  switch (letter) {
    case 'B':
      return AttributeKind::Bold;
    case 'I':
      return AttributeKind::Italic;
    case 'R':
    case 'P':
      return AttributeKind::Normal;
    default:
      return -1;
  }
}

// Per byte: 2 always needs the escape rules (backslash, tab, marker bytes),
// 1 needs them when the next byte is the same (blank, apostrophe, grave).
constexpr auto ByteClasses = [] {
  std::array<uint8_t, 256> classes{};
  for (int c = 1; c <= 4; ++c) classes[size_t(c)] = 2;
  classes['\\'] = 2;
  classes['\t'] = 2;
  classes[' '] = 1;
  classes['\''] = 1;
  classes['`'] = 1;
  return classes;
}();

#if !defined(__SSE2__)
// Eight bytes at a time: the high bit of each byte of the result is set
// exactly where the byte of x is zero.
constexpr uint64_t Low7 = 0x7F7F7F7F7F7F7F7FULL;
constexpr uint64_t Ones = 0x0101010101010101ULL;
inline uint64_t zeroBytes(uint64_t x) {
  return ~(((x & Low7) + Low7) | x | Low7);
}
inline uint64_t equalBytes(uint64_t x, unsigned char c) {
  return zeroBytes(x ^ (Ones * c));
}
#endif

}  // namespace

#if defined(__SSE2__)
namespace {
// Whether any of the sixteen bytes of x needs an escape rule, `next` holding
// the byte after each of them.
inline bool hasSpecialBytes(__m128i x, __m128i next) {
  auto same = [](__m128i v, char c) {
    return _mm_cmpeq_epi8(v, _mm_set1_epi8(c));
  };
  // Bytes 1-4: x - 1 is at most 3 as an unsigned byte (a zero byte is not).
  const __m128i less = _mm_sub_epi8(x, _mm_set1_epi8(1));
  const __m128i markers =
      _mm_cmpeq_epi8(_mm_min_epu8(less, _mm_set1_epi8(3)), less);
  const __m128i always =
      _mm_or_si128(markers, _mm_or_si128(same(x, '\\'), same(x, '\t')));
  const __m128i pairable =
      _mm_or_si128(same(x, ' '), _mm_or_si128(same(x, '\''), same(x, '`')));
  const __m128i pairs = _mm_and_si128(pairable, _mm_cmpeq_epi8(x, next));
  return _mm_movemask_epi8(_mm_or_si128(always, pairs)) != 0;
}

inline __m128i load16(const unsigned char* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
}  // namespace

bool isPlainText(const char* text, size_t length) {
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  if (length < 16) {
    // The text and the byte after it in a block of zeros: a zero byte needs
    // no rule and pairs with nothing, so the padding changes nothing.
    alignas(16) unsigned char block[32] = {};
    std::memcpy(block, p, length + 1);
    const __m128i next = load16(block + 1);
    block[length] = 0;
    return !hasSpecialBytes(load16(block), next);
  }
  // Sixteen bytes at a time, each block with the byte after it (at most
  // p[length], the terminator).  The last block ends at the end of the text
  // and may look at bytes of the one before again, which changes nothing.
  for (size_t i = 0;;) {
    if (hasSpecialBytes(load16(p + i), load16(p + i + 1))) return false;
    if (i + 16 >= length) return true;
    i = i + 32 <= length ? i + 16 : length - 16;
  }
}
#else
bool isPlainText(const char* text, size_t length) {
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  size_t i = 0;
  // Whole words while the byte after the word still lies inside the text
  // or is its terminator.
  for (; i + 8 <= length; i += 8) {
    uint64_t x;
    std::memcpy(&x, p + i, 8);
    if constexpr (std::endian::native == std::endian::little) {
      uint64_t next = (x >> 8) | (uint64_t(p[i + 8]) << 56);
      // Bytes 1-7 (the markers and a few other controls, rare enough to
      // leave to the byte loop below), backslashes and tabs.
      uint64_t controls = zeroBytes(x & ~(Ones * 7)) & ~zeroBytes(x);
      uint64_t always = controls | equalBytes(x, '\\') | equalBytes(x, '\t');
      uint64_t pairable =
          equalBytes(x, ' ') | equalBytes(x, '\'') | equalBytes(x, '`');
      if ((always | (pairable & zeroBytes(x ^ next))) != 0) break;
    } else {
      break;
    }
  }
  // The rest without branches on the bytes: blanks are too frequent and
  // too irregular for a branch on each to be predicted.
  unsigned special = 0;
  for (; i < length; ++i) {
    unsigned kind = ByteClasses[p[i]];
    special |= (kind >> 1) | (kind & unsigned(p[i + 1] == p[i]));
  }
  return special == 0;
}
#endif

#if defined(__SSE2__)
namespace {
// The first n (0-16) of 16 bytes set, the others clear.
const unsigned char KeepBytes[32] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0,    0,    0,    0,    0,    0,
    0,    0,    0,    0,    0,    0,    0,    0,    0,    0};
inline __m128i keepFirst(size_t n) { return load16(KeepBytes + 16 - n); }
}  // namespace

namespace {
// The exact kind, for a text in which some byte may need a rule.
LineKind lineKindOfMarked(const unsigned char* p, size_t length) {
  auto same = [](__m128i v, char c) {
    return _mm_cmpeq_epi8(v, _mm_set1_epi8(c));
  };
  unsigned blanks = 0;
  for (size_t i = 0; i < length; i += 16) {
    const size_t left = length - i;
    const __m128i x = load16(p + i);
    __m128i next = load16(p + i + 1);
    // In the last block the bytes after the text pair with nothing: they
    // are made zero, which pairs with no byte a rule looks at.
    if (left <= 16) next = _mm_and_si128(next, keepFirst(left - 1));
    const __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(x, _mm_set1_epi8(4)), x);
    const __m128i quotePair = _mm_and_si128(
        _mm_or_si128(same(x, '\''), same(x, '`')), _mm_cmpeq_epi8(x, next));
    const __m128i blankPair = _mm_and_si128(
        same(x, ' '), _mm_or_si128(same(next, ' '), same(next, '\t')));
    unsigned escapes = unsigned(_mm_movemask_epi8(
        _mm_or_si128(_mm_or_si128(low, same(x, '\\')), quotePair)));
    unsigned collapsed =
        unsigned(_mm_movemask_epi8(_mm_or_si128(same(x, '\t'), blankPair)));
    if (left < 16) {
      const unsigned inside = (1u << left) - 1;
      escapes &= inside;
      collapsed &= inside;
    }
    if (escapes != 0) return LineKind::Escapes;
    blanks |= collapsed;
  }
  return blanks != 0 ? LineKind::Blanks : LineKind::Plain;
}
}  // namespace

LineKind lineKind(const char* text, size_t length) {
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  // One quick look for the usual answer: no byte that any rule looks at.
  // A pair with the byte after the text only sends the text to the exact
  // test.
  for (size_t i = 0; i < length; i += 16) {
    const __m128i x = load16(p + i);
    const __m128i next = load16(p + i + 1);
    const __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(x, _mm_set1_epi8(4)), x);
    const __m128i always =
        _mm_or_si128(low, _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('\\')),
                                       _mm_cmpeq_epi8(x, _mm_set1_epi8('\t'))));
    const __m128i pairable =
        _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8(' ')),
                     _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('\'')),
                                  _mm_cmpeq_epi8(x, _mm_set1_epi8('`'))));
    const __m128i pairs = _mm_and_si128(pairable, _mm_cmpeq_epi8(x, next));
    unsigned bits = unsigned(_mm_movemask_epi8(_mm_or_si128(always, pairs)));
    if (length - i < 16) bits &= (1u << (length - i)) - 1;
    if (bits != 0) return lineKindOfMarked(p, length);
  }
  return LineKind::Plain;
}
#else
namespace {
// The kind by the rule, byte by byte (pairs only inside the text).
LineKind lineKindByBytes(const unsigned char* p, size_t length) {
  bool blanks = false;
  for (size_t i = 0; i < length; ++i) {
    const unsigned char c = p[i];
    const bool paired = i + 1 < length && p[i + 1] == c;
    if (c <= 4 || c == '\\' || ((c == '\'' || c == '`') && paired))
      return LineKind::Escapes;
    if (c == '\t' ||
        (c == ' ' && i + 1 < length && (p[i + 1] == ' ' || p[i + 1] == '\t')))
      blanks = true;
  }
  return blanks ? LineKind::Blanks : LineKind::Plain;
}
}  // namespace

LineKind lineKind(const char* text, size_t length) {
  return lineKindByBytes(reinterpret_cast<const unsigned char*>(text), length);
}
#endif

namespace {
// Bit i of word i / 64 for byte i of a text of at most 256 bytes.
using TextMask = uint64_t[4];

// The blanks and tabs of the first length bytes of text.
void blanksAndTabs(const unsigned char* p, size_t length, TextMask blanks,
                   TextMask tabs) {
  for (int k = 0; k < 4; ++k) blanks[k] = tabs[k] = 0;
#if defined(__SSE2__)
  for (size_t i = 0; i < length; i += 16) {
    const __m128i x = load16(p + i);
    const __m128i tab = _mm_cmpeq_epi8(x, _mm_set1_epi8('\t'));
    const __m128i blank =
        _mm_or_si128(tab, _mm_cmpeq_epi8(x, _mm_set1_epi8(' ')));
    uint64_t b = unsigned(_mm_movemask_epi8(blank));
    uint64_t t = unsigned(_mm_movemask_epi8(tab));
    if (length - i < 16) {
      const uint64_t inside = (uint64_t{1} << (length - i)) - 1;
      b &= inside;
      t &= inside;
    }
    blanks[i / 64] |= b << (i % 64);
    tabs[i / 64] |= t << (i % 64);
  }
#else
  for (size_t i = 0; i < length; ++i) {
    const uint64_t bit = uint64_t{1} << (i % 64);
    if (p[i] == '\t') tabs[i / 64] |= bit;
    if (p[i] == '\t' || p[i] == ' ') blanks[i / 64] |= bit;
  }
#endif
}

// Copies n visible characters from raw index `from` to out[w], recording
// their places.
inline void copyVisible(const char* text, size_t from, size_t n, char* out,
                        size_t w, MeasuredColumns* columns, uint8_t flags) {
  std::memmove(out + w, text + from, n);
  if (columns) {
    for (size_t j = 0; j < n; ++j) {
      columns->end[w + j] = uint8_t(from + j + 1);
      columns->flags[w + j] = flags;
    }
  }
}
}  // namespace

size_t collapseBlanks(const char* text, size_t length, char* out,
                      MeasuredColumns* columns, uint8_t flags) {
  TextMask blanks, tabs;
  blanksAndTabs(reinterpret_cast<const unsigned char*>(text), length, blanks,
                tabs);
  // A blank or tab followed by another is dropped; a tab that stays becomes
  // a blank.  The text between them is copied as it is.
  size_t w = 0, from = 0;
  for (size_t k = 0; k < 4 && k * 64 < length; ++k) {
    const uint64_t after = (blanks[k] >> 1) | (k < 3 ? blanks[k + 1] << 63 : 0);
    const uint64_t dropped = blanks[k] & after;
    for (uint64_t events = dropped | tabs[k]; events != 0;
         events &= events - 1) {
      const size_t at = k * 64 + size_t(std::countr_zero(events));
      copyVisible(text, from, at - from, out, w, columns, flags);
      w += at - from;
      from = at + 1;
      if ((dropped >> (at % 64) & 1) == 0) {
        copyVisible(" ", 0, 1, out, w, columns, flags);
        if (columns) columns->end[w] = uint8_t(at + 1);
        ++w;
      }
    }
  }
  copyVisible(text, from, length - from, out, w, columns, flags);
  return w + (length - from);
}

void markForMeasure(char* text) {
  // Tabs, blanks, apostrophes and grave accents are disjoint classes and a
  // marker belongs to none of them, so one left-to-right pass does what the
  // four passes (tabs, blank pairs, apostrophe pairs, grave pairs) would.
  for (char* p = text; *p != '\0'; ++p) {
    // Only these four bytes (ByteClasses 1, or 2 for the tab) take part.
    const unsigned char c = static_cast<unsigned char>(*p);
    if (ByteClasses[c] == 0 || c == '\\' || (c >= 1 && c <= 4)) continue;
    if (c == '\t') *p = ' ';
    if (*p == ' ') {
      if (p[1] == ' ' || p[1] == '\t') *p = SkipMarker;
    } else if (p[1] == *p) {  // two apostrophes or two grave accents
      p[1] = SkipMarker;
      ++p;
    }
  }
}

namespace {
// measureLine step by step: mark for measuring, mark the fixed escapes in
// one left-to-right pass, then the font escapes, then count and drop the
// markers.
int16_t measureByRules(char* line, size_t length, int16_t count,
                       uint8_t& fontFlags, size_t& measured,
                       MeasuredColumns* columns) {
  markForMeasure(line);
  char* const end = line + length;
  if (std::memchr(line, '\\', length) != nullptr) {
    for (char* p = std::strchr(line, '\\'); p != nullptr;
         p = std::strchr(p, '\\')) {
      p = markEscapeAt(line, p, end);
    }
    for (char* p = std::strchr(line, '\\'); p != nullptr;
         p = std::strchr(p, '\\')) {
      if (p[1] != 'f') {
        ++p;
        continue;
      }
      char marker = fontMarker(p[2]);
      if (marker != 0) {
        p[0] = marker;
        p[1] = SkipMarker;
        p[2] = SkipMarker;
        p += 1;
      } else {
        p += (p[2] == '\0') ? 2 : 3;
      }
    }
  }
  // Counting and dropping the markers in one walk: the count follows the
  // font markers up to the count-th visible character, the markers after it
  // are only dropped.  line[length] is the terminator and marking makes no
  // NUL, so the walk covers what dropMarkers would.
  uint8_t flags = fontFlags;
  int visible = 0;
  size_t i = 0;
  char* out = line;
  for (; i < length && visible < count; ++i) {
    const char c = line[i];
    if (!isMarker(c)) {
      if (columns) {
        columns->end[visible] = uint8_t(i + 1);
        columns->flags[visible] = flags;
      }
      ++visible;
      *out++ = c;
    } else if (c == RomanMarker) {
      flags = 0;
    } else if (c == BoldMarker) {
      flags |= 2;
    } else if (c == ItalicMarker) {
      flags |= 4;
    }
  }
  const size_t counted = i;
  for (; i < length; ++i) {
    if (!isMarker(line[i])) *out++ = line[i];
  }
  *out = '\0';
  fontFlags = flags;
  measured = size_t(out - line);
  return int16_t(counted);
}

// Masks of the bytes the rules look at, over a line of at most 256 bytes.
struct RuleMasks {
  TextMask blank = {}, tab = {}, apostrophe = {}, grave = {}, backslash = {},
           eff = {}, marker = {};
};

void findRuleMasks(const unsigned char* p, size_t length, RuleMasks& m) {
#if defined(__SSE2__)
  for (size_t i = 0; i < length; i += 16) {
    const __m128i x = load16(p + i);
    auto bits = [x](char c) {
      return uint64_t(
          unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_set1_epi8(c)))));
    };
    const __m128i less = _mm_sub_epi8(x, _mm_set1_epi8(1));
    uint64_t marker = unsigned(_mm_movemask_epi8(
        _mm_cmpeq_epi8(_mm_min_epu8(less, _mm_set1_epi8(3)), less)));
    uint64_t tab = bits('\t'), blank = bits(' ') | tab;
    uint64_t apostrophe = bits('\''), grave = bits('`');
    uint64_t backslash = bits('\\'), eff = bits('f');
    if (length - i < 16) {
      const uint64_t inside = (uint64_t{1} << (length - i)) - 1;
      marker &= inside, tab &= inside, blank &= inside;
      apostrophe &= inside, grave &= inside, backslash &= inside;
      eff &= inside;
    }
    const size_t k = i / 64, shift = i % 64;
    m.marker[k] |= marker << shift;
    m.tab[k] |= tab << shift;
    m.blank[k] |= blank << shift;
    m.apostrophe[k] |= apostrophe << shift;
    m.grave[k] |= grave << shift;
    m.backslash[k] |= backslash << shift;
    m.eff[k] |= eff << shift;
  }
#else
  for (size_t i = 0; i < length; ++i) {
    const uint64_t bit = uint64_t{1} << (i % 64);
    const size_t k = i / 64;
    const unsigned char c = p[i];
    if (c >= 1 && c <= 4) m.marker[k] |= bit;
    if (c == '\t') m.tab[k] |= bit;
    if (c == '\t' || c == ' ') m.blank[k] |= bit;
    if (c == '\'') m.apostrophe[k] |= bit;
    if (c == '`') m.grave[k] |= bit;
    if (c == '\\') m.backslash[k] |= bit;
    if (c == 'f') m.eff[k] |= bit;
  }
#endif
}

inline bool testBit(const TextMask mask, size_t i) {
  return (mask[i / 64] >> (i % 64)) & 1;
}
inline void setBit(TextMask mask, size_t i) {
  mask[i / 64] |= uint64_t{1} << (i % 64);
}
// mask shifted down by n (1 or 2) bits: bit i is bit i + n of mask.
inline uint64_t after(const TextMask mask, size_t k, unsigned n) {
  return (mask[k] >> n) | (k < 3 ? mask[k + 1] << (64 - n) : 0);
}

// Calls visit(i) for every set bit of mask in order.
template <typename Visit>
inline void forEachBit(const TextMask mask, Visit visit) {
  for (size_t k = 0; k < 4; ++k) {
    for (uint64_t bits = mask[k]; bits != 0; bits &= bits - 1)
      visit(64 * k + size_t(std::countr_zero(bits)));
  }
}

// Pairs of a quote character, left to right: the second of each becomes a
// SkipMarker.
void markQuotePairs(char* line, TextMask quotes, TextMask markers) {
  for (size_t k = 0; k < 4; ++k) {
    while (quotes[k] != 0) {
      const size_t i = 64 * k + size_t(std::countr_zero(quotes[k]));
      quotes[k] &= quotes[k] - 1;
      if (testBit(quotes, i + 1)) {
        line[i + 1] = SkipMarker;
        setBit(markers, i + 1);
        quotes[(i + 1) / 64] &= ~(uint64_t{1} << ((i + 1) % 64));
      }
    }
  }
}

// Pairs of a quote character, left to right: the first of each is set in
// starts.
void markQuotePairStarts(TextMask quotes, TextMask starts) {
  for (size_t k = 0; k < 4; ++k) {
    while (quotes[k] != 0) {
      const size_t i = 64 * k + size_t(std::countr_zero(quotes[k]));
      quotes[k] &= quotes[k] - 1;
      if (testBit(quotes, i + 1)) {
        setBit(starts, i);
        quotes[(i + 1) / 64] &= ~(uint64_t{1} << ((i + 1) % 64));
      }
    }
  }
}

// Marks the fixed escape at line[i] (a backslash) as markEscapeAt does,
// recording the markers it makes; returns the index after it, or i + 1.
size_t markFixedEscape(char* line, size_t i, size_t length, TextMask markers) {
  char* const p = line + i;
  const char* const end = line + length;
  char* const next = markEscapeAt(line, p, end);
  if (next == p + 1) return i + 1;
  for (size_t j = i; j < size_t(next - line); ++j) {
    if (line[j] == SkipMarker) setBit(markers, j);
  }
  return size_t(next - line);
}

// measureLineOfLength for a line of at most 256 bytes, by the masks of
// the bytes the rules look at: the rules are applied where those bytes
// are, and the text between them is moved as it is.
int16_t measureByMasks(char* line, size_t length, int16_t count,
                       uint8_t& fontFlags, size_t& measured,
                       MeasuredColumns* columns) {
  RuleMasks m;
  findRuleMasks(reinterpret_cast<const unsigned char*>(line), length, m);
  TextMask& markers = m.marker;
  // Marking for measuring: the first of two blanks or tabs is skipped, a
  // tab that stays is a blank, and the second of two apostrophes or grave
  // accents is skipped.
  for (size_t k = 0; k < 4; ++k) {
    const uint64_t skipped = m.blank[k] & after(m.blank, k, 1);
    markers[k] |= skipped;
    for (uint64_t bits = skipped | m.tab[k]; bits != 0; bits &= bits - 1) {
      const size_t i = 64 * k + size_t(std::countr_zero(bits));
      line[i] = (skipped >> (i % 64) & 1) ? SkipMarker : ' ';
    }
  }
  markQuotePairs(line, m.apostrophe, markers);
  markQuotePairs(line, m.grave, markers);
  // The fixed escapes, left to right; then the font escapes: a backslash
  // before "f" is never part of a fixed escape, and after one that is not
  // followed by a font letter the walk goes on three bytes later.
  size_t resume = 0;
  forEachBit(m.backslash, [&](size_t i) {
    if (i >= resume) resume = markFixedEscape(line, i, length, markers);
  });
  resume = 0;
  for (size_t k = 0; k < 4; ++k) {
    for (uint64_t bits = m.backslash[k] & after(m.eff, k, 1); bits != 0;
         bits &= bits - 1) {
      const size_t i = 64 * k + size_t(std::countr_zero(bits));
      if (i < resume) continue;
      const char marker = i + 2 < length ? fontMarker(line[i + 2]) : 0;
      if (marker != 0) {
        line[i] = marker;
        line[i + 1] = line[i + 2] = SkipMarker;
        setBit(markers, i);
        setBit(markers, i + 1);
        setBit(markers, i + 2);
      }
      resume = i + 3;
    }
  }
  // Counting and dropping the markers: the visible text between them is
  // moved down; the font markers count up to the count-th visible
  // character.
  uint8_t flags = fontFlags;
  size_t visible = 0, w = 0, from = 0;
  size_t counted = SIZE_MAX;
  const size_t wanted = count < 0 ? 0 : size_t(count);
  auto moveVisible = [&](size_t to) {
    const size_t n = to - from;
    if (counted == SIZE_MAX && visible + n >= wanted)
      counted = from + (wanted - visible);
    copyVisible(line, from, n, line, w, columns, flags);
    w += n;
    visible += n;
  };
  forEachBit(markers, [&](size_t at) {
    moveVisible(at);
    if (counted == SIZE_MAX) {
      const char c = line[at];
      if (c == RomanMarker) {
        flags = 0;
      } else if (c == BoldMarker) {
        flags |= 2;
      } else if (c == ItalicMarker) {
        flags |= 4;
      }
    }
    from = at + 1;
  });
  moveVisible(length);
  if (counted == SIZE_MAX) counted = length;
  line[w] = '\0';
  fontFlags = flags;
  measured = w;
  return int16_t(counted);
}
}  // namespace

int16_t measureLineOfLength(char* line, size_t length, int16_t count,
                            uint8_t& fontFlags, size_t& measured,
                            MeasuredColumns* columns) {
  if (columns) count = 255;
  if (!FormatPaths.fast)
    return measureByRules(line, length, count, fontFlags, measured, columns);
  if (columns == nullptr && isPlainText(line, length)) {
    // One column per byte and no font change.
    measured = length;
    return int16_t(length < size_t(count) ? length : size_t(count));
  }
  if (length <= 256)
    return measureByMasks(line, length, count, fontFlags, measured, columns);
  return measureByRules(line, length, count, fontFlags, measured, nullptr);
}

int16_t measureLine(char* line, int16_t count, uint8_t& fontFlags) {
  size_t measured = 0;
  return measureByRules(line, std::strlen(line), count, fontFlags, measured,
                        nullptr);
}

void dropMarkers(char* text) { dropMarkersIn(text); }

void normaliseForSearch(char* text) {
  trimLineEnd(text);
  markForMeasure(text);
  dropMarkersIn(text);
}

namespace {
// translateEscapes step by step, each step over the whole text.
void translateByRules(std::string& text, OutputStyle style,
                      const PrinterSequences* printer) {
  // Steps 1-4 never lengthen the text, so they run in place.
  size_t out = 0;
  const size_t n = text.size();
  char* s = text.data();
  for (size_t i = 0; i < n; ++i) {
    char c = s[i] == '\t' ? ' ' : s[i];
    if (c == ' ' && i + 1 < n && (s[i + 1] == ' ' || s[i + 1] == '\t')) {
      continue;
    }
    s[out++] = c;
  }
  text.resize(out);

  auto pairsToQuote = [&text](char mark) {
    if (text.find(mark) == std::string::npos) return;
    size_t w = 0;
    char* t = text.data();
    for (size_t r = 0; r < text.size(); ++r) {
      if (t[r] == mark && r + 1 < text.size() && t[r + 1] == mark) {
        t[w++] = '"';
        ++r;
      } else {
        t[w++] = t[r];
      }
    }
    text.resize(w);
  };
  pairsToQuote('\'');
  pairsToQuote('`');

  if (text.find('\\') == std::string::npos) return;

  // One left-to-right pass; what an escape is replaced by is not looked at
  // again.
  s = text.data();
  size_t w = 0;
  for (size_t r = 0; r < text.size();) {
    if (s[r] == '\\') {
      const FixedEscape* hit = fixedEscapeAt(s + r, text.size() - r);
      if (hit != nullptr) {
        std::string_view output = hit->output;
        if (hit->source == "\\(34" && w > 0 && isDigit(s[w - 1])) {
          output = " 3/4";
        }
        // The output is never longer than the source, so w stays <= r.
        std::memmove(s + w, output.data(), output.size());
        w += output.size();
        r += hit->source.size();
        continue;
      }
    }
    s[w++] = s[r++];
  }
  text.resize(w);

  size_t p = text.find("\\f");
  if (p == std::string::npos) return;
  std::string result;
  result.reserve(text.size() + 16);
  size_t copied = 0;
  while (p != std::string::npos) {
    int kind = p + 2 < text.size() ? fontKind(text[p + 2]) : -1;
    if (kind >= 0) {
      result.append(text, copied, p - copied);
      result += attributeSequence(kind, style, printer);
      copied = p + 3;
      p = text.find("\\f", copied);
    } else {
      p = text.find("\\f", std::min(p + 3, text.size()));
    }
  }
  result.append(text, copied, std::string::npos);
  text.swap(result);
}
}  // namespace

namespace {
// The fourth step's output of a fixed escape, given the output before it.
std::string_view escapeOutput(const FixedEscape& escape, const std::string& out,
                              size_t lineStart) {
  if (escape.source == "\\(34" && out.size() > lineStart && isDigit(out.back()))
    return " 3/4";
  return escape.output;
}

// The fifth step on out from lineStart on: each "\f" and a font letter
// becomes its sequence; after "\f" and any other byte the search goes on
// three bytes later.
void translateFonts(std::string& out, size_t lineStart, OutputStyle style,
                    const PrinterSequences* printer) {
  size_t p = out.find("\\f", lineStart);
  if (p == std::string::npos) return;
  std::string result(out, lineStart, p - lineStart);
  size_t copied = p;
  while (p != std::string::npos) {
    const int kind = p + 2 < out.size() ? fontKind(out[p + 2]) : -1;
    if (kind >= 0) {
      result.append(out, copied, p - copied);
      result += attributeSequence(kind, style, printer);
      copied = p + 3;
      p = out.find("\\f", copied);
    } else {
      p = out.find("\\f", std::min(p + 3, out.size()));
    }
  }
  result.append(out, copied, std::string::npos);
  out.resize(lineStart);
  out += result;
}
}  // namespace

void translateEscapesInto(const char* text, size_t length, OutputStyle style,
                          std::string& out, const PrinterSequences* printer) {
  const size_t lineStart = out.size();
  if (!FormatPaths.fast || length > 256) {
    std::string line(text, length);
    translateByRules(line, style, printer);
    out += line;
    return;
  }
  // Steps 1-4 in one pass over the places where they apply: the first of
  // two blanks or tabs goes, a tab that stays is a blank, two apostrophes
  // or two grave accents are a double quote, a fixed escape is replaced.
  // None of the escapes holds a blank, tab or quote, so the first three
  // steps never touch one and the escapes are found in the raw text; the
  // text between those places is copied as it is.
  RuleMasks m;
  findRuleMasks(reinterpret_cast<const unsigned char*>(text), length, m);
  TextMask pairs = {};
  markQuotePairStarts(m.apostrophe, pairs);
  markQuotePairStarts(m.grave, pairs);
  TextMask events;
  for (size_t k = 0; k < 4; ++k) {
    events[k] = (m.blank[k] & after(m.blank, k, 1)) | m.tab[k] | pairs[k] |
                m.backslash[k];
  }
  size_t from = 0;
  bool fonts = false;
  forEachBit(events, [&](size_t at) {
    if (at < from) return;  // inside an escape already replaced
    out.append(text + from, at - from);
    from = at + 1;
    const char c = text[at];
    if (c == ' ' || c == '\t') {
      const bool dropped =
          at + 1 < length && (text[at + 1] == ' ' || text[at + 1] == '\t');
      if (!dropped) out += ' ';
    } else if (c == '\\') {
      const FixedEscape* hit = fixedEscapeAt(text + at, length - at);
      if (hit != nullptr) {
        out += escapeOutput(*hit, out, lineStart);
        from = at + hit->source.size();
      } else {
        out += c;
        if (at + 1 < length && text[at + 1] == 'f') fonts = true;
      }
    } else {
      out += '"';
      from = at + 2;
    }
  });
  out.append(text + from, length - from);
  if (fonts) translateFonts(out, lineStart, style, printer);
}

void translateEscapes(std::string& text, OutputStyle style,
                      const PrinterSequences* printer) {
  if (!FormatPaths.fast) return translateByRules(text, style, printer);
  if (isPlainText(text.c_str(), text.size())) return;
  std::string source;
  source.reserve(text.size() + LineViewSlack);
  source = text;
  text.clear();
  translateEscapesInto(source.data(), source.size(), style, text, printer);
}
