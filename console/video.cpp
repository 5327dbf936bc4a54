// The video BIOS over emulated memory.  Character output, scrolling and the
// cursor work on the segment of the mode the adapter is in (VideoHardware);
// the attribute fill and the page copies go through the VideoState screen
// pointer, as they address screen memory directly.
//
// All positions are column 0..79, row 0..rows-1 (VideoHardware.rows).  A
// page offset is always taken within the segment, so no operation touches
// memory outside it: writes that would run past the end of a page stop
// there, rectangles are clipped to the screen.  A change of the page's
// height (scr_set_rows) fits the picture of page 0 to it.
#include "console/video.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "console/backend.h"

// Emulates a text-mode adapter in plain arrays that a back end can show. Two global records carry
// the state: VideoHardware is the adapter itself, VideoState is the caller's view of it, refreshed
// by scr_get_mode, scr_set_mode and resetVideo. Character output runs through putChar, which
// places the cursor, writes cells from it and then advances it, so a position of -1,-1 means "go
// on from the cursor". Writes that reach the last row of page 0 end in console_tick. Page offsets
// follow the current row count and are worked out anew on each call.
VideoHardwareRecord VideoHardware;
// These values agree with the defaults of VideoHardware, so the page copies have a valid pointer
// and page count before any mode call.
VideoStateRecord VideoState{3, 0xB800, 8, VideoHardware.segmentB800};

