// Rendering one display row: its source lines are read again from the
// collection file, their escapes translated for the output style, and each
// macro replaced by what it shows, with the attribute sequences of the
// style around headings, titles, step numbers and in-line fonts.  The row is
// built in a std::string, so long printer sequences never cut it.
//
// What each macro shows is a small function of the table Shows below.
#include "format/render.h"

#include <cstring>
#include <iterator>
#include <string_view>

#include "collection/collection_file.h"
#include "format/escapes.h"
#include "format/macros.h"
#include "format/source_line.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

inline constexpr char Esc = 0x1B;

// One translated source line being appended to a row.
struct Rendering {
  std::string& out;
  size_t rowStart;   // where the row's rendering began in out
  const char* text;  // the translated line
  size_t length;
  // The translated line of the general rules is a terminated text whose
  // fields end at a NUL, as they always have; the other lines hold no NUL
  // and are not terminated.
  bool terminated;
  const RenderOptions& options;
  mutable std::string_view fields[4] = {};
  mutable bool split = false;

  std::string_view field(int16_t n) const {
    if (terminated) return fieldView(text, n);
    if (!split) {
      splitFields(text, length, fields, 4);
      split = true;
    }
    return fields[n];
  }
  // The text from byte `from` on (from < length).
  std::string_view rest(size_t from) const {
    return terminated ? std::string_view(text + from)
                      : std::string_view(text + from, length - from);
  }
  std::string_view sequence(int kind) const {
    return attributeSequence(kind, options.style, options.printer);
  }
  // The sequence of a kind, the text, then back to Normal.
  void framed(int kind, std::string_view shown) const {
    append(sequence(kind));
    out += shown;
    append(sequence(AttributeKind::Normal));
  }
  void append(std::string_view sequence) const {
    if (!sequence.empty()) out += sequence;
  }
  void heading(std::string_view shown) const {
    framed(AttributeKind::Heading, shown);
  }
};

// Pads the row begun at out[rowStart] with blanks or cuts it to n bytes.
// On the screen styles a cut never leaves the first byte of an attribute
// pair at the end, where it would take the next byte written for its
// attribute.
void padOrCutOutput(std::string& out, size_t rowStart, size_t n,
                    OutputStyle style) {
  const char* row = out.data() + rowStart;
  const size_t size = out.size() - rowStart;
  if (size > n) {
    if (style == OutputStyle::Monochrome || style == OutputStyle::Colour) {
      size_t i = 0;
      while (i < n) i += row[i] == Esc ? 2 : 1;
      out.resize(rowStart + (i > n ? n - 1 : n));
    } else {
      out.resize(rowStart + n);
    }
  }
  if (out.size() - rowStart < n) out.append(rowStart + n - out.size(), ' ');
}

void showText(const Rendering& r) { r.out.append(r.text, r.length); }

// "AB": the imperial or metric figure, then the text after it.
void showAmount(const Rendering& r) {
  r.out += r.field(r.options.metric ? 2 : 1);
  r.out += r.field(3);
}

void showBold(const Rendering& r) { r.framed(AttributeKind::Bold, r.field(1)); }

void showItalic(const Rendering& r) {
  r.framed(AttributeKind::Italic, r.field(1));
}

// "IG": the amount (metric when asked and given) padded or cut to column
// 20, then the name in bold.
void showIngredient(const Rendering& r) {
  bool shown = false;
  if (r.options.metric) {
    const std::string_view amount = r.field(3);
    shown = !amount.empty();
    r.out += amount;
  }
  if (!shown) r.out += r.field(1);
  padOrCutOutput(r.out, r.rowStart, 20, r.options.style);
  r.framed(AttributeKind::Bold, r.field(2));
}

// "IH": the heading and the yield in parentheses, when there is one.
void showIngredientsHeading(const Rendering& r) {
  r.heading("INGREDIENTS");
  std::string_view yield = r.options.metric ? r.field(2) : std::string_view();
  if (yield.empty()) yield = r.field(1);
  if (!yield.empty()) {
    r.out += " (";
    r.out += yield;
    r.out += ")";
  }
}

