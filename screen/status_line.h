// The live fields of the status row (row 24): free memory at column 15, the
// four counters or the activity tag from column 61.
#pragma once

#include <cstdint>

enum class ActivityTag : uint8_t {
  None = 0,
  Wait = 1,
  Indexing = 2,
  Sorting = 3,
  Printing = 4
};

// The tag now on the row; starts as a value that matches no tag, so that
// the first request always writes.
inline constexpr uint8_t NoActivityTag = 0xFF;
struct StatusLineState {
  uint8_t shownTag = NoActivityTag;
};
extern StatusLineState StatusLine;

void setActivityTag(ActivityTag tag);
void showCounters();
void showFreeMemory();
// A running count "%4d" at column 61 of the status row in the status
// attribute (scan, selections, search, output); above 9999 it takes a fifth
// cell.
void showProgressCount(int32_t n);
// Forget the remembered tag, so that the next request writes (tests).
void resetStatusLine();
