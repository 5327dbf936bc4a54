// Lines, cells and origins.  A line is handled as the layout and the
// rendering handle it, as code page 437 cells; every cell remembers the
// characters of the source it stands for (its origins), so that what the
// dialect's rules make of the cells can be given back as characters: the
// characters as written where the rules leave them, the character an escape
// stands for where they translate one.  The steps are translateEscapes's
// (format/escapes.h), taken one by one because the origins have to follow
// every cell; the tests hold the cells they give to the rendering's.
#include "recipe/source_text.h"

#include <algorithm>
#include <cstring>

#include "collection/utf8_cells.h"
#include "format/macros.h"

namespace {

bool isHigh(unsigned char c) { return c >= 0x80; }

// The length of the piece of at most LineLimit bytes from p, up to and
// including a line feed.
size_t bytePiece(std::string_view text, size_t p) {
  const size_t stop = std::min(text.size(), p + LineLimit);
  const void* feed = std::memchr(text.data() + p, '\n', stop - p);
  return feed ? size_t(static_cast<const char*>(feed) - text.data()) + 1 - p
              : stop - p;
}

// The cells of the character at p (at most `available` bytes readable) and
// its byte length: ASCII and stray bytes are their own cell.
std::string_view cellsAt(const unsigned char* p, size_t available,
                         size_t& length, char32_t& c) {
  if (p[0] < 0x80) {
    length = 1;
    c = p[0];
    return std::string_view(reinterpret_cast<const char*>(p), 1);
  }
  length = decodeUtf8(p, available, c);
  if (length == 0) {
    length = 1;
    c = 0;  // a stray byte
    return std::string_view(reinterpret_cast<const char*>(p), 1);
  }
  return cellsOfCharacter(c);
}

// The fixed escapes of the rendering, in table order, with the character
// each stands for.
struct FixedEscape {
  std::string_view source;
  std::string_view output;
  std::string_view meaning;
};
constexpr FixedEscape FixedEscapes[] = {
    {"\\(12", "\xAB", "\u00BD"},     {"\\(14", "\xAC", "\u00BC"},
    {"\\(34", "3/4", "\u00BE"},      {"\\(em", " - ", "\u2014"},
    {"\\(mu", "x", "\u00D7"},        {"\\(de", "\xF8", "\u00B0"},
    {"\\-", "-", "\u2212"},          {"\\z\\(aae", "\x82", "\u00E9"},
    {"\\z\\(gaa", "\x85", "\u00E0"}, {"\\*:o", "\x94", "\u00F6"},
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isFontLetter(char c) {
  return c == 'B' || c == 'I' || c == 'R' || c == 'P';
}

// Whether cell i of line stands for one ASCII character written as itself
// (a rule that translates such cells translates what the author wrote).
bool isPlainCell(const CellLine& line, size_t i) {
  if (line.first[i] != line.last[i]) return false;
  const Origin& o = line.origins[line.first[i]];
  return o.cells == 1 && o.font == 0 && o.text.size() == 1 &&
         o.text[0] == line.cells[i];
}

// Builds the cells of a line one by one.
struct CellBuilder {
  CellLine out;
  explicit CellBuilder(const CellLine& from) {
    out.origins = from.origins;
    out.cells.reserve(from.cells.size());
  }
  void push(char c, uint32_t first, uint32_t last) {
    out.cells += c;
    out.first.push_back(first);
    out.last.push_back(last);
  }
  void pushCell(const CellLine& from, size_t i) {
    push(from.cells[i], from.first[i], from.last[i]);
  }
};

// An origin that loses a cell loses its text with its last cell.
void dropCell(CellLine& line, uint32_t first, uint32_t last) {
  for (uint32_t o = first; o <= last; ++o) {
    Origin& origin = line.origins[o];
    if (origin.cells > 0 && --origin.cells == 0 && origin.font == 0)
      origin.text.clear();
  }
}

// Step 1 and 2: tabs become blanks, a run of blanks one blank.  In the
// rendering the last blank of a run stays; which one does matters only
// for the characters given back, where a character's cells begin or end
// with a blank (a transliterated fraction).  On a macro line the last
// stays, so that such a blank divides fields only where the rendering
// shows it; on a text line a blank written as such is kept instead, so
// that "1 ¾" keeps its blank.
CellLine collapseBlanks(const CellLine& line, bool ownBlanks) {
  CellBuilder b(line);
  const size_t n = line.size();
  for (size_t i = 0; i < n;) {
    const char c = line.cells[i];
    if (c != ' ' && c != '\t') {
      b.pushCell(line, i++);
      continue;
    }
    size_t j = i;
    while (j < n && (line.cells[j] == ' ' || line.cells[j] == '\t')) ++j;
    size_t keep = j - 1;
    for (size_t k = i; ownBlanks && k < j; ++k) {
      if (line.first[k] == line.last[k] &&
          line.origins[line.first[k]].cells == 1) {
        keep = k;
        break;
      }
    }
    for (size_t k = i; k < j; ++k) {
      if (k != keep) {
        dropCell(b.out, line.first[k], line.last[k]);
        continue;
      }
      // A tab the author wrote stands for the blank it shows.
      Origin& origin = b.out.origins[line.first[k]];
      if (origin.text == "\t") origin.text = " ";
      b.push(' ', line.first[k], line.last[k]);
    }
    i = j;
  }
  return b.out;
}

// Step 3: two of mark become one double quote, left to right.
CellLine pairsToQuote(const CellLine& line, char mark,
                      std::string_view meaning) {
  if (line.cells.find(mark) == std::string::npos) return line;
  CellBuilder b(line);
  const size_t n = line.size();
  for (size_t i = 0; i < n; ++i) {
    if (line.cells[i] == mark && i + 1 < n && line.cells[i + 1] == mark) {
      const uint32_t first = line.first[i], last = line.last[i + 1];
      if (isPlainCell(line, i) && isPlainCell(line, i + 1)) {
        b.out.origins[first].text = meaning;
        b.out.origins[last].text.clear();
        b.out.origins[last].cells = 0;
      }
      b.push('"', first, last);
      ++i;
    } else {
      b.pushCell(line, i);
    }
  }
  return b.out;
}

// Step 4: the fixed escapes, one pass from the left; what replaces an
// escape is not looked at again.
CellLine fixedEscapes(const CellLine& line) {
  if (line.cells.find('\\') == std::string::npos) return line;
  CellBuilder b(line);
  const size_t n = line.size();
  for (size_t i = 0; i < n;) {
    const FixedEscape* hit = nullptr;
    if (line.cells[i] == '\\') {
      for (const FixedEscape& e : FixedEscapes) {
        if (e.source.size() <= n - i &&
            line.cells.compare(i, e.source.size(), e.source) == 0) {
          hit = &e;
          break;
        }
      }
    }
    if (hit == nullptr) {
      b.pushCell(line, i++);
      continue;
    }
    std::string_view output = hit->output;
    if (hit->source == "\\(34" && !b.out.cells.empty() &&
        isDigit(b.out.cells.back()))
      output = " 3/4";
    const size_t length = hit->source.size();
    const uint32_t first = line.first[i], last = line.last[i + length - 1];
    bool plain = true;
    for (size_t k = i; k < i + length; ++k)
      plain = plain && isPlainCell(line, k);
    if (plain) {
      b.out.origins[first].text = hit->meaning;
      b.out.origins[first].cells = uint16_t(output.size());
      for (uint32_t o = first + 1; o <= last; ++o) {
        b.out.origins[o].text.clear();
        b.out.origins[o].cells = 0;
      }
    }
    for (char c : output) b.push(c, first, last);
    i += length;
  }
  return b.out;
}

// Step 5: font escapes take no cell; after "\f" and another byte the
// search goes on three bytes later.
CellLine fontEscapes(const CellLine& line) {
  if (line.cells.find("\\f") == std::string::npos) return line;
  CellBuilder b(line);
  b.out.fontAt.assign(line.fontAt.begin(), line.fontAt.end());
  const size_t n = line.size();
  size_t i = 0;
  while (i < n) {
    const size_t p = line.cells.find("\\f", i);
    if (p == std::string::npos) break;
    for (; i < p; ++i) b.pushCell(line, i);
    if (p + 2 < n && isFontLetter(line.cells[p + 2]) && isPlainCell(line, p) &&
        isPlainCell(line, p + 1) && isPlainCell(line, p + 2)) {
      const uint32_t o = line.first[p];
      Origin& origin = b.out.origins[o];
      origin.font = line.cells[p + 2] == 'P' ? 'R' : line.cells[p + 2];
      origin.text.clear();
      origin.cells = 0;
      for (uint32_t k = o + 1; k <= line.last[p + 2]; ++k) {
        b.out.origins[k].text.clear();
        b.out.origins[k].cells = 0;
      }
      if (b.out.fontAt.size() < b.out.origins.size())
        b.out.fontAt.resize(b.out.origins.size(), 0);
      b.out.fontAt[o] = uint32_t(b.out.cells.size());
      i = p + 3;
    } else {
      // Not a font escape, or one made of characters that are not written
      // as themselves (a transliteration): the characters stay.
      const size_t stop = std::min(p + 3, n);
      for (; i < stop; ++i) b.pushCell(line, i);
    }
  }
  for (; i < n; ++i) b.pushCell(line, i);
  return b.out;
}

}  // namespace

std::string utf8Of(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
  return out;
}

std::vector<std::string_view> cutLines(std::string_view text,
                                       TextEncoding encoding) {
  std::vector<std::string_view> lines;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  size_t p = 0;
  while (p < text.size()) {
    const size_t piece = bytePiece(text, p);
    bool high = false;
    if (encoding == TextEncoding::Utf8) {
      for (size_t k = p; k < p + piece && !high; ++k) high = isHigh(bytes[k]);
    }
    if (!high) {
      lines.push_back(text.substr(p, piece));
      p += piece;
      continue;
    }
    // As characters: at most LineLimit cells, a character whole.
    size_t i = p, cells = 0;
    while (i < text.size()) {
      size_t length;
      char32_t c;
      size_t count = cellsAt(bytes + i, text.size() - i, length, c).size();
      if (cells + count > LineLimit) {
        if (cells > 0) break;
        count = LineLimit;
      }
      cells += count;
      const bool feed = bytes[i] == '\n';
      i += length;
      if (feed || cells == LineLimit) break;
    }
    lines.push_back(text.substr(p, i - p));
    p = i;
  }
  return lines;
}

size_t cellCount(std::string_view text, TextEncoding encoding) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  bool high = false;
  for (size_t i = 0; i < text.size() && !high; ++i) high = isHigh(bytes[i]);
  if (encoding == TextEncoding::Cp437 || !high) return text.size();
  size_t cells = 0;
  for (size_t i = 0; i < text.size();) {
    size_t length;
    char32_t c;
    cells += cellsAt(bytes + i, text.size() - i, length, c).size();
    i += length;
  }
  return cells;
}

