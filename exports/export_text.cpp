// The escapers walk the text character by character, decoding UTF-8 as
// they go, so that what they write is well-formed whatever the model holds.
#include "exports/export_text.h"

#include <array>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <vector>

#include "collection/utf8_cells.h"
#include "recipe/source_text.h"

namespace {

// nextCharacter also returns this for a bad byte, so a real U+FFFD in the text and a bad byte look
// alike to the callers; both are written as U+FFFD.
constexpr char32_t Replacement = 0xFFFD;

void appendUtf8(std::string& out, char32_t c) { out += utf8Of(c); }

// The figure of a vulgar fraction character, or nullptr.
const char* fractionText(char32_t c) {
  struct Fraction {
    char32_t c;
    const char* text;
  };
  static constexpr Fraction Fractions[] = {
      {0x00BC, "1/4"}, {0x00BD, "1/2"},  {0x00BE, "3/4"}, {0x2150, "1/7"},
      {0x2151, "1/9"}, {0x2152, "1/10"}, {0x2153, "1/3"}, {0x2154, "2/3"},
      {0x2155, "1/5"}, {0x2156, "2/5"},  {0x2157, "3/5"}, {0x2158, "4/5"},
      {0x2159, "1/6"}, {0x215A, "5/6"},  {0x215B, "1/8"}, {0x215C, "3/8"},
      {0x215D, "5/8"}, {0x215E, "7/8"},
  };
  for (const Fraction& f : Fractions)
    if (f.c == c) return f.text;
  return nullptr;
}

bool isDigit(char32_t c) { return c >= '0' && c <= '9'; }
bool isBlank(char32_t c) { return c == ' ' || c == '\t' || c == 0xA0; }
bool isDash(char32_t c) { return c == '-' || c == 0x2013 || c == 0x2212; }

// Reads one number at `at` (digits with a decimal point or a fraction bar,
// a vulgar fraction, a whole number and a fraction); its ASCII figure, or
// empty (at unchanged) when there is none.
std::string readNumber(std::string_view text, size_t& at) {
  size_t i = at;
  std::string figure;
  // Gives 0 at the end of the text, which is no digit, blank, dash or fraction, so every test
  // below fails there without a bounds check of its own.
  auto peek = [&](size_t from, size_t& next) {
    next = from;
    return from < text.size() ? nextCharacter(text, next) : char32_t(0);
  };
  size_t next;
  char32_t c = peek(i, next);
  if (const char* f = fractionText(c)) {
    at = next;
    return f;
  }
  if (!isDigit(c)) return "";
  // A point, comma or bar belongs to the number only when a digit follows: "2.5" is read whole,
  // while "2." gives "2" and leaves the point for the rest. All characters accepted here are
  // ASCII, so the cast to char loses nothing.
  while (isDigit(c) ||
         ((c == '.' || c == ',' || c == '/') &&
          isDigit(text.size() > next ? char32_t(text[next]) : 0) &&
          !figure.empty())) {
    figure += char(c);
    i = next;
    c = peek(i, next);
  }
  // The position is settled before the search for a fraction, so that in "2 cups" the blank looked
  // past stays unread.
  at = i;
  // A whole number and a fraction: "1½", "1 ½", "1 1/2".
  size_t j = i;
  char32_t d = peek(j, next);
  bool blank = false;
  while (isBlank(d)) {
    blank = true;
    j = next;
    d = peek(j, next);
  }
  if (const char* f = fractionText(d)) {
    at = next;
    return figure + " " + f;
  }
  // The second part must hold exactly one bar with digits on both sides. "1 1/2" is therefore one
  // figure, while "2 14 oz" gives "2" and leaves "14 oz"; a first part that has a bar already
  // takes no second fraction.
  if (blank && isDigit(d) && figure.find('/') == std::string::npos) {
    size_t k = j;
    std::string second;
    while (k < text.size() && (isDigit(char32_t(text[k])) || text[k] == '/'))
      second += text[k++];
    const size_t bar = second.find('/');
    if (bar != std::string::npos && bar > 0 && bar + 1 < second.size() &&
        second.find('/', bar + 1) == std::string::npos) {
      at = k;
      return figure + " " + second;
    }
  }
  return figure;
}

// The length of the run of bytes from `at` that are printable ASCII and
// none of `special`: written as they are.
size_t plainRun(std::string_view text, size_t at, std::string_view special) {
  size_t end = at;
  while (end < text.size()) {
    const auto b = static_cast<unsigned char>(text[end]);
    if (b < 0x20 || b >= 0x7F || special.find(char(b)) != std::string::npos)
      break;
    ++end;
  }
  return end - at;
}

}  // namespace

char32_t nextCharacter(std::string_view text, size_t& at) {
  // `at` must be less than the text's size, because the byte there is read at once. Each path
  // moves `at` forward by at least one byte, which is what lets the loops of the callers end.
  const auto* p = reinterpret_cast<const unsigned char*>(text.data()) + at;
  if (*p < 0x80) {
    ++at;
    return *p;
  }
  char32_t c;
  const size_t length = decodeUtf8(p, text.size() - at, c);
  if (length == 0) {
    ++at;
    return Replacement;
  }
  at += length;
  return c;
}

