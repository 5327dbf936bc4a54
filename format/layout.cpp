// Layout of one recipe into display rows.
//
// The pass reads the recipe's source lines from the CollectionFile once,
// measures each (escapes reduced to their visible width), and cuts the text
// into rows of at most 80 columns.  A row is stored as where its text starts
// in the file, how many source lines it reads from there, its indent, the
// byte at which its last line is cut (255: used whole) and the font state it
// starts in; rendering reads the lines again from these.  Widths are screen
// columns of the measured text.
#include "format/layout.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/screen_attributes.h"
#include "collection/allocator.h"
#include "collection/collection_file.h"
#include "collection/recipe_index.h"
#include "console/video.h"
#include "format/escapes.h"
#include "format/macros.h"

DisplayLineTableState DisplayLineTable;
LayoutStateRecord LayoutState;

namespace {

inline constexpr int32_t RowWidth = 80;
inline constexpr uint8_t WholeLine = 255;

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

// Makes room for `rows` rows; the table grows to exactly that many.
void reserveRows(int64_t rows, int16_t site) {
  if (rows <= DisplayLineTable.capacity) return;
  if (rows > INT32_MAX) fatalAllocationError(site);
  void* block = checkedRealloc(DisplayLineTable.rows,
                               size_t(rows) * sizeof(DisplayLine), site);
  DisplayLineTable.rows = static_cast<DisplayLine*>(block);
  DisplayLineTable.capacity = int32_t(rows);
}

void appendRow(const DisplayLine& row) {
  reserveRows(int64_t(DisplayLineTable.displayLineCount) + 1,
              AllocationSite::DisplayRow);
  DisplayLineTable.rows[DisplayLineTable.displayLineCount++] = row;
}

int32_t fieldLength(int16_t n) {
  return int32_t(fieldView(LineBuffer, n).size());
}

// The count of a "PD" line: a leading decimal number as atoi reads it,
// clamped to the int range.
int32_t blankRowCount(const char* field) {
  long value = std::strtol(field, nullptr, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return int32_t(value);
}

}  // namespace

void createDisplayLineTable() {
  releaseDisplayLineTable();
  DisplayLineTable.rows = static_cast<DisplayLine*>(
      checkedAlloc(sizeof(DisplayLine), AllocationSite::FreshDisplayTable));
  DisplayLineTable.capacity = 1;
}

void releaseDisplayLineTable() {
  if (DisplayLineTable.rows != nullptr) checkedFree(DisplayLineTable.rows);
  DisplayLineTable = DisplayLineTableState{};
}

void resetLayoutState() { LayoutState = LayoutStateRecord{}; }

void addBlankRows(int32_t fileOffset, int32_t n) {
  if (n <= 0) return;
  int64_t count = DisplayLineTable.displayLineCount;
  reserveRows(count + n, AllocationSite::ExtraDisplayRow);
  DisplayLine blank{fileOffset, 0, LayoutState.currentIndent, 0, 0};
  for (int32_t k = 0; k < n; ++k) {
    DisplayLineTable.rows[count + k] = blank;
  }
  DisplayLineTable.displayLineCount = int32_t(count + n);
}

void pushBackLine(int32_t lineStart, uint32_t& lineCount,
                  uint8_t& splitColumn) {
  CollectionFile.seek(lineStart);
  splitColumn = WholeLine;
  lineCount -= 1;
  LayoutState.fontFlags = LayoutState.lineStartFlags;
}

namespace {
// findSplit for a line that needed no escape rule: its measured form is its
// raw form, so the first blank found from column 80 back is the cut, with
// no second reading and measuring (which would give back the same line and
// the index after that blank), and the font state is not touched.
uint8_t findPlainSplit(int32_t lineStart, int32_t width) {
  const int32_t length = int32_t(std::strlen(LineBuffer));
  int32_t k = std::min(RowWidth - (width - length), length - 1);
  for (; k >= 0; --k) {
    if (LineBuffer[k] == ' ') {
      CollectionFile.seek(lineStart + k + 1);
      return uint8_t(k + 1);
    }
  }
  return WholeLine;
}
}  // namespace

uint8_t findSplit(int32_t lineStart, int32_t width) {
  const int32_t length = int32_t(std::strlen(LineBuffer));
  const int32_t before = width - length;
  const uint8_t flagsAfterLine = LayoutState.fontFlags;
  const int32_t lineEnd = CollectionFile.tell();
  char raw[LineBufferSize];
  bool rawRead = false;
  for (int32_t k = RowWidth - before; k >= 0; --k) {
    if (k >= length || LineBuffer[k] != ' ') continue;
    if (!rawRead) {
      CollectionFile.seek(lineStart);
      readCollectionLine();
      trimLineEnd(LineBuffer);
      std::memcpy(raw, LineBuffer, LineBufferSize);
      rawRead = true;
    } else {
      std::memcpy(LineBuffer, raw, LineBufferSize);
    }
    LayoutState.fontFlags = LayoutState.lineStartFlags;
    int16_t j = measureLine(int16_t(k + 1));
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

namespace {
// A line that ended a row before it was measured, kept for the next row,
// which starts with it: LineBuffer still holds it as read and trimmed.  It
// is kept only while it lies wholly in the reader's window, so reading it
// again would give the same bytes.
struct GivenBackLine {
  int32_t start = -1;  // file offset of the line; -1: none
  int32_t end = 0;     // file offset after it
  size_t length = 0;   // trimmed length
  int16_t code = 0;
};

int16_t gatherRow(GivenBackLine& givenBack, uint8_t& ratingSection,
                  int32_t& fileOffset, uint32_t& lineCount,
                  uint8_t& splitColumn) {
  LayoutStateRecord& state = LayoutState;
  int16_t result = -1;
  int32_t width = 0;
  auto join = [&] { width = width == 0 ? state.currentIndent : width + 1; };

  fileOffset = CollectionFile.tell();
  lineCount = 0;
  for (;;) {
    const int32_t lineStart = CollectionFile.tell();
    size_t rawLength = 0;
    int16_t code = Macro::Text;
    if (givenBack.start >= 0 && givenBack.start == lineStart) {
      CollectionFile.seek(givenBack.end);
      rawLength = givenBack.length;
      code = givenBack.code;
      givenBack.start = -1;
    } else {
      givenBack.start = -1;
      if (readCollectionLine() == 0) {
        if (lineCount > 0) splitColumn = WholeLine;
        return result;
      }
      rawLength = trimLineEndAt(LineBuffer, std::strlen(LineBuffer));
      if (rawLength == 0) {
        if (lineCount == 0) {
          fileOffset = CollectionFile.tell();
        } else {
          ++lineCount;
        }
        continue;
      }
      code = classifyLine();
    }
    ++lineCount;

    state.lineStartFlags = state.fontFlags;
    const bool breaks = isBreakMacro(code);
    // A keyword line inside a row ends it as a break macro would; at the
    // start of the next row it is passed over.
    if ((breaks || code == Macro::KY) && width != 0) {
      const int32_t lineEnd = CollectionFile.tell();
      if (lineStart >= CollectionFile.windowStart && lineEnd < INT32_MAX) {
        givenBack = GivenBackLine{lineStart, lineEnd, rawLength, code};
      }
      pushBackLine(lineStart, lineCount, splitColumn);
      return result;
    }
    if (breaks) state.fillMode = state.savedFillMode;

    // A plain line is its own measured form (measureLine would leave it
    // and the font state as they are).
    const bool plain = isPlainText(LineBuffer, rawLength);
    size_t measuredLength = rawLength;
    if (!plain) measureLineOfLength(rawLength, 255, measuredLength);
    if (result == -1 && !isSkippedLine(code)) result = code;

    switch (code) {
      case Macro::Text: {
        if (width != 0 && state.fillMode == 0) {
          pushBackLine(lineStart, lineCount, splitColumn);
          return result;
        }
        join();
        width += int32_t(measuredLength);
        if (width > RowWidth) {
          // Without a second reading only while the line lies wholly in
          // the reader's window (reading it again gives the same bytes).
          splitColumn = plain && lineStart >= CollectionFile.windowStart
                            ? findPlainSplit(lineStart, width)
                            : findSplit(lineStart, width);
          if (splitColumn == WholeLine && lineCount > 1) {
            pushBackLine(lineStart, lineCount, splitColumn);
          }
          return result;
        }
        if (width >= RowWidth - 1) {
          splitColumn = WholeLine;
          return result;
        }
        break;
      }
      case Macro::AB:
      case Macro::TE: {
        join();
        int32_t first = fieldLength(1);
        int32_t second = fieldLength(2);
        width += (first > second ? first : second) + fieldLength(3);
        if (code == Macro::TE) width += 2;
        if (width > RowWidth && lineCount > 1) {
          pushBackLine(lineStart, lineCount, splitColumn);
          return result;
        }
        break;
      }
      case Macro::B:
      case Macro::SM:
      case Macro::I: {
        if (code == Macro::I && ratingSection != 0 && width != 0) {
          width = 100;
        } else {
          join();
          width += fieldLength(1);
          if (code == Macro::I) width += 1;
        }
        if (width > RowWidth && lineCount > 1) {
          pushBackLine(lineStart, lineCount, splitColumn);
          return result;
        }
        state.fontFlags = 0;
        break;
      }
      case Macro::IG: {
        int32_t amount = fieldLength(1);
        int32_t metric = fieldLength(3);
        int32_t column = 16;
        if (amount > column) column = amount;
        if (metric > column) column = metric;
        width = column + fieldLength(2) + 4;
        state.currentIndent = 4;
        state.fontFlags = 0;
        break;
      }
      case Macro::SH:
      case Macro::IH:
      case Macro::NX:
      case Macro::PH: {
        if (code == Macro::SH) {
          char heading[LineBufferSize] = "";
          if (measuredLength >= 5) {
            if (LineBuffer[4] == '"') {
              getField(LineBuffer, 1, heading);
            } else {
              std::strcpy(heading, LineBuffer + 4);
            }
          }
          if (std::strncmp(heading, "RATING", 6) == 0) ratingSection = 1;
        }
        addBlankRows(fileOffset, 1);
        state.fontFlags = 0;
        state.currentIndent = 0;
        splitColumn = WholeLine;
        return result;
      }
      case Macro::WR:
        state.fontFlags = 0;
        addBlankRows(fileOffset, 1);
        state.savedFillMode = state.fillMode;
        state.fillMode = 0;
        state.currentIndent = 0;
        splitColumn = WholeLine;
        return result;
      case Macro::RH:
        state.fontFlags = 0;
        state.fillMode = 1;
        state.savedFillMode = 1;
        state.currentIndent = 0;
        splitColumn = WholeLine;
        return result;
      case Macro::RZ:
        state.fontFlags = 0;
        state.currentIndent = 0;
        splitColumn = WholeLine;
        return result;
      case Macro::IP:
        state.currentIndent = int8_t(state.currentIndent + 4);
        splitColumn = WholeLine;
        return result;
      case Macro::SK:
        state.fontFlags = 0;
        width = 3;
        state.currentIndent = 0;
        break;
      case Macro::PD: {
        char field[LineBufferSize];
        getField(LineBuffer, 1, field);
        fileOffset = CollectionFile.tell();
        addBlankRows(fileOffset, blankRowCount(field));
        lineCount -= 1;
        break;
      }
      default:  // RE RS fi nf PP KY br
        if (code == Macro::RE && state.currentIndent > 4) {
          state.currentIndent = int8_t(state.currentIndent - 4);
        } else if (code == Macro::RS) {
          state.currentIndent = int8_t(state.currentIndent + 4);
        } else if (code == Macro::fi) {
          state.fillMode = 1;
        } else if (code == Macro::nf) {
          state.fillMode = 0;
        }
        fileOffset = CollectionFile.tell();
        lineCount -= 1;
        break;
    }
  }
}

}  // namespace

int16_t gatherDisplayLine(uint8_t& ratingSection, int32_t& fileOffset,
                          uint32_t& lineCount, uint8_t& splitColumn) {
  GivenBackLine none;
  return gatherRow(none, ratingSection, fileOffset, lineCount, splitColumn);
}

void layoutRecipe() {
  const int16_t recipe = RecipeIndex.currentRecipe;
  if (RecipeIndex.start == nullptr || recipe < 0 ||
      recipe >= RecipeIndex.recipeCount || RecipeIndex.start[recipe] < 0) {
    return;
  }
  DisplayLineTable.displayLineCount = 0;
  CollectionFile.seek(RecipeIndex.start[recipe] - 1);
  bool headerSeen = false;
  uint8_t ratingSection = 0;
  uint8_t startFlags = 0;
  GivenBackLine givenBack;
  for (;;) {
    int32_t fileOffset = 0;
    uint32_t lineCount = 0;
    uint8_t splitColumn = WholeLine;
    int16_t code =
        gatherRow(givenBack, ratingSection, fileOffset, lineCount, splitColumn);
    if (code < 0) break;
    if (code == Macro::RH) {
      if (headerSeen) break;
      headerSeen = true;
      char header[HeaderLineLength + 1];
      buildHeaderLine(LineBuffer, header);
      scr_put_string(1, 0, header, &ScreenAttributes.titleAttribute, 0);
      continue;
    }
    if (!headerSeen) continue;
    appendRow(DisplayLine{fileOffset, lineCount, LayoutState.currentIndent,
                          splitColumn, startFlags});
    startFlags = LayoutState.fontFlags;
    switch (code) {
      case Macro::IG:
        LayoutState.currentIndent = 20;
        break;
      case Macro::IP:
        LayoutState.currentIndent = int8_t(LayoutState.currentIndent - 4);
        break;
      case Macro::RZ:
        addBlankRows(fileOffset, 1);
        break;
      case Macro::SK:
        LayoutState.currentIndent = 4;
        break;
      default:
        break;
    }
  }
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
