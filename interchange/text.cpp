/*
 * Turns the bytes of recipe files into UTF-8 and supplies the blank, case and stream helpers for
 * working on them. The encoding is settled first, by guessEncoding for a whole text or by
 * EncodingGuess line by line: valid UTF-8 wins, otherwise the sign of the summed cp437Leaning
 * decides. toUtf8 then converts with that answer. normalizeBlanks expects UTF-8, so it belongs
 * after the conversion.
 */
#include "interchange/text.h"

#include <algorithm>

#include "collection/utf8_cells.h"

namespace {

// Changes only A to Z and ignores the locale, so bytes beyond ASCII are compared exactly as they
// stand.
constexpr char lowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether the bytes above 0x7F look like text of code page 437 (its
// accented letters lie in 0x80-0xA8, its fractions at 0xAB and 0xAC) rather
// than Latin-1 (whose letters lie in 0xC0-0xFF and its degree sign and
// fractions in 0xB0-0xBE, where code page 437 draws boxes).
int cp437Leaning(unsigned char b) {
  if (b < 0x80) return 0;
  if (b <= 0xAF) return 1;
  switch (b) {
    // Letters or signs in both: ß á, µ æ, ± ñ, ° ø, · ú, ² ý; and the
    // no-break space of code page 437, ÿ in Latin-1.
    case 0xE1:
    case 0xE6:
    case 0xF1:
    case 0xF8:
    case 0xFA:
    case 0xFD:
    case 0xFF:
      return 0;
    default:
      return -1;
  }
}

bool isUnicodeSpace(char32_t c) {
  return c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 ||
         c == 0x202F || c == 0x205F || c == 0x3000;
}

}  // namespace

// Once a piece fails the check, utf8_ stays false for good. The leaning is summed from the first
// piece on, even while the text still passes as UTF-8, because a later piece may show that it is
// not.
void EncodingGuess::take(std::string_view bytes) {
  // Each piece is whole text (a line): a sequence never spans two.
  if (!utf8_) {
    // Already known not to be UTF-8: only the leaning counts.
  } else {
    Utf8Check check;
    check.take(reinterpret_cast<const unsigned char*>(bytes.data()),
               bytes.size());
    check.finish();
    utf8_ = check.valid;
  }
  for (char c : bytes)
    if (static_cast<unsigned char>(c) >= 0x80)
      leaning_ += cp437Leaning(static_cast<unsigned char>(c));
}

ByteEncoding EncodingGuess::result() const {
  if (utf8_) return ByteEncoding::Utf8;
  // A lone 0x82 (é in code page 437) sums to 1, and a lone 0xE9 (é in Latin-1) to -1. A lone 0xE1,
  // a letter in both, leaves 0, which goes to code page 437.
  return leaning_ >= 0 ? ByteEncoding::Cp437 : ByteEncoding::Latin1;
}

// Follows the same rule as EncodingGuess; a change to one belongs in the other, or the two would
// disagree on the same text.
ByteEncoding guessEncoding(std::string_view bytes) {
  Utf8Check check;
  check.take(reinterpret_cast<const unsigned char*>(bytes.data()),
             bytes.size());
  check.finish();
  if (check.valid) return ByteEncoding::Utf8;
  long leaning = 0;
  for (char c : bytes) leaning += cp437Leaning(static_cast<unsigned char>(c));
  return leaning >= 0 ? ByteEncoding::Cp437 : ByteEncoding::Latin1;
}

void appendUtf8(std::string& out, char32_t c) {
  if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = 0xFFFD;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    // U+00E9 becomes C3 A9: 0xE9 >> 6 is 3, giving 0xC3, and 0xE9 & 0x3F is 0x29, giving 0xA9.
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string toUtf8(std::string_view bytes, ByteEncoding encoding) {
  std::string out;
  out.reserve(bytes.size());
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  for (size_t i = 0; i < bytes.size();) {
    unsigned char b = p[i];
    if (b < 0x80) {
      out += static_cast<char>(b);
      ++i;
      continue;
    }
    if (encoding == ByteEncoding::Utf8) {
      char32_t c;
      size_t n = decodeUtf8(p + i, bytes.size() - i, c);
      // With a length of 0 the single byte goes on to the branches below, and decoding is tried
      // afresh at the next byte.
      if (n > 0) {
        out.append(bytes.substr(i, n));
        i += n;
        continue;
      }
    }
    if (encoding == ByteEncoding::Cp437)
      out += utf8OfCp437(b);
    else
      appendUtf8(out, b);
    ++i;
  }
  return out;
}

std::string_view trimBlanks(std::string_view text) {
  size_t first = 0;
  while (first < text.size() && isAsciiBlank(text[first])) ++first;
  size_t last = text.size();
  while (last > first && isAsciiBlank(text[last - 1])) --last;
  return text.substr(first, last - first);
}

std::string normalizeBlanks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // A blank is not written when it is met, only noted, and put out before the next text. It is
  // noted only once out holds something, so none can land at either end: "  a \t b " gives "a b".
  bool blank = false;
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  for (size_t i = 0; i < n;) {
    if (p[i] < 0x80) {
      if (isAsciiBlank(char(p[i]))) {
        blank = !out.empty();
        ++i;
        continue;
      }
      // A run of ASCII that is not blank goes over whole.
      size_t j = i + 1;
      while (j < n && p[j] < 0x80 && !isAsciiBlank(char(p[j]))) ++j;
      if (blank) out += ' ';
      blank = false;
      out.append(text.substr(i, j - i));
      i = j;
      continue;
    }
    char32_t c;
    size_t length = decodeUtf8(p + i, n - i, c);
    if (length > 0 && isUnicodeSpace(c)) {
      blank = !out.empty();
    } else {
      if (length == 0) length = 1;
      if (blank) out += ' ';
      blank = false;
      out.append(text.substr(i, length));
    }
    i += length;
  }
  return out;
}

std::string withoutControls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // Without the cast, bytes above 0x7F would be negative where char is signed, and UTF-8 letters
    // would be dropped. LF and CR are removed, not made blanks, so "a\nb" gives "ab".
    auto b = static_cast<unsigned char>(c);
    if (c == '\t')
      out += ' ';
    else if (b >= 0x20 && b != 0x7F)
      out += c;
  }
  return out;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
  return true;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         equalsNoCase(text.substr(0, prefix.size()), prefix);
}

size_t findNoCase(std::string_view text, std::string_view part, size_t from) {
  // Besides giving the empty part an answer, this return keeps part[0] below from reading an empty
  // view.
  if (part.empty()) return from <= text.size() ? from : std::string_view::npos;
  for (size_t i = from; i + part.size() <= text.size(); ++i)
    if (lowerAscii(text[i]) == lowerAscii(part[0]) &&
        equalsNoCase(text.substr(i, part.size()), part))
      return i;
  return std::string_view::npos;
}

std::string readUpTo(std::istream& in, size_t limit) {
  constexpr size_t Block = size_t{64} << 10;
  std::string out;
  while (out.size() < limit && in) {
    size_t old = out.size();
    // Grows by one block, then shrinks to what gcount says arrived. With a limit of 100000 the
    // blocks are 65536 and 34464 bytes; a short read sets failbit and ends the loop.
    out.resize(old + std::min(Block, limit - old));
    in.read(out.data() + old, std::streamsize(out.size() - old));
    out.resize(old + size_t(in.gcount()));
  }
  return out;
}
