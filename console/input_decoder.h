// The part of terminal input decoding that needs no terminal: typed
// characters into keyboard bytes, and the body of an SGR mouse report into
// a mouse-driver report.  The terminal back end feeds it what ncurses reads.
#pragma once

#include <cwchar>

// The CP437 byte of a typed character, or -1.  The glyphs of the control
// bytes are not taken back: they would arrive as control keys.
int cp437ByteOf(wchar_t wc);

enum class TypedAction { Queued, Interrupt, Suspend };

// Queues the keyboard bytes of one typed character (Backspace 127 or 8 as
// 8, Ctrl+@ as an extended key, other characters as their CP437 byte or
// nothing).  Ctrl+C and Ctrl+Z are not queued: the caller acts on them.
TypedAction decodeTypedCharacter(wint_t wc);

// The rest of an SGR report "\033[<b;x;yM" (press or motion) or "...m"
// (release), taken one character at a time after the "\033[<" prefix.
struct SgrReportReader {
  int field[3] = {0, 0, 0};
  int index = 0;
  wint_t final = 0;
  bool failed = false;

  // Takes the next character; true while the report wants more.
  bool take(wint_t wc);
  // Hands a complete report to the mouse driver (left 0, right 1, the
  // wheel's turns; other buttons and presses outside the page, 80 columns
  // by the page's rows, are ignored, a release outside the page still lets
  // the button go).
  void deliver() const;
};
