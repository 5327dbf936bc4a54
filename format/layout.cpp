// Layout of one recipe into display rows.
//
// The pass reads the recipe's source lines from the CollectionFile once,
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
#include "collection/collection_file.h"
#include "collection/recipe_index.h"
#include "format/escapes.h"
#include "format/macros.h"

LayoutStateRecord LayoutState;

void resetLayoutState() { LayoutState = LayoutStateRecord{}; }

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
// which starts with it: the line buffer still holds it as read and trimmed.
// It is kept only while it lies wholly in the reader's window, so reading
// it again would give the same bytes.
struct GivenBackLine {
  int32_t start = -1;  // file offset of the line; -1: none
  int32_t end = 0;     // file offset after it
  size_t length = 0;   // trimmed length
  int16_t code = 0;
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
  explicit Gatherer(DisplayLineTableState& rows) : table(rows) {}
  DisplayLineTableState& table;
  // The line being looked at: read and trimmed, then in its measured form.
  char line[LineBufferSize] = {};
  GivenBackLine givenBack;
  uint8_t ratingSection = 0;
};

// The line a rule looks at.
struct LineAt {
  int32_t start;    // its file offset
  int16_t code;     // its MacroCode
  bool plain;       // no escape rule applied: raw and measured are the same
  size_t measured;  // length of its measured form
};

enum class Step : uint8_t { Next, EndRow };

void addBlankRows(DisplayLineTableState& table, int32_t fileOffset, int32_t n) {
  if (n <= 0) return;
  int64_t count = table.displayLineCount;
  reserveDisplayLines(table, count + n, AllocationSite::ExtraDisplayRow);
  DisplayLine blank{fileOffset, 0, LayoutState.currentIndent, 0, 0};
  for (int32_t k = 0; k < n; ++k) table.rows[count + k] = blank;
  table.displayLineCount = int32_t(count + n);
}

// The line read last goes back to the file: the row ends before it, with
// the font state from before it.
void pushBackLine(int32_t lineStart, GatheredRow& row) {
  CollectionFile.seek(lineStart);
  row.splitColumn = WholeLine;
  row.lineCount -= 1;
  LayoutState.fontFlags = LayoutState.lineStartFlags;
}

// findSplit for a line that needed no escape rule: its measured form is its
// raw form, so the first blank found from column 80 back is the cut, with
// no second reading and measuring (which would give back the same line and
// the index after that blank), and the font state is not touched.
uint8_t findPlainSplit(const char* line, size_t length, int32_t lineStart,
                       int32_t width) {
  const int32_t n = int32_t(length);
  int32_t k = std::min(RowWidth - (width - n), n - 1);
  for (; k >= 0; --k) {
    if (line[k] == ' ') {
      CollectionFile.seek(lineStart + k + 1);
      return uint8_t(k + 1);
    }
  }
  return WholeLine;
}

// The cut of a line that makes the row wider than 80 columns: right after
// the last blank that still falls within column 80, found in the measured
// line and turned into a raw byte index by measuring the raw line again up
// to it.  The file is left at the cut (or after the line: 255, no cut).
uint8_t findSplit(char* line, int32_t lineStart, int32_t width) {
  const int32_t length = int32_t(std::strlen(line));
  const int32_t before = width - length;
  const uint8_t flagsAfterLine = LayoutState.fontFlags;
  const int32_t lineEnd = CollectionFile.tell();
  char raw[LineBufferSize];
  bool rawRead = false;
  // Measuring the raw line again leaves its measured form in line, as it
  // was, so the blanks are looked for there throughout.
  for (int32_t k = RowWidth - before; k >= 0; --k) {
    if (k >= length || line[k] != ' ') continue;
    if (!rawRead) {
      CollectionFile.seek(lineStart);
      readCollectionLine(line);
      trimLineEnd(line);
      std::memcpy(raw, line, LineBufferSize);
      rawRead = true;
    } else {
      std::memcpy(line, raw, LineBufferSize);
    }
    LayoutState.fontFlags = LayoutState.lineStartFlags;
    int16_t j = measureLine(line, int16_t(k + 1), LayoutState.fontFlags);
    // Nothing read again (the file was cut short since): no cut to make.
    if (j == 0) break;
    // The blank that "\(34" after a digit leaves in the measured text is
    // not a place to cut: the escape would be torn apart.
    if (raw[j - 1] == ' ' || raw[j - 1] == '\t') {
      CollectionFile.seek(lineStart + j);
      return uint8_t(j);
    }
  }
  if (rawRead) CollectionFile.seek(lineEnd);
  LayoutState.fontFlags = flagsAfterLine;
  return WholeLine;
}

int32_t fieldLength(const Gatherer& g, int16_t n) {
  return int32_t(fieldView(g.line, n).size());
}

// Joining a line to the row: its text starts at the indent on an empty
// row, else after one blank.
void join(GatheredRow& row) {
  row.width = row.width == 0 ? LayoutState.currentIndent : row.width + 1;
}