void appendHtmlText(std::string& out, std::string_view text) {
  for (size_t at = 0; at < text.size();) {
    // Plain runs are copied in one go; only the character that stopped the run is decoded and
    // looked at.
    const size_t run = plainRun(text, at, "&<>\"'");
    out.append(text.substr(at, run));
    at += run;
    if (at >= text.size()) break;
    const size_t from = at;
    const char32_t c = nextCharacter(text, at);
    switch (c) {
      case '&':
        out += "&amp;";
        continue;
      case '<':
        out += "&lt;";
        continue;
      case '>':
        out += "&gt;";
        continue;
      case '"':
        out += "&quot;";
        continue;
      case '\'':
        out += "&#39;";
        continue;
      default:
        break;
    }
    if (c < 0x20) {
      // Tabs and line feeds are shown as symbols too (a tab, 9, becomes U+2409), so a caller that
      // wants a line break must write it outside this function.
      appendUtf8(out, 0x2400 + c);
    } else if (c == 0x7F) {
      appendUtf8(out, 0x2421);
    } else if (c >= 0x80 && c < 0xA0) {
      appendUtf8(out, Replacement);
    } else if (c == Replacement) {
      appendUtf8(out, Replacement);
    } else {
      out.append(text.substr(from, at - from));
    }
  }
}

void appendJsonString(std::string& out, std::string_view text) {
  // The library writes the string (its escapes, and U+FFFD for a byte that
  // is no UTF-8); what an HTML script element must not hold is escaped
  // after it: "<", and DEL and the two separators, which JSON allows raw.
  const std::string json =
      nlohmann::json(std::string(text))
          .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  for (size_t at = 0; at < json.size(); ++at) {
    const char c = json[at];
    if (c == '<') {
      out += "\\u003c";
    } else if (c == '\x7F') {
      out += "\\u007f";
    } else if (c == '\xE2' && json.compare(at, 3, "\u2028") == 0) {
      out += "\\u2028";
      at += 2;
    } else if (c == '\xE2' && json.compare(at, 3, "\u2029") == 0) {
      out += "\\u2029";
      at += 2;
    } else {
      out += c;
    }
  }
}

std::string validUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    const size_t from = at;
    const char32_t c = nextCharacter(text, at);
    if (c == Replacement) {
      appendUtf8(out, Replacement);
    } else {
      // Well-formed characters are copied as their own bytes, not encoded anew.
      out.append(text.substr(from, at - from));
    }
  }
  return out;
}

SplitAmount splitAmount(std::string_view amount) {
  SplitAmount split;
  size_t at = 0;
  while (at < amount.size() && amount[at] == ' ') ++at;
  split.figure = readNumber(amount, at);
  if (!split.figure.empty()) {
    // A range: "2-3", "2 - 3", "2–3".
    size_t i = at;
    while (i < amount.size() && amount[i] == ' ') ++i;
    // The range is tried on a position of its own, and `at` moves only when a second number is
    // found: "2 - 3 cups" gives "2-3" and "cups", but "2 - large" gives "2" and "- large".
    size_t next = i;
    if (i < amount.size() && isDash(nextCharacter(amount, next))) {
      while (next < amount.size() && amount[next] == ' ') ++next;
      const std::string second = readNumber(amount, next);
      if (!second.empty()) {
        split.figure += "-" + second;
        at = next;
      }
    }
  }
  split.rest = oneLine(amount.substr(at));
  return split;
}

std::string isoDate(std::string_view date) {
  static constexpr std::array<const char*, 12> Months = {
      "jan", "feb", "mar", "apr", "may", "jun",
      "jul", "aug", "sep", "oct", "nov", "dec"};
  std::vector<std::string> words;
  std::string word;
  // Separators in a row make no empty words, so "Nov 3, 1987" is three words just as "3 Nov 87"
  // is.
  for (char c : date) {
    if (c == ' ' || c == '-' || c == ',' || c == '/' || c == '.') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  // At most four digits are taken, so the value cannot overflow. After a false return `value` may
  // hold a part of the word and must not be used.
  auto number = [](const std::string& w, int& value) {
    if (w.empty() || w.size() > 4) return false;
    value = 0;
    for (char c : w) {
      if (c < '0' || c > '9') return false;
      value = value * 10 + (c - '0');
    }
    return true;
  };
  // Only the first three letters count, in either case, so "Sept" and "SEPTEMBER" are both 9; 0
  // means no month.
  auto month = [&](const std::string& w) {
    if (w.size() < 3) return 0;
    for (size_t m = 0; m < Months.size(); ++m) {
      bool same = true;
      for (size_t k = 0; k < 3; ++k)
        same = same && char(w[k] | 0x20) == Months[m][k];
      if (same) return int(m) + 1;
    }
    return 0;
  };
  // The number of digits decides: "87" is 1987, "05" is 2005, and "1988" stands as it is. One or
  // three digits give -1, which the range test at the end turns into an empty result.
  auto year = [](const std::string& w, int value) {
    if (w.size() == 2) return value >= 50 ? 1900 + value : 2000 + value;
    return w.size() == 4 ? value : -1;
  };
  char text[32];
  int day = 0, y = 0;
  if (words.size() == 1 && words[0].size() == 4 && number(words[0], y)) {
    std::snprintf(text, sizeof text, "%04d", y);
    return text;
  }
  if (words.size() != 3) return "";
  int m = 0;
  // The month must be a word, first or second. "3/11/87" fails both orders and gives an empty
  // string, as nothing in it tells the day from the month.
  if (number(words[0], day) && (m = month(words[1])) != 0 &&
      number(words[2], y)) {
    y = year(words[2], y);
  } else if ((m = month(words[0])) != 0 && number(words[1], day) &&
             number(words[2], y)) {
    y = year(words[2], y);
  } else {
    return "";
  }
  if (y < 0 || day < 1 || day > 31) return "";
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", y, m, day);
  return text;
}

// Works on bytes, since none of the four blanks can be part of a longer UTF-8 sequence. A no-break
// space is kept.
std::string oneLine(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}
