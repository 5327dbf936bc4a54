// The live fields of the status row, the last row of the page (row 24 of a
// 25-row page).  Everything here writes on it, on page 0, in the status
// attribute and touches nothing else of the row:
// columns 15-21 the free-memory figure, 61-79 the four counters or an
// activity tag, 61-64 (or 61-65) a running count; columns 0-21 for a while
// a notice instead of the caption and the figure.
#include "screen/status_line.h"

#include <cstdio>
#include <cstring>
#include <iterator>

#include "collection/allocator.h"
#include "collection/recipe_index.h"
#include "console/video.h"
#include "screen/screen_attributes.h"

StatusLineState StatusLine;

namespace {

constexpr int16_t MemoryColumn = 15;
constexpr int16_t CounterColumn = 61;

struct TagText {
  int16_t column;
  const char* text;
};

// Indexed by ActivityTag; the bar is the CP437 byte 0xB3.
constexpr TagText TagTexts[] = {
    {61, "                   "}, {61, "    \xB3 --- WAIT --- "},
    {66, " - INDEXING - "},      {66, " - SORTING  - "},
    {66, " - PRINTING - "},
};

void putStatus(int16_t column, const char* text) {
  scr_put_string(column, statusRow(), text, &ScreenAttributes.statusAttribute,
                 0);
}

// One counter in four cells: above 9999 as thousands with a k.  The
// counters are 16-bit, so the thousands take at most three cells.
void formatCounter(char* out, int value) {
  char text[16];
  if (value > 9999 || value < -999)
    std::snprintf(text, sizeof text, "%3dk", value / 1000);
  else
    std::snprintf(text, sizeof text, "%4d", value);
  std::memcpy(out, text, 4);
}

}  // namespace

int16_t statusRow() { return int16_t(scr_rows() - 1); }

void setActivityTag(ActivityTag tag) {
  uint8_t value = uint8_t(tag);
  if (value == StatusLine.shownTag || value >= std::size(TagTexts)) return;
  putStatus(TagTexts[value].column, TagTexts[value].text);
  StatusLine.shownTag = value;
}

void showCounters(const RecipeIndexState& r) {
  setActivityTag(ActivityTag::None);
  const int values[4] = {r.currentOrdinal, r.selectedCount, r.currentRecipe + 1,
                         r.recipeCount};
  char text[4 * 5 + 1];
  char* at = text;
  for (int i = 0; i < 4; ++i) {
    if (i > 0) *at++ = '\xB3';
    formatCounter(at, values[i]);
    at += 4;
  }
  *at = 0;
  putStatus(CounterColumn, text);
}

void showFreeMemory() {
  if (StatusLine.noticeShown) return;
  // Six cells at most: bytes, then KiB with a K, then MiB with an M.
  size_t bytes = freeMemory();
  char text[16];
  if (bytes <= 999999)
    std::snprintf(text, sizeof text, "\xB3%6zu", bytes);
  else if (bytes / 1024 <= 99999)
    std::snprintf(text, sizeof text, "\xB3%5zuK", bytes / 1024);
  else if (bytes / (1024 * 1024) <= 99999)
    std::snprintf(text, sizeof text, "\xB3%5zuM", bytes / (1024 * 1024));
  else
    std::snprintf(text, sizeof text, "\xB3%5zuG",
                  bytes / (size_t{1024} * 1024 * 1024) % 100000);
  putStatus(MemoryColumn, text);
}

void showProgressCount(int32_t n) {
  char text[16];
  if (n > 99999) n = 99999;
  if (n < -999) n = -999;
  std::snprintf(text, sizeof text, n > 9999 ? "%5d" : "%4d", int(n));
  putStatus(CounterColumn, text);
}

void showStatusNotice(const char* text) {
  if (!StatusLine.noticeShown) {
    for (int16_t col = 0; col < NoticeWidth; ++col)
      scr_read_cell(col, statusRow(), &StatusLine.coveredCells[col][0],
                    &StatusLine.coveredCells[col][1], 0, 0);
    StatusLine.noticeShown = true;
  }
  char shown[NoticeWidth + 1];
  std::snprintf(shown, sizeof shown, "%-*.*s", int(NoticeWidth),
                int(NoticeWidth), text);
  putStatus(0, shown);
}

void clearStatusNotice() {
  if (!StatusLine.noticeShown) return;
  StatusLine.noticeShown = false;
  for (int16_t col = 0; col < NoticeWidth; ++col)
    scr_put_char(col, statusRow(), StatusLine.coveredCells[col][0],
                 &StatusLine.coveredCells[col][1], 0, 0, 1);
  showFreeMemory();
}

void showScaleFields(const char* label, bool converting) {
  const bool shown = label[0] != 0 || converting;
  if (!StatusLine.scaleShown && !shown) return;
  // The cells as they stand: under a notice, the ones it will put back.
  auto read = [](int16_t col, uint8_t cell[2]) {
    if (StatusLine.noticeShown) {
      cell[0] = StatusLine.coveredCells[col][0];
      cell[1] = StatusLine.coveredCells[col][1];
    } else {
      scr_read_cell(col, statusRow(), &cell[0], &cell[1], 0, 0);
    }
  };
  auto write = [](int16_t col, uint8_t c, uint8_t attribute) {
    if (StatusLine.noticeShown) {
      StatusLine.coveredCells[col][0] = c;
      StatusLine.coveredCells[col][1] = attribute;
    } else {
      scr_put_char(col, statusRow(), c, &attribute, 0, 0, 1);
    }
  };
  if (!StatusLine.scaleShown)
    for (int16_t col = 0; col < CaptionWidth; ++col)
      read(col, StatusLine.captionCells[col]);
  StatusLine.scaleShown = shown;
  if (!shown) {
    for (int16_t col = 0; col < CaptionWidth; ++col)
      write(col, StatusLine.captionCells[col][0],
            StatusLine.captionCells[col][1]);
    return;
  }
  char text[CaptionWidth + 1];
  std::snprintf(text, sizeof text, " %-*.*s %c memory", int(ScaleWidth),
                int(ScaleWidth), label, converting ? '~' : ' ');
  const uint8_t caption = StatusLine.captionCells[0][1];
  for (int16_t col = 0; col < CaptionWidth; ++col) {
    // The scale in the live fields' colour, the word in the caption's.
    const bool live = col >= 1 && col <= 7;
    write(col, uint8_t(text[col]),
          live ? ScreenAttributes.statusAttribute : caption);
  }
}

void resetStatusLine() { StatusLine = StatusLineState(); }