void showLabel(const Rendering& r) { r.out += r.field(1); }

void showNotes(const Rendering& r) {
  r.heading("NOTES");
  r.out += r.field(1);
}

void showProcedure(const Rendering& r) {
  r.heading("PROCEDURE");
  const std::string_view argument = r.field(1);
  if (!argument.empty()) {
    r.out += ' ';
    r.out += argument;
  }
}

void showTitle(const Rendering& r) {
  r.out += r.sequence(AttributeKind::Title);
  r.out += r.field(1);
  r.out += "  ";
  r.out += r.field(2);
  r.out += r.sequence(AttributeKind::Normal);
}

// "SH": field 1 when the heading is quoted, else the rest of the line.
void showSection(const Rendering& r) {
  std::string_view shown;
  if (r.length >= 5) shown = r.text[4] == '"' ? r.field(1) : r.rest(4);
  r.heading(shown);
}

// "SK": the step number and ")" in three columns.
void showStep(const Rendering& r) {
  const std::string_view field = r.field(1);
  char number[3] = {' ', ' ', ' '};
  const size_t n = field.size() < 3 ? field.size() : 3;
  if (n > 0) std::memcpy(number, field.data(), n);
  if (n < 3) number[n] = ')';
  r.framed(AttributeKind::StepNumber, std::string_view(number, 3));
}

void showSmall(const Rendering& r) {
  r.framed(AttributeKind::Small, r.field(1));
}

// "TE": the temperature in the units asked for, the degree sign and the
// scale, then the text after it.
void showTemperature(const Rendering& r) {
  const bool metric = r.options.metric;
  r.out += r.field(metric ? 2 : 1);
  r.out += metric ? "\xF8"
                    "C"
                  : "\xF8"
                    "F";
  r.out += r.field(3);
}

void showContributor(const Rendering& r) { r.heading("CONTRIBUTOR"); }

// "PD" "PP" "RE" "RH" "RS" "KY" "br" "fi" "nf" show nothing.
void showNothing(const Rendering&) {}

using Show = void (*)(const Rendering&);

// Indexed by MacroCode.
constexpr Show Shows[] = {
    showText,                // text
    showAmount,              // AB
    showBold,                // B
    showItalic,              // I
    showIngredient,          // IG
    showIngredientsHeading,  // IH
    showLabel,               // IP
    showNotes,               // NX
    showNothing,             // PD
    showProcedure,           // PH
    showNothing,             // PP
    showNothing,             // RE
    showNothing,             // RH
    showNothing,             // RS
    showTitle,               // RZ
    showSection,             // SH
    showStep,                // SK
    showSmall,               // SM
    showTemperature,         // TE
    showContributor,         // WR
    showNothing,             // KY
    showNothing,             // br
    showNothing,             // fi
    showNothing,             // nf
};
static_assert(std::size(Shows) == 24);

}  // namespace

