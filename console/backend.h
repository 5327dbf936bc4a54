// The platform under the console library: shows page 0 of video memory with
// the cursor and the mouse pointer, and turns terminal input into keyboard
// bytes and mouse-driver reports.  Two implementations: the terminal
// (ncursesw, console/terminal.h) and the scripted one for tests
// (console/scripted.h).  Nothing above console/ sees a back end except the
// program entry, which installs one, and the exit paths, which release it.
#pragma once

#include <cstdint>

#include "console/foreground.h"

class ConsoleBackend {
 public:
  virtual ~ConsoleBackend() = default;
  // The mode the adapter reports at start: 3 with colours, 7 without.
  virtual uint8_t adapterMode() = 0;
  // Whether mouse events can be reported (ms_reset returns 2 then).
  virtual bool mouseAvailable() = 0;
  // The rows of the page the back end shows: the terminal's height (the
  // page is held to at least 25 rows).
  virtual int16_t pageRows() { return 25; }
  // Switches mouse reporting on; called by ms_reset only.
  virtual void enableMouse() = 0;
  // Shows the current page 0, cursor and pointer (a difference against
  // what is shown already).  The terminal is taken over at the first call.
  virtual void present() = 0;
  // Waits up to timeoutMs (-1: until something arrives) for input and
  // delivers it to the keyboard queue and the mouse model.
  virtual void waitInput(int timeoutMs) = 0;
  virtual void bell() = 0;
  // Runs a program with the terminal given to it for the time it runs, as
  // for a suspend (modes reset, the terminal's own screen back), and takes
  // the terminal over again when it has ended, everything drawn anew.
  virtual ForegroundRun runForeground(const ForegroundProgram& program) = 0;
  // Gives the terminal back (idempotent).
  virtual void release() = 0;
};

// The installed back end and when the screen was last shown.
struct ConsoleLinkState {
  ConsoleBackend* backend = nullptr;
  int64_t lastPresentMs = 0;  // steady clock; 0: never shown
  // While set, called each time the screen is shown while the program
  // works (console_present, console_tick), after the back end has queued
  // what was typed meanwhile: keys that must not wait for the work to end.
  void (*whileBusy)() = nullptr;
};
extern ConsoleLinkState ConsoleLink;

// Installs the back end that the console library uses (nullptr: none; the
// library then works on memory alone and input waits return at once).  A
// back end whose adapter differs from the emulated one (colour or
// monochrome) resets the video hardware to its adapter; the page takes the
// back end's rows.
void console_set_backend(ConsoleBackend* backend);
// The back end's side of a new terminal height: pages of that many rows
// (scr_set_rows), and the mouse presets that follow the bottom of the page
// (the status row, the list's rows) moved with it.  The back end calls it
// only while the program waits for input, never while it draws.
void console_set_page_rows(int16_t rows);
ConsoleBackend* console_backend();
// Shows the screen if at least 50 ms have passed since it was last shown;
// long operations call it (writes on the status row call it themselves).
void console_tick();
// Shows the screen now.
void console_present();
// Gives the terminal back; safe to call more than once and from exit paths.
void console_release();
