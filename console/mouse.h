// The mouse driver as a model: visibility level, text-cursor masks, limits,
// position and, per button, a press counter with the position of the last
// press.  Positions are in the driver's units, eight per cell
// (x = column * 8, y = row * 8).
#pragma once

#include <cstdint>

struct MousePreset {
  uint16_t screenMask;
  uint16_t cursorMask;
  int16_t xMin, xMax, yMin, yMax;
  int16_t x, y;
};

// Rows 1..7 of the preset table (index 0 is preset 1), as on a page of 25
// rows.  Preset 1 takes its masks from the two variables below at the
// moment it is selected.
extern const MousePreset MousePresets[7];
// Preset n (1..7) for a page of rows rows: preset 1 keeps to the last row
// (the status row), preset 3 runs down to the row above it; the others, the
// menus', stay where the table puts them.
MousePreset pagePreset(int16_t n, int16_t rows);
struct ViewerPointerMasks {
  uint16_t screenMask = 0xF000;
  uint16_t cursorMask = 0x0E0F;  // 0x0F0F on a monochrome screen
};

struct MouseDriverState {
  bool present = false;  // the terminal can report mouse events
  int16_t level = -1;    // visible only at 0
  uint16_t screenMask = 0x77FF;
  uint16_t cursorMask = 0x7700;
  int16_t xMin = 0, xMax = 639, yMin = 0, yMax = 199;
  int16_t x = 320, y = 96;
  uint16_t buttons = 0;  // bit 0 left down, bit 1 right down
  int16_t pressCount[2] = {0, 0};
  int16_t pressX[2] = {0, 0};
  int16_t pressY[2] = {0, 0};
  // Presses anywhere on the page, inside the limits or not, since the last
  // query of the button (for the waits for any key or button).
  int16_t anyPressCount[2] = {0, 0};
  // Wheel notches since the last ms_wheel_info: towards the user
  // (forward) positive, away negative.
  int16_t wheel = 0;
  // The preset whose limits hold (0: limits set otherwise).
  int16_t preset = 0;
  // The program works the mouse: the driver is there and was not turned
  // down (keyboard only).  The screens ask it before they touch the
  // pointer.
  bool inUse = false;
  // The masks of preset 1; a reset of the driver keeps them.
  ViewerPointerMasks viewerPointer;
};
extern MouseDriverState MouseDriver;

int16_t ms_reset();
// Whether the program works the mouse (MouseDriverState::inUse).
bool ms_in_use();
// Keyboard only: the program leaves the mouse alone from now on.
void ms_stop_using();
void ms_show(int16_t on);
void ms_text_cursor(int16_t type, uint16_t screenMask, uint16_t cursorMask);
void ms_set_limits(int16_t one, int16_t xMin, int16_t xMax, int16_t yMin,
                   int16_t yMax);
int16_t ms_press_info(int16_t button, int16_t* x, int16_t* y, int16_t* status,
                      int16_t* count);
void ms_get_position(int16_t* x, int16_t* y, int16_t* buttons);
void ms_set_position(int16_t x, int16_t y);
void ms_configure(uint16_t screenMask, uint16_t cursorMask, int16_t xMin,
                  int16_t xMax, int16_t yMin, int16_t yMax, int16_t x,
                  int16_t y);
void ms_preset(int16_t n);

// The wheel notches since the last query (positive: turned towards the
// user, to read on), and none left.  A preset selected clears them: notches
// turned over another screen are not taken to the next one.
int16_t ms_wheel_info();

// The page's rows changed from fromRows: the limits of preset 1 or 3, when
// one of them holds, follow the bottom of the page, and the pointer is held
// within them (the viewer's moves with the status row).
void ms_follow_page(int16_t fromRows);

// Whether either button was pressed anywhere on the page since its last
// query, inside the limits or not (the left button is asked first); the
// presses of that button are consumed as ms_press_info consumes them.  The
// waits for any key or button use it, so that a click anywhere counts.
bool ms_take_any_press();

// Platform side: wheel notches turned (positive towards the user).
void ms_report_wheel(int16_t notches);
// Platform side: one terminal mouse report at a cell, of the page or
// beyond it in a larger window (at most column and row 4095).
// button 0 left, 1 right, -1 motion only; press true for a press, false for
// a release.  Presses and motion move the pointer; a release only lets the
// button go.  Applies the click rule (a press counts only inside the limit
// rectangle; a one-column range accepts any column).
void ms_report(int16_t col, int16_t row, int16_t button, bool press);
// Whether the pointer is drawn now, and the cell it stands on.
bool ms_pointer_visible();
void resetMouse(bool present = false);
