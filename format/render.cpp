// Rendering one display row: its source lines are read again from the
// CollectionFile, their escapes translated for the output style, and each
// macro replaced by what it shows, with the attribute sequences of the
// style around headings, titles, step numbers and in-line fonts.  The row is
// built in a std::string, so long printer sequences never cut it.
#include "format/render.h"

#include <cstring>

#include "app/settings.h"
#include "collection/collection_file.h"
#include "format/attributes.h"
#include "format/escapes.h"
#include "format/layout.h"
#include "format/macros.h"

std::string RenderedRow;
RenderScratchState RenderScratch;

namespace {

inline constexpr char Esc = 0x1B;

// Pads `out` with blanks or cuts it to n bytes.  On the screen styles a cut
// never leaves the first byte of an attribute pair at the end, where it
// would take the next byte written for its attribute.
void padOrCutOutput(std::string& out, size_t n, int style) {
  if (out.size() > n) {
    if (style == 1 || style == 2) {
      size_t i = 0;
      while (i < n) i += out[i] == Esc ? 2 : 1;
      if (i > n) {
        out.resize(n - 1);
      } else {
        out.resize(n);
      }
    } else {
      out.resize(n);
    }
  }
  if (out.size() < n) out.append(n - out.size(), ' ');
}

}  // namespace

void renderDisplayLine(int32_t i) {
  RenderedRow.clear();
  if (i < 0 || i >= DisplayLineTable.displayLineCount) return;
  const DisplayLine& row = DisplayLineTable.rows[i];
  if (row.lineCount == 0) return;
  CollectionFile.seek(row.fileOffset);
  for (uint32_t a = 0; a < row.lineCount; ++a) {
    if (readCollectionLine() == 0) break;
    renderSourceLine(RenderedRow, i, a);
  }
}

void renderSourceLine(std::string& out, int32_t i, uint32_t a) {
  const DisplayLine& row = DisplayLineTable.rows[i];
  const int style = Settings.outputStyle;
  const bool metric = Settings.metric != 0;
  auto sequence = [style](int kind) -> const std::string& {
    return attributeSequence(kind, style);
  };

  size_t length = std::strlen(LineBuffer);
  if (a + 1 == row.lineCount && row.splitColumn != 255) {
    if (row.splitColumn < length) {
      LineBuffer[row.splitColumn] = '\0';
      length = row.splitColumn;
    }
  } else {
    length = trimLineEndAt(LineBuffer, length);
  }
  // Most lines hold no escape: they are used from LineBuffer as they are.
  const char* text = LineBuffer;
  if (!isPlainText(LineBuffer, length)) {
    RenderScratch.line.assign(LineBuffer, length);
    translateEscapes(RenderScratch.line, style);
    text = RenderScratch.line.c_str();
    length = RenderScratch.line.size();
  }

  if (a > 0) {
    out += ' ';
  } else {
    if (row.indent > 0 && out.size() < size_t(row.indent)) {
      out.append(size_t(row.indent) - out.size(), ' ');
    }
    if (row.fontFlags & 2) out += sequence(AttributeKind::Bold);
    if (row.fontFlags & 4) out += sequence(AttributeKind::Italic);
  }

  // Fields are used in place in the translated line.
  auto field = [text](int16_t n) { return fieldView(text, n); };
  auto framed = [&](int kind, std::string_view shown) {
    out += sequence(kind);
    out += shown;
    out += sequence(AttributeKind::Normal);
  };
  auto heading = [&](std::string_view shown) {
    framed(AttributeKind::Heading, shown);
  };

  switch (classifyText(text)) {
    case Macro::Text:
      out.append(text, length);
      break;
    case Macro::AB:
      out += field(metric ? 2 : 1);
      out += field(3);
      break;
    case Macro::B:
      framed(AttributeKind::Bold, field(1));
      break;
    case Macro::I:
      framed(AttributeKind::Italic, field(1));
      break;
    case Macro::IG: {
      bool shown = false;
      if (metric) {
        const std::string_view amount = field(3);
        shown = !amount.empty();
        out += amount;
      }
      if (!shown) out += field(1);
      padOrCutOutput(out, 20, style);
      framed(AttributeKind::Bold, field(2));
      break;
    }
    case Macro::IH: {
      heading("INGREDIENTS");
      std::string_view yield = metric ? field(2) : std::string_view();
      if (yield.empty()) yield = field(1);
      if (!yield.empty()) {
        out += " (";
        out += yield;
        out += ")";
      }
      break;
    }
    case Macro::IP:
      out += field(1);
      break;
    case Macro::NX:
      heading("NOTES");
      out += field(1);
      break;
    case Macro::PH: {
      heading("PROCEDURE");
      const std::string_view argument = field(1);
      if (!argument.empty()) {
        out += ' ';
        out += argument;
      }
      break;
    }
    case Macro::RZ: {
      out += sequence(AttributeKind::Title);
      out += field(1);
      out += "  ";
      out += field(2);
      out += sequence(AttributeKind::Normal);
      break;
    }
    case Macro::SH: {
      std::string_view shown;
      if (length >= 5) {
        shown = text[4] == '"' ? field(1) : std::string_view(text + 4);
      }
      heading(shown);
      break;
    }
    case Macro::SK: {
      std::string number(field(1));
      number += ')';
      number.resize(3, ' ');
      framed(AttributeKind::StepNumber, number);
      break;
    }
    case Macro::SM:
      framed(AttributeKind::Small, field(1));
      break;
    case Macro::TE:
      out += field(metric ? 2 : 1);
      out += metric ? "\xF8"
                      "C"
                    : "\xF8"
                      "F";
      out += field(3);
      break;
    case Macro::WR:
      heading("CONTRIBUTOR");
      break;
    default:  // PD PP RE RH RS KY br fi nf show nothing
      break;
  }
}