namespace {

// What goes before source line a of row: the joining blank, or for the
// first line the indent and the fonts the row starts in.
inline void beginSourceLine(std::string& out, size_t rowStart,
                            const DisplayLine& row, uint32_t a,
                            const RenderOptions& options) {
  if (a > 0) {
    out += ' ';
    return;
  }
  const size_t used = out.size() - rowStart;
  if (row.indent > 0 && used < size_t(row.indent))
    out.append(size_t(row.indent) - used, ' ');
  if (row.fontFlags & 2)
    out +=
        attributeSequence(AttributeKind::Bold, options.style, options.printer);
  if (row.fontFlags & 4)
    out += attributeSequence(AttributeKind::Italic, options.style,
                             options.printer);
}

// Appends source line a of row, where text (length bytes, no NUL among
// them) is the part of the line the row shows and kind what the escape
// rules do to it: nothing, collapsing blanks, or the general translation.
void appendSourceText(std::string& out, size_t rowStart, const DisplayLine& row,
                      uint32_t a, const char* text, size_t length,
                      LineKind kind, const RenderOptions& options) {
  char collapsed[LineBufferSize + LineViewSlack];
  std::string translated;
  bool terminated = false;
  if (!FormatPaths.fast) kind = LineKind::Escapes;
  if (kind == LineKind::Blanks && length <= LineBufferSize) {
    length = collapseBlanks(text, length, collapsed);
    text = collapsed;
  } else if (kind != LineKind::Plain) {
    translateEscapesInto(text, length, options.style, translated,
                         options.printer);
    text = translated.c_str();
    length = translated.size();
    terminated = true;
  }

  beginSourceLine(out, rowStart, row, a, options);
  const int16_t code =
      terminated ? classifyLine(text) : classifyText(text, length);
  Shows[code](Rendering{out, rowStart, text, length, terminated, options});
}

// Appends source line a of row from the line as read.
void appendLineView(std::string& out, size_t rowStart, const DisplayLine& row,
                    uint32_t a, LineView line, const RenderOptions& options) {
  // The part the row shows: up to the cut, or the line without its end.
  size_t length;
  if (a + 1 == row.lineCount && row.splitColumn != WholeLine) {
    length = row.splitColumn < line.length ? row.splitColumn : line.length;
  } else {
    length = trimmedLength(line.text, line.length);
  }
  const LineKind kind =
      FormatPaths.fast ? lineKind(line, length) : LineKind::Escapes;
  if (kind != LineKind::Escapes) {
    appendSourceText(out, rowStart, row, a, line.text, length, kind, options);
    return;
  }
  // A NUL ends the text of its line; the line is taken as a terminated text.
  char copy[LineBufferSize + LineViewSlack];
  std::memcpy(copy, line.text, line.length);
  copy[line.length] = '\0';
  renderSourceLine(out, rowStart, row, a, copy, options);
}

// Copies n bytes (from a LineView, which has room after it) to out, which
// has room for 16 bytes more.
inline void copyText(char* out, const char* text, size_t n) {
#if defined(__SSE2__)
  for (size_t i = 0; i < n; i += 16) {
    _mm_storeu_si128(
        reinterpret_cast<__m128i*>(out + i),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i)));
  }
#else
  std::memcpy(out, text, n);
#endif
}

// The usual row, all of its lines text to which no rule applies, the last
// one cut within its text or used whole: written straight into out.  False
// for any other row, with out as it was.
bool appendPlainTextRow(const DisplayLine& row, const SourceLine* lines,
                        const RenderOptions& options, std::string& out) {
  size_t bytes = 0;
  for (uint32_t a = 0; a < row.lineCount; ++a) {
    if (lines[a].kind != LineKind::Plain || lines[a].code != Macro::Text)
      return false;
    bytes += lines[a].length + 1u;
  }
  const uint32_t last = row.lineCount - 1;
  if (row.splitColumn != WholeLine && row.splitColumn > lines[last].length)
    return false;
  const std::string_view bold =
      row.fontFlags & 2 ? attributeSequence(AttributeKind::Bold, options.style,
                                            options.printer)
                        : std::string_view();
  const std::string_view italic =
      row.fontFlags & 4 ? attributeSequence(AttributeKind::Italic,
                                            options.style, options.printer)
                        : std::string_view();
  const size_t indent = row.indent > 0 ? size_t(row.indent) : 0;
  const size_t rowStart = out.size();
  out.resize(rowStart + indent + bold.size() + italic.size() + bytes + 16);
  char* p = out.data() + rowStart;
  std::memset(p, ' ', indent);
  p += indent;
  // A sequence the style lacks is an empty view without storage.
  if (!bold.empty()) std::memcpy(p, bold.data(), bold.size());
  p += bold.size();
  if (!italic.empty()) std::memcpy(p, italic.data(), italic.size());
  p += italic.size();
  for (uint32_t a = 0; a < row.lineCount; ++a) {
    const size_t length = a == last && row.splitColumn != WholeLine
                              ? row.splitColumn
                              : lines[a].length;
    if (a > 0) *p++ = ' ';
    copyText(p, lines[a].text, length);
    p += length;
  }
  out.resize(size_t(p - out.data()));
  return true;
}

}  // namespace

