// The help texts over the working area, and the wait for a key or click.
#pragma once

#include <string>

// Shows CUISINOR.H<suffix> of the data directory (CSNRPATH, or empty) over
// the working area (rows 1 to the row above the status row) until a key or
// click, then puts the screen back exactly as it was.  A missing help file
// does nothing.
void showHelpFile(const std::string& dataDirectory, const char* suffix);
// Returns when a key has been pressed (it is read and thrown away) or a
// mouse button has been pressed since the last query.
void waitKeyOrClick();
