// The recipe viewer: the current recipe on the rows between the header row
// and the status row (1-23 on a 25-row page), its commands, and the main
// loop.
#pragma once

#include <cstdint>

#include "app/program.h"

// The rows the recipe is shown on: the page's rows but the header and the
// status row (23 on a 25-row page); paging moves by as many.
int16_t viewportRows();

void showCurrentRecipe(Program& program);
void drawViewport(Program& program);

void pageBack(Program& program);
void pageForward(Program& program);
void lineBack(Program& program);
void lineForward(Program& program);
void firstRecipe(Program& program);
void lastRecipe(Program& program);
void nextRecipe(Program& program);
void previousRecipe(Program& program);
void skipForward(Program& program);
void skipBack(Program& program);
void deselectCurrent(Program& program);
void selectAll(Program& program);

// The out-of-range recipe number that makes FirstRecipe always redraw.
inline constexpr int16_t NoCurrentRecipe = 9999;

// The command of a key of the viewer, of a left or right click at driver x
// on the status row; false when the key or place has none.
bool runViewerKey(Program& program, int16_t key);
bool runViewerClick(Program& program, int16_t x, int16_t button);

// Scrolls lines display lines forward (negative: back), one line at a
// time, as far as the recipe goes.
void scrollLines(Program& program, int lines);

// Runs until ExitProgram.  A wheel notch scrolls three lines; a terminal
// resized draws the recipe anew in the new size, from the same line.
void runMainLoop(Program& program);
