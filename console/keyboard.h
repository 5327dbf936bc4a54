// The DOS keyboard: a byte queue.  An ordinary key queues its character, an
// extended key queues 0 and then its PC scan code.  kbd_read turns that into
// one KeyCode: the character, or minus the scan code.
#pragma once

#include <cstdint>
#include <deque>

using KeyCode = int16_t;

namespace Key {
inline constexpr KeyCode CtrlAt = -3;  // Ctrl+@, an extended key on the PC
inline constexpr KeyCode ShiftTab = -15;
inline constexpr KeyCode CtrlA = 1;
inline constexpr KeyCode CtrlE = 5;
inline constexpr KeyCode Backspace = 8;
inline constexpr KeyCode Tab = 9;
inline constexpr KeyCode CtrlEnter = 10;  // also Ctrl+J
inline constexpr KeyCode Enter = 13;
inline constexpr KeyCode CtrlO = 15;
inline constexpr KeyCode CtrlR = 18;
inline constexpr KeyCode CtrlX = 24;
inline constexpr KeyCode Esc = 27;
inline constexpr KeyCode F1 = -59;
inline constexpr KeyCode F2 = -60;
inline constexpr KeyCode F3 = -61;
inline constexpr KeyCode F4 = -62;
inline constexpr KeyCode F5 = -63;
inline constexpr KeyCode F6 = -64;
inline constexpr KeyCode F7 = -65;
inline constexpr KeyCode F8 = -66;
inline constexpr KeyCode F9 = -67;
inline constexpr KeyCode F10 = -68;
inline constexpr KeyCode Home = -71;
inline constexpr KeyCode Up = -72;
inline constexpr KeyCode PgUp = -73;
inline constexpr KeyCode Left = -75;
inline constexpr KeyCode Right = -77;
inline constexpr KeyCode End = -79;
inline constexpr KeyCode Down = -80;
inline constexpr KeyCode PgDn = -81;
inline constexpr KeyCode Ins = -82;
inline constexpr KeyCode Del = -83;
inline constexpr KeyCode ShiftF1 = -84;
inline constexpr KeyCode ShiftF2 = -85;
inline constexpr KeyCode ShiftF3 = -86;
inline constexpr KeyCode ShiftF4 = -87;
inline constexpr KeyCode ShiftF5 = -88;
inline constexpr KeyCode ShiftF6 = -89;
inline constexpr KeyCode ShiftF7 = -90;
inline constexpr KeyCode ShiftF8 = -91;
inline constexpr KeyCode ShiftF9 = -92;
inline constexpr KeyCode ShiftF10 = -93;
inline constexpr KeyCode CtrlF1 = -94;
inline constexpr KeyCode CtrlF2 = -95;
inline constexpr KeyCode CtrlF3 = -96;
inline constexpr KeyCode CtrlF4 = -97;
inline constexpr KeyCode CtrlF5 = -98;
inline constexpr KeyCode CtrlF6 = -99;
inline constexpr KeyCode CtrlF7 = -100;
inline constexpr KeyCode CtrlF8 = -101;
inline constexpr KeyCode CtrlF9 = -102;
inline constexpr KeyCode CtrlF10 = -103;
inline constexpr KeyCode CtrlLeft = -115;
inline constexpr KeyCode CtrlRight = -116;
inline constexpr KeyCode CtrlEnd = -117;
inline constexpr KeyCode CtrlPgDn = -118;
inline constexpr KeyCode CtrlHome = -119;
inline constexpr KeyCode CtrlPgUp = -132;
inline constexpr KeyCode F11 = -133;
inline constexpr KeyCode F12 = -134;
}  // namespace Key

// Waits for a key (the back end draws the screen and waits without spinning)
// and returns its KeyCode; never 0.
KeyCode kbd_read();
// 255 when a byte is queued, else 0 after showing the screen and waiting
// for terminal input (a key, a mouse report), a signal or a resize.  Does
// not consume anything.
uint8_t kbd_ready();
// As kbd_ready, but the wait also ends after timeoutMs (0: no wait), when
// something else is due: the next look at the collection file.
uint8_t kbd_ready_within(int32_t timeoutMs);

// The bytes typed and not yet read.
struct KeyboardQueueState {
  std::deque<uint8_t> bytes;
};
extern KeyboardQueueState KeyboardQueue;

// Platform side: the back ends queue what the user typed.
void kbd_push_byte(uint8_t byte);
void kbd_push_key(KeyCode key);  // 1..255 one byte; negative: 0 and -key
bool kbd_queue_empty();
void resetKeyboard();
