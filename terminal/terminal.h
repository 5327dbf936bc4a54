// The terminal back end: ncursesw draws page 0 of the active video segment
// (CP437 glyphs, PC attributes mapped to the terminal's colours), decodes
// keys and SGR mouse reports into keyboard bytes and mouse-driver reports,
// handles resize, suspend and the ending signals, lends the terminal to a
// program run in the foreground, and gives the terminal back on every way
// out.  The only file that includes <curses.h>.
#pragma once

#include "console/backend.h"

struct Environment;

// Returns nullptr (after saying so on standard error) when standard input or
// output is not a terminal.  The terminal is not touched until the first
// present().
ConsoleBackend* createTerminalBackend(const Environment& environment);