namespace {

constexpr uint8_t BlankChar = 0x20;
constexpr uint8_t BlankAttr = 0x07;

int lastRow() { return VideoHardware.rows - 1; }
int pageCells() { return ScreenColumns * VideoHardware.rows; }
// The integer division rounds the page up to whole 4096-byte blocks: 25 rows take 4000 bytes and
// give 4096, 26 rows take 4160 and give 8192.
int strideFor(int rows) {
  return std::max(PageBytes,
                  (rows * RowBytes + PageBytes - 1) / PageBytes * PageBytes);
}

bool isTextMode(int mode) { return (mode >= 0 && mode <= 3) || mode == 7; }

// The % of C++ keeps the sign of the dividend, so -1 % 8 is -1; adding the divisor gives 7, a
// usable index.
int positiveModulo(int value, int divisor) {
  int r = value % divisor;
  return r < 0 ? r + divisor : r;
}

// The page of the segment the adapter shows now that BIOS calls with this
// page number address.
uint8_t* biosPage(int16_t page) {
  // Mode 7 has a single page, so there every page number lands on page 0. The eight pages of the
  // other modes fit segmentB800 even at the largest stride.
  int pages = VideoHardware.biosMode == 7 ? 1 : 8;
  return activeSegment() + positiveModulo(page, pages) * scr_page_stride();
}

// Cursor slot of a page (the BIOS keeps eight).
int cursorSlot(int16_t page) { return positiveModulo(page, 8); }

// Works in pairs of character and attribute; a count of zero or less writes nothing.
void fillBlank(uint8_t* memory, int bytes, uint8_t attr) {
  for (int i = 0; i + 1 < bytes; i += 2) {
    memory[i] = BlankChar;
    memory[i + 1] = attr;
  }
}

// A refused mode changes only the mode field. Segment, page count and screen keep their last
// values, so page copies still address real memory and the modulo never divides by zero.
void fillVideoState(int mode) {
  if (!isTextMode(mode)) {
    VideoState.mode = -1;
    return;
  }
  if (mode == 7) {
    VideoState.segment = 0xB000;
    VideoState.pageCount = 1;
    VideoState.screen = VideoHardware.segmentB000;
  } else {
    VideoState.segment = 0xB800;
    VideoState.pageCount = 8;
    VideoState.screen = VideoHardware.segmentB800;
  }
  VideoState.mode = static_cast<int16_t>(mode);
}

// The mode set of the BIOS: memory of the segment blank in 0x07, every
// cursor at the top left, the mode's default cursor shape, bit 7 blinking.
void programMode(uint8_t mode) {
  // Touches neither the row count, the equipment word nor VideoState; callers set those
  // themselves.
  VideoHardware.biosMode = mode;
  if (mode == 7) {
    fillBlank(VideoHardware.segmentB000, sizeof VideoHardware.segmentB000,
              BlankAttr);
    VideoHardware.cursorStart = 11;
    VideoHardware.cursorEnd = 12;
  } else {
    fillBlank(VideoHardware.segmentB800, sizeof VideoHardware.segmentB800,
              BlankAttr);
    VideoHardware.cursorStart = 6;
    VideoHardware.cursorEnd = 7;
  }
  std::fill(std::begin(VideoHardware.cursorCol),
            std::end(VideoHardware.cursorCol), 0);
  std::fill(std::begin(VideoHardware.cursorRow),
            std::end(VideoHardware.cursorRow), 0);
  VideoHardware.blink = 1;
}

// Both corners belong to the rectangle, so its width is x2 - x1 + 1.
struct Rect {
  int x1, y1, x2, y2;
  // Clipping can leave the corners crossed: columns 85..90 become x1 = 85, x2 = 79, which counts
  // as empty.
  bool empty() const { return x1 > x2 || y1 > y2; }
};

// Orders the corners and clips the rectangle to the screen.
Rect orderedRect(int x1, int y1, int x2, int y2) {
  // The swap must come before the clipping, which takes x1 and y1 as the lower ends.
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  return {std::max(x1, 0), std::max(y1, 0), std::min(x2, ScreenColumns - 1),
          std::min(y2, lastRow())};
}

// Checks no bounds; callers pass positions already clipped or taken from the cursor.
uint8_t* cellAt(uint8_t* page, int col, int row) {
  return page + row * RowBytes + col * 2;
}

// An image of imageRows rows on a page of pageRows rows: the top rows as
// they are, the image's last row on the page's last row, blank rows in
// between.
void fitImage(const uint8_t* image, int imageRows, uint8_t* page,
              int pageRows) {
  // The last row is left out of the count because it is placed separately. From 25 to 30 rows, 24
  // rows stay, rows 24..28 become blank and image row 24 goes to row 29. From 30 to 25, image rows
  // 24..28 are dropped and row 29 goes to row 24. Both heights must be at least 1, and the image
  // must not overlap the page, which is blanked before the last copy.
  int kept = std::min(imageRows, pageRows) - 1;
  std::memmove(page, image, size_t(kept) * RowBytes);
  fillBlank(page + kept * RowBytes, (pageRows - 1 - kept) * RowBytes,
            BlankAttr);
  std::memmove(page + (pageRows - 1) * RowBytes,
               image + (imageRows - 1) * RowBytes, RowBytes);
}

void copyRow(uint8_t* page, int toRow, int fromRow, const Rect& r) {
  std::memmove(cellAt(page, r.x1, toRow), cellAt(page, r.x1, fromRow),
               (r.x2 - r.x1 + 1) * 2);
}

void blankRow(uint8_t* page, int row, const Rect& r, uint8_t attr) {
  fillBlank(cellAt(page, r.x1, row), (r.x2 - r.x1 + 1) * 2, attr);
}

// One character write of the BIOS (services 0x09 and 0x0A): count cells from
// the cursor, which does not move.  Returns whether the status row was
// written.
bool writeAtCursor(uint8_t ch, const uint8_t* attr, int16_t page,
                   int16_t count) {
  if (count <= 0) return false;
  int slot = cursorSlot(page);
  // Cells are numbered through the whole page, so a run that passes column 79 goes on in the next
  // row.
  int first = VideoHardware.cursorRow[slot] * ScreenColumns +
              VideoHardware.cursorCol[slot];
  // With 25 rows, a count of 5 from column 78 of row 24 starts at cell 1998 and stops at 2000, so
  // two cells are written.
  int last = std::min(first + count, pageCells());
  uint8_t* memory = biosPage(page);
  for (int cell = first; cell < last; ++cell) {
    memory[cell * 2] = ch;
    // A null attr leaves the colours already in the cells.
    if (attr) memory[cell * 2 + 1] = *attr;
  }
  // last is one past the final cell written. With 25 rows the status row starts at cell 1920, so
  // last = 1920 has not touched it and 1921 has.
  return last > lastRow() * ScreenColumns;
}

// A position off the page is ignored by scr_set_cursor, which makes the write start at the present
// cursor. The tick flag lets scr_put_string hold back the screen update until its text is
// complete.
void putChar(int16_t col, int16_t row, uint8_t ch, const uint8_t* attr,
             int16_t page, int16_t advance, int16_t count, bool tick) {
  scr_set_cursor(col, row, page);
  bool statusRow = writeAtCursor(ch, attr, page, count);
  scr_advance_cursor(page, advance);
  if (tick && statusRow && cursorSlot(page) == 0) console_tick();
}

}  // namespace

