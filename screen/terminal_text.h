// Names between the terminal and the screen.  A file name the user types in
// a dialog, or gives on the command line, is text in the terminal's
// character set; the screen shows code page 437 cells.  In a UTF-8 terminal
// a typed character that code page 437 has arrives as its cell and goes to
// the system as its UTF-8 form, and a UTF-8 name is shown as the cells of
// its characters; elsewhere the bytes are taken as they are.
#pragma once

#include <string>
#include <string_view>

// Whether the character set of the locale in force is UTF-8.
bool terminalIsUtf8();
// The bytes of a name typed into a file-name field.
std::string terminalTextOfCells(std::string_view cells);
// The cells that show a name.
std::string cellsOfTerminalText(std::string_view text);
