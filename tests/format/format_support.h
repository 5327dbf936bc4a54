// Helpers of the formatting tests: a collection from a text, a recipe's
// rows as data, and a recipe rendered row by row.
#pragma once

#include <string>
#include <vector>

#include "format/layout.h"

// Writes text to a temporary file, opens it as the testCollection().file and
// scans it.  Returns the path.
std::string loadCollectionText(const std::string& text);
// Opens an existing file as the testCollection().file and scans it.
void loadCollectionFile(const std::string& path);

// Lays out recipe r and returns a copy of its rows.
std::vector<DisplayLine> layoutRows(int r);
// Renders every row of the recipe laid out last in the style and units.
std::vector<std::string> renderRows(int style, int metric);
// Lays out and renders recipe r.
std::vector<std::string> renderRecipe(int r, int style = 0, int metric = 0);

// The 78 characters the layout wrote on screen row 0 from column 1.
std::string headerOnScreen();
// Visible width of a rendered row (ESC pairs take no column).
size_t visibleWidth(const std::string& row);