void resetVideo(uint8_t adapterMode) {
  // Any mode other than 7 starts as mode 3.
  uint8_t mode = adapterMode == 7 ? 7 : 3;
  VideoHardware.rows = ScreenRows;
  // Both segments are cleared here because programMode clears only the one its mode uses.
  fillBlank(VideoHardware.segmentB800, sizeof VideoHardware.segmentB800,
            BlankAttr);
  fillBlank(VideoHardware.segmentB000, sizeof VideoHardware.segmentB000,
            BlankAttr);
  programMode(mode);
  // scr_show_cursor later picks the cursor shape from this word, and scr_set_mode does not change
  // it.
  VideoHardware.equipment = mode == 7 ? 0x0030 : 0x0020;
  fillVideoState(mode);
}

uint8_t* activeSegment() {
  return VideoHardware.biosMode == 7 ? VideoHardware.segmentB000
                                     : VideoHardware.segmentB800;
}

int16_t scr_rows() { return VideoHardware.rows; }

int scr_page_stride() { return strideFor(VideoHardware.rows); }

int scr_image_bytes() { return VideoHardware.rows * RowBytes; }

void scr_set_rows(int16_t rows) {
  rows = std::clamp<int16_t>(rows, ScreenRows, MaxScreenRows);
  // An unchanged height returns early, so the other pages keep their contents.
  if (rows == VideoHardware.rows) return;
  // The copy must be taken before rows changes, since scr_image_bytes depends on it, and before
  // the segment is blanked.
  std::vector<uint8_t> picture(activeSegment(),
                               activeSegment() + scr_image_bytes());
  int before = VideoHardware.rows;
  VideoHardware.rows = rows;
  uint8_t* segment = activeSegment();
  int bytes = VideoHardware.biosMode == 7
                  ? int(sizeof VideoHardware.segmentB000)
                  : int(sizeof VideoHardware.segmentB800);
  // The whole segment is wiped because the stride may change with the height, for example from
  // 4096 to 8192 between 25 and 30 rows; old pages would then lie at wrong offsets.
  fillBlank(segment, bytes, BlankAttr);
  fitImage(picture.data(), before, segment, rows);
  for (int16_t& row : VideoHardware.cursorRow)
    row = std::min<int16_t>(row, int16_t(rows - 1));
}

void scr_restore_image(int16_t page, const uint8_t* buffer, int16_t imageRows) {
  // fitImage needs at least one row: with none, its row count would be negative and turn into a
  // huge copy size.
  if (imageRows < 1) return;
  fitImage(buffer, imageRows,
           VideoState.screen +
               positiveModulo(page, VideoState.pageCount) * scr_page_stride(),
           VideoHardware.rows);
}

int16_t scr_get_mode() {
  uint8_t mode = VideoHardware.biosMode;
  // Refilling VideoState from the adapter also ends the -1 state that a refused scr_set_mode
  // leaves behind.
  fillVideoState(mode);
  return mode;
}

void scr_set_mode(int16_t mode) {
  // A refused mode leaves the adapter, its memory and its cursors as they were.
  if (!isTextMode(mode)) {
    VideoState.mode = -1;
    return;
  }
  fillVideoState(mode);
  programMode(static_cast<uint8_t>(mode));
}

void scr_set_cursor(int16_t col, int16_t row, int16_t page) {
  // The position is taken whole or not at all: a valid column with row -1 moves nothing. Since
  // every position stored here is on the page, cursor-based reads and writes stay inside it.
  if (col < 0 || col > 79 || row < 0 || row > lastRow()) return;
  int slot = cursorSlot(page);
  VideoHardware.cursorCol[slot] = col;
  VideoHardware.cursorRow[slot] = row;
}