// An in-line macro that does not fit ends the row before it, unless it is
// the row's only line.
Step endIfTooWide(GatheredRow& row, const LineAt& at) {
  if (row.width > RowWidth && row.lineCount > 1) {
    pushBackLine(at.start, row);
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
  if (row.width != 0 && LayoutState.fillMode == 0) {
    pushBackLine(at.start, row);
    return Step::EndRow;
  }
  join(row);
  row.width += int32_t(at.measured);
  if (row.width > RowWidth) {
    // Without a second reading only while the line lies wholly in the
    // reader's window (reading it again gives the same bytes).
    row.splitColumn =
        at.plain && at.start >= CollectionFile.windowStart
            ? findPlainSplit(g.line, at.measured, at.start, row.width)
            : findSplit(g.line, at.start, row.width);
    if (row.splitColumn == WholeLine && row.lineCount > 1)
      pushBackLine(at.start, row);
    return Step::EndRow;
  }
  if (row.width >= RowWidth - 1) return endWhole(row);
  return Step::Next;
}

// "AB" and "TE": the wider of the two figures, then the text after them
// ("TE" adds the degree sign and the scale letter).
Step amountRule(Gatherer& g, GatheredRow& row, const LineAt& at) {
  join(row);
  row.width += std::max(fieldLength(g, 1), fieldLength(g, 2)) +
               fieldLength(g, 3) + (at.code == Macro::TE ? 2 : 0);
  return endIfTooWide(row, at);
}

// "B ", "SM" and "I ": field 1 in its own font ("I " adds one column).  In
// the rating section an "I " line always starts a new row.
Step inlineFontRule(Gatherer& g, GatheredRow& row, const LineAt& at) {
  if (at.code == Macro::I && g.ratingSection != 0 && row.width != 0) {
    row.width = 100;
  } else {
    join(row);
    row.width += fieldLength(g, 1) + (at.code == Macro::I ? 1 : 0);
  }
  Step step = endIfTooWide(row, at);
  if (step == Step::Next) LayoutState.fontFlags = 0;
  return step;
}

// "IG": the amount column (16 or the wider amount) and the name; text
// lines that follow in fill mode join the ingredient row.
Step ingredientRule(Gatherer& g, GatheredRow& row, const LineAt&) {
  int32_t column =
      std::max({int32_t(16), fieldLength(g, 1), fieldLength(g, 3)});
  row.width = column + fieldLength(g, 2) + 4;
  LayoutState.currentIndent = 4;
  LayoutState.fontFlags = 0;
  return Step::Next;
}

// "IH", "NX", "PH" and "SH": a heading on a row of its own after one blank
// row; "SH" with the heading RATING opens the rating section.
Step headingRule(Gatherer& g, GatheredRow& row, const LineAt& at) {
  if (at.code == Macro::SH && at.measured >= 5) {
    std::string_view heading =
        g.line[4] == '"' ? fieldView(g.line, 1) : std::string_view(g.line + 4);
    if (heading.substr(0, 6) == "RATING") g.ratingSection = 1;
  }
  addBlankRows(g.table, row.fileOffset, 1);
  LayoutState.fontFlags = 0;
  LayoutState.currentIndent = 0;
  return endWhole(row);
}

// "WR": the contributor heading after a blank row; the lines after it are
// not filled until the next break macro.
Step contributorRule(Gatherer& g, GatheredRow& row, const LineAt&) {
  LayoutState.fontFlags = 0;
  addBlankRows(g.table, row.fileOffset, 1);
  LayoutState.savedFillMode = LayoutState.fillMode;
  LayoutState.fillMode = 0;
  LayoutState.currentIndent = 0;
  return endWhole(row);
}

// "RH": a recipe begins; indent, fill mode and fonts start afresh.
Step recipeHeaderRule(Gatherer&, GatheredRow& row, const LineAt&) {
  LayoutState.fontFlags = 0;
  LayoutState.fillMode = 1;
  LayoutState.savedFillMode = 1;
  LayoutState.currentIndent = 0;
  return endWhole(row);
}

Step titleRule(Gatherer&, GatheredRow& row, const LineAt&) {
  LayoutState.fontFlags = 0;
  LayoutState.currentIndent = 0;
  return endWhole(row);
}

Step indentedLabelRule(Gatherer&, GatheredRow& row, const LineAt&) {
  LayoutState.currentIndent = int8_t(LayoutState.currentIndent + 4);
  return endWhole(row);
}

// "SK": the step number takes three columns; the step's text lines join.
Step stepRule(Gatherer&, GatheredRow& row, const LineAt&) {
  LayoutState.fontFlags = 0;
  row.width = 3;
  LayoutState.currentIndent = 0;
  return Step::Next;
}

// "PD": blank rows; the line itself is skipped, and the row starts after
// it.
Step blankRowsRule(Gatherer& g, GatheredRow& row, const LineAt&) {
  row.fileOffset = CollectionFile.tell();
  addBlankRows(g.table, row.fileOffset, blankRowCount(fieldView(g.line, 1)));
  row.lineCount -= 1;
  return Step::Next;
}

// "RE", "RS", "fi", "nf", "PP", "KY" and "br": the state changes and the
// line is skipped.
Step stateRule(Gatherer&, GatheredRow& row, const LineAt& at) {
  LayoutStateRecord& state = LayoutState;
  if (at.code == Macro::RE && state.currentIndent > 4) {
    state.currentIndent = int8_t(state.currentIndent - 4);
  } else if (at.code == Macro::RS) {
    state.currentIndent = int8_t(state.currentIndent + 4);
  } else if (at.code == Macro::fi) {
    state.fillMode = 1;
  } else if (at.code == Macro::nf) {
    state.fillMode = 0;
  }
  row.fileOffset = CollectionFile.tell();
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
  GatheredRow row;
  row.fileOffset = CollectionFile.tell();
  for (;;) {
    const int32_t lineStart = CollectionFile.tell();
    size_t rawLength = 0;
    int16_t code = Macro::Text;
    if (g.givenBack.start >= 0 && g.givenBack.start == lineStart) {
      CollectionFile.seek(g.givenBack.end);
      rawLength = g.givenBack.length;
      code = g.givenBack.code;
      g.givenBack.start = -1;
    } else {
      g.givenBack.start = -1;
      if (readCollectionLine(g.line) == 0) {
        if (row.lineCount > 0) row.splitColumn = WholeLine;
        return row;
      }
      rawLength = trimLineEndAt(g.line, std::strlen(g.line));
      if (rawLength == 0) {
        // An empty line opens no row, and inside one adds no width.
        if (row.lineCount == 0) {
          row.fileOffset = CollectionFile.tell();
        } else {
          ++row.lineCount;
        }
        continue;
      }
      code = classifyLine(g.line);
    }
    ++row.lineCount;

    LayoutState.lineStartFlags = LayoutState.fontFlags;
    const bool breaks = isBreakMacro(code);
    // A keyword line inside a row ends it as a break macro would; at the
    // start of the next row it is passed over.
    if ((breaks || code == Macro::KY) && row.width != 0) {
      const int32_t lineEnd = CollectionFile.tell();
      if (lineStart >= CollectionFile.windowStart && lineEnd < INT32_MAX)
        g.givenBack = GivenBackLine{lineStart, lineEnd, rawLength, code};
      pushBackLine(lineStart, row);
      return row;
    }
    if (breaks) LayoutState.fillMode = LayoutState.savedFillMode;

    // A plain line is its own measured form (measuring would leave it and
    // the font state as they are).
    LineAt at{lineStart, code, isPlainText(g.line, rawLength), rawLength};
    if (!at.plain)
      measureLineOfLength(g.line, rawLength, 255, LayoutState.fontFlags,
                          at.measured);
    if (row.code == -1 && !isSkippedLine(code)) row.code = code;
    if (Rules[code](g, row, at) == Step::EndRow) return row;
  }
}

}  // namespace

