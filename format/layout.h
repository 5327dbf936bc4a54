// Layout of one recipe into display rows of at most 80 columns.  Only where
// each row's text lies in the file is kept; rendering reads it again.
#pragma once

#include <cstdint>

struct DisplayLine {
  int32_t fileOffset;
  uint32_t lineCount;  // source lines read for the row; 0: a blank row
  int8_t indent;
  uint8_t splitColumn;  // 255: last source line used whole
  uint8_t fontFlags;    // 2 bold, 4 italic at the start of the row
};

struct DisplayLineTableState {
  DisplayLine* rows = nullptr;
  int32_t displayLineCount = 0;
  int32_t capacity = 0;  // rows allocated (the table never shrinks)
};
extern DisplayLineTableState DisplayLineTable;

struct LayoutStateRecord {
  int8_t currentIndent = 0;
  uint8_t fillMode = 1;
  uint8_t savedFillMode = 0;
  uint8_t fontFlags = 0;
  // fontFlags as it was before the line the gathering measured last; a line
  // given back to the next row, or cut, starts again from it.
  uint8_t lineStartFlags = 0;
};
extern LayoutStateRecord LayoutState;

inline constexpr int HeaderLineLength = 78;

// Fresh table with room for one row (allocation site 6); called by the scan.
void createDisplayLineTable();
void releaseDisplayLineTable();
void resetLayoutState();

void layoutRecipe();
int16_t gatherDisplayLine(uint8_t& ratingSection, int32_t& fileOffset,
                          uint32_t& lineCount, uint8_t& splitColumn);
void addBlankRows(int32_t fileOffset, int32_t n);
void pushBackLine(int32_t lineStart, uint32_t& lineCount, uint8_t& splitColumn);
uint8_t findSplit(int32_t lineStart, int32_t width);
// out holds at least 79 bytes.
void buildHeaderLine(const char* rhLine, char* out);
void padOrCut(char* text, int length, char fill);