void scr_get_cursor(int16_t* col, int16_t* row, int16_t page) {
  int slot = cursorSlot(page);
  if (col) *col = VideoHardware.cursorCol[slot];
  if (row) *row = VideoHardware.cursorRow[slot];
}

void scr_advance_cursor(int16_t page, int16_t n) {
  if (n == 0) return;
  int16_t col0, row0;
  scr_get_cursor(&col0, &row0, page);
  int col = col0 + n;
  int row = row0;
  // Column 78 advanced by 5 gives 83, so column 3 of the next row; past the last row it goes on at
  // row 0, without scrolling. A negative n works within the row only: a column below 0 is refused
  // by scr_set_cursor and the cursor stays.
  while (col > 79) {
    col -= 80;
    ++row;
    if (row > lastRow()) row = 0;
  }
  scr_set_cursor(static_cast<int16_t>(col), static_cast<int16_t>(row), page);
}

void scr_put_char(int16_t col, int16_t row, uint8_t ch, const uint8_t* attr,
                  int16_t page, int16_t advance, int16_t count) {
  putChar(col, row, ch, attr, page, advance, count, true);
}

void scr_put_string(int16_t col, int16_t row, const char* text,
                    const uint8_t* attr, int16_t page) {
  scr_set_cursor(col, row, page);
  // Null text still moves the cursor, as the position was set first.
  if (!text) return;
  bool statusRow = false;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
       *p; ++p) {
    // The cursor is read before each character, because a long text may wrap into the status row
    // part of the way through. Control bytes get no special treatment; a line feed is stored as a
    // character.
    int16_t c, r;
    scr_get_cursor(&c, &r, page);
    statusRow = statusRow || r == lastRow();
    // The status row is shown once the whole text is in place.
    putChar(-1, -1, *p, attr, page, 1, 1, false);
  }
  if (statusRow && cursorSlot(page) == 0) console_tick();
}

void scr_read_cell(int16_t col, int16_t row, uint8_t* ch, uint8_t* attr,
                   int16_t page, int16_t advance) {
  scr_set_cursor(col, row, page);
  int16_t c, r;
  scr_get_cursor(&c, &r, page);
  // The cursor is read back rather than using col and row, so -1,-1 reads the cell under the
  // cursor.
  const uint8_t* cell = cellAt(biosPage(page), c, r);
  if (ch) *ch = cell[0];
  if (attr) *attr = cell[1];
  scr_advance_cursor(page, advance);
}

void scr_scroll_window(int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                       uint8_t attr, int16_t lines) {
  Rect r = orderedRect(x1, y1, x2, y2);
  if (r.empty()) return;
  uint8_t* page = biosPage(0);
  int height = r.y2 - r.y1 + 1;
  int n = lines < 0 ? -lines : lines;
  // Zero lines, or at least the height of the window, blanks it all; scr_clear_screen relies on
  // the zero.
  if (n == 0 || n >= height) {
    for (int row = r.y1; row <= r.y2; ++row) blankRow(page, row, r, attr);
  } else if (lines > 0) {
    // Moving up copies from the top down, so each row is read before it is overwritten. For rows
    // 0..4 and 2 lines, rows 2..4 go to 0..2, then 3 and 4 are blanked.
    for (int row = r.y1; row + n <= r.y2; ++row) copyRow(page, row, row + n, r);
    for (int row = r.y2 - n + 1; row <= r.y2; ++row)
      blankRow(page, row, r, attr);
  } else {
    // Moving down has to go from the bottom up for the same reason.
    for (int row = r.y2; row - n >= r.y1; --row) copyRow(page, row, row - n, r);
    for (int row = r.y1; row < r.y1 + n; ++row) blankRow(page, row, r, attr);
  }
}

void scr_clear_screen(uint8_t attr) {
  scr_scroll_window(0, 0, 79, int16_t(lastRow()), attr, 0);
}

