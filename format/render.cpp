// Rendering one display row: its source lines are read again from the
// CollectionFile, their escapes translated for the output style, and each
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

RenderScratchState RenderScratch;

namespace {

inline constexpr char Esc = 0x1B;

// One translated source line being appended to a row.
struct Rendering {
  std::string& out;
  const char* text;  // the translated line
  size_t length;
  const RenderOptions& options;

  std::string_view field(int16_t n) const { return fieldView(text, n); }
  const std::string& sequence(int kind) const {
    return attributeSequence(kind, options.style);
  }
  // The sequence of a kind, the text, then back to Normal.
  void framed(int kind, std::string_view shown) const {
    out += sequence(kind);
    out += shown;
    out += sequence(AttributeKind::Normal);
  }
  void heading(std::string_view shown) const {
    framed(AttributeKind::Heading, shown);
  }
};

// Pads `out` with blanks or cuts it to n bytes.  On the screen styles a cut
// never leaves the first byte of an attribute pair at the end, where it
// would take the next byte written for its attribute.
void padOrCutOutput(std::string& out, size_t n, OutputStyle style) {
  if (out.size() > n) {
    if (style == OutputStyle::Monochrome || style == OutputStyle::Colour) {
      size_t i = 0;
      while (i < n) i += out[i] == Esc ? 2 : 1;
      out.resize(i > n ? n - 1 : n);
    } else {
      out.resize(n);
    }
  }
  if (out.size() < n) out.append(n - out.size(), ' ');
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
  padOrCutOutput(r.out, 20, r.options.style);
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
  if (r.length >= 5)
    shown = r.text[4] == '"' ? r.field(1) : std::string_view(r.text + 4);
  r.heading(shown);
}

// "SK": the step number and ")" in three columns.
void showStep(const Rendering& r) {
  std::string number(r.field(1));
  number += ')';
  number.resize(3, ' ');
  r.framed(AttributeKind::StepNumber, number);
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

void renderDisplayLine(const DisplayLineTableState& table, int32_t i,
                       const RenderOptions& options, std::string& out) {
  out.clear();
  if (i < 0 || i >= table.displayLineCount) return;
  const DisplayLine& row = table.rows[i];
  if (row.lineCount == 0) return;
  CollectionFile.seek(row.fileOffset);
  char line[LineBufferSize];
  for (uint32_t a = 0; a < row.lineCount; ++a) {
    if (readCollectionLine(line) == 0) break;
    renderSourceLine(out, row, a, line, options);
  }
}

void renderSourceLine(std::string& out, const DisplayLine& row, uint32_t a,
                      char* line, const RenderOptions& options) {
  size_t length = std::strlen(line);
  if (a + 1 == row.lineCount && row.splitColumn != WholeLine) {
    if (row.splitColumn < length) {
      line[row.splitColumn] = '\0';
      length = row.splitColumn;
    }
  } else {
    length = trimLineEndAt(line, length);
  }
  // Most lines hold no escape: they are used in place as they are.
  const char* text = line;
  if (!isPlainText(line, length)) {
    RenderScratch.line.assign(line, length);
    translateEscapes(RenderScratch.line, options.style);
    text = RenderScratch.line.c_str();
    length = RenderScratch.line.size();
  }

  if (a > 0) {
    out += ' ';
  } else {
    if (row.indent > 0 && out.size() < size_t(row.indent))
      out.append(size_t(row.indent) - out.size(), ' ');
    if (row.fontFlags & 2)
      out += attributeSequence(AttributeKind::Bold, options.style);
    if (row.fontFlags & 4)
      out += attributeSequence(AttributeKind::Italic, options.style);
  }
  Shows[classifyLine(text)](Rendering{out, text, length, options});
}
