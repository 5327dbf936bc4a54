// The mouse driver, kept as its state: visibility level, text-cursor masks,
// limits, position and the press counters.  The back end reports terminal
// mouse events through ms_report; everything else is the driver's services.
// Positions are in driver units, eight per cell.
#include "console/mouse.h"

#include <algorithm>
#include <limits>

#include "console/backend.h"
#include "console/video.h"

// Presets 2-7 start at (x-min, y-max); preset 1's masks are replaced by
// MouseDriver.viewerPointer when it is selected.
const MousePreset MousePresets[7] = {
    {0xF000, 0x0E0F, 184, 456, 192, 193, 320, 192},
    {0xF000, 0x0E10, 96, 97, 32, 64, 96, 64},
    {0x00FF, 0x7000, 0, 1, 8, 191, 0, 191},
    {0xF000, 0x0E10, 232, 233, 40, 64, 232, 64},
    {0xF000, 0x0E10, 192, 193, 32, 48, 192, 48},
    {0xF000, 0x0E10, 208, 209, 32, 64, 208, 64},
    {0xF000, 0x0E10, 208, 209, 96, 112, 208, 112},
};

MouseDriverState MouseDriver;

MousePreset pagePreset(int16_t n, int16_t rows) {
  MousePreset p = MousePresets[std::clamp<int16_t>(n, 1, 7) - 1];
  const int16_t below = int16_t((rows - ScreenRows) * 8);
  if (n == 1) {
    p.yMin = int16_t(p.yMin + below);
    p.yMax = int16_t(p.yMax + below);
    p.y = int16_t(p.y + below);
  } else if (n == 3) {
    p.yMax = int16_t(p.yMax + below);
    p.y = int16_t(p.y + below);
  }
  return p;
}

namespace {

constexpr int16_t CellUnits = 8;

int16_t clampTo(int v, int lo, int hi) {
  return static_cast<int16_t>(std::clamp(v, lo, std::max(lo, hi)));
}

void clampPosition() {
  MouseDriverState& m = MouseDriver;
  m.x = clampTo(m.x, m.xMin, m.xMax);
  m.y = clampTo(m.y, m.yMin, m.yMax);
}

// Whether a cell lies inside the limit rectangle; a range of one column
// accepts any column.
bool insideLimits(int col, int row) {
  const MouseDriverState& m = MouseDriver;
  int firstCol = m.xMin / CellUnits, lastCol = m.xMax / CellUnits;
  int firstRow = m.yMin / CellUnits, lastRow = m.yMax / CellUnits;
  bool colInside = firstCol == lastCol || (col >= firstCol && col <= lastCol);
  return colInside && row >= firstRow && row <= lastRow;
}

}  // namespace

// Service 0: the driver back to its start.  The button count is 2 when the
// back end can report mouse events (reporting is then switched on).
int16_t ms_reset() {
  bool present = MouseDriver.present;
  if (ConsoleBackend* backend = console_backend()) {
    present = backend->mouseAvailable();
    if (present) backend->enableMouse();
  }
  const ViewerPointerMasks viewerPointer = MouseDriver.viewerPointer;
  MouseDriver = MouseDriverState{};
  MouseDriver.present = present;
  MouseDriver.inUse = present;
  MouseDriver.viewerPointer = viewerPointer;
  MouseDriver.yMax = int16_t(scr_rows() * CellUnits - 1);
  return present ? 2 : 0;
}

bool ms_in_use() { return MouseDriver.inUse; }

void ms_stop_using() { MouseDriver.inUse = false; }

void ms_show(int16_t on) {
  int16_t& level = MouseDriver.level;
  if (on) {
    if (level < 0) ++level;
  } else if (level > std::numeric_limits<int16_t>::min()) {
    --level;
  }
}

void ms_text_cursor(int16_t type, uint16_t screenMask, uint16_t cursorMask) {
  // Type 1 (the hardware cursor) has no meaning on a terminal.
  if (type != 0) return;
  MouseDriver.screenMask = screenMask;
  MouseDriver.cursorMask = cursorMask;
}

void ms_set_limits(int16_t, int16_t xMin, int16_t xMax, int16_t yMin,
                   int16_t yMax) {
  if (xMin < xMax) {
    MouseDriver.xMin = xMin;
    MouseDriver.xMax = xMax;
  }
  if (yMin < yMax) {
    MouseDriver.yMin = yMin;
    MouseDriver.yMax = yMax;
  }
  MouseDriver.preset = 0;
  clampPosition();
}