CellLine cellsOfLine(std::string_view line, TextEncoding encoding) {
  CellLine out;
  const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
  for (size_t i = 0; i < line.size();) {
    if (bytes[i] == 0) break;  // the text of a line ends at a NUL
    size_t length = 1;
    std::string_view cells;
    std::string text;
    if (encoding == TextEncoding::Utf8) {
      char32_t c;
      cells = cellsAt(bytes + i, line.size() - i, length, c);
      // A stray byte stands for its code page 437 glyph.
      text = bytes[i] < 0x80 || c == 0 ? std::string(utf8OfCp437(bytes[i]))
                                       : std::string(line.substr(i, length));
      if (cells.size() > LineLimit) cells = cells.substr(0, LineLimit);
    } else {
      cells = line.substr(i, 1);
      text = utf8OfCp437(bytes[i]);
    }
    const uint32_t o = uint32_t(out.origins.size());
    out.origins.push_back(Origin{std::move(text), uint16_t(cells.size()), 0});
    for (char c : cells) {
      out.cells += c;
      out.first.push_back(o);
      out.last.push_back(o);
    }
    i += length;
  }
  // trimLineEnd: every trailing tab, line feed, carriage return and blank.
  size_t keep = trimmedLength(out.cells.data(), out.cells.size());
  while (out.cells.size() > keep) {
    const uint32_t o = out.first.back();
    out.cells.pop_back();
    out.first.pop_back();
    out.last.pop_back();
    if (--out.origins[o].cells == 0) out.origins.pop_back();
  }
  // A character whose last cells were trimmed keeps its text only if some
  // cells stay (a transliteration that ends in a blank).
  out.origins.resize(out.cells.empty() ? 0 : out.last.back() + 1);
  return out;
}