void renderDisplayLine(LineReader& file, const DisplayLineTableState& table,
                       int32_t i, const RenderOptions& options,
                       std::string& out) {
  out.clear();
  appendRenderedRow(file, table, i, options, out);
}

void appendRenderedRow(LineReader& file, const DisplayLineTableState& table,
                       int32_t i, const RenderOptions& options,
                       std::string& out) {
  if (i < 0 || i >= table.displayLineCount) return;
  const DisplayLine& row = table.rows[i];
  if (row.lineCount == 0) return;
  file.marks = &EscapeBytes;
  file.seek(row.fileOffset);
  const size_t rowStart = out.size();
  // The cells rendered so far (an ESC and the byte after it take none),
  // counted up to `counted`.
  size_t cells = 0, counted = rowStart;
  for (uint32_t a = 0; a < row.lineCount; ++a) {
    const LineView line = file.nextLine();
    if (line.length == 0) break;
    appendLineView(out, rowStart, row, a, line, options);
    if (options.shownCells == 0) continue;
    // Only the first source line of a row may cut what comes before it
    // (an ingredient's amount): later lines only append.
    for (; counted < out.size(); ++counted) {
      if (out[counted] == Esc)
        ++counted;  // and its attribute byte
      else
        ++cells;
    }
    if (cells >= options.shownCells) break;
  }
}

bool renderRowFromLines(const DisplayLine& row, const SourceLine* lines,
                        size_t count, const RenderOptions& options,
                        std::string& out) {
  size_t first = 0;
  while (first < count && lines[first].start != row.fileOffset) ++first;
  if (first == count || row.lineCount > count - first) return false;
  const SourceLine* used = lines + first;
  for (uint32_t a = 1; a < row.lineCount; ++a) {
    if (used[a].start != used[a - 1].end()) return false;
  }
  const size_t rowStart = out.size();
  if (appendPlainTextRow(row, used, options, out)) return true;
  for (uint32_t a = 0; a < row.lineCount; ++a) {
    const SourceLine& line = used[a];
    size_t length = line.length;
    if (a + 1 == row.lineCount && row.splitColumn != WholeLine) {
      // A cut within the text takes part of it, of the same kind or less
      // (and a part of a text line is text); any other cut is left to the
      // reading of the whole line.
      if (row.splitColumn > line.length) {
        appendLineView(out, rowStart, row, a,
                       LineView{line.text, line.rawLength}, options);
        continue;
      }
      length = row.splitColumn;
    }
    if (line.kind == LineKind::Plain && line.code == Macro::Text) {
      // The usual line: text that no rule changes.
      beginSourceLine(out, rowStart, row, a, options);
      out.append(line.text, length);
    } else {
      appendSourceText(out, rowStart, row, a, line.text, length, line.kind,
                       options);
    }
  }
  return true;
}

void renderSourceLine(std::string& out, size_t rowStart, const DisplayLine& row,
                      uint32_t a, char* line, const RenderOptions& options) {
  size_t length = std::strlen(line);
  if (a + 1 == row.lineCount && row.splitColumn != WholeLine) {
    if (row.splitColumn < length) {
      line[row.splitColumn] = '\0';
      length = row.splitColumn;
    }
  } else {
    length = trimLineEndAt(line, length);
  }
  appendSourceText(out, rowStart, row, a, line, length,
                   FormatPaths.fast && isPlainText(line, length)
                       ? LineKind::Plain
                       : LineKind::Escapes,
                   options);
}
