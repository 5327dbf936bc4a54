// Layout of one recipe into display rows.
//
// The pass reads the recipe's source lines from the collection file once,
// measures each (escapes reduced to their visible width), and cuts the text
// into rows of at most 80 columns.  A row is stored as where its text starts
// in the file, how many source lines it reads from there, its indent, the
// byte at which its last line is cut (255: used whole) and the font state it
// starts in; rendering reads the lines again from these.  Widths are screen
// columns of the measured text.
//
// Gathering a row takes lines until a rule of the line's macro ends the row;
// each macro's rule is a small function of the table Rules below.
#include "format/layout.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "collection/allocator.h"
#include "collection/collection.h"
#include "collection/collection_file.h"
#include "collection/recipe_index.h"
#include "format/escapes.h"
#include "format/macros.h"
#include "format/render.h"
#include "format/source_line.h"

namespace {

constexpr int32_t RowWidth = 80;

// Macros that always start a row of their own.
bool isBreakMacro(int16_t code) {
  return (code >= Macro::IG && code <= Macro::SK) || code == Macro::WR ||
         code == Macro::br || code == Macro::fi || code == Macro::nf;
}

// Lines that only change the state; they never open a row.
bool isSkippedLine(int16_t code) {
  switch (code) {
    case Macro::PD:
    case Macro::PP:
    case Macro::RE:
    case Macro::RS:
    case Macro::KY:
    case Macro::br:
    case Macro::fi:
    case Macro::nf:
      return true;
    default:
      return false;
  }
}

// The count of a "PD" line: a leading decimal number as atoi reads it,
// clamped to the int range.
int32_t blankRowCount(std::string_view field) {
  std::string text(field);
  long value = std::strtol(text.c_str(), nullptr, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return int32_t(value);
}

// A line that ended a row before it was measured, kept for the next row,
// which starts with it.  It is kept only while it lies wholly in the
// reader's window, and used only while the window still holds what was read
// (so reading it again would give the same bytes).
struct GivenBackLine {
  int32_t start = -1;          // file offset of the line; -1: none
  const char* text = nullptr;  // trimmed, not measured
  size_t reads = 0;            // file.fileReads when it was read
  SourceLine source;
};

// The row being gathered.
struct GatheredRow {
  // The MacroCode of the line that opens the row; -1 when the end of the
  // file comes before any line opens one.
  int16_t code = -1;
  int32_t fileOffset = 0;
  uint32_t lineCount = 0;
  uint8_t splitColumn = WholeLine;
  int32_t width = 0;  // columns used so far; 0: nothing gathered yet
};

// One layout pass over a recipe.
struct Gatherer {
  Gatherer(LineReader& reader, DisplayLineTableState& rows, bool keepLines)
      : file(reader), table(rows), keepSources(keepLines) {}
  LineReader& file;
  DisplayLineTableState& table;
  // Indent, fill mode and fonts: every recipe's ".RH" line sets them
  // afresh.
  LayoutStateRecord state;
  // A line that needs the general escape rules, copied out of the reader
  // (terminated, trimmed), then its measured form; or the measured form of
  // a Blanks line.  The slack lets the vector tests read past its end.
  // (Left unset until a line is copied: the layout builds one Gatherer per
  // recipe.)
  char line[LineBufferSize + LineViewSlack];
  MeasuredColumns columns;  // of the text line measured last
  GivenBackLine givenBack;
  uint8_t ratingSection = 0;
  // The lines read for the row being gathered, for a batch output, while
  // the reader still holds them: all were read while fileReads was
  // sourcesReads.  A row of more lines than this is read again when it is
  // rendered.
  bool keepSources;
  static constexpr size_t MaxSources = 64;
  SourceLine sources[MaxSources];
  size_t sourceCount = 0;
  size_t sourcesReads = 0;
  bool sourcesHeld = true;
  void keep(const SourceLine& source) {
    if (!keepSources) return;
    if (sourceCount == 0) {
      sourcesReads = file.fileReads;
      sourcesHeld = true;
    } else if (sourcesReads != file.fileReads) {
      sourcesHeld = false;
    }
    if (sourceCount < MaxSources) sources[sourceCount++] = source;
  }
  bool sourcesStillHeld() const {
    return sourcesHeld && sourcesReads == file.fileReads;
  }
  // The line measured last (the ".RH" line when a header row ends).
  const char* lastText = nullptr;
  size_t lastLength = 0;
  int32_t lastStart = -1;
  LineKind lastKind = LineKind::Plain;
};

// The line a rule looks at.
struct LineAt {
  int32_t start;     // its file offset
  int16_t code;      // its MacroCode
  LineKind kind;     // what the escape rules do to it
  const char* raw;   // the line as read (for the bytes of a cut)
  size_t length;     // of its text as read (up to a NUL, end trimmed)
  const char* text;  // its measured form
  size_t measured;   // length of the measured form
};

// Fields 0-3 of the line's measured form.
struct LineFields {
  explicit LineFields(const LineAt& at) {
    splitFields(at.text, at.measured, field, 4);
  }
  int32_t length(int n) const { return int32_t(field[n].size()); }
  std::string_view field[4];
};

enum class Step : uint8_t { Next, EndRow };

void addBlankRows(Gatherer& g, int32_t fileOffset, int32_t n) {
  if (n <= 0) return;
  DisplayLineTableState& table = g.table;
  int64_t count = table.displayLineCount;
  reserveDisplayLines(table, count + n, AllocationSite::ExtraDisplayRow);
  DisplayLine blank{fileOffset, 0, g.state.currentIndent, 0, 0};
  for (int32_t k = 0; k < n; ++k) table.rows[count + k] = blank;
  table.displayLineCount = int32_t(count + n);
}

// The line read last goes back to the file: the row ends before it, with
// the font state from before it.
void pushBackLine(Gatherer& g, int32_t lineStart, GatheredRow& row) {
  g.file.seek(lineStart);
  row.splitColumn = WholeLine;
  row.lineCount -= 1;
  g.state.fontFlags = g.state.lineStartFlags;
}

// The cut of a line that needed no escape rule: its measured form is its
// raw form, so the first blank found from column 80 back is the cut, and
// the font state is not touched.
uint8_t findPlainSplit(Gatherer& g, const char* line, size_t length,
                       int32_t lineStart, int32_t width) {
  const int32_t n = int32_t(length);
  int32_t k = std::min(RowWidth - (width - n), n - 1);
  for (; k >= 0; --k) {
    if (line[k] != ' ') continue;
    const int64_t cut = g.file.offsetOfCell(lineStart, size_t(k + 1));
    // Not inside the cells that stand for one character.
    if (cut < 0) continue;
    g.file.seek(int32_t(cut));
    return uint8_t(k + 1);
  }
  return WholeLine;
}

// The cut of a line that makes the row wider than 80 columns: right after
// the last blank that still falls within column 80, found in the measured
// line; the columns recorded while measuring give the raw byte index after
// it and the font state there.  The file is left at the cut (or after the
// line: 255, no cut).
uint8_t findSplit(Gatherer& g, const LineAt& at, int32_t width) {
  const int32_t length = int32_t(at.measured);
  const int32_t before = width - length;
  for (int32_t k = RowWidth - before; k >= 0; --k) {
    if (k >= length || at.text[k] != ' ') continue;
    const uint8_t j = g.columns.end[k];
    // The blank that "\(34" after a digit leaves in the measured text is
    // not a place to cut: the escape would be torn apart.
    const int64_t cut = g.file.offsetOfCell(at.start, j);
    if ((at.raw[j - 1] == ' ' || at.raw[j - 1] == '\t') && cut >= 0) {
      g.state.fontFlags = g.columns.flags[k];
      g.file.seek(int32_t(cut));
      return j;
    }
  }
  return WholeLine;
}

// findSplit the general way: each blank tried, from column 80 back, is
// turned into a raw byte index by measuring the raw line again up to it.
uint8_t findSplitByMeasuring(Gatherer& g, const LineAt& at, int32_t width) {
  const int32_t length = int32_t(at.measured);
  const int32_t before = width - length;
  const uint8_t flagsAfterLine = g.state.fontFlags;
  char raw[LineBufferSize + LineViewSlack];
  for (int32_t k = RowWidth - before; k >= 0; --k) {
    if (k >= length || at.text[k] != ' ') continue;
    std::memcpy(raw, at.raw, at.length);
    raw[at.length] = '\0';
    g.state.fontFlags = g.state.lineStartFlags;
    const int16_t j = measureLine(raw, int16_t(k + 1), g.state.fontFlags);
    const int64_t cut = g.file.offsetOfCell(at.start, size_t(j));
    if ((at.raw[j - 1] == ' ' || at.raw[j - 1] == '\t') && cut >= 0) {
      g.file.seek(int32_t(cut));
      return uint8_t(j);
    }
  }
  g.state.fontFlags = flagsAfterLine;
  return WholeLine;
}

// Joining a line to the row: its text starts at the indent on an empty
// row, else after one blank.
void join(Gatherer& g, GatheredRow& row) {
  row.width = row.width == 0 ? g.state.currentIndent : row.width + 1;
}

// An in-line macro that does not fit ends the row before it, unless it is
// the row's only line.
Step endIfTooWide(Gatherer& g, GatheredRow& row, const LineAt& at) {
  if (row.width > RowWidth && row.lineCount > 1) {
    pushBackLine(g, at.start, row);
    return Step::EndRow;
  }
  return Step::Next;
}

// A row of its own: the heading, title or header line.
Step endWhole(GatheredRow& row) {
  row.splitColumn = WholeLine;
  return Step::EndRow;
}

Step textRule(Gatherer& g, GatheredRow& row, const LineAt& at) {
  if (row.width != 0 && g.state.fillMode == 0) {
    pushBackLine(g, at.start, row);
    return Step::EndRow;
  }
  join(g, row);
  row.width += int32_t(at.measured);
  if (row.width > RowWidth) {
    row.splitColumn =
        !FormatPaths.fast ? findSplitByMeasuring(g, at, row.width)
        : at.kind == LineKind::Plain
            ? findPlainSplit(g, at.text, at.measured, at.start, row.width)
            : findSplit(g, at, row.width);
    if (row.splitColumn == WholeLine && row.lineCount > 1)
      pushBackLine(g, at.start, row);
    return Step::EndRow;
  }
  if (row.width >= RowWidth - 1) return endWhole(row);
  return Step::Next;
}

// "AB" and "TE": the wider of the two figures, then the text after them
// ("TE" adds the degree sign and the scale letter).
Step amountRule(Gatherer& g, GatheredRow& row, const LineAt& at) {
  const LineFields f(at);
  join(g, row);
  row.width += std::max(f.length(1), f.length(2)) + f.length(3) +
               (at.code == Macro::TE ? 2 : 0);
  return endIfTooWide(g, row, at);
}

// "B ", "SM" and "I ": field 1 in its own font ("I " adds one column).  In
// the rating section an "I " line always starts a new row.
Step inlineFontRule(Gatherer& g, GatheredRow& row, const LineAt& at) {
  if (at.code == Macro::I && g.ratingSection != 0 && row.width != 0) {
    row.width = 100;
  } else {
    join(g, row);
    row.width += LineFields(at).length(1) + (at.code == Macro::I ? 1 : 0);
  }
  Step step = endIfTooWide(g, row, at);
  if (step == Step::Next) g.state.fontFlags = 0;
  return step;
}

// "IG": the amount column (16 or the wider amount) and the name; text
// lines that follow in fill mode join the ingredient row.
Step ingredientRule(Gatherer& g, GatheredRow& row, const LineAt& at) {
  const LineFields f(at);
  int32_t column = std::max({int32_t(16), f.length(1), f.length(3)});
  row.width = column + f.length(2) + 4;
  g.state.currentIndent = 4;
  g.state.fontFlags = 0;
  return Step::Next;
}

// "IH", "NX", "PH" and "SH": a heading on a row of its own after one blank
// row; "SH" with the heading RATING opens the rating section.
Step headingRule(Gatherer& g, GatheredRow& row, const LineAt& at) {
  if (at.code == Macro::SH && at.measured >= 5) {
    std::string_view heading =
        at.text[4] == '"' ? LineFields(at).field[1]
                          : std::string_view(at.text + 4, at.measured - 4);
    if (heading.substr(0, 6) == "RATING") g.ratingSection = 1;
  }
  addBlankRows(g, row.fileOffset, 1);
  g.state.fontFlags = 0;
  g.state.currentIndent = 0;
  return endWhole(row);
}

// "WR": the contributor heading after a blank row; the lines after it are
// not filled until the next break macro.
Step contributorRule(Gatherer& g, GatheredRow& row, const LineAt&) {
  g.state.fontFlags = 0;
  addBlankRows(g, row.fileOffset, 1);
  g.state.savedFillMode = g.state.fillMode;
  g.state.fillMode = 0;
  g.state.currentIndent = 0;
  return endWhole(row);
}

// "RH": a recipe begins; indent, fill mode and fonts start afresh.
Step recipeHeaderRule(Gatherer& g, GatheredRow& row, const LineAt&) {
  g.state.fontFlags = 0;
  g.state.fillMode = 1;
  g.state.savedFillMode = 1;
  g.state.currentIndent = 0;
  return endWhole(row);
}

Step titleRule(Gatherer& g, GatheredRow& row, const LineAt&) {
  g.state.fontFlags = 0;
  g.state.currentIndent = 0;
  return endWhole(row);
}

Step indentedLabelRule(Gatherer& g, GatheredRow& row, const LineAt&) {
  g.state.currentIndent = int8_t(g.state.currentIndent + 4);
  return endWhole(row);
}

// "SK": the step number takes three columns; the step's text lines join.
Step stepRule(Gatherer& g, GatheredRow& row, const LineAt&) {
  g.state.fontFlags = 0;
  row.width = 3;
  g.state.currentIndent = 0;
  return Step::Next;
}

// "PD": blank rows; the line itself is skipped, and the row starts after
// it.
Step blankRowsRule(Gatherer& g, GatheredRow& row, const LineAt& at) {
  row.fileOffset = g.file.tell();
  addBlankRows(g, row.fileOffset, blankRowCount(LineFields(at).field[1]));
  row.lineCount -= 1;
  return Step::Next;
}

// "RE", "RS", "fi", "nf", "PP", "KY" and "br": the state changes and the
// line is skipped.
Step stateRule(Gatherer& g, GatheredRow& row, const LineAt& at) {
  LayoutStateRecord& state = g.state;
  if (at.code == Macro::RE && state.currentIndent > 4) {
    state.currentIndent = int8_t(state.currentIndent - 4);
  } else if (at.code == Macro::RS) {
    state.currentIndent = int8_t(state.currentIndent + 4);
  } else if (at.code == Macro::fi) {
    state.fillMode = 1;
  } else if (at.code == Macro::nf) {
    state.fillMode = 0;
  }
  row.fileOffset = g.file.tell();
  row.lineCount -= 1;
  return Step::Next;
}

using Rule = Step (*)(Gatherer&, GatheredRow&, const LineAt&);

// Indexed by MacroCode.
constexpr Rule Rules[] = {
    textRule,           // text
    amountRule,         // AB
    inlineFontRule,     // B
    inlineFontRule,     // I
    ingredientRule,     // IG
    headingRule,        // IH
    indentedLabelRule,  // IP
    headingRule,        // NX
    blankRowsRule,      // PD
    headingRule,        // PH
    stateRule,          // PP
    stateRule,          // RE
    recipeHeaderRule,   // RH
    stateRule,          // RS
    titleRule,          // RZ
    headingRule,        // SH
    stepRule,           // SK
    inlineFontRule,     // SM
    amountRule,         // TE
    contributorRule,    // WR
    stateRule,          // KY
    stateRule,          // br
    stateRule,          // fi
    stateRule,          // nf
};
static_assert(std::size(Rules) == 24);

// Reads source lines from the present file position until one row is
// complete.
GatheredRow gatherDisplayLine(Gatherer& g) {
  const bool fast = FormatPaths.fast;
  GatheredRow row;
  row.fileOffset = g.file.tell();
  g.sourceCount = 0;
  for (;;) {
    const int32_t lineStart = g.file.tell();
    const char* text;
    size_t length;
    SourceLine source;
    if (fast && g.givenBack.start >= 0 && g.givenBack.start == lineStart &&
        g.givenBack.reads == g.file.fileReads) {
      source = g.givenBack.source;
      g.file.seek(source.end());
      text = g.givenBack.text;
      length = source.length;
      g.givenBack.start = -1;
      g.keep(source);
    } else {
      g.givenBack.start = -1;
      const LineView view = g.file.nextLine();
      if (view.length == 0) {
        if (row.lineCount > 0) row.splitColumn = WholeLine;
        return row;
      }
      text = view.text;
      length = trimmedLength(view.text, view.length);
      if (fast && !view.marked && length > 0 && text[0] != '.') {
        // The usual line: text to which no escape rule applies, its own
        // measured form.  The text rule, without the general steps.
        g.keep(SourceLine{text, lineStart, uint8_t(view.length),
                          uint8_t(length), LineKind::Plain, Macro::Text,
                          uint16_t(view.bytes)});
        ++row.lineCount;
        g.state.lineStartFlags = g.state.fontFlags;
        if (row.code == -1) row.code = Macro::Text;
        if (row.width != 0 && g.state.fillMode == 0) {
          pushBackLine(g, lineStart, row);
          return row;
        }
        join(g, row);
        row.width += int32_t(length);
        if (row.width > RowWidth) {
          row.splitColumn =
              findPlainSplit(g, text, length, lineStart, row.width);
          if (row.splitColumn == WholeLine && row.lineCount > 1)
            pushBackLine(g, lineStart, row);
          return row;
        }
        if (row.width >= RowWidth - 1) row.splitColumn = WholeLine;
        if (row.width >= RowWidth - 1) return row;
        continue;
      }
      // Which escape rules apply, and the text of a line that needs the
      // general ones, copied out of the reader (its text ends at a NUL).
      LineKind kind = fast ? lineKind(view, length) : LineKind::Escapes;
      if (kind == LineKind::Escapes) {
        std::memcpy(g.line, view.text, view.length);
        g.line[view.length] = '\0';
        length = trimLineEndAt(g.line, std::strlen(g.line));
        kind = fast ? lineKind(g.line, length) : LineKind::Escapes;
        text = g.line;
      }
      source = SourceLine{
          view.text,           lineStart, uint8_t(view.length),
          uint8_t(length),     kind,      int8_t(classifyText(text, length)),
          uint16_t(view.bytes)};
      g.keep(source);
      if (length == 0) {
        // An empty line opens no row, and inside one adds no width.
        if (row.lineCount == 0) {
          row.fileOffset = g.file.tell();
        } else {
          ++row.lineCount;
        }
        continue;
      }
    }
    const int16_t code = source.code;
    ++row.lineCount;

    g.state.lineStartFlags = g.state.fontFlags;
    const bool breaks = isBreakMacro(code);
    // A keyword line inside a row ends it as a break macro would; at the
    // start of the next row it is passed over.
    if ((breaks || code == Macro::KY) && row.width != 0) {
      if (lineStart >= g.file.windowStart && g.file.tell() < INT32_MAX)
        g.givenBack = GivenBackLine{lineStart, text, g.file.fileReads, source};
      pushBackLine(g, lineStart, row);
      return row;
    }
    if (breaks) g.state.fillMode = g.state.savedFillMode;

    // A plain line is its own measured form (measuring would leave it and
    // the font state as they are).
    LineAt at{lineStart, code, source.kind, source.text, length, text, length};
    // Where the visible characters lie is wanted only for a text line that
    // may have to be cut.
    const int32_t widthBefore =
        row.width == 0 ? g.state.currentIndent : row.width + 1;
    MeasuredColumns* columns =
        fast && code == Macro::Text && widthBefore + int32_t(length) > RowWidth
            ? &g.columns
            : nullptr;
    if (source.kind == LineKind::Blanks) {
      at.measured =
          collapseBlanks(text, length, g.line, columns, g.state.fontFlags);
      at.text = g.line;
    } else if (source.kind == LineKind::Escapes) {
      measureLineOfLength(g.line, length, 255, g.state.fontFlags, at.measured,
                          columns);
      at.text = g.line;
    }
    g.lastText = at.text;
    g.lastLength = at.measured;
    g.lastStart = lineStart;
    g.lastKind = source.kind;
    if (row.code == -1 && !isSkippedLine(code)) row.code = code;
    if (Rules[code](g, row, at) == Step::EndRow) return row;
  }
}

// Renders the rows of the table not yet rendered into the batch output:
// the row just gathered from the lines kept for it, blank rows as empty
// rows.  A row whose lines the reader no longer holds (it crossed a window
// end, or began before the lines kept) is read again from the file.
void renderNewRows(Gatherer& g, const RowOutput& output, int32_t& rendered) {
  std::string& out = *output.out;
  for (; rendered < g.table.displayLineCount; ++rendered) {
    const DisplayLine& row = g.table.rows[rendered];
    if (row.lineCount > 0 && !(FormatPaths.fast && g.sourcesStillHeld() &&
                               renderRowFromLines(row, g.sources, g.sourceCount,
                                                  output.options, out))) {
      const int32_t resume = g.file.tell();
      appendRenderedRow(g.file, g.table, rendered, output.options, out);
      g.file.seek(resume);
    }
    out.append("\r\n", 2);
    if (out.size() >= output.flushAt && output.flush)
      output.flush(output.context);
  }
}

}  // namespace

bool layoutRecipe(Collection& collection, RecipeNumber recipe,
                  DisplayLineTableState& table, HeaderLineText& header,
                  RowOutput* output) {
  const RecipeIndexState& index = collection.index;
  if (index.start == nullptr || recipe < 0 || recipe >= index.recipeCount ||
      !isSelected(index, recipe)) {
    return false;
  }
  return layoutRecipeAt(collection.file, recipeOffset(index, recipe), table,
                        header, output);
}

bool layoutRecipeAt(LineReader& file, int32_t offset,
                    DisplayLineTableState& table, HeaderLineText& header,
                    RowOutput* output) {
  table.displayLineCount = 0;
  file.marks = &EscapeBytes;
  const int32_t mark = offset;
  file.seek(mark);
  bool headerSeen = false;
  uint8_t startFlags = 0;
  Gatherer g(file, table, output != nullptr);
  int32_t rendered = 0;
  for (;;) {
    GatheredRow row = gatherDisplayLine(g);
    if (row.code < 0) break;
    if (row.code == Macro::RH) {
      if (headerSeen) break;
      headerSeen = true;
      if (output && output->knownHeader && g.lastStart == mark &&
          g.lastKind == LineKind::Plain) {
        std::memcpy(header, output->knownHeader, sizeof header);
      } else {
        buildHeaderLineOf(g.lastText, g.lastLength, header);
      }
      continue;
    }
    if (!headerSeen) continue;
    appendDisplayLine(
        table, DisplayLine{row.fileOffset, row.lineCount, g.state.currentIndent,
                           row.splitColumn, startFlags});
    startFlags = g.state.fontFlags;
    switch (row.code) {
      case Macro::IG:
        g.state.currentIndent = 20;
        break;
      case Macro::IP:
        g.state.currentIndent = int8_t(g.state.currentIndent - 4);
        break;
      case Macro::RZ:
        addBlankRows(g, row.fileOffset, 1);
        break;
      case Macro::SK:
        g.state.currentIndent = 4;
        break;
      default:
        break;
    }
    if (output) renderNewRows(g, *output, rendered);
  }
  if (output) renderNewRows(g, *output, rendered);
  return headerSeen;
}

void buildHeaderLine(const char* rhLine, char* out) {
  // In a buffer with room after the text for the field search.
  std::string line(rhLine);
  const size_t length = line.size();
  line.resize(length + LineViewSlack);
  buildHeaderLineOf(line.data(), length, out);
}

void buildHeaderLineOf(const char* text, size_t length, char* out) {
  struct Column {
    int16_t field;
    size_t width;
  };
  constexpr Column Columns[] = {{2, 16}, {3, 10}, {1, 43}, {4, 9}};
  std::string_view fields[5];
  splitFields(text, trimmedLength(text, length), fields, 5);
  char* end = out;
  for (const Column& column : Columns) {
    const std::string_view field = fields[column.field];
    const size_t n = std::min(field.size(), column.width);
    if (n > 0) std::memcpy(end, field.data(), n);
    std::memset(end + n, ' ', column.width - n);
    end += column.width;
  }
  *end = '\0';
}

void padOrCut(char* text, int length, char fill) {
  int n = int(std::strlen(text));
  for (; n < length; ++n) text[n] = fill;
  text[length] = '\0';
}