CellLine translateLine(const CellLine& line, BlankRule blanks) {
  CellLine out =
      blanks == BlankRule::Keep
          ? line
          : collapseBlanks(line, blanks == BlankRule::CollapseKeepingOwn);
  out = pairsToQuote(out, '\'', "\u201D");
  out = pairsToQuote(out, '`', "\u201C");
  out = fixedEscapes(out);
  return fontEscapes(out);
}

Font fontAfter(Font font, char letter) {
  switch (letter) {
    case 'B':
      return Font(uint8_t(font) | 2);
    case 'I':
      return Font(uint8_t(font) | 4);
    default:
      return Font::Roman;
  }
}

std::vector<RichText> textsOfRanges(const CellLine& line,
                                    const std::vector<CellRange>& ranges,
                                    Font& font) {
  std::vector<RichText> texts(ranges.size());
  if (ranges.empty()) return texts;
  // Where the cells of each origin lie.
  const size_t count = line.origins.size();
  std::vector<size_t> low(count, SIZE_MAX), high(count, 0);
  for (size_t c = 0; c < line.size(); ++c) {
    for (uint32_t o = line.first[c]; o <= line.last[c]; ++o) {
      low[o] = std::min(low[o], c);
      high[o] = std::max(high[o], c);
    }
  }
  // The range of each font escape: the one it stands in, else the next.
  std::vector<std::vector<uint32_t>> marks(ranges.size());
  for (uint32_t o = 0; o < count; ++o) {
    if (line.origins[o].font == 0) continue;
    const size_t at = line.fontAt[o];
    size_t k = 0;
    while (k < ranges.size() && !(ranges[k].from <= at && at <= ranges[k].to) &&
           ranges[k].from <= at)
      ++k;
    marks[k < ranges.size() ? k : ranges.size() - 1].push_back(o);
  }
  std::vector<bool> emitted(count, false);
  for (size_t k = 0; k < ranges.size(); ++k) {
    RichText& text = texts[k];
    auto append = [&](std::string_view s) {
      if (s.empty()) return;
      if (text.runs.empty()) text.runs.push_back(TextRun{font, ""});
      text.runs.back().text += s;
    };
    auto mark = [&](uint32_t o) {
      const Font before = font;
      font = fontAfter(font, line.origins[o].font);
      if (text.runs.empty()) text.runs.push_back(TextRun{before, ""});
      text.runs.push_back(TextRun{font, ""});
    };
    const CellRange r = ranges[k];
    size_t m = 0;  // marks[k] are in the order of their cells
    for (size_t c = r.from; c < r.to && c < line.size(); ++c) {
      while (m < marks[k].size() && line.fontAt[marks[k][m]] <= c)
        mark(marks[k][m++]);
      bool whole = true;
      for (uint32_t o = line.first[c]; o <= line.last[c]; ++o)
        whole = whole && low[o] >= r.from && high[o] < r.to;
      if (!whole) {
        // A character only some of whose cells are here (the blanks of an
        // escape or a transliteration divided fields): those cells.
        append(utf8OfCp437(static_cast<unsigned char>(line.cells[c])));
        continue;
      }
      for (uint32_t o = line.first[c]; o <= line.last[c]; ++o) {
        if (emitted[o]) continue;
        emitted[o] = true;
        append(line.origins[o].text);
      }
    }
    while (m < marks[k].size()) mark(marks[k][m++]);
  }
  return texts;
}