void scr_fill_attr(int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                   uint8_t value, int16_t page, int16_t op) {
  Rect r = orderedRect(x1, y1, x2, y2);
  if (r.empty()) return;
  uint8_t* memory =
      VideoState.screen +
      positiveModulo(page, VideoState.pageCount) * scr_page_stride();
  for (int row = r.y1; row <= r.y2; ++row) {
    for (int col = r.x1; col <= r.x2; ++col) {
      uint8_t& a = cellAt(memory, col, row)[1];
      // Only the low two bits choose: 0 sets, 1 ORs, 2 ANDs, 3 XORs. Applying the same XOR twice
      // restores the attributes.
      switch (op & 3) {
        case 0:
          a = value;
          break;
        case 1:
          a |= value;
          break;
        case 2:
          a &= value;
          break;
        default:
          a ^= value;
          break;
      }
    }
  }
}

void scr_hide_cursor() {
  // The shape in use is overwritten, not kept; scr_show_cursor builds a new one from the equipment
  // word.
  VideoHardware.cursorStart = 0x10;
  VideoHardware.cursorEnd = 0x00;
}

void scr_show_cursor(int16_t block) {
  bool monochrome = (VideoHardware.equipment & 0x0030) == 0x0030;
  uint8_t end = monochrome ? 12 : 7;
  VideoHardware.cursorEnd = end;
  VideoHardware.cursorStart = block ? 0 : end - 1;
}

void scr_set_blink(int16_t on) { VideoHardware.blink = on & 1; }

void scr_draw_frame(int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                    const uint8_t* corners, const uint8_t* edges,
                    const uint8_t* attr, int16_t page, const char* title) {
  if (x2 - x1 < 0) std::swap(x1, x2);
  if (y2 - y1 < 0) std::swap(y1, y2);
  // w and h are distances, not counts: a frame over columns 10..30 has w = 20 and covers 21 cells.
  int16_t w = x2 - x1;
  int16_t h = y2 - y1;
  if (w == 0 && h == 0) {
    scr_put_char(x1, y1, 0xFE, attr, page, 0, 1);
    return;
  }
  if (w == 0) {
    for (int16_t row = y1; row <= y2; ++row)
      scr_put_char(x1, row, edges[3], attr, page, 0, 1);
    return;
  }
  if (h == 0) {
    scr_put_char(x1, y1, edges[0], attr, page, 0, w + 1);
  } else {
    scr_put_char(x1, y1, corners[0], attr, page, 1, 1);
    // Goes on from the cursor the corner left. With w = 1 both count and advance are 0, so nothing
    // is drawn and the right corner lands directly beside the left one.
    scr_put_char(-1, -1, edges[0], attr, page, w - 1, w - 1);
    scr_put_char(-1, -1, corners[1], attr, page, 0, 1);
    for (int16_t row = y1 + 1; row <= y2 - 1; ++row) {
      scr_put_char(x2, row, edges[1], attr, page, 0, 1);
      scr_put_char(x1, row, edges[3], attr, page, 0, 1);
    }
    scr_put_char(x1, y2, corners[3], attr, page, 1, 1);
    scr_put_char(-1, -1, edges[2], attr, page, w - 1, w - 1);
    scr_put_char(-1, -1, corners[2], attr, page, 0, 1);
  }
  if (!title) return;
  int length = static_cast<int>(std::strlen(title));
  // Centres the title: w = 20 and 5 characters give n = 8, leaving 8 cells on either side. A title
  // of w - 1 characters still fits between the corners with n = 1; a longer one gives n below 1
  // and is left out.
  int n = (w - length + 1) / 2;
  if (n >= 1)
    scr_put_string(static_cast<int16_t>(x1 + n), y1, title, nullptr, page);
}

// The buffer must hold scr_image_bytes() bytes, which is 4800 for 30 rows.
void scr_save_page(int16_t page, uint8_t* buffer) {
  std::memcpy(buffer,
              VideoState.screen + positiveModulo(page, VideoState.pageCount) *
                                      scr_page_stride(),
              size_t(scr_image_bytes()));
}

// Expects an image of the present height; after a change of height, scr_restore_image fits an
// older one.
void scr_restore_page(int16_t page, const uint8_t* buffer) {
  std::memcpy(VideoState.screen + positiveModulo(page, VideoState.pageCount) *
                                      scr_page_stride(),
              buffer, size_t(scr_image_bytes()));
}

void scr_beep() {
  if (ConsoleBackend* backend = console_backend()) backend->bell();
}
