// Emulated PC text-mode video: the screen segments, the cursor of every page,
// the cursor shape and the meaning of attribute bit 7.  Every scr_ operation
// reads and writes this memory exactly as the video BIOS would; a back end
// (console/backend.h) shows page 0 of the active segment on a real terminal.
//
// A page is 80 columns wide and as many rows high as the back end sets
// (the terminal's height, at least 25; VideoHardware.rows).  Coordinates are
// column 0..79 and row 0..rows-1 from the top left.  A cell of page p lies
// at byte p * stride + row * 160 + col * 2 of its segment, its attribute one
// byte further; the stride is 4096 for pages of up to 25 rows, as on the PC,
// and the next multiple of 4096 above a taller page.
#pragma once

#include <cstdint>

inline constexpr int16_t ScreenColumns = 80;
// The rows of the PC screen: the least page, and the page without a back
// end that says otherwise.
inline constexpr int16_t ScreenRows = 25;
// The tallest page; a taller terminal shows blank rows below it.
inline constexpr int16_t MaxScreenRows = 250;
// The stride and the image of a 25-row page.
inline constexpr int PageBytes = 4096;
inline constexpr int ScreenImageBytes = 4000;
inline constexpr int RowBytes = ScreenColumns * 2;
inline constexpr int MaxPageBytes =
    (MaxScreenRows * RowBytes + PageBytes - 1) / PageBytes * PageBytes;

// Filled by scr_get_mode and scr_set_mode.
struct VideoStateRecord {
  int16_t mode = 3;           // supported text mode, or -1 after a refused one
  uint16_t segment = 0xB800;  // 0xB800 for modes 0-3, 0xB000 for mode 7
  int16_t pageCount = 8;      // 8 for modes 0-3, 1 for mode 7
  uint8_t* screen = nullptr;  // offset 0 of the screen segment
};
extern VideoStateRecord VideoState;

// What the hardware itself holds: both segments, the BIOS mode, the cursor
// of each page, its shape, the blink bit and the equipment word.
struct VideoHardwareRecord {
  uint8_t segmentB800[8 * MaxPageBytes];
  uint8_t segmentB000[MaxPageBytes];
  int16_t rows = ScreenRows;  // the rows of every page
  uint8_t biosMode = 3;       // the mode the adapter is in
  int16_t cursorCol[8] = {};
  int16_t cursorRow[8] = {};
  uint8_t cursorStart = 6;  // cursor shape scan lines; start 0x10 hides it
  uint8_t cursorEnd = 7;
  uint8_t blink = 1;            // 1: bit 7 blinks, 0: bright background
  uint16_t equipment = 0x0020;  // bits 4-5 both set: monochrome adapter
};
extern VideoHardwareRecord VideoHardware;

// The frame characters: corners top-left, top-right, bottom-right,
// bottom-left; edges top, right, bottom, left.
inline constexpr uint8_t FrameCorners[4] = {0xC9, 0xBB, 0xBC, 0xC8};
inline constexpr uint8_t FrameEdges[4] = {0xCD, 0xBA, 0xCD, 0xBA};

// Puts the hardware back as a freshly booted adapter in the given mode
// (3 colour or 7 monochrome): memory cleared, cursors at 0,0, pages of 25
// rows.  For tests and for the back end's start.
void resetVideo(uint8_t adapterMode = 3);

// The start of the segment the adapter shows now (B000 in mode 7).
uint8_t* activeSegment();

// The rows of a page now (25 or more), and the bytes between two pages and
// of the image of one page (scr_save_page).
int16_t scr_rows();
int scr_page_stride();
int scr_image_bytes();
// The back end's side: pages of rows rows (held within 25..MaxScreenRows).
// Page 0 of the active segment keeps its picture as a taller or shorter
// screen would show it: its top rows stay, its last row (the status row)
// becomes the new last row, rows that come between are blank in 0x07.  The
// other pages are cleared; a cursor below the new last row goes to it.
void scr_set_rows(int16_t rows);
// Copies an image of imageRows rows (as scr_save_page made it) to the page,
// fitted to the rows of the page now as scr_set_rows fits page 0.
void scr_restore_image(int16_t page, const uint8_t* buffer, int16_t imageRows);

int16_t scr_get_mode();
void scr_set_mode(int16_t mode);
void scr_set_cursor(int16_t col, int16_t row, int16_t page);
void scr_get_cursor(int16_t* col, int16_t* row, int16_t page);
void scr_advance_cursor(int16_t page, int16_t n);
void scr_put_char(int16_t col, int16_t row, uint8_t ch, const uint8_t* attr,
                  int16_t page, int16_t advance, int16_t count);
void scr_put_string(int16_t col, int16_t row, const char* text,
                    const uint8_t* attr, int16_t page);
void scr_read_cell(int16_t col, int16_t row, uint8_t* ch, uint8_t* attr,
                   int16_t page, int16_t advance);
void scr_scroll_window(int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                       uint8_t attr, int16_t lines);
void scr_clear_screen(uint8_t attr);
void scr_fill_attr(int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                   uint8_t value, int16_t page, int16_t op);
void scr_hide_cursor();
void scr_show_cursor(int16_t block);
void scr_set_blink(int16_t on);
void scr_draw_frame(int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                    const uint8_t* corners, const uint8_t* edges,
                    const uint8_t* attr, int16_t page, const char* title);
// The page copies move scr_image_bytes() bytes (4000 for 25 rows).
void scr_save_page(int16_t page, uint8_t* buffer);
void scr_restore_page(int16_t page, const uint8_t* buffer);

// The console bell (a refused key in the field editor).
void scr_beep();