bool layoutRecipe(int16_t recipe, DisplayLineTableState& table,
                  HeaderLineText& header) {
  if (RecipeIndex.start == nullptr || recipe < 0 ||
      recipe >= RecipeIndex.recipeCount || RecipeIndex.start[recipe] < 0) {
    return false;
  }
  table.displayLineCount = 0;
  CollectionFile.seek(RecipeIndex.start[recipe] - 1);
  bool headerSeen = false;
  uint8_t startFlags = 0;
  Gatherer g(table);
  for (;;) {
    GatheredRow row = gatherDisplayLine(g);
    if (row.code < 0) break;
    if (row.code == Macro::RH) {
      if (headerSeen) break;
      headerSeen = true;
      buildHeaderLine(g.line, header);
      continue;
    }
    if (!headerSeen) continue;
    appendDisplayLine(table, DisplayLine{row.fileOffset, row.lineCount,
                                         LayoutState.currentIndent,
                                         row.splitColumn, startFlags});
    startFlags = LayoutState.fontFlags;
    switch (row.code) {
      case Macro::IG:
        LayoutState.currentIndent = 20;
        break;
      case Macro::IP:
        LayoutState.currentIndent = int8_t(LayoutState.currentIndent - 4);
        break;
      case Macro::RZ:
        addBlankRows(table, row.fileOffset, 1);
        break;
      case Macro::SK:
        LayoutState.currentIndent = 4;
        break;
      default:
        break;
    }
  }
  return headerSeen;
}

void buildHeaderLine(const char* rhLine, char* out) {
  std::string line(rhLine);
  trimLineEnd(line.data());
  line.resize(std::strlen(line.c_str()));
  // A field may be as long as the line, and is padded up to 43 bytes.
  std::string field(std::max<size_t>(line.size(), 43) + 1, '\0');
  struct Column {
    int16_t field;
    int width;
  };
  constexpr Column Columns[] = {{2, 16}, {3, 10}, {1, 43}, {4, 9}};
  char* end = out;
  for (const Column& column : Columns) {
    getField(line.c_str(), column.field, field.data());
    padOrCut(field.data(), column.width, ' ');
    std::memcpy(end, field.data(), size_t(column.width));
    end += column.width;
  }
  *end = '\0';
}

void padOrCut(char* text, int length, char fill) {
  int n = int(std::strlen(text));
  for (; n < length; ++n) text[n] = fill;
  text[length] = '\0';
}
