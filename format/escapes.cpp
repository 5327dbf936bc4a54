// The two views of the troff escapes.
//
// Measuring works in place on LineBuffer: every byte keeps its position
// while escapes are marked (markers 0x01-0x04 take no column), so a byte
// index into the marked line is also an index into the raw line; only
// dropMarkers closes the gaps.  The output view rewrites a std::string into
// what is shown or printed.  Every escape has the same visible width in both
// views, which is what lets a row that was measured into 80 columns render
// into 80 columns.
#include "format/escapes.h"

#include <cstring>
#include <string_view>

#include "collection/collection_file.h"
#include "format/attributes.h"
#include "format/layout.h"
#include "format/macros.h"

namespace {

struct FixedEscape {
  std::string_view source;
  std::string_view output;
};

// In processing order.  "\(34" after a digit is handled where it is met.
constexpr FixedEscape FixedEscapes[] = {
    {"\\(12", "\xAB"}, {"\\(14", "\xAC"},    {"\\(34", "3/4"},
    {"\\(em", " - "},  {"\\(mu", "x"},       {"\\(de", "\xF8"},
    {"\\-", "-"},      {"\\z\\(aae", "\x82"}, {"\\z\\(gaa", "\x85"},
    {"\\*:o", "\x94"},
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isMarker(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return u >= 0x01 && u <= 0x04;
}

void setSkip(char* p, size_t n) { std::memset(p, SkipMarker, n); }

// Marks every occurrence of one fixed escape in the marked line.
void markEscape(char* line, const FixedEscape& escape) {
  const char* pattern = escape.source.data();
  for (char* p = std::strstr(line, pattern); p != nullptr;
       p = std::strstr(p + 1, pattern)) {
    switch (escape.source[1]) {
      case '(':
        if (escape.source[2] == '3') {
          // The digit test looks at the visible byte before the escape,
          // passing over bytes that an earlier escape has made invisible.
          const char* q = p;
          while (q > line && q[-1] == SkipMarker) --q;
          if (q > line && isDigit(q[-1])) {
            *p = ' ';
          } else {
            p[3] = SkipMarker;
          }
        } else if (escape.source[2] == 'e' && escape.source[3] == 'm') {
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
  }
}

void dropMarkersIn(char* text) {
  char* out = text;
  for (const char* in = text; *in != '\0'; ++in) {
    if (!isMarker(*in)) *out++ = *in;
  }
  *out = '\0';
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

}  // namespace

void markForMeasure(char* text) {
  // Tabs, blanks, apostrophes and grave accents are disjoint classes and a
  // marker belongs to none of them, so one left-to-right pass does what the
  // four passes (tabs, blank pairs, apostrophe pairs, grave pairs) would.
  for (char* p = text; *p != '\0'; ++p) {
    if (*p == '\t') *p = ' ';
    if (*p == ' ') {
      if (p[1] == ' ' || p[1] == '\t') *p = SkipMarker;
    } else if ((*p == '\'' || *p == '`') && p[1] == *p) {
      p[1] = SkipMarker;
      ++p;
    }
  }
}

int16_t measureLine(int16_t count) {
  char* line = LineBuffer;
  markForMeasure(line);
  size_t length = std::strlen(line);
  if (std::memchr(line, '\\', length) != nullptr) {
    for (const FixedEscape& escape : FixedEscapes) markEscape(line, escape);
    char* p = line;
    while ((p = std::strstr(p, "\\f")) != nullptr) {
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
  uint8_t flags = LayoutState.fontFlags;
  int visible = 0;
  size_t i = 0;
  for (; i < length && visible < count; ++i) {
    switch (line[i]) {
      case SkipMarker:
        break;
      case RomanMarker:
        flags = 0;
        break;
      case BoldMarker:
        flags |= 2;
        break;
      case ItalicMarker:
        flags |= 4;
        break;
      default:
        ++visible;
        break;
    }
  }
  LayoutState.fontFlags = flags;
  dropMarkersIn(line);
  return int16_t(i);
}

void dropMarkers() { dropMarkersIn(LineBuffer); }

void normaliseForSearch(char* text) {
  trimLineEnd(text);
  markForMeasure(text);
  dropMarkersIn(text);
}

void translateEscapes(std::string& text, int style) {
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
      std::string_view rest(s + r, text.size() - r);
      const FixedEscape* hit = nullptr;
      for (const FixedEscape& escape : FixedEscapes) {
        if (rest.starts_with(escape.source)) {
          hit = &escape;
          break;
        }
      }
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
      result += attributeSequence(kind, style);
      copied = p + 3;
      p = text.find("\\f", copied);
    } else {
      p = text.find("\\f", std::min(p + 3, text.size()));
    }
  }
  result.append(text, copied, std::string::npos);
  text.swap(result);
}
