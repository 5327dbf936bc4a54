// The live fields of the status row (the page's last row, row 24 of a
// 25-row page): free memory at column 15, the four counters or the
// activity tag from column 61, and a short notice that stands for a while
// over the free-memory caption and figure.
#pragma once

#include <cstdint>

#include "collection/progress.h"

struct RecipeIndexState;

// The tag now on the row; starts as a value that matches no tag, so that
// the first request always writes.
inline constexpr uint8_t NoActivityTag = 0xFF;
// The notice covers columns 0-21.
inline constexpr int16_t NoticeWidth = 22;
// The free-memory caption, and the cells of a scale within it.
inline constexpr int16_t CaptionWidth = 15;
inline constexpr int16_t ScaleWidth = 5;
struct StatusLineState {
  uint8_t shownTag = NoActivityTag;
  bool noticeShown = false;
  uint8_t coveredCells[NoticeWidth][2] = {};  // what the notice covers
  // The caption of the free memory as the mask drew it, kept while the
  // scale stands in its place.
  bool scaleShown = false;
  uint8_t captionCells[CaptionWidth][2] = {};
};
extern StatusLineState StatusLine;

// The status row: the last row of the page.
int16_t statusRow();
void setActivityTag(ActivityTag tag);
// The four counters of the index: the current recipe's place among the
// selected ones, the selected, the current recipe's number, the recipes.
void showCounters(const RecipeIndexState& index);
void showFreeMemory();
// A running count "%4d" at column 61 of the status row in the status
// attribute (scan, selections, search, output); above 9999 it takes a fifth
// cell.
void showProgressCount(int32_t n);
// A notice of at most 22 characters at column 0 of the status row, in the
// status attribute, padded with blanks; it stays until clearStatusNotice
// puts the caption and the free-memory figure back (the figure is not
// written meanwhile).  A new notice replaces the one shown.
void showStatusNotice(const char* text);
void clearStatusNotice();
// The scale and the conversion in place of the free-memory caption
// (columns 0-14, where the mouse pointer never goes): the scale in columns
// 1-5 (at most five cells: "x2", "x3/2", "for 6") and "~" at column 7
// while amounts are converted, then "memory".  Without either the caption
// comes back as it was; until one is first shown the row is not touched.
// Under a notice the covered cells are changed instead.
void showScaleFields(const char* label, bool converting);
// Forget the remembered tag, so that the next request writes (tests).
void resetStatusLine();