int16_t ms_press_info(int16_t button, int16_t* x, int16_t* y, int16_t* status,
                      int16_t* count) {
  MouseDriverState& m = MouseDriver;
  int16_t presses = 0, px = 0, py = 0;
  if (button == 0 || button == 1) {
    presses = m.pressCount[button];
    px = m.pressX[button];
    py = m.pressY[button];
    m.pressCount[button] = 0;
    m.pressX[button] = 0;
    m.pressY[button] = 0;
    m.anyPressCount[button] = 0;
  }
  if (x) *x = px;
  if (y) *y = py;
  if (status) *status = static_cast<int16_t>(m.buttons);
  if (count) *count = presses;
  return presses;
}

void ms_get_position(int16_t* x, int16_t* y, int16_t* buttons) {
  if (x) *x = MouseDriver.x;
  if (y) *y = MouseDriver.y;
  if (buttons) *buttons = static_cast<int16_t>(MouseDriver.buttons);
}

void ms_set_position(int16_t x, int16_t y) {
  MouseDriver.x = x;
  MouseDriver.y = y;
  clampPosition();
}

void ms_configure(uint16_t screenMask, uint16_t cursorMask, int16_t xMin,
                  int16_t xMax, int16_t yMin, int16_t yMax, int16_t x,
                  int16_t y) {
  ms_show(1);
  ms_text_cursor(0, screenMask, cursorMask);
  ms_set_limits(1, xMin, xMax, yMin, yMax);
  ms_set_position(x, y);
}

void ms_preset(int16_t n) {
  if (n < 1 || n > 7) return;
  const MousePreset p = pagePreset(n, scr_rows());
  uint16_t screenMask =
      n == 1 ? MouseDriver.viewerPointer.screenMask : p.screenMask;
  uint16_t cursorMask =
      n == 1 ? MouseDriver.viewerPointer.cursorMask : p.cursorMask;
  ms_configure(screenMask, cursorMask, p.xMin, p.xMax, p.yMin, p.yMax, p.x,
               p.y);
  MouseDriver.preset = n;
  MouseDriver.wheel = 0;
}

int16_t ms_wheel_info() {
  int16_t notches = MouseDriver.wheel;
  MouseDriver.wheel = 0;
  return notches;
}

void ms_follow_page(int16_t fromRows) {
  MouseDriverState& m = MouseDriver;
  if (m.preset != 1 && m.preset != 3) return;
  const MousePreset p = pagePreset(m.preset, scr_rows());
  m.yMin = p.yMin;
  m.yMax = p.yMax;
  // The viewer's pointer stays on the status row.
  if (m.preset == 1) m.y = int16_t(m.y + (scr_rows() - fromRows) * CellUnits);
  clampPosition();
}

void ms_report_wheel(int16_t notches) {
  int sum = MouseDriver.wheel + notches;
  MouseDriver.wheel = int16_t(std::clamp(sum, -1000, 1000));
}

bool ms_take_any_press() {
  for (int16_t button = 0; button < 2; ++button) {
    if (MouseDriver.anyPressCount[button] == 0) continue;
    ms_press_info(button, nullptr, nullptr, nullptr, nullptr);
    return true;
  }
  return false;
}

void ms_report(int16_t col, int16_t row, int16_t button, bool press) {
  MouseDriverState& m = MouseDriver;
  bool isButton = button == 0 || button == 1;
  // The release of a click comes later than its press, often after the
  // press has opened another screen: it must not move that screen's
  // pointer.
  if (isButton && !press) {
    m.buttons &= static_cast<uint16_t>(~(1u << button));
    return;
  }
  ms_set_position(static_cast<int16_t>(col * CellUnits),
                  static_cast<int16_t>(row * CellUnits));
  if (!isButton) return;
  m.buttons |= static_cast<uint16_t>(1u << button);
  if (m.anyPressCount[button] < std::numeric_limits<int16_t>::max())
    ++m.anyPressCount[button];
  if (!insideLimits(col, row)) return;
  if (m.pressCount[button] < std::numeric_limits<int16_t>::max())
    ++m.pressCount[button];
  m.pressX[button] = m.x;
  m.pressY[button] = m.y;
}

bool ms_pointer_visible() { return MouseDriver.level == 0; }

void resetMouse(bool present) {
  MouseDriver = MouseDriverState{};
  MouseDriver.yMax = int16_t(scr_rows() * CellUnits - 1);
  MouseDriver.present = present;
  MouseDriver.inUse = present;
}
