// The recipe viewer: the current recipe on rows 1-23, its commands, and the
// main loop.
#pragma once

#include <cstdint>

#include "app/program.h"

inline constexpr int16_t ViewportRows = 23;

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
// on row 24; false when the key or place has none.
bool runViewerKey(Program& program, int16_t key);
bool runViewerClick(Program& program, int16_t x, int16_t button);

// Runs until ExitProgram.
void runMainLoop(Program& program);
